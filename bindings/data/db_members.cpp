/*
 * Gives scripts the members of the dataset layer's classes by registering declaration texts, each
 * paired with native code, on a type descriptor. The class table in dataset_importer.cpp names the
 * Import functions. A wrapper written out as a lambda finds its arguments in a variant array,
 * indexed from 0 in the order of the declaration, so the text and the indices must change
 * together. Native wraps a method directly, and lambdas serve where an argument or result needs
 * its own conversion. Bookmarks take a detour: scripts hold integer handles, and BookmarkHandles
 * keeps the native bookmarks until they are freed.
 */
#include "bindings/data/db_members.h"

#include <unordered_map>

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/type_descriptors.h"
#include "platform/classes/list.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/db/custom_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_blob.h"
#include "platform/db/field_defs.h"
#include "platform/db/params.h"
#include "platform/db/variant_bytes.h"

namespace BookmarkHandles {
namespace {
// One map serves all datasets, so a handle does not tell which dataset it came from. Being a local
// static, it is constructed on first use and does not depend on the initialization order of other
// files.
std::unordered_map<std::int64_t, TBookmark>& table() {
  static std::unordered_map<std::int64_t, TBookmark> handles;
  return handles;
}
// Starts at 1, so a script variable still holding 0 finds no bookmark. The counter does not go
// back: after 1 and 2 are issued and 1 is freed, the next handle is 3, and the stale 1 still finds
// nothing.
std::int64_t nextHandle = 1;
}  // namespace

// Takes the bookmark over by value and moves it into the map, where it stays until Free is called
// with the returned handle.
std::int64_t Issue(TBookmark Bookmark) {
  std::int64_t handle = nextHandle++;
  table().emplace(handle, std::move(Bookmark));
  return handle;
}
// Returns nullptr for an unknown or freed handle. The pointer leads into the map; issuing more
// handles does not move the element, but freeing this one ends its life, so use it at once and do
// not store it.
const TBookmark* Find(std::int64_t Handle) {
  auto at = table().find(Handle);
  return at == table().end() ? nullptr : &at->second;
}
// Erasing an absent key does nothing, so freeing a handle twice, or one that was not issued, has
// no effect.
void Free(std::int64_t Handle) { table().erase(Handle); }
}  // namespace BookmarkHandles

// Packs the first four bytes of the script's set with the lowest byte first, so member n lands in
// bit n. Members 1 and 9 give bytes 2 and 2, hence 2 + 512 = 514. Members from 32 up are dropped.
// Widening each byte before its shift keeps the arithmetic unsigned even for member 31.
std::uint32_t SetArgBits(const Variant& Value) {
  SetBits bits = Value.toSet();
  return std::uint32_t(bits.bytes[0]) | std::uint32_t(bits.bytes[1]) << 8 | std::uint32_t(bits.bytes[2]) << 16 |
         std::uint32_t(bits.bytes[3]) << 24;
}

// Strips one surplus empty element from the end of a key array. For two key fields, [7, 'x',
// Empty] has count 3 = 2 + 1 and becomes [7, 'x']. A scalar, an array with more than one
// dimension, an array of another length or one whose last element holds a value is returned
// unchanged.
Variant KeyValuesArg(std::string_view KeyFields, const Variant& Value) {
  if (!Value.isArray() || Value.dimCount() != 1) return Value;
  // The script's array need not start at 0, so elements are addressed from its low bound: bounds 1
  // to 3 give a count of 3.
  const int low = Value.lowBound(), count = Value.highBound() - low + 1;
  const int fields = int(SplitFieldNames(KeyFields).size());
  // The count is tested first, so that low + fields is known to be the last element's index before
  // it is read.
  if (count != fields + 1 || !Value.at(low + fields).isEmpty()) return Value;
  // A single key travels as a plain value, not as an array of one: [5, Empty] for one field
  // becomes 5.
  if (fields == 1) return Value.at(low);
  // The copy is rebased to 0 whatever the low bound was: with low 1, elements 1 and 2 go to 0 and
  // 1.
  Variant values = Variant::createArray(0, fields - 1);
  for (int i = 0; i < fields; ++i) values.put(i, Value.at(low + i));
  return values;
}

