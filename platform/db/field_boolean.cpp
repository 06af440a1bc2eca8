/*
 * Converts between the stored 16-bit flag, bool and the two display texts. SetDisplayValues splits
 * its argument once and keeps both halves, which the default width and the parsing of text then
 * use.
 */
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

TBooleanField::TBooleanField(TComponent* AOwner) : TTypedField(AOwner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const std::string& Value) {
  std::size_t sep = Value.find(';');
  std::string trueText = Value.substr(0, sep);
  // "Yes;No" splits into "Yes" and "No". Without a semicolon, "Yes" becomes the true text and the
  // false text is empty; only two empty halves are refused.
  std::string falseText = sep == std::string::npos ? std::string() : Value.substr(sep + 1);
  if (trueText.empty() && falseText.empty()) FieldError(DbMessage(SInvalidDisplayValues, {Value}));
  displayValues_ = Value;
  trueText_ = trueText;
  falseText_ = falseText;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

int TBooleanField::GetDefaultWidth() { return int(std::max(UTF8Length(trueText_), UTF8Length(falseText_))); }

bool TBooleanField::GetValue(bool& Value) {
  std::int16_t raw;
  if (!GetData(&raw)) return false;
  Value = raw != 0;
  return true;
}

void TBooleanField::storeValue(bool Value) {
  // True is written with all bits set, but GetValue accepts any nonzero value.
  std::int16_t raw = Value ? -1 : 0;
  SetData(&raw);
}

// A text is taken when it starts one of the display values, letter case aside.
bool TBooleanField::fromText(const std::string& Value) const {
  std::string upper = UTF8UpperCase(Value);
  // The input must be a prefix of the display text, not the reverse: "t" matches "True", "Truex"
  // does not. The true text is tried first and wins when both match.
  auto starts = [&](const std::string& text) { return UTF8UpperCase(text).rfind(upper, 0) == 0; };
  if (starts(trueText_)) return true;
  if (starts(falseText_)) return false;
  DatabaseErrorFmt(SNotABoolean, {Value});
}
