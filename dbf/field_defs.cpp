/*
 * Keeps a DBF field's type letter, dataset type, size and precision consistent with one another
 * for the table's level. Control enters from either side: SetFieldType picks a letter through
 * VCLToNative and then takes default sizes, while SetNativeFieldType picks a type through
 * NativeToVCL and starts from the size it finds. Both paths end in CheckSizePrecision, as do
 * SetSize and SetPrecision, so the letter's rules have the last word. The level comes from the
 * owning collection's DbfVersion, which should therefore be set before definitions are filled in.
 */
#include "dbf/field_defs.h"

#include <algorithm>

#include "dbf/engine_errors.h"
#include "platform/classes/publish.h"
#include "platform/db/field_defs.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TDbfFieldDef, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TDbfFieldDefs, TOwnedCollection, nullptr)

VELKO_PUBLISH(TDbfFieldDef) {
  P.Field("FieldName", &TI_AnsiString, &TDbfFieldDef::FieldName);
  P.Property("FieldType", &TI_TFieldType, &TDbfFieldDef::FieldType, &TDbfFieldDef::SetFieldType);
  P.Property("NativeFieldType", &TI_Char, &TDbfFieldDef::NativeFieldType, &TDbfFieldDef::SetNativeFieldType);
  P.Property("Size", &TI_LongInt, &TDbfFieldDef::Size, &TDbfFieldDef::SetSize);
  P.Property("Precision", &TI_LongInt, &TDbfFieldDef::Precision, &TDbfFieldDef::SetPrecision);
  P.Field("Required", &TI_Boolean, &TDbfFieldDef::Required);
  P.Field("NullPosition", &TI_LongInt, &TDbfFieldDef::NullPosition);
}
VELKO_PUBLISH(TDbfFieldDefs) {}

TDbfFieldDef::TDbfFieldDef(TCollection* ACollection) : TCollectionItem(ACollection) {}

TXBaseVersion TDbfFieldDef::tableLevel() const {
  // Outside a TDbfFieldDefs collection the level is tlDbase4. It is looked up on each call, so
  // changing DbfVersion later alters the next size check but not a letter already chosen.
  auto* defs = dynamic_cast<TDbfFieldDefs*>(Collection());
  return defs ? defs->DbfVersion : tlDbase4;
}