namespace {

// Currency is a 64-bit integer counting ten-thousandths, so 12.5 arrives here as 125000.
// ofCurrency tags it as such; an ordinary integer variant would show the script 125000.
Variant currencyOf(std::int64_t Scaled) { return Variant::ofCurrency(Scaled); }

// FieldByName and FN, FindField and FF: one wrapper each, shared by both names.
template <class T>
void fieldLookups(TVpType* AType) {
  // T is TFields or TDataSet. FindField is left to the callers, because TFields registers it under
  // its long name alone while TDataSet adds FF.
  AddMethods(AType,
             {"function FieldByName(const FieldName: string): TField", "function FN(const FieldName: string): TField"},
             Native<T>(&T::FieldByName));
}

}  // namespace

// Accessor properties pair a native getter, and a setter where one is given, with the script's
// name and type. CharSize has no setter and so can just be read.
void ImportFieldDefMembers(TVpType* AType) {
  // TakingNil refers to the parameter by its name in the declaration, so renaming AOwner in one
  // place requires the same change in the other.
  AType->AddTypeMethod("function CreateField(AOwner: TComponent): TField ",
                       TakingNil({"AOwner"}, Native<TFieldDef>(&TFieldDef::CreateField)));
  AddAccessorProperty<&TFieldDef::InternalCalcField, &TFieldDef::SetInternalCalcField>(
      AType, {{"InternalCalcField", "Boolean"}});
  AddAccessorProperty<&TFieldDef::Required, &TFieldDef::SetRequired>(AType, {{"Required", "Boolean"}});
  AddAccessorProperty<&TFieldDef::CharSize>(AType, {{"CharSize", "Word"}});
}

// Add, AddSize and AddSizeR are three script names for the one native Add, called with two, three
// or four arguments. What a shorter form leaves out is settled on the native side. The field type
// arrives as its ordinal and is cast back to the enumeration.
void ImportFieldDefsMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Add(const AName: string; ADataType: TFieldType)",
                       ArgProcedure<TFieldDefs>([](TFieldDefs* d, Variant& p) {
                         d->Add(p.at(0).toString(), TFieldType(p.at(1).toInt32()));
                       }));
  AType->AddTypeMethod("procedure AddSize(const AName: string; ADataType: TFieldType; ASize: Word)",
                       ArgProcedure<TFieldDefs>([](TFieldDefs* d, Variant& p) {
                         d->Add(p.at(0).toString(), TFieldType(p.at(1).toInt32()), p.at(2).toInt32());
                       }));
  AType->AddTypeMethod(
      "procedure AddSizeR(const AName: string; ADataType: TFieldType; ASize: Word; ARequired: Boolean)",
      ArgProcedure<TFieldDefs>([](TFieldDefs* d, Variant& p) {
        d->Add(p.at(0).toString(), TFieldType(p.at(1).toInt32()), p.at(2).toInt32(), p.at(3).toBool());
      }));
  AType->AddTypeMethod("function AddFieldDef: TFieldDef", Native<TFieldDefs>(&TFieldDefs::AddFieldDef));
  // ObjectArg checks the source against TFieldDefs and passes nil through to Assign.
  AType->AddTypeMethod(
      "procedure Assign(FieldDefs: TFieldDefs)",
      ArgProcedure<TFieldDefs>([](TFieldDefs* d, Variant& p) { d->Assign(ObjectArg<TFieldDefs>(p.at(0))); }));
  AType->AddTypeMethod("function Find(const AName: string): TFieldDef", Native<TFieldDefs>(&TFieldDefs::Find));
  // The index is the first element of p, and the nullptr in the setter's place makes the property
  // read-only. ObjectResult turns the native pointer into the registry reference scripts hold, the
  // form in which later calls can resolve it again.
  AType->AddIndexedProperty(
      "Items", "TFieldDef", "Longint",
      [](TObject* i, const Variant& p) { return ObjectResult(As<TFieldDefs>(i)->Items(p.at(0).toInt32())); }, nullptr);
}

