#include "project/url_fetch.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

VELKO_CLASS_DEFINE(EFetchError, Exception, [] { return static_cast<TObject*>(new EFetchError); })

namespace {

// libcurl is opened on the first fetch: a program that never fetches, or
// fetches late, starts without loading it and the thirty libraries it needs.
struct TCurlApi {
  CURLcode (*globalInit)(long Flags);
  CURL* (*init)();
  CURLcode (*setopt)(CURL* Handle, CURLoption Option, ...);
  CURLcode (*perform)(CURL* Handle);
  CURLcode (*getinfo)(CURL* Handle, CURLINFO Info, ...);
  const char* (*strerror)(CURLcode Code);
  void (*cleanup)(CURL* Handle);
  char* (*escape)(CURL* Handle, const char* Text, int Length);
  void (*free)(void* Block);
};

TCurlApi loadCurl() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) throw EFetchError(std::string("Не удалось загрузить библиотеку libcurl: ") + dlerror());
  TCurlApi api{};
  auto bind = [library](auto& Function, const char* Name) {
    Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(library, Name));
    if (!Function) throw EFetchError(std::string("В библиотеке libcurl нет функции ") + Name);
  };
  bind(api.globalInit, "curl_global_init");
  bind(api.init, "curl_easy_init");
  bind(api.setopt, "curl_easy_setopt");
  bind(api.perform, "curl_easy_perform");
  bind(api.getinfo, "curl_easy_getinfo");
  bind(api.strerror, "curl_easy_strerror");
  bind(api.cleanup, "curl_easy_cleanup");
  bind(api.escape, "curl_easy_escape");
  bind(api.free, "curl_free");
  api.globalInit(CURL_GLOBAL_DEFAULT);
  return api;
}

// Loaded once; a failed load is tried again by the next fetch.
const TCurlApi& curl() {
  static const TCurlApi api = loadCurl();
  return api;
}

// The body so far; a chunk that would take it past the limit ends the transfer.
struct TBody {
  std::string bytes;
  std::size_t limit = 0;
  bool overflowed = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<TBody*>(target);
  if (size * count > body->limit - body->bytes.size()) {
    body->overflowed = true;
    return 0;
  }
  body->bytes.append(data, size * count);
  return size * count;
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " МБ"; }

// One transfer: the handle with the settings every fetch shares.
class TTransfer {
 public:
  explicit TTransfer(const std::string& url, const TFetchLimits& limits = {}) : url_(url), limits_(limits) {
    handle_.reset(curl().init());
    if (!handle_) throw EFetchError("Не удалось начать загрузку " + URLWithoutCredentials(url));
    CURL* h = handle_.get();
    curl().setopt(h, CURLOPT_URL, url.c_str());
    curl().setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl().setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl().setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The authorities file the TLS library's own convention names, as the
    // network classes trust it; otherwise the system's.
    if (const char* authorities = std::getenv("SSL_CERT_FILE"); authorities && *authorities)
      curl().setopt(h, CURLOPT_CAINFO, authorities);
    curl().setopt(h, CURLOPT_CONNECTTIMEOUT, limits.ConnectSeconds);
    curl().setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().setopt(h, CURLOPT_LOW_SPEED_TIME, limits.StallSeconds);
    curl().setopt(h, CURLOPT_TIMEOUT, limits.TotalSeconds);
    // A size announced beforehand is refused at once, one that is not when the
    // body grows past it.
    curl().setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
    body_.limit = limits.MaxBytes;
    curl().setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl().setopt(h, CURLOPT_WRITEDATA, &body_);
    curl().setopt(h, CURLOPT_ERRORBUFFER, curlText_);
  }
  CURL* Handle() const { return handle_.get(); }
  CURLcode Perform() { return curl().perform(handle_.get()); }
  // Runs the transfer and raises for a failure or an http answer outside 2xx.
  std::string Run() {
    CURLcode code = Perform();
    if (code != CURLE_OK) Fail(reason(code));
    if (IsHttpURL(url_)) {
      long status = 0;
      curl().getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
      if (status < 200 || status > 299) Fail("сервер ответил HTTP " + std::to_string(status));
    }
    return std::move(body_.bytes);
  }
  [[noreturn]] void Fail(const std::string& reason) const {
    // curl's own texts are generic and never quote the URL, so no credentials.
    throw EFetchError("Не удалось загрузить " + URLWithoutCredentials(url_) + ": " + reason);
  }