void TDbfFieldDef::Assign(TPersistent* Source) {
  if (auto* def = dynamic_cast<TFieldDef*>(Source)) {
    // A dataset field definition: its type chooses the letter; a size of its
    // own replaces the type's default size.
    FieldName = def->Name();
    SetFieldType(def->DataType());
    if (def->Size() != 0) {
      // Size goes before precision because the precision limit of N depends on it: with the float
      // default of 18 still in place, a request for 18 decimals in 20 characters would stop at 16.
      SetSize(def->Size());
      if (def->Precision() >= 0) SetPrecision(def->Precision());
    }
    Required = def->Required();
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
  FieldName = src.FieldName;
  fieldType_ = src.fieldType_;
  nativeFieldType_ = src.nativeFieldType_;
  size_ = src.size_;
  precision_ = src.precision_;
  Required = src.Required;
  IsLockField = src.IsLockField;
  NullPosition = src.NullPosition;
  values_ = src.values_;
  // Has to travel with values_, since MinBuf and MaxBuf use it as their step into that buffer.
  AllocSize = src.AllocSize;
  HasDefault = src.HasDefault;
  HasMin = src.HasMin;
  HasMax = src.HasMax;
  Offset = src.Offset;
  AutoInc = src.AutoInc;
  CopyFrom = other->Index();
}

void TDbfFieldDef::SetFieldType(TFieldType Value) {
  TFieldType old = fieldType_;
  fieldType_ = Value;
  // VCLToNative reads fieldType_, so the new type is stored before the call. If that raises, this
  // guard puts the old type back, and the letter, assigned last there, is unchanged too.
  TScopeExit restoreFieldType([&] { fieldType_ = old; });
  VCLToNative();
  restoreFieldType.Dismiss();
  SetDefaultSize();
}

void TDbfFieldDef::SetNativeFieldType(char Value) {
  if (Value >= 'a' && Value <= 'z') Value = char(Value - 'a' + 'A');
  nativeFieldType_ = Value;
  // Reads size_ and precision_ as they stand, so for N and F these must be set before the letter;
  // a later SetSize does not choose the type again.
  NativeToVCL();
  CheckSizePrecision();
}

void TDbfFieldDef::SetSize(int Value) {
  size_ = Value;
  CheckSizePrecision();
}

void TDbfFieldDef::SetPrecision(int Value) {
  precision_ = Value;
  CheckSizePrecision();
}

bool TDbfFieldDef::IsBlob() const {
  return nativeFieldType_ == 'B' || nativeFieldType_ == 'G' || nativeFieldType_ == 'M';
}

void TDbfFieldDef::AllocBuffers() {
  // Buffers already of the right size keep their contents; otherwise one zeroed block holds the
  // three values end to end. For size 8 it has 24 bytes, with the minimum at 8 and the maximum at
  // 16. Size 0 leaves it empty, and the accessors return null.
  if (AllocSize == size_ && !values_.empty()) return;
  values_.assign(std::size_t(std::max(size_, 0)) * 3, 0);
  AllocSize = size_;
}

void TDbfFieldDef::FreeBuffers() {
  values_.clear();
  AllocSize = 0;
}

void TDbfFieldDef::NativeToVCL() {
  switch (std::uint8_t(nativeFieldType_)) {
    case '+': fieldType_ = tableLevel() == tlDbase7 ? ftAutoInc : ftUnknown; break;
    case '0': fieldType_ = ftBytes; break;
    case '@':
    case 'T': fieldType_ = ftDateTime; break;
    case 'B': fieldType_ = tableLevel() == tlFoxPro ? ftFloat : ftBlob; break;
    case 'C':
    case 0x91: fieldType_ = ftString; break;  // Cyrillic Es of code page 866, written by Russian tools
    case 'D': fieldType_ = ftDate; break;
    case 'F':
    case 'N':
      // Without decimals the width decides: four characters hold at most 9999 and nine at most
      // 999999999, which fit 16 and 32 bits.
      if (precision_ != 0) fieldType_ = ftFloat;
      else if (size_ <= 4) fieldType_ = ftSmallint;
      else if (size_ <= 9) fieldType_ = ftInteger;
      else fieldType_ = ftLargeint;
      break;
    case 'G': fieldType_ = ftDBaseOle; break;
    case 'I': fieldType_ = ftInteger; break;
    case 'L': fieldType_ = ftBoolean; break;
    case 'M': fieldType_ = ftMemo; break;
    case 'O': fieldType_ = ftFloat; break;
    case 'Y': fieldType_ = ftBCD; break;
    default: fieldType_ = ftUnknown; nativeFieldType_ = 0;
  }
}

void TDbfFieldDef::VCLToNative() {
  char letter = 0;
  switch (fieldType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString: letter = 'C'; break;
    case ftInteger: letter = tableLevel() == tlDbase7 ? 'I' : 'N'; break;
    case ftSmallint:
    case ftWord:
    case ftFloat:
    case ftLargeint: letter = 'N'; break;
    case ftBoolean: letter = 'L'; break;
    case ftCurrency:
    case ftBCD: letter = tableLevel() == tlFoxPro ? 'Y' : 0; break;
    case ftDateTime: letter = tableLevel() == tlDbase7 ? '@' : tableLevel() == tlFoxPro ? 'T' : 'D'; break;
    case ftDate: letter = 'D'; break;
    case ftAutoInc: letter = '+'; break;
    case ftBlob: letter = 'B'; break;
    case ftMemo: letter = 'M'; break;
    case ftDBaseOle: letter = 'G'; break;
    default: break;
  }
  if (letter == 0) throw EDbfError(DbfMessages::FieldTypeNotSupported(FieldName, int(fieldType_)));
  nativeFieldType_ = letter;
}

void TDbfFieldDef::SetDefaultSize() {
  bool level7 = tableLevel() == tlDbase7;
  switch (fieldType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
      size_ = 30;
      precision_ = 0;
      break;
    case ftInteger:
    case ftAutoInc:
      // Nine is the widest N field that NativeToVCL still reads as ftInteger.
      size_ = level7 ? 4 : 9;
      precision_ = 0;
      break;
    case ftSmallint:
    case ftWord:
      size_ = 4;
      precision_ = 0;
      break;
    case ftFloat:
      size_ = 18;
      precision_ = 8;
      break;
    case ftCurrency:
    case ftBCD:
      size_ = 8;
      precision_ = 4;
      break;
    case ftLargeint:
      size_ = 18;
      precision_ = 0;
      break;
    default: break;
  }
  CheckSizePrecision();
}

void TDbfFieldDef::CheckSizePrecision() {
  bool fox = tableLevel() == tlFoxPro;
  switch (nativeFieldType_) {
    case '+':
    case 'I':
      size_ = 4;
      precision_ = 0;
      break;
    case '@':
    case 'D':
    case 'O':
      size_ = 8;
      precision_ = 0;
      break;
    case 'B':
      if (!fox) {
        size_ = 10;
        precision_ = 0;
      }
      break;
    case 'C':
      size_ = std::clamp(size_, 0, fox ? 65535 : 255);
      precision_ = 0;
      break;
    case 'F':
    case 'N':
      size_ = std::clamp(size_, 1, 20);
      // Two places are kept back from the decimals, so size 10 allows at most 8. For sizes 1 and 2
      // the limit is 0 or below, and the outer max makes it 0.
      precision_ = std::max(0, std::min(precision_, size_ - 2));
      break;
    case 'G':
    case 'M':
      size_ = fox ? (size_ == 10 ? 10 : 4) : 10;
      precision_ = 0;
      break;
    case 'L':
      size_ = 1;
      precision_ = 0;
      break;
    case 'T':
      size_ = fox ? 8 : 14;
      precision_ = 0;
      break;
    case 'Y':
      size_ = 8;
      precision_ = 4;
      break;
    default: break;
  }
}

TDbfFieldDefs::TDbfFieldDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, TDbfFieldDef::StaticClass()) {}

TDbfFieldDef* TDbfFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size, bool Required) {
  TDbfFieldDef* def = AddFieldDef();
  def->FieldName = Name;
  // Follows the name, which the error for an unsupported type carries, and precedes the size,
  // which it would otherwise overwrite with the type's default.
  def->SetFieldType(DataType);
  if (Size != 0) def->SetSize(Size);
  def->Required = Required;
  return def;
}
