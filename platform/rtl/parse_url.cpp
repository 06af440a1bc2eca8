#include "platform/rtl/parse_url.h"

#include "platform/rtl/ansi_compare.h"

namespace {

// Splits s at the first sep: the text before it and the text after it; without
// sep, all of s is the left part.
void splitAt(std::string_view s, char sep, std::string& left, std::string& right) {
  const std::size_t at = s.find(sep);
  left = std::string(s.substr(0, at));
  right = at == std::string_view::npos ? std::string() : std::string(s.substr(at + 1));
}

}  // namespace

std::string ParseURL(std::string_view url, TURLParts& parts) {
  parts = TURLParts{"http", "", "", "", "80", "", ""};
  std::string_view rest = url;
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    parts.Prot = std::string(url.substr(0, scheme));
    rest = url.substr(scheme + 3);
  }
  if (AnsiSameText(parts.Prot, "https")) parts.Port = "443";
  if (AnsiSameText(parts.Prot, "ftp")) parts.Port = "21";
  // User information counts only in the authority, before the first "/".
  const std::size_t at = rest.find('@');
  if (at != std::string_view::npos && at < rest.find('/')) {
    splitAt(rest.substr(0, at), ':', parts.User, parts.Pass);
    rest = rest.substr(at + 1);
  }
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  const std::string request = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (!authority.empty() && authority[0] == '[') {
    // A bracketed IPv6 address; a port may follow the closing bracket.
    const std::size_t close = authority.find(']');
    parts.Host = std::string(authority.substr(1, close == std::string_view::npos ? close : close - 1));
    if (close != std::string_view::npos && close + 1 < authority.size() && authority[close + 1] == ':')
      parts.Port = std::string(authority.substr(close + 2));
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    parts.Host = std::string(authority.substr(0, colon));
    parts.Port = std::string(authority.substr(colon + 1));
  } else {
    parts.Host = std::string(authority);
  }
  if (parts.Host.empty()) parts.Host = "localhost";
  const std::size_t question = request.find('?');
  parts.Path = request.substr(0, question);
  if (question != std::string::npos) parts.Para = request.substr(question + 1);
  return request;
}
