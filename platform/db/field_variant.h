// TVariantField: a field whose value is any Variant. A dataset implementation
// reads and writes it as a Variant object (the buffer points to a Variant).
#pragma once

#include "platform/db/field.h"
#include "platform/db/typed_field.h"

class TVariantField : public TTypedField<TVariantField, TField, Variant> {
  VELKO_CLASS_DECLARE(TVariantField)
 public:
  explicit TVariantField(TComponent* AOwner);
  int DataSize() const override { return int(sizeof(Variant)); }

 protected:
  void SetVarValue(const Variant& Value) override { storeValue(Value); }
  // A field without value reads as Null.
  bool GetValue(Variant& Value);

 private:
  friend TTypedField;
  static constexpr bool emptyTextClears = false;
  void storeValue(const Variant& Value) { SetData(&Value); }
  bool toBoolean(const Variant& Value) const { return Value.toBool(); }
  TDateTime toDateTime(const Variant& Value) const { return Value.castTo(varDate).rawDouble(); }
  double toFloat(const Variant& Value) const { return Value.toDouble(); }
  std::int32_t toInteger(const Variant& Value) const { return Value.toInt32(); }
  std::int64_t toLargeInt(const Variant& Value) const { return Value.toInt64(); }
  std::string toText(const Variant& Value) const { return VarToStr(Value); }
  const Variant& toVariant(const Variant& Value) const { return Value; }
  Variant fromBoolean(bool Value) const { return Variant(Value); }
  Variant fromDateTime(TDateTime Value) const { return Variant::ofDate(Value); }
  Variant fromFloat(double Value) const { return Variant(Value); }
  Variant fromInteger(std::int32_t Value) const { return Variant(int(Value)); }
  Variant fromLargeInt(std::int64_t Value) const { return Variant((long long)Value); }
  Variant fromText(const std::string& Value) const { return Variant(Value); }
};
