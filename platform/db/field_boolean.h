// TBooleanField: a 16-bit flag (nonzero is True) shown and parsed through its
// DisplayValues "TrueText;FalseText".
#pragma once

#include "platform/db/field.h"

class TBooleanField : public TField {
  VELKO_CLASS_DECLARE(TBooleanField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  int DataSize() const override { return 2; }
  const std::string& DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const std::string& Value);

  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::int32_t AsInteger() override;
  void SetAsInteger(std::int32_t Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  int GetDefaultWidth() override;
  bool GetValue(bool& Value);

 private:
  std::string displayValues_ = "True;False";
  std::string trueText_ = "True";
  std::string falseText_ = "False";
};
