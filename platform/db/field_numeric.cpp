/*
 * Converts numbers between a record's bytes, a native C++ value and text, and refuses those out of
 * range. On assignment a from method turns the source into the form storeValue takes, and
 * storeValue checks any limits and calls SetData; on reading, GetValue fetches the native value
 * and a to method or textOf converts it. TTypedField reaches these private hooks as a friend.
 * Currency amounts travel as 64-bit integers scaled by 10000, while TFMTBCDField works on decimal
 * text whose point is '.', so the regional separator matters just where text enters or leaves.
 */
#include "platform/db/field_numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/point_format.h"
#include "platform/rtl/float_picture.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/rounding.h"
#include "platform/rtl/int_text.h"

// The second argument is the parent by class name: the template layers TTypedField and
// TIntegerKindField, which sit between in C++, do not appear here.
VELKO_CLASS_DEFINE(TNumericField, TField, nullptr)
VELKO_CLASS_DEFINE(TLongintField, TNumericField, nullptr)
VELKO_CLASS_DEFINE(TIntegerField, TLongintField, nullptr)
VELKO_CLASS_DEFINE(TSmallintField, TLongintField, nullptr)
VELKO_CLASS_DEFINE(TWordField, TLongintField, nullptr)
VELKO_CLASS_DEFINE(TAutoIncField, TLongintField, nullptr)
VELKO_CLASS_DEFINE(TLargeintField, TNumericField, nullptr)
VELKO_CLASS_DEFINE(TFloatField, TNumericField, nullptr)
VELKO_CLASS_DEFINE(TCurrencyField, TFloatField, nullptr)
VELKO_CLASS_DEFINE(TBCDField, TNumericField, nullptr)
VELKO_CLASS_DEFINE(TFMTBCDField, TNumericField, nullptr)

