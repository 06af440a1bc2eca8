/*
 * Puts TLS on an already connected socket through OpenSSL. Connect and Accept both run prepare,
 * which builds ctx_ and ssl_ afresh from the properties, and then handshake; Connect also sets the
 * expected host in between and lets verifyPeer judge the certificate afterwards. A failure in
 * these steps is recorded with setError and leaves no session behind. RecvBuffer and SendBuffer go
 * through ssl_ while it exists and through the base class otherwise, and the query methods return
 * a fixed default when there is no session.
 */
#include "platform/net/ssl_openssl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>

#include <memory>

#include "platform/classes/publish.h"
#include "platform/net/block_socket.h"
#include "platform/net/openssl_library.h"

VELKO_CLASS_DEFINE(TSSLOpenSSL, TCustomSSL, nullptr)
VELKO_PUBLISH(TSSLOpenSSL) {}

namespace {
// The codes LastError takes for the TLS object's own failures.
constexpr int kRefusedProtocol = 1, kSetupFailed = 2, kHandshakeFailed = 3, kPeerRejected = 4, kIoFailed = 5;

// Returns nullptr for every type not listed, which tells prepare to go on.
const char* refusedProtocolName(TSSLType Type) {
  switch (Type) {
    case LT_SSLv2: return "SSL 2.0";
    case LT_SSLv3: return "SSL 3.0";
    case LT_TLSv1: return "TLS 1.0";
    case LT_TLSv1_1: return "TLS 1.1";
    case LT_SSHv2: return "SSH 2";
    default: return nullptr;
  }
}

// A name too long for the buffer is cut to fit.
std::string nameText(X509_NAME* Name) {
  if (!Name) return "";
  char buffer[1024];
  OpenSsl().X509_NAME_oneline(Name, buffer, sizeof buffer);
  return buffer;
}

// SSL_get1_peer_certificate hands its caller a reference of its own; this deleter gives it back on
// every return path.
struct TCertFree {
  void operator()(X509* Cert) const { OpenSsl().X509_free(Cert); }
};
using TCertPtr = std::unique_ptr<X509, TCertFree>;

// inet_pton returns 1 only when the whole text is an address, so an IPv6 address in square
// brackets counts as a name. Sixteen bytes hold the larger, IPv6, form.
bool isIPLiteral(const std::string& Host) {
  unsigned char address[16];
  return inet_pton(AF_INET, Host.c_str(), address) == 1 || inet_pton(AF_INET6, Host.c_str(), address) == 1;
}

// OpenSSL takes the returned count as the password's length, so no closing zero is written. A
// password longer than Size is cut: 10 characters with a Size of 8 copy and return 8.
int passwordCallback(char* Buffer, int Size, int, void* UserData) {
  const auto* password = static_cast<const std::string*>(UserData);
  const int n = int(password->size()) < Size ? int(password->size()) : Size;
  password->copy(Buffer, std::size_t(n));
  return n;
}
}  // namespace

TSSLOpenSSL::~TSSLOpenSSL() { release(); }

// Clearing the pointers makes a repeated call harmless, which matters because failures, prepare
// and the destructor all come through here. The socket stays open, since SSL_set_fd does not make
// the session its owner.
void TSSLOpenSSL::release() {
  if (ssl_) OpenSsl().SSL_free(ssl_);
  if (ctx_) OpenSsl().SSL_CTX_free(ctx_);
  ssl_ = nullptr;
  ctx_ = nullptr;
  sslEnabled_ = false;
}

// Empties OpenSSL's error queue, so nothing stale is left for the next call, and adds the last
// entry to What. It always returns false so that callers can return its result directly.
bool TSSLOpenSSL::failWithOpenSSL(const std::string& What) {
  std::string detail;
  unsigned long code;
  while ((code = OpenSsl().ERR_get_error()) != 0) {
    char text[256];
    OpenSsl().ERR_error_string_n(code, text, sizeof text);
    detail = text;  // the last queued error is the most specific
  }
  setError(kSetupFailed, detail.empty() ? What : What + ": " + detail);
  release();
  return false;
}

std::string TSSLOpenSSL::LibVersion() { return OpenSsl().OpenSSL_version(OPENSSL_VERSION); }
std::string TSSLOpenSSL::LibName() { return "ssl_openssl"; }

