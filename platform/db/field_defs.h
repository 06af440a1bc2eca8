// Field definitions: what a dataset implementation says its records hold (name,
// type, size, precision, required), from which the dataset makes its default
// fields.
#pragma once

#include <string>
#include <string_view>

#include "platform/db/db_types.h"
#include "platform/db/def_collection.h"

class TField;
class TFieldDefs;

class TFieldDef : public TNamedItem {
  VELKO_CLASS_DECLARE(TFieldDef)
 public:
  explicit TFieldDef(TCollection* ACollection);
  TFieldDef(TFieldDefs* AOwner, const std::string& AName, TFieldType ADataType, int ASize, bool ARequired,
            int AFieldNo);

  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType Value);
  int FieldNo() const { return fieldNo_; }
  void SetFieldNo(int Value) { fieldNo_ = Value; }
  bool InternalCalcField() const { return internalCalcField_; }
  void SetInternalCalcField(bool Value) { internalCalcField_ = Value; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  bool Required() const { return attributes_.Contains(faRequired); }
  void SetRequired(bool Value);
  int Size() const { return size_; }
  void SetSize(int Value) { size_ = Value; }
  TFieldAttributes Attributes() const { return attributes_; }
  void SetAttributes(TFieldAttributes Value) { attributes_ = Value; }
  // Bytes per character of text fields (1: the text is byte-counted), 0 otherwise.
  int CharSize() const;
  // The field class made for this definition's type (nullptr when none).
  TClass FieldClass() const;
  // A new field of this definition, owned by AOwner and bound to the dataset of
  // the definitions.
  TField* CreateField(TComponent* AOwner);
  void Assign(TPersistent* Source) override;

 private:
  TFieldType dataType_ = ftUnknown;
  int fieldNo_ = 0;
  int precision_ = -1;
  int size_ = 0;
  bool internalCalcField_ = false;
  TFieldAttributes attributes_;
};

class TFieldDefs : public TDefCollection {
  VELKO_CLASS_DECLARE(TFieldDefs)
 public:
  explicit TFieldDefs(TDataSet* ADataSet);
  // Raises "Field needs a name" for an empty name and SDuplicateName for a taken one.
  TFieldDef* Add(const std::string& AName, TFieldType ADataType, int ASize = 0, bool ARequired = false);
  TFieldDef* AddFieldDef();
  TFieldDef* Items(int Index) const { return static_cast<TFieldDef*>(TCollection::Items(Index)); }
  // Raises the dataset's "Field not found" error when absent.
  TFieldDef* Find(std::string_view AName) const;
  // Reads the definitions from the dataset implementation when they are stale.
  void Update();
  void Assign(TPersistent* Source) override;

 protected:
  // The collection's change notice stays reachable beside Update().
  using TDefCollection::Update;
};

// The field class the platform makes for each field type (nullptr for types
// without one).
TClass DefaultFieldClass(TFieldType DataType);
