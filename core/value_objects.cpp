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
  delete Instance;
  Instance = nullptr;
  ClassData = nullptr;
}

void TScriptRecord::SetType(TVpType* AType) {
  DataType = AType;
  release();
  Instance = new TObject;
  Value = Variant(static_cast<long long>(LiveObjects::RefOf(Instance)));
  ClassData = Compiler->SetClassData(Instance, AType);
}

void TScriptRecord::SetValue(const Variant& AValue) {
  TVpClassData* source = Compiler->FindClassData(LiveObjects::Resolve(AValue.toInt64()));
  if (!source || !ClassData || source == ClassData) return;
  const std::int32_t n = std::min(source->Fields.Count(), ClassData->Fields.Count());
  for (std::int32_t i = 0; i < n; ++i) ClassData->Fields.GetItem(i)->SetValue(source->Fields.GetItem(i)->Get());
}

void TScriptRecord::SaveState(Variant& Saved) {
  const std::int32_t n = ClassData ? ClassData->Fields.Count() : 0;
  Saved = Variant::createArray(0, n - 1);
  for (std::int32_t i = 0; i < n; ++i) {
    TIdentObject* field = ClassData->Fields.GetItem(i);
    Variant v;
    field->SaveState(v);
    Saved.put(i, std::move(v));
  }
}

void TScriptRecord::RestoreState(const Variant& Saved) {
  if (!ClassData || !Saved.isArray()) return;
  const std::int32_t n = std::min(ClassData->Fields.Count(), Saved.highBound() + 1);
  for (std::int32_t i = 0; i < n; ++i) ClassData->Fields.GetItem(i)->RestoreState(Saved.at(i));
}
