#include "core/value_objects.h"

#include <algorithm>
#include <cstring>

#include "core/vpcompil.h"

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
  Buffer.resize(AType ? static_cast<std::size_t>(std::max(AType->RecordSize, 0)) : 0);
}

void TRecObject::GetValue(Variant& Result) { Result = Variant::ofRecord(Buffer.data(), Buffer.size()); }

void TRecObject::SetValue(const Variant& AValue) {
  if (!AValue.isRecord()) return;
  const std::vector<std::uint8_t>& bytes = AValue.rawRecord();
  std::memcpy(Buffer.data(), bytes.data(), std::min(bytes.size(), Buffer.size()));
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
  Variant a = Variant::createArray(0, count);
  for (int i = 0; i < count; ++i) a.put(i, Items[static_cast<std::size_t>(i)]->Get());
  Result = std::move(a);
}

TAdresExpression::TAdresExpression(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {
  if (ACompiler) SetType(ACompiler->Types.Find("Pointer"));
}

bool TAdresExpression::IsAssigned() const { return !VarEquals(Value, Variant(false)); }

TScriptRecord::~TScriptRecord() { release(); }

void TScriptRecord::release() {
  if (!Instance) return;
  if (Compiler) Compiler->FreeClassData(Instance);
  delete Instance;  // the record owns the instance; the compiler forgets it first
  Instance = nullptr;
  ClassData = nullptr;
}

void TScriptRecord::SetType(TVpType* AType) {
  DataType = AType;
  release();
  // The record's fields live in an object of the record type of their own.
  TScriptObject* made = Compiler->CreateScriptObject(AType);
  Instance = made;
  ClassData = made;
  Value = Variant(static_cast<long long>(LiveObjects::RefOf(Instance)));
}

void TScriptRecord::SetValue(const Variant& AValue) {
  TVpClassData* source = Compiler->FindClassData(LiveObjects::Resolve(AValue.toInt64()));
  if (!source || !ClassData || source == ClassData) return;
  const std::size_t n = std::min(source->FieldCount(), ClassData->FieldCount());
  for (std::size_t i = 0; i < n; ++i) {
    Variant v;
    source->GetField(i, v);
    ClassData->SetField(i, v);
  }
}

void TScriptRecord::SaveState(Variant& Saved) {
  if (ClassData) ClassData->SaveFields(Saved);
  else Saved = Variant::createArray(0, -1);
}

void TScriptRecord::RestoreState(const Variant& Saved) {
  if (ClassData) ClassData->RestoreFields(Saved);
}
