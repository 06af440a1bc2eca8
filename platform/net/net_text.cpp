#include "platform/net/net_text.h"

#include "platform/classes/string_list.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>

namespace {

bool unreserved(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || std::strchr("-_.!~*'()", c);
}

std::string encodeExcept(const std::string& Value, const char* Kept) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : Value) {
    if (c != 0 && (unreserved(c) || std::strchr(Kept, c))) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string defaultPort(const std::string& Protocol) {
  if (Protocol == "https") return "443";
  if (Protocol == "ftp") return "21";
  return "80";
}

}  // namespace

std::string TrimText(const std::string& Value) {
  const auto first = Value.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return Value.substr(first, Value.find_last_not_of(" \t\r\n") - first + 1);
}

std::string UpperText(std::string Value) {
  for (char& c : Value) c = char(std::toupper(static_cast<unsigned char>(c)));
  return Value;
}

std::string LowerText(std::string Value) {
  for (char& c : Value) c = char(std::tolower(static_cast<unsigned char>(c)));
  return Value;
}

std::string FindCapability(TStrings* Capabilities, const std::string& Value) {
  const std::string wanted = UpperText(Value);
  for (int i = 0; i < Capabilities->Count(); ++i)
    if (UpperText(Capabilities->Get(i)).rfind(wanted, 0) == 0) return Capabilities->Get(i);
  return "";
}

std::string EncodeURLElement(const std::string& Value) { return encodeExcept(Value, ""); }
std::string EncodeURL(const std::string& Value) { return encodeExcept(Value, ";/?:@=&#+$,"); }

std::string DecodeURL(const std::string& Value) {
  std::string out;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '%' && i + 2 < Value.size()) {
      const int high = hexDigit(Value[i + 1]), low = hexDigit(Value[i + 2]);
      if (high >= 0 && low >= 0) {
        out += char(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += Value[i];
  }
  return out;
}

TParsedURL ParseURL(const std::string& URL) {
  TParsedURL u;
  std::string rest = TrimText(URL);
  if (const auto scheme = rest.find("://"); scheme != std::string::npos) {
    u.Protocol = rest.substr(0, scheme);
    u.Protocol = LowerText(u.Protocol);
    rest.erase(0, scheme + 3);
  } else {
    u.Protocol = "http";
  }
  const auto pathStart = rest.find_first_of("/?");
  std::string authority = rest.substr(0, pathStart);
  std::string path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  if (const auto at = authority.rfind('@'); at != std::string::npos) {
    const std::string login = authority.substr(0, at);
    authority.erase(0, at + 1);
    const auto colon = login.find(':');
    u.User = DecodeURL(login.substr(0, colon));
    if (colon != std::string::npos) u.Pass = DecodeURL(login.substr(colon + 1));
  }
  std::size_t portColon = std::string::npos;
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    u.Host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < authority.size() && authority[close + 1] == ':')
      portColon = close + 1;
  } else {
    portColon = authority.find(':');
    u.Host = authority.substr(0, portColon);
  }
  u.Port = portColon == std::string::npos ? defaultPort(u.Protocol) : authority.substr(portColon + 1);
  if (path[0] == '?') path = "/" + path;
  const auto query = path.find('?');
  u.Path = path.substr(0, query);
  if (query != std::string::npos) u.Para = path.substr(query + 1);
  return u;
}

std::string GetEmailAddr(const std::string& Value) {
  std::string address = Value;
  if (const auto open = address.find('<'); open != std::string::npos) {
    address.erase(0, open + 1);
    if (const auto close = address.find('>'); close != std::string::npos) address.erase(close);
  }
  return TrimText(address);
}

std::string FetchRecipient(std::string& Value) {
  bool quoted = false;
  std::size_t end = 0;
  for (; end < Value.size(); ++end) {
    if (Value[end] == '"') quoted = !quoted;
    if (Value[end] == ',' && !quoted) break;
  }
  const std::string element = TrimText(Value.substr(0, end));
  Value.erase(0, end < Value.size() ? end + 1 : end);
  return element;
}

void SplitHostPort(const std::string& Value, std::string& Host, std::string& Port) {
  const auto colon = Value.find(':');
  Host = TrimText(Value.substr(0, colon));
  const std::string candidate = TrimText(colon == std::string::npos ? Value : Value.substr(colon + 1));
  if (!candidate.empty() && candidate != Value) Port = candidate;
}

std::string QuotedString(const std::string& Value) {
  std::string out = "\"";
  for (const char c : Value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool HasLineBreak(const std::string& Value) { return Value.find_first_of("\r\n") != std::string::npos; }

std::string Rfc822DateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // Day and month names are English whatever the locale says.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long offset = local.tm_gmtoff / 60;
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

TPeerNumber ReadPeerNumber(std::string_view Text, int Base, std::uint64_t Max, std::uint64_t& Value) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  Value = 0;
  if (Text.empty()) return TPeerNumber::Bad;
  bool tooLarge = false;
  for (const char c : Text) {
    const int digit = hexDigit(c);
    if (digit < 0 || digit >= Base) return TPeerNumber::Bad;
    if (tooLarge || std::uint64_t(digit) > Max || Value > (Max - std::uint64_t(digit)) / std::uint64_t(Base))
      tooLarge = true;
    else Value = Value * std::uint64_t(Base) + std::uint64_t(digit);
  }
  return tooLarge ? TPeerNumber::TooLarge : TPeerNumber::Ok;
}
