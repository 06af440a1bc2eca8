/*
 * Sends one HTTP request over a blocking socket and gathers the answer in the same list and stream
 * that carried the request. HTTPMethod drives it: requestHead turns Headers, Cookies and Document
 * into text, connectTo reuses or opens the connection, readHead takes the status and header lines,
 * and readBody picks the sized, chunked or read-to-close reader. Because the answer replaces
 * Headers and Document, a caller fills them anew before the next request, while Cookies carry
 * over. keepOpen_ decides whether the socket outlives the call. The free routines at the end each
 * run a single request on a client of their own.
 */
#include "platform/net/http_send.h"

#include <cctype>
#include <cstdlib>
#include <random>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/net/net_text.h"
#include "platform/rtl/base64.h"

VELKO_CLASS_DEFINE(THTTPSend, TSynaClient, [] { return static_cast<TObject*>(new THTTPSend); })

using namespace Published;

VELKO_PUBLISH(THTTPSend) {
  using C = THTTPSend;
  // Property entries go through a getter and Field entries name the data member itself, so a
  // member moved behind an accessor has to change its kind here too.
  P.List({
      Property("Headers", ClassTypeInfo(TStringList::StaticClass()), &C::Headers),
      Property("Cookies", ClassTypeInfo(TStringList::StaticClass()), &C::Cookies),
      Property("Document", ClassTypeInfo(TMemoryStream::StaticClass()), &C::Document),
      Field("MimeType", &TI_AnsiString, &C::MimeType),
      Field("Protocol", &TI_AnsiString, &C::Protocol),
      Field("KeepAlive", &TI_Boolean, &C::KeepAlive),
      Field("KeepAliveTimeout", &TI_LongInt, &C::KeepAliveTimeout),
      Field("ProxyHost", &TI_AnsiString, &C::ProxyHost),
      Field("ProxyPort", &TI_AnsiString, &C::ProxyPort),
      Field("ProxyUser", &TI_AnsiString, &C::ProxyUser),
      Field("ProxyPass", &TI_AnsiString, &C::ProxyPass),
      Field("UserAgent", &TI_AnsiString, &C::UserAgent),
      Property("ResultCode", &TI_LongInt, &C::ResultCode),
      Property("ResultString", &TI_AnsiString, &C::ResultString),
      Property("Sock", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::Sock),
      Property("DownloadSize", &TI_Int64, &C::DownloadSize),
      Property("UploadSize", &TI_Int64, &C::UploadSize),
      Field("RangeStart", &TI_Int64, &C::RangeStart),
      Field("RangeEnd", &TI_Int64, &C::RangeEnd),
      Field("AddPortNumberToHost", &TI_Boolean, &C::AddPortNumberToHost),
  });
}

namespace {

// What an answer may hold: a header line, all header lines together, and the
// body kept in memory. Past them the request fails with a text that says so.
constexpr int kMaxHeaderLine = 65536;
constexpr std::int64_t kMaxHeaderBytes = std::int64_t(1) << 20;
constexpr std::int64_t kMaxBody = std::int64_t(1) << 30;

bool sameText(const std::string& A, const std::string& B) { return LowerText(A) == LowerText(B); }

// The value of header line Line when it is the header Name, else false.
bool headerValue(const std::string& Line, const char* Name, std::string& Value) {
  const auto colon = Line.find(':');
  if (colon == std::string::npos || !sameText(TrimText(Line.substr(0, colon)), Name)) return false;
  Value = TrimText(Line.substr(colon + 1));
  return true;
}

std::string basicLogin(const std::string& User, const std::string& Pass) { return EncodeBase64(User + ":" + Pass); }

}  // namespace

THTTPSend::THTTPSend()
    : sock_(std::make_unique<TTCPBlockSocket>()),
      headers_(std::make_unique<TStringList>()),
      cookies_(std::make_unique<TStringList>()),
      document_(std::make_unique<TMemoryStream>()) {
  TargetPort = "80";
  // In milliseconds, so 90 seconds for each wait unless the caller sets another value.
  Timeout = 90000;
}

