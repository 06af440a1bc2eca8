// THTTPSend: the HTTP client (any method, HTTP/1.0 by default or 1.1, keep-
// alive, cookies, basic login from the URL or the client, an HTTP proxy or a
// CONNECT tunnel for https, chunked bodies, no automatic redirects), and the
// one-call HTTP routines scripts use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/syna_client.h"

class TStream;
class TStrings;
class TStringList;
class TMemoryStream;

class THTTPSend : public TSynaClient {
  VELKO_CLASS_DECLARE(THTTPSend)
 public:
  THTTPSend();
  ~THTTPSend() override;

  // Empties the document, the headers and the result.
  void Clear();
  // Reads the status line (already in ResultString) into ResultCode.
  void DecodeStatus();
  // Sends Document as the body (when it has one) and receives the answer into
  // Document and Headers. True whenever the server answered, whatever the
  // status; ResultCode tells.
  bool HTTPMethod(const std::string& AMethod, const std::string& URL);
  // Breaks the connection; a running HTTPMethod ends with False.
  void Abort();

  TTCPBlockSocket* Sock() const { return sock_.get(); }
  TStringList* Headers() const { return headers_.get(); }
  TStringList* Cookies() const { return cookies_.get(); }
  TMemoryStream* Document() const { return document_.get(); }
  int ResultCode() const { return resultCode_; }
  std::string ResultString() const { return resultString_; }
  std::int64_t DownloadSize() const { return downloadSize_; }
  std::int64_t UploadSize() const { return uploadSize_; }

  std::string MimeType = "text/html";
  std::string Protocol = "1.0";
  bool KeepAlive = true;
  int KeepAliveTimeout = 300;
  std::string UserAgent = "Mozilla/4.0 (compatible)";
  std::string ProxyHost;
  std::string ProxyPort = "8080";
  std::string ProxyUser;
  std::string ProxyPass;
  std::int64_t RangeStart = 0;
  std::int64_t RangeEnd = 0;
  bool AddPortNumberToHost = true;

 private:
  bool connectTo(const std::string& Host, const std::string& Port, bool Https);
  std::string requestHead(const std::string& AMethod, const std::string& URL, bool ViaProxy);
  bool readHead(const std::string& AMethod);
  bool readBody(const std::string& AMethod);
  bool readChunked();
  bool readSized(std::int64_t Size);
  bool readToClose();
  // Fails the request: Why (a limit passed) or the channel's fault becomes
  // the result text.
  bool refused(const std::string& Why = {});
  static std::string bodyTooLong();
  void takeCookie(const std::string& Value);

  std::unique_ptr<TTCPBlockSocket> sock_;
  std::unique_ptr<TStringList> headers_;
  std::unique_ptr<TStringList> cookies_;
  std::unique_ptr<TMemoryStream> document_;
  int resultCode_ = 0;
  std::string resultString_;
  std::int64_t downloadSize_ = 0;
  std::int64_t uploadSize_ = 0;
  // The connection kept open for the next request, and whether the last
  // answer allows keeping it.
  std::string aliveHost_, alivePort_;
  bool aliveTls_ = false;
  bool keepOpen_ = false;
};

bool HttpGetText(const std::string& URL, TStrings* Response);
// HTTP/1.1 with TimeOut ms for each wait; Response is kept on failure.
bool HttpGetTextTimeout(const std::string& URL, TStrings* Response, int TimeOut);
bool HttpGetBinary(const std::string& URL, TStream* Response);
bool HttpPostBinary(const std::string& URL, TStream* Data);
bool HttpPostURL(const std::string& URL, const std::string& URLData, TStream* Data);
bool HttpPostFile(const std::string& URL, const std::string& FieldName, const std::string& FileName, TStream* Data,
                  TStrings* ResultData);
