// TSSLOpenSSL: TLS over OpenSSL 3. Only TLS 1.2 and later are negotiated;
// asking for SSL 2/3, TLS 1.0/1.1 or SSH fails with a text that says so. As
// a client it verifies the peer's chain and host name unless the owner turned
// VerifyCert off or an OnVerifyCert handler decides.
#pragma once

#include "platform/net/custom_ssl.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

class TSSLOpenSSL : public TCustomSSL {
  VELKO_CLASS_DECLARE(TSSLOpenSSL)
 public:
  using TCustomSSL::TCustomSSL;
  ~TSSLOpenSSL() override;

  std::string LibVersion() override;
  std::string LibName() override;
  bool Connect() override;
  bool Accept() override;
  bool Shutdown() override;
  bool BiShutdown() override;
  int WaitingData() override;
  std::string GetSSLVersion() override;
  std::string GetPeerSubject() override;
  int GetPeerSerialNo() override;
  std::string GetPeerIssuer() override;
  std::string GetPeerName() override;
  std::uint32_t GetPeerNameHash() override;
  std::string GetPeerFingerprint() override;
  std::string GetCertInfo() override;
  std::string GetCipherName() override;
  int GetCipherBits() override;
  int GetCipherAlgBits() override;
  int GetVerifyCert() override;
  int RecvBuffer(char* Buffer, int Len) override;
  int SendBuffer(const char* Buffer, int Len) override;

 private:
  // A context for the client or the server side with the protocol floor, the
  // trusted certificates, our certificate and key, and the ciphers.
  bool prepare(bool Server);
  // Runs SSL_connect or SSL_accept to the end on a blocking or non-blocking socket.
  bool handshake(bool Server);
  bool verifyPeer();
  bool failWithOpenSSL(const std::string& What);
  void release();
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
};
