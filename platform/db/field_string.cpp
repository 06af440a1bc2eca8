#include "platform/db/field_string.h"

#include <cstring>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/int_text.h"

VELKO_CLASS_DEFINE(TStringField, TField, nullptr)
VELKO_CLASS_DEFINE(TWideStringField, TStringField, nullptr)
VELKO_CLASS_DEFINE(TGuidField, TStringField, nullptr)

VELKO_PUBLISH(TStringField) {
  P.Property("EditMask", &TI_AnsiString, &TStringField::EditMask, &TStringField::SetEditMask);
  P.Property("FixedChar", &TI_Boolean, &TStringField::FixedChar, &TStringField::SetFixedChar).Default = 0;
  P.Property("Size", &TI_LongInt, &TStringField::Size, &TStringField::SetSize).Default = 20;
  P.Property("Transliterate", &TI_Boolean, &TStringField::Transliterate, &TStringField::SetTransliterate)
      .Default = 1;
}
VELKO_PUBLISH(TWideStringField) {}
VELKO_PUBLISH(TGuidField) {}

namespace {
// Where a text may be cut without splitting a UTF-8 sequence.
std::size_t characterBoundary(const std::string& s, std::size_t limit) {
  if (limit >= s.size()) return s.size();
  while (limit > 0 && (static_cast<unsigned char>(s[limit]) & 0xC0) == 0x80) --limit;
  return limit;
}
}  // namespace

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
  SetTransliterate(true);
}

void TStringField::CheckTypeSize(int ASize) {
  if (ASize < 0) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

bool TStringField::GetValue(std::string& Value) {
  std::vector<char> buffer(std::size_t(DataSize()) + 1, '\0');
  if (!GetData(buffer.data())) return false;
  if (Transliterate() && DataSet()) {
    // Text from the storage's code page may grow up to three times in UTF-8.
    std::vector<char> text(std::strlen(buffer.data()) * 4 + 1, '\0');
    DataSet()->Translate(buffer.data(), text.data(), false);
    Value = text.data();
  } else {
    Value = buffer.data();
  }
  return true;
}

std::size_t TStringField::fitValue(const std::string& Value) const {
  return characterBoundary(Value, std::size_t(Size()));
}

std::string TStringField::AsString() {
  std::string value;
  GetValue(value);
  return value;
}

void TStringField::SetAsString(const std::string& Value) {
  std::string text = Value;
  if (Transliterate() && DataSet()) {
    std::vector<char> converted(text.size() * 4 + 1, '\0');
    DataSet()->Translate(text.c_str(), converted.data(), true);
    text = converted.data();
    // Converted text is byte-counted in the storage's code page.
    text.resize(std::min(text.size(), std::size_t(Size())));
  } else {
    text.resize(fitValue(text));
  }
  std::vector<char> buffer(std::max(std::size_t(DataSize()), text.size() + 1), '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  SetData(buffer.data());
}

Variant TStringField::AsVariant() {
  std::string value;
  if (!GetValue(value)) return Variant::null();
  return Variant(value);
}

void TStringField::SetVarValue(const Variant& Value) { SetAsString(Value.toString()); }

bool TStringField::AsBoolean() {
  std::string s = AsString();
  return !s.empty() && std::strchr("TtYy", s[0]) != nullptr;
}

void TStringField::SetAsBoolean(bool Value) { SetAsString(Value ? "T" : "F"); }

std::int64_t TStringField::AsLargeInt() { return StrToInt64(AsString()); }

void TStringField::SetAsLargeInt(std::int64_t Value) { SetAsString(std::to_string(Value)); }

std::int32_t TStringField::AsInteger() { return StrToInt(AsString()); }

void TStringField::SetAsInteger(std::int32_t Value) { SetAsString(std::to_string(Value)); }

double TStringField::AsFloat() { return StrToFloat(AsString()); }

void TStringField::SetAsFloat(double Value) { SetAsString(FloatToStr(Value)); }

std::int64_t TStringField::AsCurrency() { return StrToCurr(AsString()); }

void TStringField::SetAsCurrency(std::int64_t Value) { SetAsString(CurrToStr(Value)); }

TDateTime TStringField::AsDateTime() { return StrToDateTime(AsString()); }

void TStringField::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }

// ---- TWideStringField ------------------------------------------------------------

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

std::size_t TWideStringField::fitValue(const std::string& Value) const {
  return UTF8CharToByteIndex(Value, std::size_t(Size()) + 1);
}

Variant TWideStringField::AsVariant() {
  std::string value;
  if (!GetValue(value)) return Variant::null();
  return Variant::ofOleStr(value);
}

// ---- TGuidField -------------------------------------------------------------------

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  SetDataType(ftGuid);
  SetSize(38);
}

void TGuidField::CheckTypeSize(int ASize) {
  if (ASize != 38) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}
