// TSynaClient: what every protocol client holds (the peer's address, the
// local interface, the login and the time-out), and the line-response reading
// the text protocols share.
#pragma once

#include <memory>
#include <string>

#include "platform/net/block_socket.h"
#include "platform/rtl/object.h"

class TStringList;

class TSynaClient : public TObject {
  VELKO_CLASS_DECLARE(TSynaClient)
 public:
  TSynaClient();
  ~TSynaClient() override;

  std::string TargetHost = "localhost";
  std::string TargetPort;
  std::string IPInterface = "0.0.0.0";
  // ms for each wait on the peer.
  int Timeout = 60000;
  std::string UserName;
  std::string Password;

 protected:
  // Connects Sock to the target (through TLS at once when Implicit); false
  // with the socket's error recorded when that fails.
  bool connectTarget(TTCPBlockSocket* Sock, bool ImplicitTLS);
};
