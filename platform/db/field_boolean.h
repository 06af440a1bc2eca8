// TBooleanField: a 16-bit flag (nonzero is True) shown and parsed through its
// DisplayValues "TrueText;FalseText".
#pragma once

#include "platform/db/field.h"
#include "platform/db/typed_field.h"

// Supplies the bool-specific parts for TTypedField: storage through GetValue and storeValue, and a
// converter for each supported type. The base is a friend because most of these are private.
class TBooleanField : public TTypedField<TBooleanField, TField, bool> {
  VELKO_CLASS_DECLARE(TBooleanField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  int DataSize() const override { return 2; }
  const std::string& DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const std::string& Value);

 protected:
  int GetDefaultWidth() override;
  bool GetValue(bool& Value);

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = true;
  void storeValue(bool Value);
  bool toBoolean(bool Value) const { return Value; }
  // True is 1 here although the record holds -1; fromInteger takes any nonzero number, so a 5
  // reads back as 1.
  std::int32_t toInteger(bool Value) const { return Value ? 1 : 0; }
  const std::string& toText(bool Value) const { return Value ? trueText_ : falseText_; }
  Variant toVariant(bool Value) const { return Variant(Value); }
  bool fromBoolean(bool Value) const { return Value; }
  bool fromInteger(std::int32_t Value) const { return Value != 0; }
  bool fromText(const std::string& Value) const;
  bool fromVariant(const Variant& Value) const { return Value.toBool(); }

  // These three change together in SetDisplayValues; the initial texts must stay the two halves of
  // this string.
  std::string displayValues_ = "True;False";
  std::string trueText_ = "True";
  std::string falseText_ = "False";
};
