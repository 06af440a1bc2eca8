/*
 * Keeps the named, typed values of a query and gives access to them singly or by a ";"-separated
 * name list. A TParam holds a Variant, its field type and a flag telling whether a value was
 * given; the typed setters replace the type, while SetValue settles it only if it is still
 * unknown. TParams finds its items by name through FindParam, on which ParamByName, the list
 * functions and AssignValues build, so they share its rule for duplicate names. Errors for unknown
 * names are raised with the owning dataset, if there is one.
 */
#include "platform/db/params.h"

#include "platform/classes/list.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/variant_bytes.h"

VELKO_CLASS_DEFINE(TParam, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TParams, TCollection, nullptr)

VELKO_PUBLISH(TParam) {
  P.Property("DataType", &TI_TFieldType, &TParam::DataType, &TParam::SetDataType);
  P.Property("Name", &TI_AnsiString, &TParam::Name, &TParam::SetName);
  P.Property("NumericScale", &TI_LongInt, &TParam::NumericScale, &TParam::SetNumericScale).Default = 0;
  P.Property("ParamType", &TI_TParamType, &TParam::ParamType, &TParam::SetParamType);
  P.Property("Precision", &TI_LongInt, &TParam::Precision, &TParam::SetPrecision).Default = 0;
  P.Property("Size", &TI_LongInt, &TParam::Size, &TParam::SetSize).Default = 0;
  TPropInfo& value = P.Info.Add("Value", &TI_Variant);
  value.Get = [](TObject* o) { return static_cast<TParam*>(o)->Value(); };
  value.Set = [](TObject* o, const Variant& v) { static_cast<TParam*>(o)->SetValue(v); };
}
VELKO_PUBLISH(TParams) {}

TParam::TParam(TParams* AParams, TParamType AParamType) : TCollectionItem(AParams), paramType_(AParamType) {}

void TParam::SetValue(const Variant& Value) {
  value_ = Value;
  bound_ = true;
  // Null carries no type, so ftUnknown stays until a real value comes; a type already set is kept
  // whatever the value is.
  if (dataType_ != ftUnknown || Value.isNull() || Value.isEmpty()) return;
  switch (Value.baseType()) {
    case varBoolean: dataType_ = ftBoolean; break;
    case varSingle:
    case varDouble: dataType_ = ftFloat; break;
    case varCurrency: dataType_ = ftCurrency; break;
    case varDate: dataType_ = ftDateTime; break;
    case varInt64:
    case varQWord: dataType_ = ftLargeint; break;
    case varSmallint:
    case varShortInt:
    case varByte: dataType_ = ftSmallint; break;
    case varWord: dataType_ = ftWord; break;
    default:
      // Reached by the integer types not named above and by strings; other values leave ftUnknown.
      if (Value.isInteger()) dataType_ = ftInteger;
      else if (Value.isString()) dataType_ = ftString;
  }
}

void TParam::setTyped(TFieldType Type, Variant Value) {
  // Unlike SetValue, overrides a known type: SetAsInteger(5) turns a string parameter into
  // ftInteger.
  dataType_ = Type;
  value_ = std::move(Value);
  bound_ = true;
}

// The type stays too, so a cleared parameter still tells what kind of null it is.
void TParam::Clear() { value_ = Variant::null(); }

bool TParam::AsBoolean() const { return IsNull() ? false : value_.toBool(); }
void TParam::SetAsBoolean(bool Value) { setTyped(ftBoolean, Variant(Value)); }
std::int64_t TParam::AsCurrency() const { return IsNull() ? 0 : value_.toCurrency(); }
void TParam::SetAsCurrency(std::int64_t Value) { setTyped(ftCurrency, Variant::ofCurrency(Value)); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : value_.castTo(varDate).rawDouble(); }
double TParam::AsFloat() const { return IsNull() ? 0 : value_.toDouble(); }
std::int32_t TParam::AsInteger() const { return IsNull() ? 0 : value_.toInt32(); }
std::int64_t TParam::AsLargeInt() const { return IsNull() ? 0 : value_.toInt64(); }
std::string TParam::AsString() const { return VarToStr(value_); }

TBlobData TParam::AsBlob() const { return IsNull() ? TBlobData() : BytesFromVariant(value_); }