 private:
  // Which limit a failed transfer passed, in words; curl's text otherwise.
  std::string reason(CURLcode code) const {
    if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && body_.overflowed))
      return "документ больше " + megabytes(limits_.MaxBytes);
    if (code != CURLE_OPERATION_TIMEDOUT) return curl().strerror(code);
    // The three time limits share one code; curl's own text tells the stall.
    if (std::string_view(curlText_).starts_with("Operation too slow"))
      return "данные не поступали " + std::to_string(limits_.StallSeconds) + " с";
    curl_off_t connected = 0;
    curl().getinfo(handle_.get(), CURLINFO_CONNECT_TIME_T, &connected);
    if (connected == 0) return "сервер не ответил за " + std::to_string(limits_.ConnectSeconds) + " с";
    return "загрузка не закончилась за " + std::to_string(limits_.TotalSeconds) + " с";
  }

  struct TCleanup {
    void operator()(CURL* h) const { curl().cleanup(h); }
  };
  std::string url_;
  TFetchLimits limits_;
  TBody body_;
  char curlText_[CURL_ERROR_SIZE] = {};
  std::unique_ptr<CURL, TCleanup> handle_;
};

std::string withTrailingSlash(const std::string& url) { return url.ends_with('/') ? url : url + "/"; }

}  // namespace

bool IsHttpURL(std::string_view Name) { return Name.starts_with("http://") || Name.starts_with("https://"); }

bool IsFtpURL(std::string_view Name) { return Name.starts_with("ftp://"); }

std::string URLWithoutCredentials(std::string_view URL) {
  std::size_t scheme = URL.find("://");
  if (scheme == std::string_view::npos) return std::string(URL);
  std::size_t hostStart = scheme + 3;
  std::size_t hostEnd = URL.find_first_of("/?#", hostStart);
  if (hostEnd == std::string_view::npos) hostEnd = URL.size();
  std::size_t at = URL.substr(hostStart, hostEnd - hostStart).rfind('@');
  if (at == std::string_view::npos) return std::string(URL);
  return std::string(URL.substr(0, hostStart)) + std::string(URL.substr(hostStart + at + 1));
}

std::string FetchURL(const std::string& URL, const TFetchLimits& Limits) { return TTransfer(URL, Limits).Run(); }

bool FtpFolderExists(const std::string& FolderURL) {
  // Logging in and changing into the folder, without listing it.
  TTransfer t(withTrailingSlash(FolderURL));
  curl().setopt(t.Handle(), CURLOPT_NOBODY, 1L);
  return t.Perform() == CURLE_OK;
}

std::vector<std::string> FtpListFolder(const std::string& FolderURL) {
  TTransfer t(withTrailingSlash(FolderURL));
  curl().setopt(t.Handle(), CURLOPT_DIRLISTONLY, 1L);
  std::string listing = t.Run();
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Some servers answer with the folder in front of each name.
    std::size_t slash = line.rfind('/');
    if (slash != std::string::npos) line.erase(0, slash + 1);
    if (!line.empty()) names.push_back(std::move(line));
    start = end + 1;
  }
  return names;
}

std::string FtpEntryURL(const std::string& FolderURL, const std::string& Name) {
  char* escaped = curl().escape(nullptr, Name.c_str(), int(Name.size()));
  std::string url = withTrailingSlash(FolderURL) + (escaped ? escaped : Name);
  curl().free(escaped);
  return url;
}
