// Number fields: the integer family (TLongintField and its kin, TLargeintField),
// floats (TFloatField, TCurrencyField), TBCDField (a currency value scaled by
// 10000) and TFMTBCDField (a decimal number of up to 64 digits). Values outside MinValue..MaxValue (or the type's own
// range) are refused with the platform's range text.
#pragma once

#include <cstdint>

#include "platform/db/field.h"
#include "platform/db/typed_field.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/rounding.h"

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
  // What the integer kinds share: reading an integer text (raising the field's
  // error for anything else) and the text of a value, through the format picture
  // when one is set.
  std::int64_t parseInteger(const std::string& Text);
  std::string integerText(std::int64_t Value, bool ADisplayText) const;
  // Whether Value lies outside MinValue..MaxValue; both 0 set no limit.
  template <class Number>
  static bool outsideLimits(Number Value, Number Min, Number Max) {
    return (Min != 0 || Max != 0) && (Value < Min || Value > Max);
  }

 private:
  std::string displayFormat_;
  std::string editFormat_;
};

// What the integer kinds share: every assignment reaches Derived::storeValue as
// a 64-bit integer (it checks the range); texts are plain digits or follow the
// format picture.
template <class Derived, class Native>
class TIntegerKindField : public TTypedField<Derived, TNumericField, Native> {
 public:
  using TTypedField<Derived, TNumericField, Native>::TTypedField;

 protected:
  static constexpr bool emptyTextClears = true;
  bool toBoolean(Native Value) const { return Value != 0; }
  std::int64_t toCurrency(Native Value) const { return std::int64_t(Value) * 10000; }
  double toFloat(Native Value) const { return double(Value); }
  std::int64_t toLargeInt(Native Value) const { return Value; }
  std::string toText(Native Value) const { return IntToStr(Value); }
  std::string textOf(Native Value, bool ADisplayText) const { return this->integerText(Value, ADisplayText); }
  std::int64_t fromBoolean(bool Value) const { return Value ? 1 : 0; }
  std::int64_t fromCurrency(std::int64_t Value) const { return RoundCurrencyToInt64(Value); }
  std::int64_t fromInteger(std::int32_t Value) const { return Value; }
  std::int64_t fromLargeInt(std::int64_t Value) const { return Value; }
  std::int64_t fromText(const std::string& Value) { return this->parseInteger(Value); }
  std::int64_t fromVariant(const Variant& Value) const { return Value.toInt64(); }
};

// 32-bit integers; TSmallintField and TWordField narrow the stored width.
class TLongintField : public TIntegerKindField<TLongintField, std::int32_t> {
  VELKO_CLASS_DECLARE(TLongintField)
 public:
  explicit TLongintField(TComponent* AOwner);
  int DataSize() const override { return 4; }
  std::int32_t MinValue() const { return minValue_; }
  void SetMinValue(std::int32_t Value) { minValue_ = Value; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int32_t Value) { maxValue_ = Value; }

 protected:
  bool GetValue(std::int32_t& Value);
  // The range of the stored type.
  virtual std::int64_t typeMin() const { return INT32_MIN; }
  virtual std::int64_t typeMax() const { return INT32_MAX; }

 private:
  friend TTypedField;
  void storeValue(std::int64_t Value);
  std::int32_t toInteger(std::int32_t Value) const { return Value; }
  Variant toVariant(std::int32_t Value) const { return Variant(int(Value)); }
  std::int64_t fromFloat(double Value);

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

class TLargeintField : public TIntegerKindField<TLargeintField, std::int64_t> {
  VELKO_CLASS_DECLARE(TLargeintField)
 public:
  explicit TLargeintField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  std::int64_t MinValue() const { return minValue_; }
  void SetMinValue(std::int64_t Value) { minValue_ = Value; }
  std::int64_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int64_t Value) { maxValue_ = Value; }

 protected:
  bool GetValue(std::int64_t& Value) { return GetFixedData(Value); }

 private:
  friend TTypedField;
  void storeValue(std::int64_t Value);
  // The platform keeps the low 32 bits.
  std::int32_t toInteger(std::int64_t Value) const { return std::int32_t(std::uint32_t(Value)); }
  Variant toVariant(std::int64_t Value) const { return Variant((long long)Value); }
  std::int64_t fromFloat(double Value);

  std::int64_t minValue_ = 0;
  std::int64_t maxValue_ = 0;
};

class TFloatField : public TTypedField<TFloatField, TNumericField, double> {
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

