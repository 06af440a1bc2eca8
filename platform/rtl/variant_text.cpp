#include "platform/rtl/variant_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/rtl/format_settings.h"

// Interim texts until the shared float and date texts are in place: the same
// general format with the settings' decimal separator; dates as their number.
namespace {
std::string generalText(double value, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*G", digits, value);
  std::string s = buf;
  if (s == "INF") return "+Inf";
  if (s == "-INF") return "-Inf";
  if (s == "NAN" || s == "-NAN") return "Nan";
  std::size_t e = s.find('E');
  if (e != std::string::npos) {
    std::size_t d = e + 1;
    if (s[d] == '+') s.erase(d, 1);
    else if (s[d] == '-') ++d;
    while (d + 1 < s.size() && s[d] == '0') s.erase(d, 1);
  }
  std::size_t dot = s.find('.');
  if (dot != std::string::npos) s[dot] = FormatSettings().DecimalSeparator;
  return s;
}

bool parseFloat(std::string_view s, double& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s.remove_prefix(i);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s.find_first_of("xXpP") != std::string_view::npos) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

std::string DoubleValueText(double value) { return generalText(value, 15); }

std::string SingleValueText(double value) { return generalText(value, 10); }

std::string CurrencyValueText(std::int64_t scaled) {
  std::uint64_t m = scaled < 0 ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
  std::string s = (scaled < 0 ? "-" : "") + std::to_string(m / 10000);
  std::string frac = std::to_string(10000 + m % 10000).substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += FormatSettings().DecimalSeparator + frac;
  return s;
}

std::string DateValueText(double dateTime) { return generalText(dateTime, 15); }

bool ReadFloatText(std::string_view text, double& value) {
  const TFormatSettings& fs = FormatSettings();
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    if (c == fs.ThousandSeparator) continue;
    plain += c == fs.DecimalSeparator ? '.' : c;
  }
  return parseFloat(plain, value);
}

namespace {
// Digits of one base; false on a foreign character, no digit or overflow.
bool readDigits(std::string_view s, unsigned base, std::uint64_t& out) {
  if (s.empty()) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else return false;
    if (d >= base) return false;
    if (v > (UINT64_MAX - d) / base) return false;
    v = v * base + d;
  }
  out = v;
  return true;
}

bool readSignedMagnitude(std::string_view s, bool& negative, std::uint64_t& magnitude) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  s.remove_prefix(i);
  unsigned base = 10;
  if (!s.empty() && s[0] == '$') base = 16, s.remove_prefix(1);
  else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, s.remove_prefix(2);
  else if (!s.empty() && s[0] == '&') base = 8, s.remove_prefix(1);
  else if (!s.empty() && s[0] == '%') base = 2, s.remove_prefix(1);
  return readDigits(s, base, magnitude);
}
}  // namespace

bool ReadIntText(std::string_view text, std::int64_t& value) {
  bool negative;
  std::uint64_t m;
  if (!readSignedMagnitude(text, negative, m)) return false;
  const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
  if (m > limit) return false;
  value = negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
  return true;
}

bool ReadQWordText(std::string_view text, std::uint64_t& value) {
  bool negative;
  std::uint64_t m;
  if (!readSignedMagnitude(text, negative, m) || (negative && m != 0)) return false;
  value = m;
  return true;
}

bool ReadDateText(std::string_view, double&) { return false; }

bool ReadBoolText(std::string_view text, bool& value) {
  auto is = [&](std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a + 32) : a) == b; });
  };
  if (is("true") || is("false")) {
    value = is("true");
    return true;
  }
  double d;
  if (!ReadFloatText(text, d)) return false;
  value = d != 0;
  return true;
}