// Defaulted here and not in the header, where the list and stream classes are only
// forward-declared: unique_ptr needs the complete types to delete them.
THTTPSend::~THTTPSend() = default;

// Leaves Cookies, MimeType and the open connection alone, so a session can go on after it.
void THTTPSend::Clear() {
  document_->Clear();
  headers_->Clear();
  resultCode_ = 0;
  resultString_.clear();
  downloadSize_ = uploadSize_ = 0;
}

void THTTPSend::DecodeStatus() {
  // "HTTP/1.1 404 Not Found" has its first space at index 8; atoi starts at "404" and stops at the
  // next space. A line without a space gives 0.
  const auto space = resultString_.find(' ');
  resultCode_ = space == std::string::npos ? 0 : std::atoi(resultString_.c_str() + space + 1);
}

void THTTPSend::Abort() { sock_->AbortSocket(); }

// Keeps the current connection only if the last answer allowed it and host, port and TLS use are
// all the same. An idle connection should have nothing to read, so one that is readable at once
// was closed by the peer or holds bytes no request asked for, and a new connection is made
// instead.
bool THTTPSend::connectTo(const std::string& Host, const std::string& Port, bool Https) {
  if (keepOpen_ && sock_->Socket() != INVALID_SOCKET && Host == aliveHost_ && Port == alivePort_ &&
      Https == aliveTls_ && !sock_->CanRead(0))
    return true;
  // With a plain HTTP proxy these are the proxy's host and port, so requests for different sites
  // can share one proxy connection. They are noted before the attempt; if it fails, HTTPMethod
  // clears keepOpen_ and they are not matched next time.
  TargetHost = Host;
  TargetPort = Port;
  aliveHost_ = Host;
  alivePort_ = Port;
  aliveTls_ = Https;
  return connectTarget(sock_.get(), Https);
}

// Builds everything up to and including the empty line that ends the head. It reads Headers and
// the size of Document, so it has to run before HTTPMethod clears either of them.
std::string THTTPSend::requestHead(const std::string& AMethod, const std::string& URL, bool ViaProxy) {
  const TParsedURL url = ParseURL(URL);
  // A proxy needs the whole URL to know where to forward the request; the server itself gets only
  // the document part.
  std::string head = AMethod + " " + (ViaProxy ? URL : url.Document()) + " HTTP/" + Protocol + "\r\n";
  // A colon inside the host means an IPv6 address, which needs brackets to keep its colons apart
  // from the port's: host ::1 with port 8080 becomes [::1]:8080.
  std::string host = url.Host.find(':') != std::string::npos ? "[" + url.Host + "]" : url.Host;
  if (AddPortNumberToHost && url.Port != (url.Protocol == "https" ? "443" : "80")) host += ":" + url.Port;
  head += "Host: " + host + "\r\n";
  if (!UserAgent.empty()) head += "User-Agent: " + UserAgent + "\r\n";
  head += KeepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  if (KeepAlive && Protocol == "1.0") head += "Keep-Alive: " + std::to_string(KeepAliveTimeout) + "\r\n";
  // A login in the URL replaces the client's as a pair: with a user but no password in the URL,
  // the password sent is empty and not the client's own.
  const std::string user = url.User.empty() ? UserName : url.User;
  const std::string pass = url.User.empty() ? Password : url.Pass;
  if (!user.empty()) head += "Authorization: Basic " + basicLogin(user, pass) + "\r\n";
  if (ViaProxy && !ProxyUser.empty())
    head += "Proxy-Authorization: Basic " + basicLogin(ProxyUser, ProxyPass) + "\r\n";
  // Start 100 with end 0 gives "bytes=100-", the rest from offset 100; start 0 with end 499 gives
  // "bytes=0-499", the first 500 bytes. An end below the start is dropped, which leaves the range
  // open.
  if (RangeStart > 0 || RangeEnd > 0) {
    head += "Range: bytes=" + std::to_string(RangeStart) + "-";
    if (RangeEnd >= RangeStart && RangeEnd > 0) head += std::to_string(RangeEnd);
    head += "\r\n";
  }
  if (cookies_->Count() > 0) {
    std::string cookie;
    // Entries are name=value lines, joined as "a=1; b=2" in a single header.
    for (int i = 0; i < cookies_->Count(); ++i) cookie += (i ? "; " : "") + cookies_->Get(i);
    head += "Cookie: " + cookie + "\r\n";
  }
  const std::int64_t size = document_->GetSize();
  // POST and PUT announce their length even when it is 0, so the server does not wait for a body.
  // Other methods do so only when Document holds something.
  if (size > 0 || AMethod == "POST" || AMethod == "PUT") {
    head += "Content-Length: " + std::to_string(size) + "\r\n";
    if (!MimeType.empty()) head += "Content-Type: " + MimeType + "\r\n";
  }
  // An entry with a line break is left out whole, since the break would end the line early and
  // start another header or the body.
  for (int i = 0; i < headers_->Count(); ++i)
    if (!HasLineBreak(headers_->Get(i))) head += headers_->Get(i) + "\r\n";
  return head + "\r\n";
}