VELKO_PUBLISH(TNumericField) {
  P.Property("DisplayFormat", &TI_AnsiString, &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
  P.Property("EditFormat", &TI_AnsiString, &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}
VELKO_PUBLISH(TLongintField) {
  // The defaults repeat the members' initial values in the header, so change both together.
  P.Property("MaxValue", &TI_LongInt, &TLongintField::MaxValue, &TLongintField::SetMaxValue).Default = 0;
  P.Property("MinValue", &TI_LongInt, &TLongintField::MinValue, &TLongintField::SetMinValue).Default = 0;
}
VELKO_PUBLISH(TIntegerField) {}
VELKO_PUBLISH(TSmallintField) {}
VELKO_PUBLISH(TWordField) {}
VELKO_PUBLISH(TAutoIncField) {}
VELKO_PUBLISH(TLargeintField) {
  P.Property("MaxValue", &TI_Int64, &TLargeintField::MaxValue, &TLargeintField::SetMaxValue).Default = 0;
  P.Property("MinValue", &TI_Int64, &TLargeintField::MinValue, &TLargeintField::SetMinValue).Default = 0;
}
VELKO_PUBLISH(TFloatField) {
  P.Property("Currency", &TI_Boolean, &TFloatField::Currency, &TFloatField::SetCurrency).Default = 0;
  P.Property("MaxValue", &TI_Double, &TFloatField::MaxValue, &TFloatField::SetMaxValue);
  P.Property("MinValue", &TI_Double, &TFloatField::MinValue, &TFloatField::SetMinValue);
  P.Property("Precision", &TI_LongInt, &TFloatField::Precision, &TFloatField::SetPrecision).Default = -1;
}
VELKO_PUBLISH(TCurrencyField) {}
VELKO_PUBLISH(TBCDField) {
  P.Property("Currency", &TI_Boolean, &TBCDField::Currency, &TBCDField::SetCurrency).Default = 0;
  P.Property("MaxValue", &TI_Currency, &TBCDField::MaxValue, &TBCDField::SetMaxValue);
  P.Property("MinValue", &TI_Currency, &TBCDField::MinValue, &TBCDField::SetMinValue);
  P.Property("Precision", &TI_LongInt, &TBCDField::Precision, &TBCDField::SetPrecision).Default = 15;
  P.Property("Size", &TI_LongInt, &TBCDField::Size, &TBCDField::SetSize).Default = 4;
}
VELKO_PUBLISH(TFMTBCDField) {
  P.Property("Currency", &TI_Boolean, &TFMTBCDField::Currency, &TFMTBCDField::SetCurrency).Default = 0;
  P.Property("Precision", &TI_LongInt, &TFMTBCDField::Precision, &TFMTBCDField::SetPrecision).Default = 15;
  P.Property("Size", &TI_LongInt, &TFMTBCDField::Size, &TFMTBCDField::SetSize).Default = 4;
}

namespace {
void allowChars(std::bitset<256>& set, const char* chars) {
  // The cast keeps a character above 127 from becoming a negative index where char is signed;
  // bitset::set would throw on it.
  for (const char* c = chars; *c; ++c) set.set(static_cast<unsigned char>(*c));
}

// The text of a number under a format picture, or plain when there is none.
template <class Plain>
std::string formatted(const std::string& picture, double value, Plain plain) {
  // The plain text comes as a callable, so it is built only when the picture is empty.
  return picture.empty() ? plain() : FormatFloat(picture, value);
}
}  // namespace

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {
  SetAlignment(taRightJustify);
  // Base constructors run first, so the set starts here with signs and digits, and derived
  // constructors only add to it.
  validChars_.reset();
  allowChars(validChars_, "+-0123456789");
}

void TNumericField::SetDisplayFormat(const std::string& Value) {
  // The picture is stored before the event goes out, so whatever reads it while handling the event
  // gets the new one.
  displayFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TNumericField::SetEditFormat(const std::string& Value) {
  editFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

std::int64_t TNumericField::parseInteger(const std::string& Text) {
  std::int64_t value;
  // FieldError has to raise, since the code after it returns value as if the text had been read.
  if (!TryStrToInt64(Text, value)) FieldError(DbMessage(SNotAninteger, {Text}));
  return value;
}

std::string TNumericField::integerText(std::int64_t Value, bool ADisplayText) const {
  // A picture formats the value as a double, which holds every integer exactly only up to 2^53;
  // the plain text is made from the integer itself.
  return formatted(formatFor(ADisplayText), double(Value), [&] { return IntToStr(Value); });
}

// ---- TLongintField and its kin --------------------------------------------------

TLongintField::TLongintField(TComponent* AOwner) : TIntegerKindField(AOwner) { SetDataType(ftInteger); }

TSmallintField::TSmallintField(TComponent* AOwner) : TLongintField(AOwner) { SetDataType(ftSmallint); }

TWordField::TWordField(TComponent* AOwner) : TLongintField(AOwner) { SetDataType(ftWord); }

TAutoIncField::TAutoIncField(TComponent* AOwner) : TLongintField(AOwner) { SetDataType(ftAutoInc); }

bool TLongintField::GetValue(std::int32_t& Value) {
  // DataSize is virtual: a four-byte field is read straight into Value, the two-byte kinds go
  // through raw and are widened below.
  if (DataSize() == 4) return GetData(&Value);
  std::uint16_t raw;
  if (!GetData(&raw)) return false;
  // The same 16 bits mean different numbers by type: 0xFFFF is 65535 in a word field and -1 in a
  // smallint field.
  Value = DataType() == ftWord ? std::int32_t(raw) : std::int32_t(std::int16_t(raw));
  return true;
}

void TLongintField::storeValue(std::int64_t Value) {
  // The type's own range comes first and holds even when no limits are set; the narrowing casts
  // below rely on it to lose nothing.
  if (Value < typeMin() || Value > typeMax()) RangeError(double(Value), double(typeMin()), double(typeMax()));
  // Limits are off only while both are 0. With MaxValue 100 alone, MinValue stays 0 and counts, so
  // -1 is refused. The explicit template argument widens the 32-bit limits to match Value.
  if (outsideLimits<std::int64_t>(Value, minValue_, maxValue_)) RangeError(double(Value), minValue_, maxValue_);
  if (DataSize() == 4) {
    auto v = std::int32_t(Value);
    SetData(&v);
  } else {
    // One unsigned cast serves both two-byte kinds: -1 is stored as 0xFFFF, which GetValue turns
    // back into -1 for a smallint.
    auto v = std::uint16_t(Value);
    SetData(&v);
  }
}

std::int64_t TLongintField::fromFloat(double Value) {
  std::int64_t rounded;
  // This guards only the step to 64 bits. For a smallint, 40000.0 gets through here and is refused
  // by storeValue.
  if (!TryRoundToInt64(Value, rounded)) RangeError(Value, double(typeMin()), double(typeMax()));
  return rounded;
}

// ---- TLargeintField ----------------------------------------------------------------

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerKindField(AOwner) { SetDataType(ftLargeint); }

void TLargeintField::storeValue(std::int64_t Value) {
  // No check of the type's range is needed, as every 64-bit value fits the stored type.
  if (outsideLimits(Value, minValue_, maxValue_)) RangeError(double(Value), double(minValue_), double(maxValue_));
  SetData(&Value);
}

std::int64_t TLargeintField::fromFloat(double Value) {
  std::int64_t rounded;
  if (!TryRoundToInt64(Value, rounded)) RangeError(Value, double(INT64_MIN), double(INT64_MAX));
  return rounded;
}

// ---- TFloatField -------------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TTypedField(AOwner) {
  SetDataType(ftFloat);
  allowChars(validChars_, "Ee");
  // The separator is read once, at construction; a later change of the format settings does not
  // reach this set.
  validChars_.set(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  SetCurrency(true);
}

void TFloatField::SetPrecision(int Value) {
  precision_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TFloatField::SetCurrency(bool Value) {
  currency_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TFloatField::storeValue(double Value) {
  if (outsideLimits(Value, minValue_, maxValue_)) RangeError(Value, minValue_, maxValue_);
  SetData(&Value);
}

std::int64_t TFloatField::toCurrency(double Value) const { return RoundToInt64(Value * 10000); }
// Going through the unsigned type wraps modulo 2^32, so 4294967297.0 gives 1.
std::int32_t TFloatField::toInteger(double Value) const { return std::int32_t(std::uint32_t(RoundToInt64(Value))); }
std::int64_t TFloatField::toLargeInt(double Value) const { return RoundToInt64(Value); }
std::string TFloatField::toText(double Value) const { return FloatToStr(Value); }

double TFloatField::fromText(const std::string& Value) const {
  double v;
  if (!TryStrToFloat(Value, v)) DatabaseErrorFmt(SNotAFloat, {Value});
  return v;
}

std::string TFloatField::textOf(double Value, bool ADisplayText) const {
  return formatted(formatFor(ADisplayText), Value, [&] {
    // Reached only without a picture, which therefore wins over both currency_ and precision_.
    // Editing uses the fixed form instead of the currency one.
    if (currency_)
      return FloatToStrF(Value, ADisplayText ? ffCurrency : ffFixed, 15, FormatSettings().CurrencyDecimals);
    // A precision of 0 or less, the initial -1 included, asks for 17 digits, enough to tell any
    // two doubles apart.
    return FloatToStrF(Value, ffGeneral, precision_ > 0 ? precision_ : 17, 0);
  });
}

// ---- TBCDField ---------------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TTypedField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
  validChars_.set(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
}

void TBCDField::CheckTypeSize(int ASize) {
  // A scale of 10000 holds four decimals, so a larger Size could not be kept.
  if (ASize < 0 || ASize > 4) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

void TBCDField::SetCurrency(bool Value) {
  currency_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TBCDField::storeValue(std::int64_t Value) {
  // Value and limits share the scale and compare directly; only the error text needs dividing,
  // where a limit of 1000000 reads as 100.
  if (outsideLimits(Value, minValue_, maxValue_))
    RangeError(double(Value) / 10000, double(minValue_) / 10000, double(maxValue_) / 10000);
  SetData(&Value);
}

std::int32_t TBCDField::toInteger(std::int64_t Value) const { return std::int32_t(RoundCurrencyToInt64(Value)); }
std::string TBCDField::toText(std::int64_t Value) const { return CurrToStr(Value); }

std::int64_t TBCDField::fromFloat(double Value) {
  std::int64_t scaled;
  // The scaled number must fit 64 bits: 1e15 would become 1e19 and is refused. The bounds in the
  // message are in unscaled units.
  if (!TryRoundToInt64(Value * 10000, scaled)) RangeError(Value, -922337203685477.0, 922337203685477.0);
  return scaled;
}

std::int64_t TBCDField::fromText(const std::string& Value) const {
  std::int64_t v;
  if (!TryStrToCurr(Value, v)) DatabaseErrorFmt(SNotAFloat, {Value});
  return v;
}

std::string TBCDField::textOf(std::int64_t Value, bool ADisplayText) const {
  // The picture needs the real amount, so 125000 is passed as 12.5; the texts below are made from
  // the scaled integer without passing through a double.
  return formatted(formatFor(ADisplayText), double(Value) / 10000, [&] {
    if (currency_) return CurrToStrF(Value, ADisplayText ? ffCurrency : ffFixed, FormatSettings().CurrencyDecimals);
    return CurrToStr(Value);
  });
}

// ---- TFMTBCDField ------------------------------------------------------------------

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TTypedField(AOwner) {
  SetDataType(ftFMTBcd);
  SetSize(4);
  validChars_.set(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
}

int TFMTBCDField::DataSize() const { return BCDByteSize; }

void TFMTBCDField::CheckTypeSize(int ASize) {
  if (ASize < 0 || ASize > BCDMaxDigits) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

void TFMTBCDField::SetCurrency(bool Value) {
  currency_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

bool TFMTBCDField::GetValue(std::string& Value) {
  std::uint8_t bytes[BCDByteSize] = {};
  if (!GetData(bytes)) return false;
  // Bytes that do not decode read as 0, and the field still counts as having a value.
  if (!TryBCDTextOf(bytes, Value)) Value.assign(1, '0');
  return true;
}

void TFMTBCDField::storeValue(const std::string& Value) {
  const std::string bytes = BCDBytesOf(Value);
  SetData(bytes.data());
}

std::int64_t TFMTBCDField::toCurrency(const std::string& Value) const {
  std::int64_t scaled;
  // Value has '.' as its point whatever the regional settings, so it is parsed with the point
  // settings; only the error shows the regional form.
  if (!TryStrToCurr(Value, scaled, PointFormatSettings())) DatabaseErrorFmt(SNotAFloat, {toText(Value)});
  return scaled;
}

double TFMTBCDField::toFloat(const std::string& Value) const { return StrToFloat(Value, PointFormatSettings()); }

std::int64_t TFMTBCDField::toLargeInt(const std::string& Value) const {
  // The integer digits, as the platform truncates a decimal to an integer.
  const std::string digits = Value.substr(0, Value.find('.'));
  // Without a point, find returns npos and substr keeps the whole text. "-12.75" leaves "-12", so
  // the cut goes toward zero.
  std::int64_t result;
  if (!TryStrToInt64(digits, result)) DatabaseErrorFmt(SNotAFloat, {toText(Value)});
  return result;
}

std::string TFMTBCDField::toText(const std::string& Value) const {
  std::string text = Value;
  // The result is for people to read: toFloat and toCurrency expect '.', so do not pass it back to
  // them.
  if (const std::size_t point = text.find('.'); point != std::string::npos)
    text[point] = FormatSettings().DecimalSeparator;
  return text;
}

std::string TFMTBCDField::textOf(const std::string& Value, bool ADisplayText) const {
  // The float is an argument and is computed even when no picture is set; toCurrency runs only for
  // a currency text without a picture.
  return formatted(formatFor(ADisplayText), toFloat(Value), [&] {
    if (currency_)
      return CurrToStrF(toCurrency(Value), ADisplayText ? ffCurrency : ffFixed, FormatSettings().CurrencyDecimals);
    return toText(Value);
  });
}

std::string TFMTBCDField::fromCurrency(std::int64_t Value) const {
  std::string canonical;
  // The text is written with the point settings so that it matches the '.' named as separator
  // here.
  TryCanonicalDecimal(CurrToStr(Value, PointFormatSettings()), '.', canonical);
  return canonical;
}

// Fifteen significant digits, as a float's text has them, written without an
// exponent.
std::string TFMTBCDField::fromFloat(double Value) const {
  std::string canonical;
  const double magnitude = std::fabs(Value);
  // Counts the digits before the point: 1234.5 has a log10 of about 3.09, giving 4 and leaving 11
  // decimals below. Magnitudes under 1 count as 0, which also keeps log10 away from zero.
  const int integerDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
  char text[400];
  // The clamp stops a negative count: 1e20 has 21 integer digits, so 15 - 21 becomes 0 decimals.
  // The largest double has 309 integer digits, which fits the buffer.
  std::snprintf(text, sizeof text, "%.*f", std::clamp(15 - integerDigits, 0, 30), Value);
  if (!std::isfinite(Value) || !TryCanonicalDecimal(text, '.', canonical))
    DatabaseErrorFmt(SNotAFloat, {FloatToStr(Value)});
  return canonical;
}

std::string TFMTBCDField::fromText(const std::string& Value) const {
  std::string canonical;
  // Text from outside carries the regional separator, unlike the stored form, so the separator is
  // named here.
  if (!TryCanonicalDecimal(Value, FormatSettings().DecimalSeparator, canonical)) DatabaseErrorFmt(SNotAFloat, {Value});
  return canonical;
}

std::string TFMTBCDField::fromVariant(const Variant& Value) const {
  if (Value.isString()) return fromText(Value.toString());
  // A currency goes by its scaled integer, not through fromFloat, so its four decimals stay exact.
  // Types not tested here end up read as 64-bit integers.
  if (Value.type() == varCurrency) return fromCurrency(Value.toCurrency());
  if (Value.type() == varDouble || Value.type() == varSingle || Value.type() == varDate)
    return fromFloat(Value.toDouble());
  return fromLargeInt(Value.toInt64());
}

Variant ExactFieldValue(TField* Field) {
  auto* decimal = dynamic_cast<TFMTBCDField*>(Field);
  // Field must not be null, as a failed cast still calls through it. A null decimal field also
  // returns its ordinary Variant.
  if (!decimal || decimal->IsNull()) return Field->AsVariant();
  std::string canonical;
  // AsString writes the regional separator, so it is turned back into '.': with a comma set,
  // "1234,5" becomes "1234.5".
  TryCanonicalDecimal(decimal->AsString(), FormatSettings().DecimalSeparator, canonical);
  return Variant(canonical);
}
