/*
 * Keeps the two descriptions of a table column's type, the dataset field type and the native
 * letter, in step with each other and with the size and precision. Setting the dataset type picks
 * the letter and then a default size, while setting the letter derives the dataset type. Both
 * routes, and the size and precision setters, end in CheckSizePrecision, which forces the values
 * into what the letter allows. The choices depend on the DbfVersion of the owning collection, so a
 * definition should sit in its collection before its type is set.
 */
#include "dbf/xdbf_fields.h"

#include <algorithm>

#include "dbf/xdbf_errors.h"
#include "platform/classes/publish.h"
#include "platform/db/field_defs.h"

VELKO_CLASS_DEFINE(TDbfFieldDef, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TDbfFieldDefs, TOwnedCollection, nullptr)

VELKO_PUBLISH(TDbfFieldDef) {
  P.Field("FieldName", &TI_AnsiString, &TDbfFieldDef::FieldName);
  // These properties write through their setters, so order matters: Size 50 followed by FieldType
  // ftString ends at the default of 30.
  P.Property("FieldType", &TI_TFieldType, &TDbfFieldDef::FieldType, &TDbfFieldDef::SetFieldType);
  P.Property("NativeFieldType", &TI_Char, &TDbfFieldDef::NativeFieldType, &TDbfFieldDef::SetNativeFieldType);
  P.Property("Size", &TI_LongInt, &TDbfFieldDef::Size, &TDbfFieldDef::SetSize);
  P.Property("Precision", &TI_LongInt, &TDbfFieldDef::Precision, &TDbfFieldDef::SetPrecision);
  P.Field("Required", &TI_Boolean, &TDbfFieldDef::Required);
  P.Field("NullPosition", &TI_LongInt, &TDbfFieldDef::NullPosition);
}
VELKO_PUBLISH(TDbfFieldDefs) {}

TDbfFieldDef::TDbfFieldDef(TCollection* ACollection) : TCollectionItem(ACollection) {}

TXBaseVersion TDbfFieldDef::Level() const {
  auto* defs = dynamic_cast<TDbfFieldDefs*>(Collection());
  // A definition outside a TDbfFieldDefs collection is treated as dBase IV, so ftInteger then
  // becomes 'N' and not 'I'.
  return defs ? defs->DbfVersion : tlDbase4;
}

void TDbfFieldDef::Assign(TPersistent* Source) {
  if (auto* def = dynamic_cast<TFieldDef*>(Source)) {
    // A dataset field definition: its type chooses the letter; a size of its
    // own replaces the type's default size.
    FieldName = def->Name();
    // The name is already set because the error for an unsupported type quotes it. The size must
    // follow, since this call puts the type's default in its place.
    SetFieldType(def->DataType());
    if (def->Size() != 0) {
      SetSize(def->Size());
      if (def->Precision() >= 0) SetPrecision(def->Precision());
    }
    Required = def->Required();
    // Value buffers, flags and offset belong to the former definition and do not fit the new type.
    FreeBuffers();
    HasDefault = HasMin = HasMax = false;
    Offset = 0;
    AutoInc = 0;
    return;
  }
  auto* other = dynamic_cast<TDbfFieldDef*>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  const TDbfFieldDef& src = *other;
  // The members are copied directly and not through the setters, which would adjust letter and
  // size to this collection's version.
  FieldName = src.FieldName;
  FFieldType = src.FFieldType;
  FNativeFieldType = src.FNativeFieldType;
  FSize = src.FSize;
  FPrecision = src.FPrecision;
  Required = src.Required;
  IsLockField = src.IsLockField;
  NullPosition = src.NullPosition;
  FValues = src.FValues;
  AllocSize = src.AllocSize;
  HasDefault = src.HasDefault;
  HasMin = src.HasMin;
  HasMax = src.HasMax;
  Offset = src.Offset;
  AutoInc = src.AutoInc;
  CopyFrom = other->Index();
}

void TDbfFieldDef::SetFieldType(TFieldType Value) {
  TFieldType old = FFieldType;
  FFieldType = Value;
  // VCLToNative throws before it stores a letter, so putting back the field type alone restores
  // the matching pair.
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
  // For 'N' and 'F' the dataset type is read from the current size and precision, so these should
  // be set before the letter; changing them later does not choose the type again.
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
  // One buffer holds three values of FSize bytes each, so size 10 takes 30 bytes. A changed size
  // replaces the buffer with zeros and the old values are lost.
  if (AllocSize == FSize && !FValues.empty()) return;
  FValues.assign(std::size_t(std::max(FSize, 0)) * 3, 0);
  AllocSize = FSize;
}

void TDbfFieldDef::FreeBuffers() {
  FValues.clear();
  AllocSize = 0;
}

void TDbfFieldDef::NativeToVCL() {
  // The cast is needed where char is signed: 0x91 would otherwise be negative and never match its
  // case.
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
      // Without decimals the width picks the smallest integer that holds every value: 4 digits
      // reach 9999, 9 digits still fit 32 bits, and 10 digits may not.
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
      // With the letter cleared, CheckSizePrecision leaves size and precision as they are.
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
    // Letter 0 means that the table version has no such type, and it ends in the exception below.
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
    // Types not listed, such as ftDate, get their size from the letter in CheckSizePrecision.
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
      // Under FoxPro this letter maps to a float, so its size is left alone.
      if (!fox) { FSize = 10; FPrecision = 0; }
      break;
    case 'C': FSize = std::clamp(FSize, 0, fox ? 65535 : 255); FPrecision = 0; break;
    case 'F':
    case 'N':
      FSize = std::clamp(FSize, 1, 20);
      // Two places stay free of decimals: size 10 allows at most 8. For size 1 the limit is -1,
      // which the outer max turns into 0.
      FPrecision = std::max(0, std::min(FPrecision, FSize - 2));
      break;
    case 'G':
    case 'M':
      // FoxPro keeps a size of 10 and turns any other into 4; the other versions use 10.
      FSize = fox ? (FSize == 10 ? 10 : 4) : 10;
      FPrecision = 0;
      break;
    case 'L': FSize = 1; FPrecision = 0; break;
    case 'T': FSize = fox ? 8 : 14; FPrecision = 0; break;
    case 'Y': FSize = 8; FPrecision = 4; break;
    default: break;
  }
}

TDbfFieldDefs::TDbfFieldDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, TDbfFieldDef::StaticClass()) {}

TDbfFieldDef* TDbfFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size, bool Required) {
  TDbfFieldDef* def = AddFieldDef();
  def->FieldName = Name;
  def->SetFieldType(DataType);
  // Size 0 keeps the default that SetFieldType has just chosen.
  if (Size != 0) def->SetSize(Size);
  def->Required = Required;
  return def;
}
