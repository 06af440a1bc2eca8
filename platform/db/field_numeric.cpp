#include "platform/db/field_numeric.h"

#include <cmath>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/rtl/float_picture.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/rounding.h"
#include "platform/rtl/int_text.h"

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

VELKO_PUBLISH(TNumericField) {
  P.Property("DisplayFormat", &TI_AnsiString, &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
  P.Property("EditFormat", &TI_AnsiString, &TNumericField::EditFormat, &TNumericField::SetEditFormat);
}
VELKO_PUBLISH(TLongintField) {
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

namespace {
void allowChars(std::bitset<256>& set, const char* chars) {
  for (const char* c = chars; *c; ++c) set.set(static_cast<unsigned char>(*c));
}

// The text of a number under a format picture, or plain when there is none.
template <class Plain>
std::string formatted(const std::string& picture, double value, Plain plain) {
  return picture.empty() ? plain() : FormatFloat(picture, value);
}
}  // namespace

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) {
  SetAlignment(taRightJustify);
  validChars_.reset();
  allowChars(validChars_, "+-0123456789");
}

void TNumericField::SetDisplayFormat(const std::string& Value) {
  displayFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TNumericField::SetEditFormat(const std::string& Value) {
  editFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

void TNumericField::setIntegerString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  std::int64_t v;
  if (!TryStrToInt64(Value, v)) FieldError(DbMessage(SNotAninteger, {Value}));
  SetAsLargeInt(v);
}

std::string TNumericField::integerText(std::int64_t Value, bool ADisplayText) const {
  return formatted(formatFor(ADisplayText), double(Value), [&] { return std::to_string(Value); });
}

// ---- TLongintField and its kin --------------------------------------------------

TLongintField::TLongintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftInteger); }

TSmallintField::TSmallintField(TComponent* AOwner) : TLongintField(AOwner) { SetDataType(ftSmallint); }

TWordField::TWordField(TComponent* AOwner) : TLongintField(AOwner) { SetDataType(ftWord); }

TAutoIncField::TAutoIncField(TComponent* AOwner) : TLongintField(AOwner) { SetDataType(ftAutoInc); }

bool TLongintField::GetValue(std::int32_t& Value) {
  if (DataSize() == 4) return GetData(&Value);
  std::uint16_t raw;
  if (!GetData(&raw)) return false;
  Value = DataType() == ftWord ? std::int32_t(raw) : std::int32_t(std::int16_t(raw));
  return true;
}

std::int32_t TLongintField::AsInteger() {
  std::int32_t v = 0;
  GetValue(v);
  return v;
}

void TLongintField::SetAsLargeInt(std::int64_t Value) {
  if (Value < typeMin() || Value > typeMax()) RangeError(double(Value), double(typeMin()), double(typeMax()));
  if ((minValue_ != 0 || maxValue_ != 0) && (Value < minValue_ || Value > maxValue_))
    RangeError(double(Value), minValue_, maxValue_);
  if (DataSize() == 4) {
    auto v = std::int32_t(Value);
    SetData(&v);
  } else {
    auto v = std::uint16_t(Value);
    SetData(&v);
  }
}

void TLongintField::SetAsInteger(std::int32_t Value) { SetAsLargeInt(Value); }
std::int64_t TLongintField::AsLargeInt() { return AsInteger(); }
bool TLongintField::AsBoolean() { return AsInteger() != 0; }
void TLongintField::SetAsBoolean(bool Value) { SetAsLargeInt(Value ? 1 : 0); }
double TLongintField::AsFloat() { return AsInteger(); }
std::int64_t TLongintField::AsCurrency() { return std::int64_t(AsInteger()) * 10000; }
void TLongintField::SetAsCurrency(std::int64_t Value) { SetAsLargeInt(RoundCurrencyToInt64(Value)); }

void TLongintField::SetAsFloat(double Value) {
  std::int64_t rounded;
  if (!TryRoundToInt64(Value, rounded)) RangeError(Value, double(typeMin()), double(typeMax()));
  SetAsLargeInt(rounded);
}