bool THTTPSend::HTTPMethod(const std::string& AMethod, const std::string& URL) {
  const TParsedURL url = ParseURL(URL);
  const bool https = url.Protocol == "https";
  // For https the proxy is not spoken to as an HTTP proxy: the socket gets it as a tunnel, and the
  // request inside is written as if sent straight to the server. The tunnel fields are set on
  // every call, before connectTo, so that a plain request clears what an https one left.
  const bool viaProxy = !ProxyHost.empty() && !https;
  sock_->HTTPTunnelIP = https ? ProxyHost : "";
  sock_->HTTPTunnelPort = ProxyPort;
  sock_->HTTPTunnelUser = ProxyUser;
  sock_->HTTPTunnelPass = ProxyPass;
  // Stands until DecodeStatus reads a real status, so after a failed connection ResultCode is 500
  // although no server sent it.
  resultCode_ = 500;
  resultString_.clear();
  downloadSize_ = uploadSize_ = 0;
  // The order matters: the caller's header lines go into the head first, and then the list is
  // emptied for the answer's.
  const std::string head = requestHead(AMethod, URL, viaProxy);
  headers_->Clear();
  if (!connectTo(viaProxy ? ProxyHost : url.Host, viaProxy ? ProxyPort : url.Port, https)) {
    keepOpen_ = false;
    return false;
  }
  document_->SetPosition(0);
  // The time-out bounds each wait; the exchange bounds a line and how slowly
  // the answer may come.
  const TChannelExchange exchange(*sock_, Timeout, kMaxHeaderLine);
  // Head and body go out in one send. Document can be cleared only after its size is noted, and
  // has to be cleared before readBody, which appends to it and counts what it holds against the
  // body limit.
  sock_->SendString(head + document_->ReadAll());
  uploadSize_ = document_->GetSize();
  document_->Clear();
  if (sock_->LastError() != 0 || !readHead(AMethod)) {
    keepOpen_ = false;
    sock_->CloseSocket();
    return false;
  }
  // A body cut short leaves the connection in the middle of an answer, where the next request
  // would read the leftovers as its status line. So the socket is closed unless the body is
  // complete and the server agreed to keep the connection.
  const bool complete = readBody(AMethod);
  document_->SetPosition(0);
  if (!complete || !keepOpen_) {
    keepOpen_ = false;
    sock_->CloseSocket();
  }
  return complete;
}

