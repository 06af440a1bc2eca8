#include "platform/db/field_datetime.h"

#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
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

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

void TDateTimeField::SetDisplayFormat(const std::string& Value) {
  displayFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

bool TDateTimeField::GetValue(TDateTime& Value) { return GetData(&Value, false); }

TDateTime TDateTimeField::AsDateTime() {
  TDateTime v = 0;
  GetValue(v);
  return v;
}

void TDateTimeField::SetAsDateTime(TDateTime Value) { SetData(&Value, false); }

double TDateTimeField::AsFloat() { return AsDateTime(); }
void TDateTimeField::SetAsFloat(double Value) { SetAsDateTime(Value); }
std::int64_t TDateTimeField::AsCurrency() { return RoundToInt64(AsDateTime() * 10000); }
void TDateTimeField::SetAsCurrency(std::int64_t Value) { SetAsDateTime(double(Value) / 10000); }

std::string TDateTimeField::valueText(TDateTime Value) { return DateTimeToStr(Value); }
TDateTime TDateTimeField::textValue(const std::string& Text) { return StrToDateTime(Text); }
std::string TDateField::valueText(TDateTime Value) { return DateToStr(Value); }
TDateTime TDateField::textValue(const std::string& Text) { return StrToDate(Text); }
std::string TTimeField::valueText(TDateTime Value) { return TimeToStr(Value); }
TDateTime TTimeField::textValue(const std::string& Text) { return StrToTime(Text); }

std::string TDateTimeField::AsString() {
  std::string text;
  GetText(text, false);
  return text;
}

void TDateTimeField::SetAsString(const std::string& Value) {
  if (Value.empty()) Clear();
  else SetAsDateTime(textValue(Value));
}

void TDateTimeField::GetText(std::string& AText, bool ADisplayText) {
  TDateTime v;
  if (!GetValue(v)) AText.clear();
  else if (ADisplayText && !displayFormat_.empty()) AText = FormatDateTime(displayFormat_, v);
  else AText = valueText(v);
}

Variant TDateTimeField::AsVariant() {
  TDateTime v;
  return GetValue(v) ? Variant::ofDate(v) : Variant::null();
}

void TDateTimeField::SetVarValue(const Variant& Value) {
  SetAsDateTime(convertVariant([&] { return Value.castTo(varDate).rawDouble(); }));
}