void TParam::SetAsBlob(const TBlobData& Value) { setTyped(ftBlob, VarArrayFromBytes(Value)); }

void TParam::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TParam*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  name_ = source->name_;
  dataType_ = source->dataType_;
  paramType_ = source->paramType_;
  value_ = source->value_;
  precision_ = source->precision_;
  numericScale_ = source->numericScale_;
  size_ = source->size_;
  // An unbound source makes this parameter unbound as well.
  bound_ = source->bound_;
}

void TParam::AssignField(TField* Field) {
  if (!Field) return;
  name_ = Field->FieldName();
  dataType_ = Field->DataType();
  size_ = Field->Size();
  value_ = Field->Value();
  // Bound even when the field is null. ParamType, Precision and NumericScale keep their earlier
  // values.
  bound_ = true;
}

// ---- TParams --------------------------------------------------------------------------

TParams::TParams(TPersistent* AOwner) : TCollection(TParam::StaticClass()), owner_(AOwner) {}

TDataSet* TParams::DataSet() const { return dynamic_cast<TDataSet*>(owner_); }

void TParams::AddParam(TParam* Value) { Value->SetCollection(this); }

void TParams::RemoveParam(TParam* Value) {
  if (Value->Collection() == this) Value->SetCollection(nullptr);
}

TParam* TParams::CreateParam(TFieldType FldType, const std::string& ParamName, TParamType ParamType) {
  // The constructor puts it into this collection, which owns it from then on; the name is not
  // checked for duplicates.
  auto* param = new TParam(this, ParamType);
  param->SetName(ParamName);
  param->SetDataType(FldType);
  return param;
}

TParam* TParams::FindParam(std::string_view Value) const {
  // From the end, so of several parameters with one name the last is found.
  for (int i = Count() - 1; i >= 0; --i)
    if (SameName(Items(i)->Name(), Value)) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(std::string_view Value) const {
  TParam* param = FindParam(Value);
  if (!param) DatabaseErrorFmt(SParameterNotFound, {Value}, DataSet());
  return param;
}

void TParams::GetParamList(TList* List, std::string_view ParamNames) const {
  // An unknown name raises after the ones before it were added to List.
  for (std::string_view name : SplitFieldNames(ParamNames)) List->Add(ParamByName(name));
}

// Nil (a Params property set to nil) has no values to copy.
void TParams::AssignValues(TParams* Value) {
  if (!Value) return;
  for (int i = 0; i < Value->Count(); ++i) {
    TParam* source = Value->Items(i);
    // Assign copies type, sizes and the bound flag along with the value; parameters without a
    // namesake stay as they are.
    if (TParam* target = FindParam(source->Name())) target->Assign(source);
  }
}

bool TParams::IsEqual(TParams* Value) const {
  if (!Value || Value->Count() != Count()) return false;
  // Compared by position, and names with their letter case, unlike FindParam. Size, Precision,
  // NumericScale and the bound flag do not count.
  for (int i = 0; i < Count(); ++i) {
    TParam* a = Items(i);
    TParam* b = Value->Items(i);
    if (a->Name() != b->Name() || a->DataType() != b->DataType() || a->ParamType() != b->ParamType() ||
        a->IsNull() != b->IsNull() || (!a->IsNull() && !VarEquals(a->Value(), b->Value())))
      return false;
  }
  return true;
}

Variant TParams::ParamValues(std::string_view ParamName) const {
  auto names = SplitFieldNames(ParamName);
  if (names.size() == 1) return ParamByName(names[0])->Value();
  Variant values = Variant::createArray(0, int(names.size()) - 1);
  for (std::size_t i = 0; i < names.size(); ++i) values.put(int(i), ParamByName(names[i])->Value());
  return values;
}

void TParams::SetParamValues(std::string_view ParamName, const Variant& Value) {
  auto names = SplitFieldNames(ParamName);
  // A single name takes Value whole, even an array.
  if (names.size() == 1) {
    ParamByName(names[0])->SetValue(Value);
    return;
  }
  // Counts from the array's own low bound: for "x;y" an array from 1 to 2 gives x element 1 and y
  // element 2. An unknown name raises with the earlier ones already set.
  for (std::size_t i = 0; i < names.size(); ++i) ParamByName(names[i])->SetValue(Value.at(Value.lowBound() + int(i)));
}