// The protocol, cipher and certificate properties are read here, so changing them during a session
// affects only the next Connect or Accept.
bool TSSLOpenSSL::prepare(bool Server) {
  release();
  setError(0, "");
  try {
    // This is the first library call of a new session, so a missing library is caught here and
    // becomes an ordinary error. Clearing the queue also keeps older errors out of later messages.
    OpenSsl().ERR_clear_error();
  } catch (const ESynapseError& e) {  // the library is missing
    setError(kSetupFailed, e.Message);
    return false;
  }
  if (const char* refused = refusedProtocolName(SSLType)) {
    setError(kRefusedProtocol,
             std::string(refused) + " is refused as insecure; use LT_all, which negotiates TLS 1.2 or later");
    return false;
  }
  ctx_ = OpenSsl().SSL_CTX_new(Server ? OpenSsl().TLS_server_method() : OpenSsl().TLS_client_method());
  if (!ctx_) return failWithOpenSSL("cannot create the TLS context");
  // Sets the lowest version to TLS 1.2; the library negotiates upwards from there.
  OpenSsl().SSL_CTX_ctrl(ctx_, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  // The callback must be registered before the private key is loaded below, as an encrypted key
  // asks for its password during that load. It gets a pointer to KeyPassword, not a copy.
  OpenSsl().SSL_CTX_set_default_passwd_cb(ctx_, passwordCallback);
  OpenSsl().SSL_CTX_set_default_passwd_cb_userdata(ctx_, &KeyPassword);
  // This list governs TLS 1.2 suites; OpenSSL configures those of TLS 1.3 separately, so they keep
  // their defaults.
  if (!Ciphers.empty() && OpenSsl().SSL_CTX_set_cipher_list(ctx_, Ciphers.c_str()) != 1)
    return failWithOpenSSL("unknown cipher list '" + Ciphers + "'");
  // Naming either file replaces the system's trust store instead of adding to it; the default
  // paths are used only when both are empty.
  if (!TrustCertificateFile.empty() || !CertCAFile.empty()) {
    for (const std::string* file : {&TrustCertificateFile, &CertCAFile})
      if (!file->empty() && OpenSsl().SSL_CTX_load_verify_locations(ctx_, file->c_str(), nullptr) != 1)
        return failWithOpenSSL("cannot load the trusted certificates of '" + *file + "'");
  } else {
    OpenSsl().SSL_CTX_set_default_verify_paths(ctx_);
  }
  if (!CertificateFile.empty() && OpenSsl().SSL_CTX_use_certificate_chain_file(ctx_, CertificateFile.c_str()) != 1)
    return failWithOpenSSL("cannot load the certificate '" + CertificateFile + "'");
  // One PEM file may hold both certificate and key, so CertificateFile stands in for an empty
  // PrivateKeyFile. With both empty, a client goes on without a certificate. The certificate is
  // loaded first, and OpenSSL then refuses a key that does not belong to it.
  const std::string& keyFile = PrivateKeyFile.empty() ? CertificateFile : PrivateKeyFile;
  if (!keyFile.empty() && OpenSsl().SSL_CTX_use_PrivateKey_file(ctx_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    return failWithOpenSSL("cannot load the private key '" + keyFile + "'");
  if (Server && CertificateFile.empty()) {
    setError(kSetupFailed, "a TLS server needs CertificateFile and PrivateKeyFile");
    release();
    return false;
  }
  ssl_ = OpenSsl().SSL_new(ctx_);
  if (!ssl_ || OpenSsl().SSL_set_fd(ssl_, socket_->Socket()) != 1)
    return failWithOpenSSL("cannot attach TLS to the socket");
  return true;
}

bool TSSLOpenSSL::handshake(bool Server) {
  // Non-blocking for the handshake, so that a silent peer ends it after the
  // socket's connection time-out (a minute when none is set).
  const int fd = socket_->Socket();
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // The limit applies to each wait, not to the whole handshake: with 5000, every expected answer
  // may take up to 5 seconds.
  const int timeout = socket_->ConnectionTimeout > 0 ? socket_->ConnectionTimeout : 60000;
  std::string failure;
  for (;;) {
    const int rc = Server ? OpenSsl().SSL_accept(ssl_) : OpenSsl().SSL_connect(ssl_);
    if (rc == 1) break;
    // SSL_get_error has to follow the call at once, because it also looks at the thread's error
    // queue.
    const int error = OpenSsl().SSL_get_error(ssl_, rc);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      pollfd p{fd, short(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
      if (poll(&p, 1, timeout) > 0) continue;
      failure = "the peer did not answer within " + std::to_string(timeout) + " ms";
      break;
    }
    // An empty queue means OpenSSL itself had nothing to report, which is described as a closed
    // connection.
    const unsigned long code = OpenSsl().ERR_peek_last_error();
    if (code != 0) {
      char text[256];
      OpenSsl().ERR_error_string_n(code, text, sizeof text);
      failure = text;
    } else {
      failure = "the peer closed the connection";
    }
    break;
  }
  // Every way out of the loop passes here, so the socket gets its earlier blocking mode back after
  // success and failure alike.
  fcntl(fd, F_SETFL, flags);
  if (failure.empty()) return true;
  OpenSsl().ERR_clear_error();
  setError(kHandshakeFailed, "TLS handshake failed: " + failure);
  release();
  return false;
}

// An assigned OnVerifyCert decides alone, and neither VerifyCert nor OpenSSL's result is
// consulted. Without it, VerifyCert selects whether the result counts; that result covers the
// chain and the host set in Connect.
bool TSSLOpenSSL::verifyPeer() {
  if (OnVerifyCert.Assigned()) {
    if (OnVerifyCert(this)) return true;
    setError(kPeerRejected, "the peer's certificate was rejected by OnVerifyCert");
  } else {
    if (!VerifyCert) return true;
    const long result = OpenSsl().SSL_get_verify_result(ssl_);
    if (result == X509_V_OK) return true;
    setError(kPeerRejected, std::string("certificate verify failed: ") +
                                OpenSsl().X509_verify_cert_error_string(result) +
                                " (turn VerifyCert off or decide in OnVerifyCert)");
  }
  // The handshake has already succeeded, so the peer is told of the close before the session is
  // freed.
  OpenSsl().SSL_shutdown(ssl_);
  release();
  return false;
}

bool TSSLOpenSSL::Connect() {
  if (!socket_ || socket_->Socket() == INVALID_SOCKET) {
    setError(kSetupFailed, "the socket is not connected");
    return false;
  }
  if (!prepare(false)) return false;
  // SNIHost takes precedence, for connections made through an address or a different name.
  const std::string host = SNIHost.empty() ? socket_->ConnectedHost() : SNIHost;
  if (!host.empty()) {
    // Server name indication carries only DNS names, so an address is set just for the certificate
    // check, while a name is both sent and checked. Either must be set before the handshake.
    if (isIPLiteral(host)) {
      OpenSsl().X509_VERIFY_PARAM_set1_ip_asc(OpenSsl().SSL_get0_param(ssl_), host.c_str());
    } else {
      OpenSsl().SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                         const_cast<char*>(host.c_str()));
      OpenSsl().SSL_set1_host(ssl_, host.c_str());
    }
  }
  // The chain is judged after the handshake, where OnVerifyCert may overrule it.
  OpenSsl().SSL_set_verify(ssl_, SSL_VERIFY_NONE, nullptr);
  if (!handshake(false)) return false;
  if (!verifyPeer()) return false;
  // Set only once the certificate is accepted; WaitingData and both shutdown methods depend on it.
  sslEnabled_ = true;
  return true;
}

bool TSSLOpenSSL::Accept() {
  if (!socket_ || socket_->Socket() == INVALID_SOCKET) {
    setError(kSetupFailed, "the socket is not connected");
    return false;
  }
  // The short circuit matters: after a failed prepare there is no ssl_ to shake hands with.
  if (!prepare(true) || !handshake(true)) return false;
  sslEnabled_ = true;
  return true;
}

// Sends the close notification without waiting for the peer's, then frees the session; the socket
// itself stays open.
bool TSSLOpenSSL::Shutdown() {
  if (ssl_ && sslEnabled_) OpenSsl().SSL_shutdown(ssl_);
  release();
  return true;
}

bool TSSLOpenSSL::BiShutdown() {
  // A result of 0 means our notification is out but the peer's has not come; the second call waits
  // for it.
  if (ssl_ && sslEnabled_ && OpenSsl().SSL_shutdown(ssl_) == 0) OpenSsl().SSL_shutdown(ssl_);
  release();
  return true;
}

// Counts only bytes already decrypted and held by OpenSSL, so 0 does not rule out records still
// waiting in the socket.
int TSSLOpenSSL::WaitingData() { return ssl_ && sslEnabled_ ? OpenSsl().SSL_pending(ssl_) : 0; }

std::string TSSLOpenSSL::GetSSLVersion() { return ssl_ ? OpenSsl().SSL_get_version(ssl_) : ""; }

std::string TSSLOpenSSL::GetPeerSubject() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  return cert ? nameText(OpenSsl().X509_get_subject_name(cert.get())) : "";
}

int TSSLOpenSSL::GetPeerSerialNo() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  return cert ? int(OpenSsl().ASN1_INTEGER_get(OpenSsl().X509_get_serialNumber(cert.get()))) : -1;
}

std::string TSSLOpenSSL::GetPeerIssuer() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  return cert ? nameText(OpenSsl().X509_get_issuer_name(cert.get())) : "";
}