// Registers several typed views of the field's value, then its text, state and description. Plain
// types go through AddAccessorProperty; currency and date values have lambdas because their
// variant kind does not follow from the native number. Every lambda obtains the field through As,
// so nil or an object of another class raises before the field is touched.
void ImportFieldMembers(TVpType* AType) {
  AddAccessorProperty<&TField::AsBoolean, &TField::SetAsBoolean>(AType, {{"AsBoolean", "Boolean"}});
  // Both directions work on the scaled integer: toCurrency on writing matches currencyOf on
  // reading, with no detour through a floating-point number.
  AType->AddProperty(
      "AsCurrency", "Currency", [](TObject* i) { return currencyOf(As<TField>(i)->AsCurrency()); },
      [](TObject* i, const Variant& v) { As<TField>(i)->SetAsCurrency(v.toCurrency()); });
  // TDateTime is a double counting days from 30 December 1899, so 1.5 is noon on the 31st. ofDate
  // keeps the result recognizable as a date; on writing, the bare number is enough.
  AType->AddProperty(
      "AsDateTime", "TDateTime", [](TObject* i) { return Variant::ofDate(As<TField>(i)->AsDateTime()); },
      [](TObject* i, const Variant& v) { As<TField>(i)->SetAsDateTime(v.toDouble()); });
  AddAccessorProperty<&TField::AsFloat, &TField::SetAsFloat>(AType, {{"AsFloat", "Double"}});
  AddAccessorProperty<&TField::AsInteger, &TField::SetAsInteger>(AType, {{"AsInteger", "Integer"}});
  AddAccessorProperty<&TField::AsLargeInt, &TField::SetAsLargeInt>(AType, {{"AsLargeInt", "Largeint"}});
  AddAccessorProperty<&TField::AsString, &TField::SetAsString>(AType, {{"AsString", "String"}});
  // Two names share one pair of accessors. TBlobField registers its own Value with another type,
  // so a change here does not carry over to blob fields.
  AddProperties(
      AType, {{"AsVariant", "Variant"}, {"Value", "Variant"}}, [](TObject* i) { return As<TField>(i)->AsVariant(); },
      [](TObject* i, const Variant& v) { As<TField>(i)->SetAsVariant(v); });
  AddAccessorProperty<&TField::Text, &TField::SetText>(AType, {{"Text", "string"}});
  AddAccessorProperty<&TField::IsNull>(AType, {{"IsNull", "Boolean"}});
  AddAccessorProperty<&TField::OldValue>(AType, {{"OldValue", "Variant"}});
  // NewValue can be assigned, unlike OldValue above, which is registered without a setter.
  AType->AddProperty(
      "NewValue", "Variant", [](TObject* i) { return As<TField>(i)->NewValue(); },
      [](TObject* i, const Variant& v) { As<TField>(i)->SetNewValue(v); });
  AddAccessorProperty<&TField::EditMask, &TField::SetEditMask>(AType, {{"EditMask", "string"}});
  AddAccessorProperty<&TField::DataSet, &TField::SetDataSet>(AType, {{"DataSet", "TDataSet"}});
  AddAccessorProperty<&TField::DisplayName>(AType, {{"DisplayName", "String"}});
  AddAccessorProperty<&TField::DisplayText>(AType, {{"DisplayText", "String"}});
  AddAccessorProperty<&TField::FieldDef>(AType, {{"FieldDef", "TFieldDef"}});
  AddAccessorProperty<&TField::FieldNo>(AType, {{"FieldNo", "Longint"}});
  AddAccessorProperty<&TField::IsIndexField>(AType, {{"IsIndexField", "Boolean"}});
  AddAccessorProperty<&TField::Size, &TField::SetSize>(AType, {{"Size", "Integer"}});
  AddAccessorProperty<&TField::CanModify>(AType, {{"CanModify", "Boolean"}});
  AddAccessorProperty<&TField::Calculated, &TField::SetCalculated>(AType, {{"Calculated", "Boolean"}});
  AType->AddTypeMethod("procedure Clear", Native<TField>(&TField::Clear));
  AType->AddTypeMethod("function IsBlob: Boolean", Native<TField>(&TField::IsBlob));
  AType->AddTypeMethod("procedure FocusControl", Native<TField>(&TField::FocusControl));
}

// Adds the file and stream transfers and the blob's own state to what ImportFieldMembers registers
// for TField.
void ImportBlobFieldMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure LoadFromFile(const FileName: string)",
                       Native<TBlobField>(&TBlobField::LoadFromFile));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<TBlobField>(&TBlobField::LoadFromStream));
  AType->AddTypeMethod("procedure SaveToFile(const FileName: string)", Native<TBlobField>(&TBlobField::SaveToFile));
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<TBlobField>(&TBlobField::SaveToStream));
  AddAccessorProperty<&TBlobField::BlobSize>(AType, {{"BlobSize", "Longint"}});
  AddAccessorProperty<&TBlobField::Modified, &TBlobField::SetModified>(AType, {{"Modified", "Boolean"}});
  // Here Value is a string read and written through AsString, where the Value of TField is a
  // Variant going through AsVariant.
  AType->AddProperty(
      "Value", "string", [](TObject* i) { return Variant(As<TBlobField>(i)->AsString()); },
      [](TObject* i, const Variant& v) { As<TBlobField>(i)->SetAsString(v.toString()); });
  AddAccessorProperty<&TBlobField::Transliterate, &TBlobField::SetTransliterate>(AType,
                                                                                 {{"Transliterate", "Boolean"}});
}

