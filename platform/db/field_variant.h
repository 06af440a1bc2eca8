// TVariantField: a field whose value is any Variant. A dataset implementation
// reads and writes it as a Variant object (the buffer points to a Variant).
#pragma once

#include "platform/db/field.h"

class TVariantField : public TField {
  VELKO_CLASS_DECLARE(TVariantField)
 public:
  explicit TVariantField(TComponent* AOwner);
  int DataSize() const override { return int(sizeof(Variant)); }

  bool AsBoolean() override { return AsVariant().toBool(); }
  void SetAsBoolean(bool Value) override { SetVarValue(Variant(Value)); }
  TDateTime AsDateTime() override { return AsVariant().castTo(varDate).rawDouble(); }
  void SetAsDateTime(TDateTime Value) override { SetVarValue(Variant::ofDate(Value)); }
  double AsFloat() override { return AsVariant().toDouble(); }
  void SetAsFloat(double Value) override { SetVarValue(Variant(Value)); }
  std::int32_t AsInteger() override { return AsVariant().toInt32(); }
  void SetAsInteger(std::int32_t Value) override { SetVarValue(Variant(int(Value))); }
  std::int64_t AsLargeInt() override { return AsVariant().toInt64(); }
  void SetAsLargeInt(std::int64_t Value) override { SetVarValue(Variant((long long)Value)); }
  std::string AsString() override { return VarToStr(AsVariant()); }
  void SetAsString(const std::string& Value) override { SetVarValue(Variant(Value)); }
  Variant AsVariant() override;

 protected:
  void SetVarValue(const Variant& Value) override { SetData(&Value); }
};