std::string TSSLOpenSSL::GetPeerName() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  if (!cert) return "";
  // Starts empty so that a subject without a common name gives ""; a longer name is cut to 255
  // characters.
  char name[256] = "";
  OpenSsl().X509_NAME_get_text_by_NID(OpenSsl().X509_get_subject_name(cert.get()), NID_commonName, name, sizeof name);
  return name;
}

std::uint32_t TSSLOpenSSL::GetPeerNameHash() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  return cert ? std::uint32_t(OpenSsl().X509_NAME_hash_ex(OpenSsl().X509_get_subject_name(cert.get()), nullptr,
                                                          nullptr, nullptr))
              : 0;
}

// Returns the SHA-256 digest as 32 raw bytes, not hexadecimal text. It may contain zero bytes, so
// the length is passed explicitly.
std::string TSSLOpenSSL::GetPeerFingerprint() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  if (!cert) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (OpenSsl().X509_digest(cert.get(), OpenSsl().EVP_sha256(), digest, &length) != 1) return "";
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string TSSLOpenSSL::GetCertInfo() {
  TCertPtr cert(ssl_ ? OpenSsl().SSL_get1_peer_certificate(ssl_) : nullptr);
  if (!cert) return "";
  BIO* out = OpenSsl().BIO_new(OpenSsl().BIO_s_mem());
  OpenSsl().X509_print(out, cert.get());
  char* data = nullptr;
  // data points into memory the BIO owns, so the text must be copied before BIO_free.
  const long length = OpenSsl().BIO_ctrl(out, BIO_CTRL_INFO, 0, &data);
  std::string text(data, std::size_t(length));
  OpenSsl().BIO_free(out);
  return text;
}

