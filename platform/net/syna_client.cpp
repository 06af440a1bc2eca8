/*
 * Publishes a client's connection settings as named properties and opens its socket from them.
 * connectTarget reads the public fields, so they must be set before it is called.
 */
#include "platform/net/syna_client.h"

#include "platform/classes/publish.h"
#include "platform/classes/type_info.h"

VELKO_CLASS_DEFINE(TSynaClient, TObject, [] { return static_cast<TObject*>(new TSynaClient); })

using namespace Published;

VELKO_PUBLISH(TSynaClient) {
  using C = TSynaClient;
  P.List({
      Field("TargetHost", &TI_AnsiString, &C::TargetHost),
      Field("TargetPort", &TI_AnsiString, &C::TargetPort),
      Field("IPInterface", &TI_AnsiString, &C::IPInterface),
      Field("Timeout", &TI_LongInt, &C::Timeout),
      Field("UserName", &TI_AnsiString, &C::UserName),
      Field("Password", &TI_AnsiString, &C::Password),
  });
}

TSynaClient::TSynaClient() = default;
TSynaClient::~TSynaClient() = default;

bool TSynaClient::connectTarget(TTCPBlockSocket* Sock, bool ImplicitTLS) {
  // Closing the socket and emptying LineBuffer keeps bytes left from an earlier connection out of
  // the new session.
  Sock->CloseSocket();
  Sock->LineBuffer.clear();
  Sock->ConnectionTimeout = Timeout;
  // Port "0" lets the system pick the local port; an error from Bind skips Connect and the TLS
  // step.
  if (IPInterface != "0.0.0.0") Sock->Bind(IPInterface, "0");
  if (Sock->LastError() == 0) Sock->Connect(TargetHost, TargetPort);
  if (Sock->LastError() == 0 && ImplicitTLS) Sock->SSLDoConnect();
  // No send waits longer than the time-out for a peer that stops reading.
  if (Sock->LastError() == 0 && Timeout > 0) Sock->SetSendTimeout(Timeout);
  return Sock->LastError() == 0;
}