std::string TLongintField::AsString() {
  std::int32_t v;
  return GetValue(v) ? std::to_string(v) : std::string();
}

void TLongintField::SetAsString(const std::string& Value) { setIntegerString(Value); }

Variant TLongintField::AsVariant() {
  std::int32_t v;
  return GetValue(v) ? Variant(int(v)) : Variant::null();
}

void TLongintField::SetVarValue(const Variant& Value) {
  SetAsLargeInt(convertVariant([&] { return Value.toInt64(); }));
}

void TLongintField::GetText(std::string& AText, bool ADisplayText) {
  std::int32_t v;
  AText = GetValue(v) ? integerText(v, ADisplayText) : std::string();
}

// ---- TLargeintField ----------------------------------------------------------------

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

bool TLargeintField::GetValue(std::int64_t& Value) { return GetData(&Value); }

std::int64_t TLargeintField::AsLargeInt() {
  std::int64_t v = 0;
  GetValue(v);
  return v;
}

void TLargeintField::SetAsLargeInt(std::int64_t Value) {
  if ((minValue_ != 0 || maxValue_ != 0) && (Value < minValue_ || Value > maxValue_))
    RangeError(double(Value), double(minValue_), double(maxValue_));
  SetData(&Value);
}

// The platform keeps the low 32 bits.
std::int32_t TLargeintField::AsInteger() { return std::int32_t(std::uint32_t(AsLargeInt())); }
void TLargeintField::SetAsInteger(std::int32_t Value) { SetAsLargeInt(Value); }
bool TLargeintField::AsBoolean() { return AsLargeInt() != 0; }
void TLargeintField::SetAsBoolean(bool Value) { SetAsLargeInt(Value ? 1 : 0); }
double TLargeintField::AsFloat() { return double(AsLargeInt()); }
std::int64_t TLargeintField::AsCurrency() { return AsLargeInt() * 10000; }
void TLargeintField::SetAsCurrency(std::int64_t Value) { SetAsLargeInt(RoundCurrencyToInt64(Value)); }

void TLargeintField::SetAsFloat(double Value) {
  std::int64_t rounded;
  if (!TryRoundToInt64(Value, rounded)) RangeError(Value, double(INT64_MIN), double(INT64_MAX));
  SetAsLargeInt(rounded);
}

std::string TLargeintField::AsString() {
  std::int64_t v;
  return GetValue(v) ? std::to_string(v) : std::string();
}

void TLargeintField::SetAsString(const std::string& Value) { setIntegerString(Value); }

Variant TLargeintField::AsVariant() {
  std::int64_t v;
  return GetValue(v) ? Variant((long long)v) : Variant::null();
}

void TLargeintField::SetVarValue(const Variant& Value) {
  SetAsLargeInt(convertVariant([&] { return Value.toInt64(); }));
}

void TLargeintField::GetText(std::string& AText, bool ADisplayText) {
  std::int64_t v;
  AText = GetValue(v) ? integerText(v, ADisplayText) : std::string();
}

// ---- TFloatField -------------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftFloat);
  allowChars(validChars_, "Ee");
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

bool TFloatField::GetValue(double& Value) { return GetData(&Value); }

double TFloatField::AsFloat() {
  double v = 0;
  GetValue(v);
  return v;
}

void TFloatField::SetAsFloat(double Value) {
  if ((minValue_ != 0 || maxValue_ != 0) && (Value < minValue_ || Value > maxValue_))
    RangeError(Value, minValue_, maxValue_);
  SetData(&Value);
}

// The platform keeps the low 32 bits of the rounded value.
std::int32_t TFloatField::AsInteger() { return std::int32_t(std::uint32_t(RoundToInt64(AsFloat()))); }
void TFloatField::SetAsInteger(std::int32_t Value) { SetAsFloat(Value); }
std::int64_t TFloatField::AsLargeInt() { return RoundToInt64(AsFloat()); }
void TFloatField::SetAsLargeInt(std::int64_t Value) { SetAsFloat(double(Value)); }
bool TFloatField::AsBoolean() { return AsFloat() != 0; }
void TFloatField::SetAsBoolean(bool Value) { SetAsFloat(Value ? 1 : 0); }
std::int64_t TFloatField::AsCurrency() { return RoundToInt64(AsFloat() * 10000); }
void TFloatField::SetAsCurrency(std::int64_t Value) { SetAsFloat(double(Value) / 10000); }