// Offers three ways to a field: by name, by its FieldNo through FieldByNumber, and by position
// through the indexed property Fields. The last two both take an integer, but they call different
// native lookups and are not interchangeable.
void ImportFieldsMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Add(Field: TField)", Native<TFields>(&TFields::Add));
  AType->AddTypeMethod("function FindField(const FieldName: string): TField", Native<TFields>(&TFields::FindField));
  fieldLookups<TFields>(AType);
  AType->AddTypeMethod("function FieldByNumber(FieldNo: Integer): TField", Native<TFields>(&TFields::FieldByNumber));
  AType->AddTypeMethod("procedure GetFieldNames(List: TStrings)", Native<TFields>(&TFields::GetFieldNames));
  AType->AddTypeMethod("function IndexOf(Field: TField): Integer", Native<TFields>(&TFields::IndexOf));
  AType->AddTypeMethod("procedure Remove(Field: TField)", Native<TFields>(&TFields::Remove));
  AddAccessorProperty<&TFields::Count>(AType, {{"Count", "Integer"}});
  AddAccessorProperty<&TFields::DataSet>(AType, {{"DataSet", "TDataSet"}});
  // Read-only by the nullptr setter: the collection is changed through Add and Remove, not by
  // assigning to an element.
  AType->AddIndexedProperty(
      "Fields", "TField", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<TFields>(i)->Fields(p.at(0).toInt32())); }, nullptr);
}

// Mirrors the typed views of ImportFieldMembers for parameters and adds separate date, time and
// blob views. Currency and date values need the same special handling as there, so a change to one
// set of conversions belongs in the other too.
void ImportParamMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Clear", Native<TParam>(&TParam::Clear));
  AddAccessorProperty<&TParam::AsBoolean, &TParam::SetAsBoolean>(AType, {{"AsBoolean", "Boolean"}});
  AType->AddProperty(
      "AsCurrency", "Currency", [](TObject* i) { return currencyOf(As<TParam>(i)->AsCurrency()); },
      [](TObject* i, const Variant& v) { As<TParam>(i)->SetAsCurrency(v.toCurrency()); });
  AType->AddProperty(
      "AsDateTime", "TDateTime", [](TObject* i) { return Variant::ofDate(As<TParam>(i)->AsDateTime()); },
      [](TObject* i, const Variant& v) { As<TParam>(i)->SetAsDateTime(v.toDouble()); });
  AddAccessorProperty<&TParam::AsFloat, &TParam::SetAsFloat>(AType, {{"AsFloat", "Double"}});
  // AsDate, AsTime and AsDateTime all have the script type TDateTime; what sets them apart is the
  // native accessor each one calls.
  AType->AddProperty(
      "AsDate", "TDateTime", [](TObject* i) { return Variant::ofDate(As<TParam>(i)->AsDate()); },
      [](TObject* i, const Variant& v) { As<TParam>(i)->SetAsDate(v.toDouble()); });
  AType->AddProperty(
      "AsTime", "TDateTime", [](TObject* i) { return Variant::ofDate(As<TParam>(i)->AsTime()); },
      [](TObject* i, const Variant& v) { As<TParam>(i)->SetAsTime(v.toDouble()); });
  AddAccessorProperty<&TParam::AsInteger, &TParam::SetAsInteger>(AType, {{"AsInteger", "Integer"}});
  AddAccessorProperty<&TParam::AsLargeInt, &TParam::SetAsLargeInt>(AType, {{"AsLargeInt", "Largeint"}});
  AddAccessorProperty<&TParam::AsString, &TParam::SetAsString>(AType, {{"AsString", "String"}});
  // The value is a variant on both sides, so it passes through with its kind unchanged.
  AType->AddProperty(
      "Value", "Variant", [](TObject* i) { return As<TParam>(i)->Value(); },
      [](TObject* i, const Variant& v) { As<TParam>(i)->SetValue(v); });
  AddAccessorProperty<&TParam::Text, &TParam::SetText>(AType, {{"Text", "string"}});
  AddAccessorProperty<&TParam::IsNull>(AType, {{"IsNull", "Boolean"}});
  // The two helpers are counterparts: VarArrayFromBytes wraps the native bytes in a variant for
  // the script, and BytesFromVariant extracts bytes from whatever the script assigns.
  AType->AddProperty(
      "AsBlob", "TBlobData", [](TObject* i) { return VarArrayFromBytes(As<TParam>(i)->AsBlob()); },
      [](TObject* i, const Variant& v) { As<TParam>(i)->SetAsBlob(BytesFromVariant(v)); });
}

