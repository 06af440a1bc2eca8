/*
 * Moves compound values between identifier objects, field slots and Variants. SetType gives native
 * and script records their storage, and SetValue and Store then copy into it without changing its
 * size or record type. A value of an unsuitable kind is ignored by the record stores, so the old
 * contents survive. Script records of differing types are converted field by field through the
 * layout of the target type.
 */
#include "core/value_objects.h"

#include <algorithm>
#include <cstring>

#include "core/class_data.h"
#include "core/compiler.h"

void TSetObject::Assign(TIdentObject* Source) {
  TIdentObject::Assign(Source);
  if (auto* s = dynamic_cast<TSetObject*>(Source)) {
    ElementType = s->ElementType;
    Low = s->Low;
    High = s->High;
  }
}

void TRecObject::SetType(TVpType* AType) {
  TIdentObject::SetType(AType);
  // A negative RecordSize would become a huge size_t, so it is raised to 0 first.
  Buffer.resize(AType ? static_cast<std::size_t>(std::max(AType->RecordSize, 0)) : 0);
}

void TRecObject::GetValue(Variant& Result) { Result = Variant::ofRecord(Buffer.data(), Buffer.size()); }

void TRecObject::SetValue(const Variant& AValue) {
  if (!AValue.isRecord()) return;
  const std::vector<std::uint8_t>& bytes = AValue.rawRecord();
  std::memcpy(Buffer.data(), bytes.data(), std::min(bytes.size(), Buffer.size()));
}

void TRecObject::Store(Variant& Slot, const Variant& AValue) {
  if (!AValue.isRecord()) return;
  // An equal size or a slot without a record takes the value whole; otherwise the slot keeps its
  // size, so 8 bytes stored into 16 leave the last 8 unchanged.
  if (!Slot.isRecord() || Slot.rawRecord().size() == AValue.rawRecord().size()) {
    Slot = AValue;
    return;
  }
  const std::vector<std::uint8_t>& bytes = AValue.rawRecord();
  std::vector<std::uint8_t>& own = Slot.mutableRecord();
  std::memcpy(own.data(), bytes.data(), std::min(bytes.size(), own.size()));
}

void TArrayObject::SetValue(const Variant& AValue) {
  Value = AValue;
  if (DimsFromValue && AValue.isArray()) DimCount = AValue.dimCount();
}

void TArrayObject::Assign(TIdentObject* Source) {
  TIdentObject::Assign(Source);
  if (auto* s = dynamic_cast<TArrayObject*>(Source)) {
    DimCount = s->DimCount;
    ElementType = s->ElementType;
    Value = s->Value;
  }
}

TArrayValueObject::TArrayValueObject(TVpCompiler* ACompiler) : TArrayObject(ACompiler) {
  if (ACompiler) SetType(ACompiler->ArrayType);
}

void TArrayValueObject::GetValue(Variant& Result) {
  const int count = static_cast<int>(Items.size());
  // Three items give bounds 0..3: elements 0 to 2 are filled and element 3 stays unassigned.
  Variant a = Variant::createArray(0, count);
  for (int i = 0; i < count; ++i) a.put(i, Items[static_cast<std::size_t>(i)]->Get());
  Result = std::move(a);
}

TAdresExpression::TAdresExpression(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {
  if (ACompiler) SetType(ACompiler->Types.Find("Pointer"));
}

bool TAdresExpression::IsAssigned() const { return !VarEquals(Value, Variant(false)); }

const Variant& TScriptRecord::Empty(TVpType* AType) { return FieldLayoutOf(AType).EmptyRecord; }

void TScriptRecord::SetType(TVpType* AType) {
  DataType = AType;
  Value = AType ? Empty(AType) : Variant();
}

void TScriptRecord::Store(TVpType* AType, Variant& Slot, const Variant& AValue) {
  if (AValue.isEmpty()) {
    if (AType) Slot = Empty(AType);
    return;
  }
  if (!AValue.isFields()) return;
  if (!AType || AValue.fieldsType() == AType) {
    Slot = AValue;
    return;
  }
  // A record of another type: its fields in order, each stored as this
  // type's field takes it.
  const TFieldLayout& layout = FieldLayoutOf(AType);
  // Gives the slot this type's fields before they are written; a slot already of this type keeps
  // its values.
  if (!Slot.isFields() || Slot.fieldsType() != AType) Slot = layout.EmptyRecord;
  const std::span<const Variant> from = AValue.fields();
  const std::span<Variant> into = Slot.ownFields();
  // With 3 source fields and 5 target fields only the first 3 are stored; the other 2 stay as they
  // were.
  const std::size_t n = std::min({from.size(), into.size(), layout.Fields.size()});
  for (std::size_t i = 0; i < n; ++i) StoreField(layout.Fields[i], into[i], from[i]);
}
