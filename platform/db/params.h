// Query parameters: TParam (a named, typed value) and TParams, the collection a
// query or stored procedure keeps them in.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/collection.h"
#include "platform/db/db_types.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"

class TDataSet;
class TField;
class TList;
class TParams;

// Blob parameter bytes.
using TBlobData = std::string;

class TParam : public TCollectionItem {
  VELKO_CLASS_DECLARE(TParam)
 public:
  explicit TParam(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TParam(TParams* AParams, TParamType AParamType);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& Value) { name_ = Value; }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType Value) { dataType_ = Value; }
  TParamType ParamType() const { return paramType_; }
  void SetParamType(TParamType Value) { paramType_ = Value; }
  int Precision() const { return precision_; }
  void SetPrecision(int Value) { precision_ = Value; }
  int NumericScale() const { return numericScale_; }
  void SetNumericScale(int Value) { numericScale_ = Value; }
  int Size() const { return size_; }
  void SetSize(int Value) { size_ = Value; }
  // Whether a value was given (Clear keeps it bound).
  bool Bound() const { return bound_; }
  void SetBound(bool Value) { bound_ = Value; }

  // The value; setting it takes its type only while the type is still unknown.
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& Value);
  bool IsNull() const { return value_.isNull() || value_.isEmpty(); }
  void Clear();

  // Each typed setter also sets DataType; a null value reads as 0, False or "".
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  std::int64_t AsCurrency() const;  // scaled by 10000
  void SetAsCurrency(std::int64_t Value);
  TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(TDateTime Value) { setTyped(ftDate, Variant::ofDate(Value)); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value) { setTyped(ftDateTime, Variant::ofDate(Value)); }
  TDateTime AsTime() const { return AsDateTime(); }
  void SetAsTime(TDateTime Value) { setTyped(ftTime, Variant::ofDate(Value)); }
  double AsFloat() const;
  void SetAsFloat(double Value) { setTyped(ftFloat, Variant(Value)); }
  std::int32_t AsInteger() const;
  void SetAsInteger(std::int32_t Value) { setTyped(ftInteger, Variant(int(Value))); }
  std::int64_t AsLargeInt() const;
  void SetAsLargeInt(std::int64_t Value) { setTyped(ftLargeint, Variant((long long)Value)); }
  std::string AsString() const;
  void SetAsString(const std::string& Value) { setTyped(ftString, Variant(Value)); }
  // The blob bytes, kept as a Variant array of bytes.
  TBlobData AsBlob() const;
  void SetAsBlob(const TBlobData& Value);
  std::string Text() const { return AsString(); }
  void SetText(const std::string& Value) { SetValue(Variant(Value)); }

  // Takes name, types, sizes and value of another parameter.
  void Assign(TPersistent* Source) override;
  // Takes a field's name, type and value.
  void AssignField(TField* Field);

 protected:
  std::string GetDisplayName() override { return name_.empty() ? TCollectionItem::GetDisplayName() : name_; }

 private:
  void setTyped(TFieldType Type, Variant Value);

  std::string name_;
  TFieldType dataType_ = ftUnknown;
  TParamType paramType_ = ptUnknown;
  Variant value_;
  int precision_ = 0;
  int numericScale_ = 0;
  int size_ = 0;
  bool bound_ = false;
};

class TParams : public TCollection {
  VELKO_CLASS_DECLARE(TParams)
 public:
  explicit TParams(TPersistent* AOwner = nullptr);
  TParam* Items(int Index) const { return static_cast<TParam*>(TCollection::Items(Index)); }
  void AddParam(TParam* Value);
  void RemoveParam(TParam* Value);
  TParam* CreateParam(TFieldType FldType, const std::string& ParamName, TParamType ParamType);
  // Case-insensitive; FindParam answers nullptr, ParamByName raises
  // "Parameter "%s" not found" (with the owning dataset's name).
  TParam* FindParam(std::string_view Value) const;
  TParam* ParamByName(std::string_view Value) const;
  // The parameters of a ";"-separated name list.
  void GetParamList(TList* List, std::string_view ParamNames) const;
  // Copies the values of the same-named parameters of Value.
  void AssignValues(TParams* Value);
  bool IsEqual(TParams* Value) const;
  // One parameter's value, or a Variant array of several (";"-separated names).
  Variant ParamValues(std::string_view ParamName) const;
  void SetParamValues(std::string_view ParamName, const Variant& Value);
  TDataSet* DataSet() const;

 protected:
  TPersistent* GetOwner() override { return owner_; }

 private:
  TPersistent* owner_;
};