std::string TSSLOpenSSL::GetCipherName() {
  return ssl_ ? OpenSsl().SSL_CIPHER_get_name(OpenSsl().SSL_get_current_cipher(ssl_)) : "";
}

// This is the number of secret bits actually used, whereas GetCipherAlgBits gives the size the
// algorithm works with; they differ for ciphers of reduced strength.
int TSSLOpenSSL::GetCipherBits() {
  return ssl_ ? OpenSsl().SSL_CIPHER_get_bits(OpenSsl().SSL_get_current_cipher(ssl_), nullptr) : 0;
}

int TSSLOpenSSL::GetCipherAlgBits() {
  int algBits = 0;
  if (ssl_) OpenSsl().SSL_CIPHER_get_bits(OpenSsl().SSL_get_current_cipher(ssl_), &algBits);
  return algBits;
}

// X509_V_OK is 0, so the 1 returned without a session cannot be mistaken for a verified
// certificate.
int TSSLOpenSSL::GetVerifyCert() { return ssl_ ? int(OpenSsl().SSL_get_verify_result(ssl_)) : 1; }

// Returns the number of bytes read, 0 at the end of the stream and -1 on failure. One call may
// read several times, since a record can arrive in pieces or carry no application data.
int TSSLOpenSSL::RecvBuffer(char* Buffer, int Len) {
  if (!ssl_) return TCustomSSL::RecvBuffer(Buffer, Len);
  for (;;) {
    const int n = OpenSsl().SSL_read(ssl_, Buffer, Len);
    if (n > 0) return n;
    const int error = OpenSsl().SSL_get_error(ssl_, n);
    if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && OpenSsl().ERR_peek_error() == 0)) return 0;
    // A read may need to write first, as TLS can exchange protocol messages at any time, so the
    // wait follows what OpenSSL asks for. Sixty seconds without readiness falls through to the
    // error.
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      pollfd p{socket_->Socket(), short(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
      if (poll(&p, 1, 60000) > 0) continue;
    }
    OpenSsl().ERR_clear_error();
    setError(kIoFailed, "TLS read failed");
    return -1;
  }
}

int TSSLOpenSSL::SendBuffer(const char* Buffer, int Len) {
  if (!ssl_) return TCustomSSL::SendBuffer(Buffer, Len);
  for (;;) {
    // A retry after WANT_READ or WANT_WRITE must repeat the same buffer and length, which looping
    // here guarantees.
    const int n = OpenSsl().SSL_write(ssl_, Buffer, Len);
    if (n > 0) return n;
    const int error = OpenSsl().SSL_get_error(ssl_, n);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      pollfd p{socket_->Socket(), short(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
      if (poll(&p, 1, 60000) > 0) continue;
    }
    OpenSsl().ERR_clear_error();
    setError(kIoFailed, "TLS write failed");
    return -1;
  }
}