// Parameters are reached by name through ParamByName, its short form PN and FindParam, or by
// position through Items. ParamValues skips the parameter object and works on the value under a
// name.
void ImportParamsMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure AssignValues(Value: TParams)", Native<TParams>(&TParams::AssignValues));
  AType->AddTypeMethod("procedure AddParam(Value: TParam)", Native<TParams>(&TParams::AddParam));
  AType->AddTypeMethod("procedure RemoveParam(Value: TParam)", Native<TParams>(&TParams::RemoveParam));
  AType->AddTypeMethod(
      "function CreateParam(FldType: TFieldType; const ParamName: string; ParamType: TParamType): TParam",
      Native<TParams>(&TParams::CreateParam));
  AType->AddTypeMethod("procedure GetParamList(List: TList; const ParamNames: string)",
                       Native<TParams>(&TParams::GetParamList));
  AType->AddTypeMethod("function IsEqual(Value: TParams): Boolean", Native<TParams>(&TParams::IsEqual));
  AddMethods(AType, {"function ParamByName(const Value: string): TParam", "function PN(const Value: string): TParam"},
             Native<TParams>(&TParams::ParamByName));
  AType->AddTypeMethod("function FindParam(const Value: string): TParam", Native<TParams>(&TParams::FindParam));
  AType->AddIndexedProperty(
      "Items", "TParam", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<TParams>(i)->Items(p.at(0).toInt32())); }, nullptr);
  // The setter receives the index and the new value in one array: the name at 0, the value at 1.
  // It has no result, so it returns an empty variant to satisfy the return type.
  AType->AddIndexedProperty(
      "ParamValues", "Variant", "String",
      [](TObject* i, const Variant& p) { return As<TParams>(i)->ParamValues(p.at(0).toString()); },
      [](TObject* i, const Variant& p) {
        As<TParams>(i)->SetParamValues(p.at(0).toString(), p.at(1));
        return Variant();
      });
}