bool THTTPSend::readHead(const std::string& AMethod) {
  (void)AMethod;
  // Counted across interim answers too, so a server sending one 100 after another cannot stretch
  // the limit. The 2 added for each line stands for its CR LF.
  std::int64_t headBytes = 0;
  do {
    // A 100 is only an interim answer: its lines are dropped and the loop reads the next status
    // line, so Headers ends up with the final answer's lines.
    headers_->Clear();
    resultString_ = sock_->RecvString(Timeout);
    if (sock_->LastError() != 0 || resultString_.compare(0, 5, "HTTP/") != 0) return refused();
    DecodeStatus();
    while (true) {
      const std::string line = sock_->RecvString(Timeout);
      if (sock_->LastError() != 0) return refused();
      if (line.empty()) break;
      headBytes += std::int64_t(line.size()) + 2;
      if (headBytes > kMaxHeaderBytes)
        return refused("the answer's header lines are longer than " + std::to_string(kMaxHeaderBytes) + " bytes");
      headers_->Add(line);
    }
  } while (resultCode_ == 100);
  // HTTP/1.0 closes by default and later versions stay open; a Connection header then overrides
  // either. With KeepAlive off the result is false in both places.
  keepOpen_ = KeepAlive && resultString_.compare(0, 8, "HTTP/1.0") != 0;
  std::string value;
  for (int i = 0; i < headers_->Count(); ++i) {
    const std::string line = headers_->Get(i);
    if (headerValue(line, "Connection", value) || headerValue(line, "Proxy-Connection", value))
      keepOpen_ = KeepAlive && sameText(value, "keep-alive");
    else if (headerValue(line, "Set-Cookie", value)) takeCookie(value);
    else if (headerValue(line, "Content-Type", value)) MimeType = value;
  }
  return true;
}

// Keeps only the name and value, without attributes: "sid=abc; Path=/" stores sid with abc. The
// first equals sign splits, so "t=a=b" stores t with "a=b". A pair without an equals sign is
// ignored.
void THTTPSend::takeCookie(const std::string& Value) {
  const std::string pair = TrimText(Value.substr(0, Value.find(';')));
  const auto equals = pair.find('=');
  if (equals == std::string::npos) return;
  cookies_->SetValues(pair.substr(0, equals), pair.substr(equals + 1));
}

bool THTTPSend::readBody(const std::string& AMethod) {
  // These answers have no body even if their headers announce a length; a HEAD answer with
  // Content-Length 5000 would otherwise wait for bytes that do not come.
  if (AMethod == "HEAD" || resultCode_ == 204 || resultCode_ == 304 || (resultCode_ >= 100 && resultCode_ < 200))
    return true;
  std::string value;
  // Kept apart from size because a length of 0 is a valid, finished body, while no length at all
  // means reading until the peer closes.
  bool sized = false;
  std::uint64_t size = 0;
  for (int i = 0; i < headers_->Count(); ++i) {
    const std::string line = headers_->Get(i);
    // Returns at once, so chunked wins over a Content-Length accepted earlier in the loop.
    if (headerValue(line, "Transfer-Encoding", value) && sameText(value, "chunked")) return readChunked();
    if (headerValue(line, "Content-Length", value)) {
      switch (ReadPeerNumber(value, 10, std::uint64_t(kMaxBody), size)) {
        case TPeerNumber::Ok: sized = true; break;
        case TPeerNumber::TooLarge: return refused(bodyTooLong());
        case TPeerNumber::Bad: return refused("the answer's Content-Length is not a number: " + value);
      }
    }
  }
  if (sized) return readSized(std::int64_t(size));
  // Only the close marks the end of such a body, so no further request can use this connection.
  keepOpen_ = false;
  return readToClose();
}

