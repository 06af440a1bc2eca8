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

TDateTimeField::TDateTimeField(TComponent* AOwner) : TTypedField(AOwner) { SetDataType(ftDateTime); }
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

void TDateTimeField::SetDisplayFormat(const std::string& Value) {
  displayFormat_ = Value;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange, 0);
}

std::int64_t TDateTimeField::toCurrency(TDateTime Value) const { return RoundToInt64(Value * 10000); }

std::string TDateTimeField::toText(TDateTime Value) const { return DateTimeToStr(Value); }
TDateTime TDateTimeField::fromText(const std::string& Text) const { return StrToDateTime(Text); }
std::string TDateField::toText(TDateTime Value) const { return DateToStr(Value); }
TDateTime TDateField::fromText(const std::string& Text) const { return StrToDate(Text); }
std::string TTimeField::toText(TDateTime Value) const { return TimeToStr(Value); }
TDateTime TTimeField::fromText(const std::string& Text) const { return StrToTime(Text); }

std::string TDateTimeField::textOf(TDateTime Value, bool ADisplayText) const {
  if (ADisplayText && !displayFormat_.empty()) return FormatDateTime(displayFormat_, Value);
  return toText(Value);
}
