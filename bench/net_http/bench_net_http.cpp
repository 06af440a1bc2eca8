// HTTP GET throughput over loopback: THTTPSend against libcurl, each fetching
// the same 100 MB document into memory from one in-process server (a thread
// per connection, the body sent from one 1 MB block), over http and https
// (a certificate made at start, trusted by both clients). The goal is at
// least 0.9 times curl's throughput.
//   bench_net_http [megabytes] [runs]
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/net/http_send.h"

namespace {

using Clock = std::chrono::steady_clock;

// A self-signed certificate for localhost and 127.0.0.1, its key, and the
// certificate as a PEM file the clients trust.
struct TCertificate {
  EVP_PKEY* Key = nullptr;
  X509* Cert = nullptr;
  std::string File;

  TCertificate() {
    Key = EVP_RSA_gen(2048);
    Cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(Cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
    // Valid from a minute ago until an hour from now; fetches made later than that would fail
    // verification.
    X509_gmtime_adj(X509_getm_notBefore(Cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(Cert), 3600);
    X509_set_pubkey(Cert, Key);
    X509_NAME* name = X509_get_subject_name(Cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer and subject are the same name, which makes the certificate its own authority.
    X509_set_issuer_name(Cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, Cert, Cert, nullptr, nullptr, 0);
    // Clients check the host name against this list, and compare fetches from localhost.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(Cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers the fields and extensions set above.
    X509_sign(Cert, Key, EVP_sha256());
    // The process id in the name keeps two benchmarks running at once from sharing a file.
    File = (std::filesystem::temp_directory_path() / ("bench_net_http_" + std::to_string(getpid()) + ".pem")).string();
    FILE* f = std::fopen(File.c_str(), "w");
    PEM_write_X509(f, Cert);
    std::fclose(f);
  }
  ~TCertificate() {
    std::filesystem::remove(File);
    X509_free(Cert);
    EVP_PKEY_free(Key);
  }
};

// Answers every request on a connection with the whole document.
class TBulkServer {
 public:
  TBulkServer(std::size_t Megabytes, SSL_CTX* Tls) : megabytes_(Megabytes), tls_(Tls), block_(1 << 20, '\0') {
    // Fills the block with varying bytes: i = 1 gives 7919 >> 3 = 989, stored as its low byte 221,
    // and i = 2 gives 1979, stored as 187.
    for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = char(i * 7919 >> 3);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 16);
    socklen_t length = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    // Started last, when the listener and all members, including those declared after acceptor_,
    // are ready for the thread to use.
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  // The order matters: once the acceptor has been joined nothing adds to connections_, so the loop
  // joins every connection thread. An idle one notices stop_ within about 50 ms. These threads
  // never take mutex_, so holding it while joining cannot deadlock.
  ~TBulkServer() {
    stop_ = true;
    acceptor_.join();
    ::close(listener_);
    std::lock_guard lock(mutex_);
    for (std::thread& t : connections_) t.join();
  }
  int Port() const { return port_; }
  // In bytes: 100 megabytes are 100 x 1,048,576 = 104,857,600. Both the Content-Length and the
  // clients' check use it.
  std::size_t Size() const { return megabytes_ * block_.size(); }

 private:
  void acceptLoop() {
    while (!stop_) {
      // Waits in short steps, as a blocking accept would not see stop_ while no client connects.
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      // The thread stays in the list after its connection ends, until the destructor joins it.
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  // Owns Fd and closes it on every path. A null tls_ means plain HTTP; the two lambdas hide the
  // difference from the request loop.
  void serve(int Fd) {
    SSL* ssl = nullptr;
    if (tls_) {
      ssl = SSL_new(tls_);
      SSL_set_fd(ssl, Fd);
      if (SSL_accept(ssl) <= 0) {
        SSL_free(ssl);
        ::close(Fd);
        return;
      }
    }
    const auto receive = [&](char* Buffer, int Len) {
      return ssl ? SSL_read(ssl, Buffer, Len) : int(::recv(Fd, Buffer, std::size_t(Len), 0));
    };
    // One call may take just part of the data, so this goes on from where it stopped; false means
    // the connection is no longer usable.
    const auto sendAll = [&](const char* Data, std::size_t Len) {
      while (Len > 0) {
        const int n = ssl ? SSL_write(ssl, Data, int(Len)) : int(::send(Fd, Data, Len, MSG_NOSIGNAL));
        if (n <= 0) return false;
        Data += n;
        Len -= std::size_t(n);
      }
      return true;
    };
    std::string request;
    char buffer[4096];
    while (!stop_) {
      // A request ends at its blank line. Its method and path are not looked at, and no body is
      // expected.
      const auto end = request.find("\r\n\r\n");
      if (end == std::string::npos) {
        pollfd p{Fd, POLLIN, 0};
        // Bytes that OpenSSL has already decrypted no longer show on the socket, so SSL_pending is
        // asked first; poll alone could wait for data that is already here. A timeout goes round
        // to look at stop_.
        if (!(ssl && SSL_pending(ssl) > 0) && poll(&p, 1, 50) <= 0) continue;
        const int n = receive(buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, std::size_t(n));
        continue;
      }
      // Drops just the answered request; bytes of a following one stay in the buffer for the next
      // round.
      request.erase(0, end + 4);
      // The length tells the client where the body ends, so the connection can stay open for its
      // next fetch.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               std::to_string(Size()) + "\r\n\r\n";
      bool sent = sendAll(head.data(), head.size());
      for (std::size_t i = 0; sent && i < megabytes_; ++i) sent = sendAll(block_.data(), block_.size());
      if (!sent) break;
    }
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    ::close(Fd);
  }

  std::size_t megabytes_;
  // Borrowed: main frees it after the server is gone.
  SSL_CTX* tls_;
  std::string block_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

// libcurl's write callback. It must return the number of bytes it was given, as any other count
// makes curl abort the transfer.
std::size_t keepBytes(char* Data, std::size_t Size, std::size_t Count, void* Into) {
  static_cast<std::string*>(Into)->append(Data, Size * Count);
  return Size * Count;
}

// MB/s of one fetch, or 0 when it did not bring the whole document.
double fetchWithCurl(CURL* Curl, const std::string& URL, std::size_t Expected) {
  std::string body;
  curl_easy_setopt(Curl, CURLOPT_URL, URL.c_str());
  curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, keepBytes);
  curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &body);
  const auto start = Clock::now();
  const CURLcode code = curl_easy_perform(Curl);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The size is checked as well as the code, so a short body never counts as a fast fetch.
  if (code != CURLE_OK || body.size() != Expected) {
    std::fprintf(stderr, "curl: %s, %zu bytes\n", curl_easy_strerror(code), body.size());
    return 0;
  }
  // 104,857,600 bytes in 0.05 s are 100 / 0.05 = 2,000 MB/s.
  return double(Expected) / (1 << 20) / seconds;
}

double fetchWithHttpSend(THTTPSend& Http, const std::string& URL, std::size_t Expected) {
  // The document of the last answer would go out as this request's body.
  Http.Clear();
  const auto start = Clock::now();
  const bool done = Http.HTTPMethod("GET", URL);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // On success the body is in the object's own Document, so its size is read from there.
  if (!done || std::size_t(Http.Document()->GetSize()) != Expected) {
    std::fprintf(stderr, "THTTPSend: %d %s, %lld bytes\n", Http.ResultCode(), Http.Sock()->LastErrorDesc().c_str(),
                 static_cast<long long>(Http.Document()->GetSize()));
    return 0;
  }
  return double(Expected) / (1 << 20) / seconds;
}

// Keeps the best run of each side, with one client object apiece for all the runs. A failed fetch
// yields 0 and so never beats a good one.
void compare(const char* Scheme, const TBulkServer& Server, const TCertificate& Certificate, int Runs) {
  const std::string url = std::string(Scheme) + "://localhost:" + std::to_string(Server.Port()) + "/bulk";
  THTTPSend http;
  http.Protocol = "1.1";
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_CAINFO, Certificate.File.c_str());
  double ours = 0, theirs = 0;
  for (int run = 0; run < Runs; ++run) {
    // Alternating, so neither side gets the warmer machine.
    ours = std::max(ours, fetchWithHttpSend(http, url, Server.Size()));
    theirs = std::max(theirs, fetchWithCurl(curl, url, Server.Size()));
  }
  curl_easy_cleanup(curl);
  // If every curl fetch failed, theirs is 0: the ratio prints as 0 instead of dividing by zero,
  // and the goal counts as missed. Otherwise 1,900 against 2,000 is 0.95 and met, 1,700 is 0.85
  // and missed.
  std::printf("%-6s %9.1f %9.1f %7.2f %s\n", Scheme, ours, theirs, theirs > 0 ? ours / theirs : 0.0,
              theirs > 0 && ours >= 0.9 * theirs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  // Called while the process still has a single thread, before any server starts its own.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  TCertificate certificate;
  // THTTPSend trusts what the TLS library's default store names.
  setenv("SSL_CERT_FILE", certificate.File.c_str(), 1);
  // One context serves all TLS connections; serve makes a separate SSL object from it for each.
  SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(tls, certificate.Cert);
  SSL_CTX_use_PrivateKey(tls, certificate.Key);
  std::printf("GET of %zu MB over loopback, best of %d runs (MB/s); goal: THTTPSend >= 0.9 x curl\n", megabytes, runs);
  std::printf("%-6s %9s %9s %7s\n", "scheme", "THTTPSend", "curl", "ratio");
  {
    // The block ends this server and joins its threads before the https one starts, so the two
    // never compete for the machine.
    TBulkServer plain(megabytes, nullptr);
    compare("http", plain, certificate, runs);
  }
  {
    // This block must close before SSL_CTX_free, as the connection threads use the context until
    // they are joined.
    TBulkServer secure(megabytes, tls);
    compare("https", secure, certificate, runs);
  }
  SSL_CTX_free(tls);
  curl_global_cleanup();
  return 0;
}
