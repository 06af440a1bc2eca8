#include "platform/rtl/variant_text.h"

#include <charconv>
#include <cmath>

#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/int_text.h"

std::string SingleValueText(double value) { return FloatToStrF(value, ffGeneral, 10, 0); }

// A value without a day part (less than one day either side of the zero date)
// shows only its time.
std::string DateValueText(double dateTime) {
  return std::trunc(dateTime) == 0 ? TimeToStr(dateTime) : DateTimeToStr(dateTime);
}

namespace {
// A number text with the thousand separators dropped and the decimal
// separator written "."; false when it ends in a blank, which makes it no number.
bool variantNumberText(std::string_view text, std::string& plain) {
  const TFormatSettings& fs = FormatSettings();
  plain.reserve(text.size());
  for (char c : text) {
    if (c == fs.ThousandSeparator) continue;
    plain += c == fs.DecimalSeparator ? '.' : c;
  }
  return !plain.empty() && plain.back() != ' ';
}
}  // namespace

bool ReadFloatText(std::string_view text, double& value) {
  // Unlike StrToFloat, a trailing blank makes the text no number.
  std::string plain;
  if (!variantNumberText(text, plain)) return false;
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  return TryStrToFloat(plain, value, fs);
}

bool ReadCurrencyText(std::string_view text, std::int64_t& scaled) {
  std::string plain;
  if (!variantNumberText(text, plain)) return false;
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  return TryStrToCurr(plain, scaled, fs);
}

bool ReadQWordText(std::string_view text, std::uint64_t& value) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos || text[start] == '-') return false;
  std::int64_t i;
  if (TryStrToInt64(text, i)) {
    value = static_cast<std::uint64_t>(i);
    return true;
  }
  // Decimal texts above the Int64 range.
  text.remove_prefix(start + (text[start] == '+' ? 1 : 0));
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}
