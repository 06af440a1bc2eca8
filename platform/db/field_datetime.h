// Date and time fields. Their value is a TDateTime (native format: the platform's
// time stamp parts, see TDateTimeRec); texts follow the format settings, or
// DisplayFormat for display.
#pragma once

#include "platform/db/field.h"
#include "platform/db/typed_field.h"

class TDateTimeField : public TTypedField<TDateTimeField, TField, TDateTime> {
  VELKO_CLASS_DECLARE(TDateTimeField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const std::string& Value);

 protected:
  bool GetValue(TDateTime& Value) { return GetData(&Value, false); }
  // The default text of a value, and the reading of a text, for this kind.
  virtual std::string toText(TDateTime Value) const;
  virtual TDateTime fromText(const std::string& Text) const;

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = true;
  void storeValue(TDateTime Value) { SetData(&Value, false); }
  std::int64_t toCurrency(TDateTime Value) const;
  TDateTime toDateTime(TDateTime Value) const { return Value; }
  double toFloat(TDateTime Value) const { return Value; }
  Variant toVariant(TDateTime Value) const { return Variant::ofDate(Value); }
  std::string textOf(TDateTime Value, bool ADisplayText) const;
  TDateTime fromCurrency(std::int64_t Value) const { return double(Value) / 10000; }
  TDateTime fromDateTime(TDateTime Value) const { return Value; }
  TDateTime fromFloat(double Value) const { return Value; }
  TDateTime fromVariant(const Variant& Value) const { return Value.castTo(varDate).rawDouble(); }

  std::string displayFormat_;
};

class TDateField : public TDateTimeField {
  VELKO_CLASS_DECLARE(TDateField)
 public:
  explicit TDateField(TComponent* AOwner);

 protected:
  std::string toText(TDateTime Value) const override;
  TDateTime fromText(const std::string& Text) const override;
};

class TTimeField : public TDateTimeField {
  VELKO_CLASS_DECLARE(TTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);

 protected:
  std::string toText(TDateTime Value) const override;
  TDateTime fromText(const std::string& Text) const override;
};