// Most methods map straight onto the native dataset. The lambdas mark the exceptions: Locate
// reshapes its key values and options, Resync prepares the cursor and masks its mode, and the
// bookmark methods translate between script handles and native bookmarks.
void ImportDataSetMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Append", Native<TDataSet>(&TDataSet::Append));
  AType->AddTypeMethod("procedure Cancel", Native<TDataSet>(&TDataSet::Cancel));
  AType->AddTypeMethod("procedure ClearFields", Native<TDataSet>(&TDataSet::ClearFields));
  AType->AddTypeMethod("procedure Close", Native<TDataSet>(&TDataSet::Close));
  AType->AddTypeMethod("function  ControlsDisabled: Boolean", Native<TDataSet>(&TDataSet::ControlsDisabled));
  AType->AddTypeMethod("function CreateBlobStream(Field: TField; Mode: TBlobStreamMode): TStream",
                       Native<TDataSet>(&TDataSet::CreateBlobStream));
  AType->AddTypeMethod("procedure Delete", Native<TDataSet>(&TDataSet::Delete));
  AType->AddTypeMethod("procedure DisableControls", Native<TDataSet>(&TDataSet::DisableControls));
  AType->AddTypeMethod("procedure Edit", Native<TDataSet>(&TDataSet::Edit));
  AType->AddTypeMethod("procedure EnableControls", Native<TDataSet>(&TDataSet::EnableControls));
  fieldLookups<TDataSet>(AType);
  // Both names are given to one wrapper, so FF cannot drift away from FindField.
  AddMethods(AType,
             {"function FindField(const FieldName: string): TField", "function FF(const FieldName: string): TField"},
             Native<TDataSet>(&TDataSet::FindField));
  AType->AddTypeMethod("function FindFirst: Boolean", Native<TDataSet>(&TDataSet::FindFirst));
  AType->AddTypeMethod("function FindLast: Boolean", Native<TDataSet>(&TDataSet::FindLast));
  AType->AddTypeMethod("function FindNext: Boolean", Native<TDataSet>(&TDataSet::FindNext));
  AType->AddTypeMethod("function FindPrior: Boolean", Native<TDataSet>(&TDataSet::FindPrior));
  AType->AddTypeMethod("procedure First", Native<TDataSet>(&TDataSet::First));
  // The list is checked to be a TList by ObjectArg, and the native method receives it together
  // with the field names.
  AType->AddTypeMethod("procedure GetFieldList(List: TList; const FieldNames: string)",
                       ArgProcedure<TDataSet>([](TDataSet* d, Variant& p) {
                         d->GetFieldList(ObjectArg<TList>(p.at(0)), p.at(1).toString());
                       }));
  AType->AddTypeMethod("procedure GetFieldNames(List: TStrings)", Native<TDataSet>(&TDataSet::GetFieldNames));
  AType->AddTypeMethod("procedure Insert", Native<TDataSet>(&TDataSet::Insert));
  AType->AddTypeMethod("function IsEmpty: Boolean", Native<TDataSet>(&TDataSet::IsEmpty));
  AType->AddTypeMethod("function IsLinkedTo(DataSource: TDataSource): Boolean",
                       Native<TDataSet>(&TDataSet::IsLinkedTo));
  AType->AddTypeMethod("function IsSequenced: Boolean", Native<TDataSet>(&TDataSet::IsSequenced));
  AType->AddTypeMethod("procedure Last", Native<TDataSet>(&TDataSet::Last));
  AType->AddTypeMethod(
      "function Locate(const KeyFields: string; const KeyValues: Variant; Options: TLocateOptions): Boolean",
      Function<TDataSet>([](TDataSet* d, Variant& p) {
        // Kept in a local because it is used twice: as the native argument and as the text
        // KeyValuesArg views without owning.
        const std::string fields = p.at(0).toString();
        // The options arrive as a script set and become the native set's bits: loPartialKey alone
        // is member 1 and gives 2. The key values are matched against the number of names in
        // fields, so both must come from the same call.
        return d->Locate(fields, KeyValuesArg(fields, p.at(1)), TLocateOptions::FromOrdinal(SetArgBits(p.at(2))));
      }));
  AType->AddTypeMethod("function MoveBy(Distance: Integer): Integer", Native<TDataSet>(&TDataSet::MoveBy));
  AType->AddTypeMethod("procedure Next", Native<TDataSet>(&TDataSet::Next));
  AType->AddTypeMethod("procedure Open", Native<TDataSet>(&TDataSet::Open));
  AType->AddTypeMethod("procedure Post", Native<TDataSet>(&TDataSet::Post));
  AType->AddTypeMethod("procedure Prior", Native<TDataSet>(&TDataSet::Prior));
  AType->AddTypeMethod("procedure Refresh", Native<TDataSet>(&TDataSet::Refresh));
  // The cursor is repositioned just in browse state with records present; in other states, or on
  // an empty dataset, Resync runs from where the cursor stands.
  AType->AddTypeMethod("procedure Resync(Mode: TResyncMode)", ArgProcedure<TDataSet>([](TDataSet* d, Variant& p) {
                         // From the record the dataset shows, wherever a search left the cursor.
                         if (d->State() == dsBrowse && !d->IsEmpty()) d->UpdateCursorPos();
                         // Keeps bits 0 and 1, the members rmExact and rmCenter. A set holding
                         // rmCenter gives 2, and a stray member 5, worth 32, is masked away.
                         d->Resync(TResyncMode::FromOrdinal(SetArgBits(p.at(0)) & 3));
                       }));
  AType->AddTypeMethod("procedure UpdateCursorPos", Native<TDataSet>(&TDataSet::UpdateCursorPos));
  AType->AddTypeMethod("procedure UpdateRecord", Native<TDataSet>(&TDataSet::UpdateRecord));
  AType->AddTypeMethod("function UpdateStatus: TUpdateStatus", Native<TDataSet>(&TDataSet::UpdateStatus));
  AType->AddTypeMethod("function BookmarkValid(ABookmark: TBookmark): Boolean",
                       Function<TDataSet>([](TDataSet* d, Variant& p) {
                         // An unknown or freed handle answers False without asking the dataset;
                         // the null test must come first, as the right-hand side dereferences b.
                         const TBookmark* b = BookmarkHandles::Find(p.at(0).toInt64());
                         return b != nullptr && d->BookmarkValid(*b);
                       }));
  // The dataset parameter is unnamed because the handle alone identifies the entry, whichever
  // dataset issued it.
  AType->AddTypeMethod(
      "procedure FreeBookmark(ABookmark: TBookmark)",
      ArgProcedure<TDataSet>([](TDataSet*, Variant& p) { BookmarkHandles::Free(p.at(0).toInt64()); }));
  // Each call stores a new bookmark under a new handle, even on the same record, and the entry
  // remains until the script calls FreeBookmark. The cast gives the integer type that ObjectResult
  // also uses to build a Variant.
  AType->AddTypeMethod("function GetBookmark: TBookmark", Function<TDataSet>([](TDataSet* d, Variant&) {
                         return (long long)BookmarkHandles::Issue(d->GetBookmark());
                       }));
  AType->AddTypeMethod("procedure GotoBookmark(ABookmark: TBookmark)",
                       ArgProcedure<TDataSet>([](TDataSet* d, Variant& p) {
                         const TBookmark* b = BookmarkHandles::Find(p.at(0).toInt64());
                         // DatabaseError raises, so the dereference below is reached with a found
                         // bookmark alone. BookmarkValid answers False for the same handle, which
                         // lets a script test before it jumps.
                         if (!b) DatabaseError("The bookmark was never issued or has been freed", d);
                         d->GotoBookmark(*b);
                       }));
  // Of the accessor properties from here to State, FieldDefs and RecNo have setters; the others
  // report what the dataset's own methods bring about.
  AddAccessorProperty<&TDataSet::FieldDefs, &TDataSet::SetFieldDefs>(AType, {{"FieldDefs", "TFieldDefs"}});
  AddAccessorProperty<&TDataSet::Bof>(AType, {{"Bof", "Boolean"}});
  AddAccessorProperty<&TDataSet::CanModify>(AType, {{"CanModify", "Boolean"}});
  AddAccessorProperty<&TDataSet::Eof>(AType, {{"Eof", "Boolean"}});
  AddAccessorProperty<&TDataSet::FieldCount>(AType, {{"FieldCount", "Integer"}});
  AddAccessorProperty<&TDataSet::Fields>(AType, {{"Fields", "TFields"}});
  AddAccessorProperty<&TDataSet::Found>(AType, {{"Found", "Boolean"}});
  AddAccessorProperty<&TDataSet::IsUniDirectional>(AType, {{"IsUniDirectional", "Boolean"}});
  AddAccessorProperty<&TDataSet::Modified>(AType, {{"Modified", "Boolean"}});
  AddAccessorProperty<&TDataSet::RecordCount>(AType, {{"RecordCount", "Integer"}});
  AddAccessorProperty<&TDataSet::RecNo, &TDataSet::SetRecNo>(AType, {{"RecNo", "Integer"}});
  AddAccessorProperty<&TDataSet::State>(AType, {{"State", "TDataSetState"}});
  // Indexed by field name, with the same array layout in the setter as ParamValues: name first,
  // value second.
  AType->AddIndexedProperty(
      "FieldValues", "Variant", "string",
      [](TObject* i, const Variant& p) { return As<TDataSet>(i)->FieldValues(p.at(0).toString()); },
      [](TObject* i, const Variant& p) {
        As<TDataSet>(i)->SetFieldValues(p.at(0).toString(), p.at(1));
        return Variant();
      });
}

// Opens and closes the connection and lists its datasets. DataSets takes a position, for which
// DataSetCount gives the number of entries, and has no setter, so scripts cannot attach a dataset
// through it.
void ImportCustomConnectionMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Close", Native<TCustomConnection>(&TCustomConnection::Close));
  AType->AddTypeMethod("procedure Open", Native<TCustomConnection>(&TCustomConnection::Open));
  AddAccessorProperty<&TCustomConnection::DataSetCount>(AType, {{"DataSetCount", "Longint"}});
  AType->AddIndexedProperty(
      "DataSets", "TDataSet", "Longint",
      [](TObject* i, const Variant& p) { return ObjectResult(As<TCustomConnection>(i)->DataSets(p.at(0).toInt32())); },
      nullptr);
}
