#include "dbf/xdbf_fields.h"

#include <algorithm>

#include "dbf/xdbf_errors.h"

TDbfFieldDef::TDbfFieldDef(TDbfFieldDefs* ACollection) : FCollection(ACollection) {}

TDbfFieldDef::~TDbfFieldDef() = default;

int TDbfFieldDef::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TXBaseVersion TDbfFieldDef::Level() const { return FCollection ? FCollection->DbfVersion : tlDbase4; }

void TDbfFieldDef::Assign(const TDbfFieldDef& Source) {
  FieldName = Source.FieldName;
  FFieldType = Source.FFieldType;
  FNativeFieldType = Source.FNativeFieldType;
  FSize = Source.FSize;
  FPrecision = Source.FPrecision;
  Required = Source.Required;
  IsLockField = Source.IsLockField;
  NullPosition = Source.NullPosition;
  FValues = Source.FValues;
  AllocSize = Source.AllocSize;
  HasDefault = Source.HasDefault;
  HasMin = Source.HasMin;
  HasMax = Source.HasMax;
  Offset = Source.Offset;
  AutoInc = Source.AutoInc;
  CopyFrom = Source.Index();
}

void TDbfFieldDef::SetFieldType(TFieldType Value) {
  TFieldType old = FFieldType;
  FFieldType = Value;
  try {
    VCLToNative();
  } catch (...) {
    FFieldType = old;
    throw;
  }
  SetDefaultSize();
}

void TDbfFieldDef::SetNativeFieldType(char Value) {
  if (Value >= 'a' && Value <= 'z') Value = char(Value - 'a' + 'A');
  FNativeFieldType = Value;
  NativeToVCL();
  CheckSizePrecision();
}

void TDbfFieldDef::SetSize(int Value) {
  FSize = Value;
  CheckSizePrecision();
}

void TDbfFieldDef::SetPrecision(int Value) {
  FPrecision = Value;
  CheckSizePrecision();
}

bool TDbfFieldDef::IsBlob() const {
  return FNativeFieldType == 'B' || FNativeFieldType == 'G' || FNativeFieldType == 'M';
}

void TDbfFieldDef::AllocBuffers() {
  if (AllocSize == FSize && !FValues.empty()) return;
  FValues.assign(std::size_t(std::max(FSize, 0)) * 3, 0);
  AllocSize = FSize;
}

void TDbfFieldDef::FreeBuffers() {
  FValues.clear();
  AllocSize = 0;
}

void TDbfFieldDef::NativeToVCL() {
  switch (std::uint8_t(FNativeFieldType)) {
    case '+': FFieldType = Level() == tlDbase7 ? ftAutoInc : ftUnknown; break;
    case '0': FFieldType = ftBytes; break;
    case '@':
    case 'T': FFieldType = ftDateTime; break;
    case 'B': FFieldType = Level() == tlFoxPro ? ftFloat : ftBlob; break;
    case 'C':
    case 0x91: FFieldType = ftString; break;  // Cyrillic Es of code page 866, written by Russian tools
    case 'D': FFieldType = ftDate; break;
    case 'F':
    case 'N':
      if (FPrecision != 0) FFieldType = ftFloat;
      else if (FSize <= 4) FFieldType = ftSmallint;
      else if (FSize <= 9) FFieldType = ftInteger;
      else FFieldType = ftLargeint;
      break;
    case 'G': FFieldType = ftDBaseOle; break;
    case 'I': FFieldType = ftInteger; break;
    case 'L': FFieldType = ftBoolean; break;
    case 'M': FFieldType = ftMemo; break;
    case 'O': FFieldType = ftFloat; break;
    case 'Y': FFieldType = ftBCD; break;
    default:
      FFieldType = ftUnknown;
      FNativeFieldType = 0;
  }
}

void TDbfFieldDef::VCLToNative() {
  char letter = 0;
  switch (FFieldType) {
    case ftString:
    case ftFixedChar:
    case ftWideString: letter = 'C'; break;
    case ftInteger: letter = Level() == tlDbase7 ? 'I' : 'N'; break;
    case ftSmallint:
    case ftWord:
    case ftFloat:
    case ftLargeint: letter = 'N'; break;
    case ftBoolean: letter = 'L'; break;
    case ftCurrency:
    case ftBCD: letter = Level() == tlFoxPro ? 'Y' : 0; break;
    case ftDateTime: letter = Level() == tlDbase7 ? '@' : Level() == tlFoxPro ? 'T' : 'D'; break;
    case ftDate: letter = 'D'; break;
    case ftAutoInc: letter = '+'; break;
    case ftBlob: letter = 'B'; break;
    case ftMemo: letter = 'M'; break;
    case ftDBaseOle: letter = 'G'; break;
    default: break;
  }
  if (letter == 0) throw EDbfError(DbfMessages::FieldTypeNotSupported(FieldName, int(FFieldType)));
  FNativeFieldType = letter;
}

void TDbfFieldDef::SetDefaultSize() {
  bool level7 = Level() == tlDbase7;
  switch (FFieldType) {
    case ftString:
    case ftFixedChar:
    case ftWideString: FSize = 30; FPrecision = 0; break;
    case ftInteger:
    case ftAutoInc: FSize = level7 ? 4 : 9; FPrecision = 0; break;
    case ftSmallint:
    case ftWord: FSize = 4; FPrecision = 0; break;
    case ftFloat: FSize = 18; FPrecision = 8; break;
    case ftCurrency:
    case ftBCD: FSize = 8; FPrecision = 4; break;
    case ftLargeint: FSize = 18; FPrecision = 0; break;
    default: break;
  }
  CheckSizePrecision();
}

void TDbfFieldDef::CheckSizePrecision() {
  bool fox = Level() == tlFoxPro;
  switch (FNativeFieldType) {
    case '+':
    case 'I': FSize = 4; FPrecision = 0; break;
    case '@':
    case 'D':
    case 'O': FSize = 8; FPrecision = 0; break;
    case 'B':
      if (!fox) { FSize = 10; FPrecision = 0; }
      break;
    case 'C': FSize = std::clamp(FSize, 0, fox ? 65535 : 255); FPrecision = 0; break;
    case 'F':
    case 'N':
      FSize = std::clamp(FSize, 1, 20);
      FPrecision = std::max(0, std::min(FPrecision, FSize - 2));
      break;
    case 'G':
    case 'M':
      FSize = fox ? (FSize == 10 ? 10 : 4) : 10;
      FPrecision = 0;
      break;
    case 'L': FSize = 1; FPrecision = 0; break;
    case 'T': FSize = fox ? 8 : 14; FPrecision = 0; break;
    case 'Y': FSize = 8; FPrecision = 4; break;
    default: break;
  }
}

TDbfFieldDef* TDbfFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
  return FItems[std::size_t(Index)].get();
}

TDbfFieldDef* TDbfFieldDefs::AddFieldDef() {
  FItems.push_back(std::make_unique<TDbfFieldDef>(this));
  return FItems.back().get();
}

TDbfFieldDef* TDbfFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size, bool Required) {
  TDbfFieldDef* def = AddFieldDef();
  def->FieldName = Name;
  def->SetFieldType(DataType);
  if (Size != 0) def->SetSize(Size);
  def->Required = Required;
  return def;
}

void TDbfFieldDefs::Assign(const TDbfFieldDefs& Source) {
  Clear();
  DbfVersion = Source.DbfVersion;
  for (int i = 0; i < Source.Count(); ++i) AddFieldDef()->Assign(*Source.Items(i));
}

int TDbfFieldDefs::IndexOf(const TDbfFieldDef* Item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return int(i);
  return -1;
}
