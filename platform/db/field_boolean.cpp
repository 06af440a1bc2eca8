#include "platform/db/field_boolean.h"

#include <algorithm>
#include <cstdint>

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TBooleanField, TField, nullptr)

VELKO_PUBLISH(TBooleanField) {
  P.Property("DisplayValues", &TI_AnsiString, &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const std::string& Value) {
  std::size_t sep = Value.find(';');
  std::string trueText = Value.substr(0, sep);
  std::string falseText = sep == std::string::npos ? std::string() : Value.substr(sep + 1);
  if (trueText.empty() && falseText.empty()) FieldError(DbMessage(SInvalidDisplayValues, {Value}));
  displayValues_ = Value;
  trueText_ = trueText;
  falseText_ = falseText;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

int TBooleanField::GetDefaultWidth() {
  return int(std::max(UTF8Length(trueText_), UTF8Length(falseText_)));
}

bool TBooleanField::GetValue(bool& Value) {
  std::int16_t raw;
  if (!GetData(&raw)) return false;
  Value = raw != 0;
  return true;
}

bool TBooleanField::AsBoolean() {
  bool v = false;
  GetValue(v);
  return v;
}

void TBooleanField::SetAsBoolean(bool Value) {
  std::int16_t raw = Value ? -1 : 0;
  SetData(&raw);
}

std::int32_t TBooleanField::AsInteger() { return AsBoolean() ? 1 : 0; }
void TBooleanField::SetAsInteger(std::int32_t Value) { SetAsBoolean(Value != 0); }

std::string TBooleanField::AsString() {
  bool v;
  if (!GetValue(v)) return {};
  return v ? trueText_ : falseText_;
}

// A text is taken when it starts one of the display values, letter case aside.
void TBooleanField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  std::string upper = UTF8UpperCase(Value);
  auto starts = [&](const std::string& text) { return UTF8UpperCase(text).rfind(upper, 0) == 0; };
  if (starts(trueText_)) SetAsBoolean(true);
  else if (starts(falseText_)) SetAsBoolean(false);
  else DatabaseErrorFmt(SNotABoolean, {Value});
}

Variant TBooleanField::AsVariant() {
  bool v;
  return GetValue(v) ? Variant(v) : Variant::null();
}

void TBooleanField::SetVarValue(const Variant& Value) {
  SetAsBoolean(convertVariant([&] { return Value.toBool(); }));
}
