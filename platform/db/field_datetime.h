// Date and time fields. Their value is a TDateTime (native format: the platform's
// time stamp parts, see TDateTimeRec); texts follow the format settings, or
// DisplayFormat for display.
#pragma once

#include "platform/db/field.h"

class TDateTimeField : public TField {
  VELKO_CLASS_DECLARE(TDateTimeField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const std::string& Value);

  std::int64_t AsCurrency() override;
  void SetAsCurrency(std::int64_t Value) override;
  TDateTime AsDateTime() override;
  void SetAsDateTime(TDateTime Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void GetText(std::string& AText, bool ADisplayText) override;
  bool GetValue(TDateTime& Value);
  // The default text of a value, and the parsing of a text, for this kind.
  virtual std::string valueText(TDateTime Value);
  virtual TDateTime textValue(const std::string& Text);

 private:
  std::string displayFormat_;
};

class TDateField : public TDateTimeField {
  VELKO_CLASS_DECLARE(TDateField)
 public:
  explicit TDateField(TComponent* AOwner);

 protected:
  std::string valueText(TDateTime Value) override;
  TDateTime textValue(const std::string& Text) override;
};

class TTimeField : public TDateTimeField {
  VELKO_CLASS_DECLARE(TTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);

 protected:
  std::string valueText(TDateTime Value) override;
  TDateTime textValue(const std::string& Text) override;
};
