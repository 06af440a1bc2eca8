// Number fields: the integer family (TLongintField and its kin, TLargeintField),
// floats (TFloatField, TCurrencyField) and TBCDField (a currency value scaled by
// 10000). Values outside MinValue..MaxValue (or the type's own range) are refused
// with the platform's range text.
#pragma once

#include <cstdint>

#include "platform/db/field.h"

class TNumericField : public TField {
  VELKO_CLASS_DECLARE(TNumericField)
 public:
  explicit TNumericField(TComponent* AOwner);
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const std::string& Value);
  const std::string& EditFormat() const { return editFormat_; }
  void SetEditFormat(const std::string& Value);

 protected:
  // The format picture for display or editing ("" when none is set).
  const std::string& formatFor(bool ADisplayText) const { return ADisplayText ? displayFormat_ : editFormat_; }
  // What the integer kinds share: an integer text (empty clears) and the text of
  // a value, through the format picture when one is set.
  void setIntegerString(const std::string& Value);
  std::string integerText(std::int64_t Value, bool ADisplayText) const;

 private:
  std::string displayFormat_;
  std::string editFormat_;
};

// 32-bit integers; TSmallintField and TWordField narrow the stored width.
class TLongintField : public TNumericField {
  VELKO_CLASS_DECLARE(TLongintField)
 public:
  explicit TLongintField(TComponent* AOwner);
  int DataSize() const override { return 4; }
  std::int32_t MinValue() const { return minValue_; }
  void SetMinValue(std::int32_t Value) { minValue_ = Value; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int32_t Value) { maxValue_ = Value; }

  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::int64_t AsCurrency() override;
  void SetAsCurrency(std::int64_t Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  std::int32_t AsInteger() override;
  void SetAsInteger(std::int32_t Value) override;
  std::int64_t AsLargeInt() override;
  void SetAsLargeInt(std::int64_t Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void GetText(std::string& AText, bool ADisplayText) override;
  bool GetValue(std::int32_t& Value);
  // The range of the stored type.
  virtual std::int64_t typeMin() const { return INT32_MIN; }
  virtual std::int64_t typeMax() const { return INT32_MAX; }

 private:
  std::int32_t minValue_ = 0;
  std::int32_t maxValue_ = 0;
};

class TIntegerField : public TLongintField {
  VELKO_CLASS_DECLARE(TIntegerField)
 public:
  explicit TIntegerField(TComponent* AOwner) : TLongintField(AOwner) {}
};

class TSmallintField : public TLongintField {
  VELKO_CLASS_DECLARE(TSmallintField)
 public:
  explicit TSmallintField(TComponent* AOwner);
  int DataSize() const override { return 2; }

 protected:
  std::int64_t typeMin() const override { return INT16_MIN; }
  std::int64_t typeMax() const override { return INT16_MAX; }
};

class TWordField : public TLongintField {
  VELKO_CLASS_DECLARE(TWordField)
 public:
  explicit TWordField(TComponent* AOwner);
  int DataSize() const override { return 2; }

 protected:
  std::int64_t typeMin() const override { return 0; }
  std::int64_t typeMax() const override { return UINT16_MAX; }
};

class TAutoIncField : public TLongintField {
  VELKO_CLASS_DECLARE(TAutoIncField)
 public:
  explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
  VELKO_CLASS_DECLARE(TLargeintField)
 public:
  explicit TLargeintField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  std::int64_t MinValue() const { return minValue_; }
  void SetMinValue(std::int64_t Value) { minValue_ = Value; }
  std::int64_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int64_t Value) { maxValue_ = Value; }

  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::int64_t AsCurrency() override;
  void SetAsCurrency(std::int64_t Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  std::int32_t AsInteger() override;
  void SetAsInteger(std::int32_t Value) override;
  std::int64_t AsLargeInt() override;
  void SetAsLargeInt(std::int64_t Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void GetText(std::string& AText, bool ADisplayText) override;
  bool GetValue(std::int64_t& Value);

 private:
  std::int64_t minValue_ = 0;
  std::int64_t maxValue_ = 0;
};

class TFloatField : public TNumericField {
  VELKO_CLASS_DECLARE(TFloatField)
 public:
  explicit TFloatField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  // Significant digits of the text; -1: as many as the value needs.
  int Precision() const { return precision_; }
  void SetPrecision(int Value);
  bool Currency() const { return currency_; }
  void SetCurrency(bool Value);
  double MinValue() const { return minValue_; }
  void SetMinValue(double Value) { minValue_ = Value; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double Value) { maxValue_ = Value; }

  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::int64_t AsCurrency() override;
  void SetAsCurrency(std::int64_t Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  std::int32_t AsInteger() override;
  void SetAsInteger(std::int32_t Value) override;
  std::int64_t AsLargeInt() override;
  void SetAsLargeInt(std::int64_t Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void GetText(std::string& AText, bool ADisplayText) override;
  bool GetValue(double& Value);

 private:
  int precision_ = -1;
  bool currency_ = false;
  double minValue_ = 0;
  double maxValue_ = 0;
};

class TCurrencyField : public TFloatField {
  VELKO_CLASS_DECLARE(TCurrencyField)
 public:
  explicit TCurrencyField(TComponent* AOwner);
};

class TBCDField : public TNumericField {
  VELKO_CLASS_DECLARE(TBCDField)
 public:
  explicit TBCDField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  bool Currency() const { return currency_; }
  void SetCurrency(bool Value);
  std::int64_t MinValue() const { return minValue_; }
  void SetMinValue(std::int64_t Value) { minValue_ = Value; }
  std::int64_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int64_t Value) { maxValue_ = Value; }

  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  std::int64_t AsCurrency() override;
  void SetAsCurrency(std::int64_t Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  std::int32_t AsInteger() override;
  void SetAsInteger(std::int32_t Value) override;
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override;
  void GetText(std::string& AText, bool ADisplayText) override;
  void CheckTypeSize(int ASize) override;
  bool GetValue(std::int64_t& Value);

 private:
  int precision_ = 15;
  bool currency_ = false;
  std::int64_t minValue_ = 0;
  std::int64_t maxValue_ = 0;
};
