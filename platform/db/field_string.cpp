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
  P.Property("Transliterate", &TI_Boolean, &TStringField::Transliterate, &TStringField::SetTransliterate).Default = 1;
}
VELKO_PUBLISH(TWideStringField) {}
VELKO_PUBLISH(TGuidField) {}

namespace {
// The columns a text of any length shows in a grid unless told otherwise.
constexpr int unboundedTextWidth = 40;
}  // namespace

TStringField::TStringField(TComponent* AOwner) : TTypedField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
  SetTransliterate(true);
}

void TStringField::CheckTypeSize(int ASize) {
  if (ASize < 0) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

bool TStringField::GetValue(std::string& Value) {
  // Read in place where the dataset allows it; its text needs no translation.
  const void* data;
  if (DataView(data)) {
    if (!data) return false;
    const char* text = static_cast<const char*>(data);
    Value.assign(text, UnboundedText() ? std::strlen(text) : strnlen(text, std::size_t(DataSize())));
    return true;
  }
  // Short texts, the usual ones, are read and translated without a heap buffer.
  char small[256];
  std::vector<char> large;
  const std::size_t size = std::size_t(DataSize()) + 1;
  char* buffer = small;
  if (size > sizeof small) {
    large.assign(size, '\0');
    buffer = large.data();
  } else {
    std::memset(small, 0, size);
  }
  if (!GetData(buffer)) return false;
  if (translated()) {
    // Text from the storage's code page may grow up to three times in UTF-8.
    const std::size_t room = std::strlen(buffer) * 4 + 1;
    char smallText[1024];
    std::vector<char> largeText;
    char* text = smallText;
    if (room > sizeof smallText) {
      largeText.assign(room, '\0');
      text = largeText.data();
    } else {
      std::memset(smallText, 0, room);
    }
    DataSet()->Translate(buffer, text, false);
    Value = text;
  } else {
    Value = buffer;
  }
  return true;
}

std::string TStringField::AsString() {
  // Every way returns this one text, so it is made in the caller's place
  // instead of being moved there.
  std::string text;
  if (TextView(text)) return text;
  // A text read in place is made once, straight from the record.
  const void* data;
  if (!DataView(data)) {
    text = valueText();
  } else if (data) {
    const char* bytes = static_cast<const char*>(data);
    text.assign(bytes, UnboundedText() ? std::strlen(bytes) : strnlen(bytes, std::size_t(DataSize())));
  }
  return text;
}

int TStringField::GetDefaultWidth() { return UnboundedText() ? unboundedTextWidth : Size(); }

std::size_t TStringField::fitValue(const std::string& Value) const {
  return UnboundedText() ? Value.size() : UTF8CutBoundary(Value, std::size_t(Size()));
}

void TStringField::storeValue(const std::string& Value) {
  std::string text = Value;
  if (translated()) {
    std::vector<char> converted(text.size() * 4 + 1, '\0');
    DataSet()->Translate(text.c_str(), converted.data(), true);
    // A storage that keeps the text as it is (UTF-8) is cut between
    // characters; converted text is byte-counted in the storage's code page.
    const bool unchanged = text == converted.data();
    text = converted.data();
    text.resize(unchanged || UnboundedText() ? fitValue(text) : std::min(text.size(), std::size_t(Size())));
  } else {
    text.resize(fitValue(text));
  }
  std::vector<char> buffer(std::max(std::size_t(DataSize()), text.size() + 1), '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  SetData(buffer.data());
}

bool TStringField::toBoolean(const std::string& Value) const {
  return !Value.empty() && std::strchr("TtYy", Value[0]) != nullptr;
}

std::int64_t TStringField::toCurrency(const std::string& Value) const { return StrToCurr(Value); }
TDateTime TStringField::toDateTime(const std::string& Value) const { return StrToDateTime(Value); }
double TStringField::toFloat(const std::string& Value) const { return StrToFloat(Value); }
std::int32_t TStringField::toInteger(const std::string& Value) const { return StrToInt(Value); }
std::int64_t TStringField::toLargeInt(const std::string& Value) const { return StrToInt64(Value); }
std::string TStringField::fromCurrency(std::int64_t Value) const { return CurrToStr(Value); }
std::string TStringField::fromDateTime(TDateTime Value) const { return DateTimeToStr(Value); }
std::string TStringField::fromFloat(double Value) const { return FloatToStr(Value); }

// ---- TWideStringField ------------------------------------------------------------

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

std::size_t TWideStringField::fitValue(const std::string& Value) const {
  return UnboundedText() ? Value.size() : UTF8CharToByteIndex(Value, std::size_t(Size()) + 1);
}

// ---- TGuidField -------------------------------------------------------------------

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  SetDataType(ftGuid);
  SetSize(38);
}

void TGuidField::CheckTypeSize(int ASize) {
  if (ASize != 38) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}