 protected:
  bool GetValue(double& Value) { return GetFixedData(Value); }

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = true;
  void storeValue(double Value);
  bool toBoolean(double Value) const { return Value != 0; }
  std::int64_t toCurrency(double Value) const;
  double toFloat(double Value) const { return Value; }
  // The platform keeps the low 32 bits of the rounded value.
  std::int32_t toInteger(double Value) const;
  std::int64_t toLargeInt(double Value) const;
  std::string toText(double Value) const;
  Variant toVariant(double Value) const { return Variant(Value); }
  std::string textOf(double Value, bool ADisplayText) const;
  double fromBoolean(bool Value) const { return Value ? 1 : 0; }
  double fromCurrency(std::int64_t Value) const { return double(Value) / 10000; }
  double fromFloat(double Value) const { return Value; }
  double fromInteger(std::int32_t Value) const { return Value; }
  double fromLargeInt(std::int64_t Value) const { return double(Value); }
  double fromText(const std::string& Value) const;
  double fromVariant(const Variant& Value) const { return Value.toDouble(); }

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

// The value is a currency: a 64-bit integer scaled by 10000.
class TBCDField : public TTypedField<TBCDField, TNumericField, std::int64_t> {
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

 protected:
  void CheckTypeSize(int ASize) override;
  bool GetValue(std::int64_t& Value) { return GetFixedData(Value); }

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = true;
  void storeValue(std::int64_t Value);
  bool toBoolean(std::int64_t Value) const { return Value != 0; }
  std::int64_t toCurrency(std::int64_t Value) const { return Value; }
  double toFloat(std::int64_t Value) const { return double(Value) / 10000; }
  std::int32_t toInteger(std::int64_t Value) const;
  std::string toText(std::int64_t Value) const;
  Variant toVariant(std::int64_t Value) const { return Variant::ofCurrency(Value); }
  std::string textOf(std::int64_t Value, bool ADisplayText) const;
  std::int64_t fromBoolean(bool Value) const { return Value ? 10000 : 0; }
  std::int64_t fromCurrency(std::int64_t Value) const { return Value; }
  std::int64_t fromFloat(double Value);
  std::int64_t fromInteger(std::int32_t Value) const { return std::int64_t(Value) * 10000; }
  std::int64_t fromText(const std::string& Value) const;
  std::int64_t fromVariant(const Variant& Value) const { return Value.toCurrency(); }

  int precision_ = 15;
  bool currency_ = false;
  std::int64_t minValue_ = 0;
  std::int64_t maxValue_ = 0;
};

// The value is a decimal number of up to 64 digits, kept exactly; it reads as
// its canonical text (the point written as the format settings' decimal
// separator) and, as a Variant, as a float.
class TFMTBCDField : public TTypedField<TFMTBCDField, TNumericField, std::string> {
  VELKO_CLASS_DECLARE(TFMTBCDField)
 public:
  explicit TFMTBCDField(TComponent* AOwner);
  int DataSize() const override;
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  bool Currency() const { return currency_; }
  void SetCurrency(bool Value);

 protected:
  void CheckTypeSize(int ASize) override;
  bool GetValue(std::string& Value);

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = true;
  void storeValue(const std::string& Value);
  bool toBoolean(const std::string& Value) const { return Value != "0"; }
  std::int64_t toCurrency(const std::string& Value) const;
  double toFloat(const std::string& Value) const;
  std::int32_t toInteger(const std::string& Value) const { return std::int32_t(toLargeInt(Value)); }
  std::int64_t toLargeInt(const std::string& Value) const;
  std::string toText(const std::string& Value) const;
  Variant toVariant(const std::string& Value) const { return Variant(toFloat(Value)); }
  std::string textOf(const std::string& Value, bool ADisplayText) const;
  std::string fromBoolean(bool Value) const { return Value ? "1" : "0"; }
  std::string fromCurrency(std::int64_t Value) const;
  std::string fromFloat(double Value) const;
  std::string fromInteger(std::int32_t Value) const { return std::to_string(Value); }
  std::string fromLargeInt(std::int64_t Value) const { return std::to_string(Value); }
  std::string fromText(const std::string& Value) const;
  std::string fromVariant(const Variant& Value) const;

  int precision_ = 15;
  bool currency_ = false;
};

// A field's value with every digit: a TFMTBCDField's canonical text ("." as
// the point), as its Variant is a float; any other field's Variant.
Variant ExactFieldValue(TField* Field);
