// TCustomSSL: the TLS side of a TTCPBlockSocket, with its settings
// (certificate and key files, trusted certificates, SNI, verification) and
// peer and cipher details. The base does no TLS: every operation fails with
// the library's "not compiled" text. TSSLOpenSSL (ssl_openssl.h) is the
// working one, and the one sockets make.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/net_types.h"
#include "platform/rtl/object.h"

class TTCPBlockSocket;

class TCustomSSL : public TObject {
  VELKO_CLASS_DECLARE(TCustomSSL)
 public:
  explicit TCustomSSL(TTCPBlockSocket* Value);

  // Copies the settings (not the session) of Value.
  virtual void Assign(TCustomSSL* Value);
  virtual std::string LibVersion();
  virtual std::string LibName();
  // Client handshake over the owner's connected socket.
  virtual bool Connect();
  // Server handshake over the owner's accepted connection.
  virtual bool Accept();
  // Sends the close notification and leaves TLS.
  virtual bool Shutdown();
  // Also waits for the peer's close notification.
  virtual bool BiShutdown();
  // Decrypted bytes ready to read.
  virtual int WaitingData();
  virtual std::string GetSSLVersion();
  virtual std::string GetPeerSubject();
  virtual int GetPeerSerialNo();
  virtual std::string GetPeerIssuer();
  virtual std::string GetPeerName();
  virtual std::uint32_t GetPeerNameHash();
  virtual std::string GetPeerFingerprint();
  virtual std::string GetCertInfo();
  virtual std::string GetCipherName();
  virtual int GetCipherBits();
  virtual int GetCipherAlgBits();
  // The verification result of the peer's chain and name: 0 when it passed.
  virtual int GetVerifyCert();
  // Moves bytes through the TLS session: >0 bytes, 0 closed, <0 failure.
  virtual int RecvBuffer(char* Buffer, int Len);
  virtual int SendBuffer(const char* Buffer, int Len);

  bool SSLEnabled() const { return sslEnabled_; }
  int LastError() const { return lastError_; }
  std::string LastErrorDesc() const { return lastErrorDesc_; }

  TSSLType SSLType = LT_all;
  std::string KeyPassword;
  std::string Username;
  std::string Password;
  std::string Ciphers;
  std::string CertificateFile;
  std::string PrivateKeyFile;
  std::string TrustCertificateFile;
  std::string CertCAFile;
  std::string PFXfile;
  // The name sent for SNI and checked against the certificate; empty: the host
  // name the socket connected to.
  std::string SNIHost;
  // On by default: the peer's chain and name are checked against the trusted
  // certificates (the system's, or TrustCertificateFile / CertCAFile). A script
  // turns it off, or decides itself in OnVerifyCert.
  bool VerifyCert = true;
  THookVerifyCert OnVerifyCert;

 protected:
  void setError(int Code, const std::string& Description);
  TTCPBlockSocket* socket_;
  bool sslEnabled_ = false;
  int lastError_ = 0;
  std::string lastErrorDesc_;
};

class TSSLNone : public TCustomSSL {
  VELKO_CLASS_DECLARE(TSSLNone)
 public:
  using TCustomSSL::TCustomSSL;
};