// Appends exactly Size bytes to Document. It serves both a body of known length and a single
// chunk, which is why the limit is compared with what Document already holds.
bool THTTPSend::readSized(std::int64_t Size) {
  downloadSize_ = Size;
  // The size announced is judged before anything arrives, against the room
  // left; the room for the body grows with what arrives, so a false length
  // reserves nothing.
  if (Size > kMaxBody - document_->GetSize()) return refused(bodyTooLong());
  // Whatever arrived, at once: what lies beyond the body goes back for the
  // next answer on the connection.
  while (Size > 0) {
    std::string piece = sock_->RecvPacket(Timeout);
    if (sock_->LastError() != 0) return refused();
    // With 10 bytes wanted and a packet of 14, the last 4 go to the front of LineBuffer and the
    // piece is cut to 10. In a chunked body those 4 are the line end after the chunk and the start
    // of the next size line.
    if (std::int64_t(piece.size()) > Size) {
      sock_->LineBuffer.insert(0, piece, std::size_t(Size));
      piece.resize(std::size_t(Size));
    }
    document_->WriteBytes(piece);
    Size -= std::int64_t(piece.size());
  }
  return true;
}

bool THTTPSend::readChunked() {
  while (true) {
    const std::string line = sock_->RecvString(Timeout);
    if (sock_->LastError() != 0) return refused();
    // A size line may carry extensions after a semicolon: "1A;x=y" is a chunk of 26 bytes.
    const std::string text = line.substr(0, line.find(';'));
    std::uint64_t size = 0;
    // A chunk larger than the room the body has left is refused before any of it is read.
    switch (ReadPeerNumber(text, 16, std::uint64_t(kMaxBody - document_->GetSize()), size)) {
      case TPeerNumber::Ok: break;
      case TPeerNumber::TooLarge: return refused(bodyTooLong());
      case TPeerNumber::Bad: return refused("the answer has a bad chunk size: " + TrimText(text));
    }
    if (size == 0) break;
    if (!readSized(std::int64_t(size))) return false;
    // Takes the line end that follows the chunk's data; left there, it would be read as the next
    // size line.
    sock_->RecvString(Timeout);
    if (sock_->LastError() != 0) return refused();
  }
  // Trailer lines up to the empty one, as many as header lines may be.
  std::int64_t trailer = 0;
  for (std::string line; !(line = sock_->RecvString(Timeout)).empty() && sock_->LastError() == 0;) {
    trailer += std::int64_t(line.size()) + 2;
    if (trailer > kMaxHeaderBytes)
      return refused("the answer's trailer lines are longer than " + std::to_string(kMaxHeaderBytes) + " bytes");
  }
  // readSized has set this to the size of the last chunk, so the total is put in its place.
  downloadSize_ = document_->GetSize();
  return true;
}

bool THTTPSend::readToClose() {
  while (true) {
    const std::string piece = sock_->RecvPacket(Timeout);
    // The peer closing ends the body; running out of time leaves it unfinished.
    if (piece.empty()) {
      if (sock_->LastError() == WSAETIMEDOUT) return refused();
      break;
    }
    if (std::int64_t(piece.size()) > kMaxBody - document_->GetSize()) return refused(bodyTooLong());
    document_->WriteBytes(piece);
  }
  downloadSize_ = document_->GetSize();
  return true;
}

std::string THTTPSend::bodyTooLong() {
  return "the answer's body is longer than " + std::to_string(kMaxBody) + " bytes";
}

// Returns false every time, so the readers can end with "return refused(...)". A passed limit is
// handled first because the channel reports no error of its own for it. For channel faults without
// a text here, ResultString keeps what it held, such as the status line.
bool THTTPSend::refused(const std::string& Why) {
  if (!Why.empty()) {
    sock_->RefuseOverflow();
    // A slow answer and a silent one both show as a time-out; the exchange tells them apart, so it
    // has to be asked before the plain time-out case.
    resultString_ = Why;
  } else if (sock_->LastError() == WSAETIMEDOUT && sock_->Exchange && sock_->Exchange->TooSlow()) {
    resultString_ = "the answer came slower than " + std::to_string(TChannelExchange::kMinRate) +
                    " bytes a second for " + std::to_string(Timeout) + " ms";
  } else if (sock_->LastError() == WSAETIMEDOUT) {
    resultString_ = "no answer for " + std::to_string(Timeout) + " ms";
  } else if (sock_->LastError() == WSAENOBUFS) {
    resultString_ = "an answer line is longer than " + std::to_string(kMaxHeaderLine) + " bytes";
  }
  return false;
}

