/*
 * Gives the date, time and combined fields their texts and conversions. The shared class picks
 * between DisplayFormat and the virtual toText, and the derived classes replace toText and
 * fromText for their kind. Dates and combined values rely on the runtime's conversion routines;
 * the time field adds its own notation for spans outside a single day, which its fromText can read
 * back.
 */
#include "platform/db/field_datetime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/rounding.h"

VELKO_CLASS_DEFINE(TDateTimeField, TField, nullptr)
VELKO_CLASS_DEFINE(TDateField, TDateTimeField, nullptr)
VELKO_CLASS_DEFINE(TTimeField, TDateTimeField, nullptr)

VELKO_PUBLISH(TDateTimeField) {
  P.Property("DisplayFormat", &TI_AnsiString, &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
  P.Property("EditMask", &TI_AnsiString, &TDateTimeField::EditMask, &TDateTimeField::SetEditMask);
}
VELKO_PUBLISH(TDateField) {}
VELKO_PUBLISH(TTimeField) {}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TTypedField(AOwner) { SetDataType(ftDateTime); }
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

void TDateTimeField::SetDisplayFormat(const std::string& Value) {
  displayFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

// Currency here is an integer scaled by 10000, so 1.5 days becomes 15000; fromCurrency divides by
// the same factor.
std::int64_t TDateTimeField::toCurrency(TDateTime Value) const { return RoundToInt64(Value * 10000); }

std::string TDateTimeField::toText(TDateTime Value) const { return DateTimeToStr(Value); }
TDateTime TDateTimeField::fromText(const std::string& Text) const { return StrToDateTime(Text); }
std::string TDateField::toText(TDateTime Value) const { return DateToStr(Value); }
TDateTime TDateField::fromText(const std::string& Text) const { return StrToDate(Text); }
// A time of day; a value with whole days or a sign (a span of time, as a
// server's TIME may hold: "838:59:59", "-01:30:00") shows all its hours.
std::string TTimeField::toText(TDateTime Value) const {
  if (Value >= 0 && Value < 1) return TimeToStr(Value);
  // Rounding once to whole milliseconds, before splitting, lets a carry reach every part, so
  // seconds never print as 60. A value of 1.5 gives 129600000 ms, shown as 36:00:00 with ':' as
  // separator.
  const long long msec = std::llround(std::fabs(Value) * MSecsPerDay);
  const char separator = FormatSettings().TimeSeparator;
  char text[48];
  std::snprintf(text, sizeof text, "%s%02lld%c%02lld%c%02lld", Value < 0 ? "-" : "", msec / 3600000, separator,
                msec / 60000 % 60, separator, msec / 1000 % 60);
  std::string result = text;
  // Milliseconds appear only when nonzero, always as three digits.
  if (msec % 1000) {
    std::snprintf(text, sizeof text, ".%03lld", msec % 1000);
    result += text;
  }
  return result;
}

TDateTime TTimeField::fromText(const std::string& Text) const {
  TDateTime value;
  // Ordinary times are settled here; the parser below sees only what this call refused.
  if (TryStrToTime(Text, value)) return value;
  // A span as toText writes it.
  const char separator = FormatSettings().TimeSeparator;
  long long hours = 0, minutes = 0, seconds = 0, msec = 0;
  const char* p = Text.c_str();
  // The sign is kept apart from the hours because "-00:30:00" has zero hours, which could not
  // carry it.
  const bool negative = *p == '-';
  if (negative) ++p;
  int fields = 0;
  char* end = nullptr;
  // Each pass needs a digit and goes on only past a separator, so fields counts the parts actually
  // read.
  for (long long* part : {&hours, &minutes, &seconds}) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) break;
    *part = std::strtoll(p, &end, 10);
    p = end;
    ++fields;
    if (*p != separator) break;
    ++p;
  }
  if (fields >= 2 && *p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))) {
    msec = std::strtoll(p + 1, &end, 10);
    p = end;
  }
  // At least hours and minutes are required and no text may be left over. TryStrToTime has already
  // refused this text, so StrToTime is called for the error it raises.
  if (fields < 2 || *p || hours > 999999 || minutes > 59 || seconds > 59 || msec > 999) return StrToTime(Text);
  // "-01:30:00" gives 5400000 ms, or 0.0625 of a day, returned as -0.0625. The conversion to
  // double comes before the division to keep the fraction.
  value = double(((hours * 60 + minutes) * 60 + seconds) * 1000 + msec) / MSecsPerDay;
  return negative ? -value : value;
}

std::string TDateTimeField::textOf(TDateTime Value, bool ADisplayText) const {
  // DisplayFormat applies only to display text; other text uses toText, so it stays in the form
  // fromText reads.
  if (ADisplayText && !displayFormat_.empty()) return FormatDateTime(displayFormat_, Value);
  return toText(Value);
}
