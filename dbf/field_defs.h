// Field definitions of a DBF table: name, type letter and the dataset type it
// stands for, length and decimals under each letter's size rules, null
// position, offset in the record, next autoincrement value and the dBase VII
// default, minimum and maximum values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/table_level.h"
#include "platform/classes/collection.h"
#include "platform/db/db_types.h"

class TDbfFieldDefs;

class TDbfFieldDef : public TCollectionItem {
  VELKO_CLASS_DECLARE(TDbfFieldDef)
 public:
  explicit TDbfFieldDef(TCollection* ACollection);

  // From another TDbfFieldDef everything, and CopyFrom becomes its index; from
  // a dataset field definition the name, type, size, precision and required flag.
  void Assign(TPersistent* Source) override;

  TFieldType FieldType() const { return fieldType_; }
  // Chooses the letter for the table level and the type's default size;
  // raises EDbfError for a type no letter stands for.
  void SetFieldType(TFieldType Value);
  char NativeFieldType() const { return nativeFieldType_; }
  // Upper-cases 'a'..'z', chooses the dataset type and applies the size rules.
  void SetNativeFieldType(char Value);
  int Size() const { return size_; }
  void SetSize(int Value);
  int Precision() const { return precision_; }
  void SetPrecision(int Value);

  bool IsBlob() const;
  void AllocBuffers();
  void FreeBuffers();
  // The default, minimum and maximum values (Size bytes each; null until
  // AllocBuffers).
  std::uint8_t* DefaultBuf() { return values_.empty() ? nullptr : values_.data(); }
  std::uint8_t* MinBuf() { return values_.empty() ? nullptr : values_.data() + AllocSize; }
  std::uint8_t* MaxBuf() { return values_.empty() ? nullptr : values_.data() + 2 * AllocSize; }

  std::string FieldName;
  bool HasDefault = false;
  bool HasMin = false;
  bool HasMax = false;
  int AllocSize = 0;
  int CopyFrom = -1;
  int Offset = 0;
  std::uint32_t AutoInc = 0;
  bool Required = false;
  bool IsLockField = false;
  int NullPosition = -1;

 protected:
  std::string GetDisplayName() override { return FieldName; }

 private:
  TXBaseVersion tableLevel() const;
  void NativeToVCL();
  void VCLToNative();
  void SetDefaultSize();
  void CheckSizePrecision();

  TFieldType fieldType_ = ftUnknown;
  char nativeFieldType_ = 0;
  int size_ = 0;
  int precision_ = 0;
  std::vector<std::uint8_t> values_;
};

class TDbfFieldDefs : public TOwnedCollection {
  VELKO_CLASS_DECLARE(TDbfFieldDefs)
 public:
  explicit TDbfFieldDefs(TPersistent* AOwner = nullptr);

  TDbfFieldDef* Items(int Index) const { return static_cast<TDbfFieldDef*>(TCollection::Items(Index)); }
  TDbfFieldDef* AddFieldDef() { return static_cast<TDbfFieldDef*>(TCollection::Add()); }
  // A definition of that name and type; Size is set only when not 0.
  TDbfFieldDef* Add(const std::string& Name, TFieldType DataType, int Size = 0, bool Required = false);

  TXBaseVersion DbfVersion = tlDbase4;
};
