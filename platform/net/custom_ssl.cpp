/*
 * Gives a socket's TLS side its default behaviour, in which handshakes and transfers record error
 * -1 through setError and fail, while queries return fixed neutral values. The settings are plain
 * fields reached in two ways: by name through the published table, and as a group through Assign.
 * TSSLNone inherits all of this unchanged and publishes nothing of its own.
 */
#include "platform/net/custom_ssl.h"

#include "platform/classes/publish.h"
#include "platform/net/block_socket.h"

VELKO_CLASS_DEFINE(TCustomSSL, TObject, nullptr)
VELKO_CLASS_DEFINE(TSSLNone, TCustomSSL, nullptr)

using namespace Published;

VELKO_PUBLISH(TCustomSSL) {
  using C = TCustomSSL;
  // These entries cover the same fields that Assign copies, so a new setting belongs in both
  // places. The default of 1 for VerifyCert matches its initial value in the class.
  P.List({
      Field("SSLType", &TI_TSSLType, &C::SSLType),
      Field("KeyPassword", &TI_AnsiString, &C::KeyPassword),
      Field("Username", &TI_AnsiString, &C::Username),
      Field("Password", &TI_AnsiString, &C::Password),
      Field("Ciphers", &TI_AnsiString, &C::Ciphers),
      Field("CertificateFile", &TI_AnsiString, &C::CertificateFile),
      Field("PrivateKeyFile", &TI_AnsiString, &C::PrivateKeyFile),
      Field("TrustCertificateFile", &TI_AnsiString, &C::TrustCertificateFile),
      Field("CertCAFile", &TI_AnsiString, &C::CertCAFile),
      Field("PFXfile", &TI_AnsiString, &C::PFXfile),
      Field("SNIHost", &TI_AnsiString, &C::SNIHost),
      Field("VerifyCert", &TI_Boolean, &C::VerifyCert).Default(1),
      Event("OnVerifyCert", &C::OnVerifyCert),
  });
}
VELKO_PUBLISH(TSSLNone) {}

namespace {
const char kNotCompiled[] = "SSL/TLS support is not compiled!";
}

TCustomSSL::TCustomSSL(TTCPBlockSocket* Value) : socket_(Value) {}

void TCustomSSL::setError(int Code, const std::string& Description) {
  lastError_ = Code;
  lastErrorDesc_ = Description;
}

// A null Value leaves the settings as they are. The socket, the enabled flag and the last error
// stay with this object, because they describe its own connection.
void TCustomSSL::Assign(TCustomSSL* Value) {
  if (!Value) return;
  SSLType = Value->SSLType;
  KeyPassword = Value->KeyPassword;
  Username = Value->Username;
  Password = Value->Password;
  Ciphers = Value->Ciphers;
  CertificateFile = Value->CertificateFile;
  PrivateKeyFile = Value->PrivateKeyFile;
  TrustCertificateFile = Value->TrustCertificateFile;
  CertCAFile = Value->CertCAFile;
  PFXfile = Value->PFXfile;
  SNIHost = Value->SNIHost;
  VerifyCert = Value->VerifyCert;
  OnVerifyCert = Value->OnVerifyCert;
}

std::string TCustomSSL::LibVersion() { return ""; }
std::string TCustomSSL::LibName() { return "ssl_none"; }

bool TCustomSSL::Connect() {
  setError(-1, kNotCompiled);
  return false;
}
bool TCustomSSL::Accept() {
  setError(-1, kNotCompiled);
  return false;
}
// With no session open there is nothing to close, so both shutdowns succeed and leave the last
// error untouched.
bool TCustomSSL::Shutdown() { return true; }
bool TCustomSSL::BiShutdown() { return true; }
int TCustomSSL::WaitingData() { return 0; }
std::string TCustomSSL::GetSSLVersion() { return ""; }
std::string TCustomSSL::GetPeerSubject() { return ""; }
int TCustomSSL::GetPeerSerialNo() { return -1; }
std::string TCustomSSL::GetPeerIssuer() { return ""; }
std::string TCustomSSL::GetPeerName() { return ""; }
std::uint32_t TCustomSSL::GetPeerNameHash() { return 0; }
std::string TCustomSSL::GetPeerFingerprint() { return ""; }
std::string TCustomSSL::GetCertInfo() { return ""; }
std::string TCustomSSL::GetCipherName() { return ""; }
int TCustomSSL::GetCipherBits() { return 0; }
int TCustomSSL::GetCipherAlgBits() { return 0; }
// Nonzero, because 0 would tell the caller that the peer's certificate had passed verification.
int TCustomSSL::GetVerifyCert() { return 1; }
// The result is -1 and not 0, since 0 would read as an orderly close by the peer.
int TCustomSSL::RecvBuffer(char*, int) {
  setError(-1, kNotCompiled);
  return -1;
}
int TCustomSSL::SendBuffer(const char*, int) {
  setError(-1, kNotCompiled);
  return -1;
}
