/*
 * Converts between integers or doubles and field characters that come with a length instead of a
 * terminating zero. The readers cut the text into a view and accept it just when from_chars uses
 * it up. The writers build the digits aside and check their length before touching Dest, so a
 * value that does not fit leaves the field as it was.
 */
#include "dbf/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string_view Slice(const char* Text, int Length) {
  if (!Text || Length <= 0) return {};
  return std::string_view(Text, std::size_t(Length));
}

template <class T>
bool ParseInt(std::string_view s, T& out) {
  // from_chars takes a minus but no plus sign and skips no blanks, so "+7" gives 7 while " 7" and
  // "7x" fail.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int IntFromText(const char* Text, int Length, int Default) {
  int v = 0;
  return ParseInt(Slice(Text, Length), v) ? v : Default;
}

std::int64_t Int64FromText(const char* Text, int Length, std::int64_t Default) {
  std::int64_t v = 0;
  return ParseInt(Slice(Text, Length), v) ? v : Default;
}

double FloatFromText(const char* Text, int Length) {
  std::string_view s = Slice(Text, Length);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
  return v;
}

bool FloatToText(int Width, int Decimals, char* Dest, double Value) {
  if (!std::isfinite(Value) || Width <= 0) return false;
  if (Value == 0) Value = 0;  // no "-0.00"
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.*f", Decimals < 0 ? 0 : Decimals, Value);
  // The width is checked after rounding: 999.996 with 2 decimals becomes "1000.00", seven
  // characters, and is refused at width 6.
  if (n < 0 || n > Width || n >= int(sizeof buf)) return false;
  std::memset(Dest, ' ', std::size_t(Width - n));
  std::memcpy(Dest + (Width - n), buf, std::size_t(n));
  return true;
}

bool IntToText(int Width, char Pad, char* Dest, std::int64_t Value) {
  bool negative = Value < 0;
  std::string digits = std::to_string(Value);
  if (negative) digits.erase(0, 1);
  int need = int(digits.size()) + (negative ? 1 : 0);
  if (need > Width) return false;
  std::memset(Dest, Pad, std::size_t(Width));
  std::memcpy(Dest + (Width - int(digits.size())), digits.data(), digits.size());
  // With width 5, -42 becomes "-0042" when padded with '0' and "  -42" when padded with spaces.
  if (negative) Dest[Pad == '0' ? 0 : Width - int(digits.size()) - 1] = '-';
  return true;
}