// True means an answer arrived, so Response may hold the text of an error page; on failure
// Response is left as it was.
bool HttpGetText(const std::string& URL, TStrings* Response) {
  THTTPSend http;
  const bool result = http.HTTPMethod("GET", URL);
  if (result) Response->LoadFromStream(http.Document());
  return result;
}

bool HttpGetTextTimeout(const std::string& URL, TStrings* Response, int TimeOut) {
  THTTPSend http;
  http.Protocol = "1.1";
  http.Timeout = TimeOut;
  const bool result = http.HTTPMethod("GET", URL);
  if (result) Response->LoadFromStream(http.Document());
  return result;
}

bool HttpGetBinary(const std::string& URL, TStream* Response) {
  THTTPSend http;
  const bool result = http.HTTPMethod("GET", URL);
  if (result) {
    Response->Seek(0, soBeginning);
    Response->CopyFrom(http.Document(), 0);
  }
  return result;
}

// Data is both the request body and the place for the answer. It is emptied whatever the outcome,
// so a caller who may need to retry keeps a copy.
bool HttpPostBinary(const std::string& URL, TStream* Data) {
  THTTPSend http;
  http.Document()->CopyFrom(Data, 0);
  http.MimeType = "application/octet-stream";
  const bool result = http.HTTPMethod("POST", URL);
  Data->SetSize(0);
  if (result) {
    Data->Seek(0, soBeginning);
    Data->CopyFrom(http.Document(), 0);
  }
  return result;
}

// URLData goes out as it is, so the caller encodes it beforehand. The answer is written at the
// current position of Data, with no seek to the start.
bool HttpPostURL(const std::string& URL, const std::string& URLData, TStream* Data) {
  THTTPSend http;
  http.Document()->WriteBytes(URLData);
  http.MimeType = "application/x-www-form-urlencoded";
  const bool result = http.HTTPMethod("POST", URL);
  if (result) Data->CopyFrom(http.Document(), 0);
  return result;
}

namespace {

// A quoted-string value of a form-data header: quotes, backslashes and line
// breaks cannot end the value or start a header of their own.
std::string quotedFormValue(const std::string& Value) {
  std::string out;
  for (const char c : Value) {
    if (c == '\r') out += "%0D";
    else if (c == '\n') out += "%0A";
    else if (c == '"') out += "%22";
    else out += c;
  }
  return out;
}

}  // namespace

bool HttpPostFile(const std::string& URL, const std::string& FieldName, const std::string& FileName, TStream* Data,
                  TStrings* ResultData) {
  THTTPSend http;
  std::random_device random;
  char bound[16];
  // Eight hex digits and the six characters after them make 14, plus the closing zero, so the
  // buffer of 16 is enough. The random part makes it unlikely that the file contains the boundary.
  std::snprintf(bound, sizeof bound, "%08X_Velko", random());
  // The delimiter in the body is the boundary with two dashes before it, and the last one has two
  // more after it. The Content-Type header below names it without dashes, hence bound there and
  // boundary here.
  const std::string boundary = std::string("--") + bound;
  std::string head = boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedFormValue(FieldName) +
                     "\"; filename=\"" + quotedFormValue(FileName) +
                     "\"\r\nContent-Type: Application/octet-string\r\n\r\n";
  http.Document()->WriteBytes(head);
  http.Document()->CopyFrom(Data, 0);
  http.Document()->WriteBytes("\r\n" + boundary + "--\r\n");
  http.MimeType = std::string("multipart/form-data; boundary=") + bound;
  const bool result = http.HTTPMethod("POST", URL);
  if (result) ResultData->LoadFromStream(http.Document());
  return result;
}