std::string TFloatField::AsString() {
  double v;
  return GetValue(v) ? FloatToStr(v) : std::string();
}

void TFloatField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  double v;
  if (!TryStrToFloat(Value, v)) DatabaseErrorFmt(SNotAFloat, {Value});
  SetAsFloat(v);
}

Variant TFloatField::AsVariant() {
  double v;
  return GetValue(v) ? Variant(v) : Variant::null();
}

void TFloatField::SetVarValue(const Variant& Value) {
  SetAsFloat(convertVariant([&] { return Value.toDouble(); }));
}

void TFloatField::GetText(std::string& AText, bool ADisplayText) {
  double v;
  if (!GetValue(v)) {
    AText.clear();
    return;
  }
  AText = formatted(formatFor(ADisplayText), v, [&] {
    if (currency_)
      return FloatToStrF(v, ADisplayText ? ffCurrency : ffFixed, 15, FormatSettings().CurrencyDecimals);
    return FloatToStrF(v, ffGeneral, precision_ > 0 ? precision_ : 17, 0);
  });
}

// ---- TBCDField ---------------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
  validChars_.set(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
}

void TBCDField::CheckTypeSize(int ASize) {
  if (ASize < 0 || ASize > 4) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

void TBCDField::SetCurrency(bool Value) {
  currency_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

bool TBCDField::GetValue(std::int64_t& Value) { return GetData(&Value); }

std::int64_t TBCDField::AsCurrency() {
  std::int64_t v = 0;
  GetValue(v);
  return v;
}

void TBCDField::SetAsCurrency(std::int64_t Value) {
  if ((minValue_ != 0 || maxValue_ != 0) && (Value < minValue_ || Value > maxValue_))
    RangeError(double(Value) / 10000, double(minValue_) / 10000, double(maxValue_) / 10000);
  SetData(&Value);
}

double TBCDField::AsFloat() { return double(AsCurrency()) / 10000; }

void TBCDField::SetAsFloat(double Value) {
  std::int64_t scaled;
  if (!TryRoundToInt64(Value * 10000, scaled)) RangeError(Value, -922337203685477.0, 922337203685477.0);
  SetAsCurrency(scaled);
}

std::int32_t TBCDField::AsInteger() { return std::int32_t(RoundCurrencyToInt64(AsCurrency())); }
void TBCDField::SetAsInteger(std::int32_t Value) { SetAsCurrency(std::int64_t(Value) * 10000); }
bool TBCDField::AsBoolean() { return AsCurrency() != 0; }
void TBCDField::SetAsBoolean(bool Value) { SetAsInteger(Value ? 1 : 0); }

std::string TBCDField::AsString() {
  std::int64_t v;
  return GetValue(v) ? CurrToStr(v) : std::string();
}

void TBCDField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  std::int64_t v;
  if (!TryStrToCurr(Value, v)) DatabaseErrorFmt(SNotAFloat, {Value});
  SetAsCurrency(v);
}

Variant TBCDField::AsVariant() {
  std::int64_t v;
  return GetValue(v) ? Variant::ofCurrency(v) : Variant::null();
}

void TBCDField::SetVarValue(const Variant& Value) {
  SetAsCurrency(convertVariant([&] { return Value.toCurrency(); }));
}

void TBCDField::GetText(std::string& AText, bool ADisplayText) {
  std::int64_t v;
  if (!GetValue(v)) {
    AText.clear();
    return;
  }
  AText = formatted(formatFor(ADisplayText), double(v) / 10000, [&] {
    if (currency_) return CurrToStrF(v, ADisplayText ? ffCurrency : ffFixed, FormatSettings().CurrencyDecimals);
    return CurrToStr(v);
  });
}
