/*
 * Makes the JSON value tree, its parser and the creating routines available to scripts. Most of it
 * is table-driven: rows name classes, types and routines, and import functions add the members,
 * with small adapters where a script's open array or set has to be converted first. The enumerator
 * and the TJSONEnum record are handled by the importer object, because a record carries its key as
 * a number into a table that the object keeps. That number is made when Current is read or Key is
 * assigned, and turned back into text when Key is read.
 */
#include "bindings/libs/json_importer.h"

#include <cstring>

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/record_types_importer.h"
#include "core/type_descriptors.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/json/json_data.h"
#include "platform/json/json_float_num.h"
#include "platform/json/json_parser.h"

namespace {

// In these name lists the position is the ordinal, so jtUnknown is 0, jtNumber 1 and jtObject 6.
// The order has to follow the native enumeration; a name put in the middle shifts all those after
// it.
constexpr const char* kJSONTypeNames[] = {"jtUnknown", "jtNumber", "jtString", "jtBoolean",
                                          "jtNull",    "jtArray",  "jtObject"};
constexpr const char* kInstanceTypeNames[] = {"jitUnknown",     "jitNumberInteger", "jitNumberInt64", "jitNumberQWord",
                                              "jitNumberFloat", "jitString",        "jitBoolean",     "jitNull",
                                              "jitArray",       "jitObject"};
// The position here is also the bit number in a set of options: foSingleLineArray is bit 0 and
// foUseTabchar bit 3. formatOptions copies those bits without translating them.
constexpr const char* kFormatOptionNames[] = {"foSingleLineArray",   "foSingleLineObject",
                                              "foDoNotQuoteMembers", "foUseTabchar",
                                              "foSkipWhiteSpace",    "foSkipWhiteSpaceOnlyLeading"};
constexpr const char* kNumberTypeNames[] = {"ntFloat", "ntInteger", "ntInt64", "ntQWord"};

constinit const TTypeInfo TI_TJSONtype = EnumTypeInfo("TJSONtype", kJSONTypeNames);
constinit const TTypeInfo TI_TJSONInstanceType = EnumTypeInfo("TJSONInstanceType", kInstanceTypeNames);
constinit const TTypeInfo TI_TFormatOption = EnumTypeInfo("TFormatOption", kFormatOptionNames);
// The set type refers to its element type by address, which is why TFormatOption needs a
// descriptor of its own.
constinit const TTypeInfo TI_TFormatOptions = SetTypeInfo("TFormatOptions", &TI_TFormatOption);
constinit const TTypeInfo TI_TJSONNumberType = EnumTypeInfo("TJSONNumberType", kNumberTypeNames);

// The member record as scripts hold it: the key's number in the importer's
// table, the position, and the value as a reference checked on each use.
constexpr int kEnumSize = 16;
// The key number takes bytes 0 to 3, the position 4 to 7 and the value reference 8 to 15, which
// fills the 16 bytes of kEnumSize. The Current getter writes with these offsets and the record's
// properties read with them, so a change of layout has to keep the fields apart and the size in
// step.
constexpr int kKeyOffset = 0;
constexpr int kKeyNumOffset = 4;
constexpr int kValueOffset = 8;

// The elements of an array-of-const argument: a script array whose last
// element is the unassigned end marker.
std::vector<Variant> constElements(const Variant& List) {
  std::vector<Variant> elements;
  // Anything that is not an array gives an empty list, so the creating routines then get no
  // elements.
  if (!List.isArray()) return elements;
  // The strict comparison leaves out the end marker: bounds 0 to 3 holding 1, 'a', True and the
  // marker give three elements, and an array with the marker alone, 0 to 0, gives none. Starting
  // at lowBound allows for arrays that do not begin at 0.
  for (int k = List.lowBound(); k < List.highBound(); ++k) elements.push_back(List.at(k));
  return elements;
}

// A set argument: the library's options are its first 32 elements.
TFormatOptions formatOptions(const Variant& Value) {
  // toSet gives the whole set, of which only as many leading bytes are copied as TFormatOptions
  // has. With [foSingleLineArray, foUseTabchar], bits 0 and 3 are set, so the first byte is 1 + 8
  // = 9; the empty set gives 0.
  const SetBits bits = Value.toSet();
  TFormatOptions options = 0;
  std::memcpy(&options, bits.bytes, sizeof options);
  return options;
}

// The instance parameter has no name because this is a free routine with no object behind it. The
// adapter exists to turn the open array into a vector before the native call.
Variant callCreateJSONArray(TObject*, Variant& Params) {
  return ObjectResult(CreateJSONArray(constElements(Params.at(0))));
}
Variant callCreateJSONObject(TObject*, Variant& Params) {
  return ObjectResult(CreateJSONObject(constElements(Params.at(0))));
}

void importParserMembers(TVpType* AType) {
  // The types after the class in NativeNew are those of the constructor arguments, and they have
  // to follow the declaration text: one string here, none for TJSONNull.
  AType->AddTypeMethod("constructor Create(Source: string)", Native(&NativeNew<TJSONParser, std::string>));
  // CreateFromStream looks like a constructor to scripts but is a named native function, so it is
  // bound directly and not through NativeNew.
  AType->AddTypeMethod("constructor CreateFromStream(Source : TStream; AUseUTF8: Boolean = True)",
                       Native(&TJSONParser::CreateFromStream));
  AType->AddTypeMethod("function Parse: TJSONData", Native<TJSONParser>(&TJSONParser::Parse));
}

void importDataMembers(TVpType* AType) {
  AType->AddTypeMethod("function GetEnumerator: TBaseJSONEnumerator", Native<TJSONData>(&TJSONData::GetEnumerator));
  AType->AddTypeMethod("function FindPath(Const APath: TJSONStringType): TJSONdata",
                       Native<TJSONData>(&TJSONData::FindPath));
  AType->AddTypeMethod("function GetPath(Const APath: TJSONStringType): TJSONdata",
                       Native<TJSONData>(&TJSONData::GetPath));
  AType->AddTypeMethod("function Clone: TJSONData", Native<TJSONData>(&TJSONData::Clone));
  // The lambda is needed because the options arrive as a script set, which formatOptions has to
  // convert; the indent at position 1 is read as a plain integer. A call without arguments stands
  // for FormatJSON([], 2).
  AType->AddTypeMethod("function FormatJSON(Options: TFormatOptions = []; Indentsize: Integer = 2): TJSONStringType",
                       [](TObject* i, Variant& p) {
                         return Variant(As<TJSONData>(i)->FormatJSON(formatOptions(p.at(0)), p.at(1).toInt32()));
                       });
  // Properties given one accessor, such as Count, IsNull and AsJSON, are read-only; those given
  // two can also be assigned.
  AddAccessorProperty<&TJSONData::Count>(AType, {{"Count", "Integer"}});
  AddAccessorProperty<&TJSONData::AsString, &TJSONData::SetAsString>(AType, {{"AsString", "TJSONStringType"}});
  AddAccessorProperty<&TJSONData::AsFloat, &TJSONData::SetAsFloat>(AType, {{"AsFloat", "TJSONFloat"}});
  AddAccessorProperty<&TJSONData::AsInteger, &TJSONData::SetAsInteger>(AType, {{"AsInteger", "Integer"}});
  // Use this one for values outside the 32-bit range: 3000000000 fits Int64 but exceeds the
  // Integer maximum of 2147483647.
  AddAccessorProperty<&TJSONData::AsInt64, &TJSONData::SetAsInt64>(AType, {{"AsInt64", "Int64"}});
  AddAccessorProperty<&TJSONData::AsBoolean, &TJSONData::SetAsBoolean>(AType, {{"AsBoolean", "Boolean"}});
  AddAccessorProperty<&TJSONData::IsNull>(AType, {{"IsNull", "Boolean"}});
  AddAccessorProperty<&TJSONData::AsJSON>(AType, {{"AsJSON", "TJSONStringType"}});
  // Here the index is a number for every kind of value; the object class adds access by name.
  AType->AddIndexedProperty("Items", "TJSONData", "Integer", Native<TJSONData>(&TJSONData::Items),
                            Native<TJSONData>(&TJSONData::SetItems));
}

void importNumberMembers(TVpType* AType) {
  AType->AddTypeMethod("function NumberType: TJSONNumberType", Native<TJSONNumber>(&TJSONNumber::NumberType));
}
// The two float classes have the same constructor text but name different native classes, so a
// script chooses between them by the class it calls Create on.
void importFloatNumberMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(AValue: TJSONFloat)", Native(&NativeNew<TJSONFloatNumber, TJSONFloat>));
}
void importFloatNumMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(AValue: TJSONFloat)", Native(&NativeNew<TJSONFloatNum, TJSONFloat>));
}
void importIntegerNumberMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(AValue : Integer)", Native(&NativeNew<TJSONIntegerNumber, std::int32_t>));
}
// The argument is 64 bits wide, against 32 for TJSONIntegerNumber, so the class a script chooses
// decides which numbers it can pass.
void importInt64NumberMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(AValue : Int64)", Native(&NativeNew<TJSONInt64Number, std::int64_t>));
}
void importStringMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(const AValue : TJSONStringType)",
                       Native(&NativeNew<TJSONString, std::string>));
}
void importBooleanMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(AValue: Boolean)", Native(&NativeNew<TJSONBoolean, bool>));
}
void importNullMembers(TVpType* AType) { AType->AddTypeMethod("constructor Create", Native(&NativeNew<TJSONNull>)); }

void importArrayMembers(TVpType* AType) {
  using A = TJSONArray;
  AType->AddTypeMethod("constructor Create", Native(&NativeNew<A>));
  // A lambda replaces the direct binding because the elements have to pass through constElements,
  // which drops the end marker; CreateOf([1, 'a']) hands two elements to the native function.
  AType->AddTypeMethod("constructor CreateOf(const Elements: Array of Const)",
                       [](TObject*, Variant& p) { return ObjectResult(A::CreateOf(constElements(p.at(0)))); });
  AType->AddTypeMethod("function IndexOf(obj: TJSONData): Integer", Native<A>(&A::IndexOf));
  // The adding methods have a separate name for each value type, so the declaration a script calls
  // fixes the type to which its argument is converted.
  AType->AddTypeMethod("function AddItem(Item: TJSONData): Integer", Native<A>(&A::AddItem));
  AType->AddTypeMethod("function AddInteger(I: Integer): Integer", Native<A>(&A::AddInteger));
  AType->AddTypeMethod("function AddInt64(I: Int64): Int64", Native<A>(&A::AddInt64));
  AType->AddTypeMethod("function AddStr(const S : String): Integer", Native<A>(&A::AddStr));
  AType->AddTypeMethod("function Add: Integer", Native<A>(&A::Add));
  AType->AddTypeMethod("function AddFloat(F: TJSONFloat): Integer", Native<A>(&A::AddFloat));
  AType->AddTypeMethod("function AddBoolean(B: Boolean): Integer", Native<A>(&A::AddBoolean));
  AType->AddTypeMethod("function AddArray(AnArray : TJSONArray): Integer", Native<A>(&A::AddArray));
  AType->AddTypeMethod("function AddObject(AnObject: TJSONObject): Integer", Native<A>(&A::AddObject));
  AType->AddTypeMethod("procedure Delete(Index : Integer)", Native<A>(&A::Delete));
  AType->AddTypeMethod("procedure Exchange(Index1, Index2: Integer)", Native<A>(&A::Exchange));
  // The two extracting functions return the element taken out, while Delete and Remove return
  // nothing, so a script that still wants the value has to extract it.
  AType->AddTypeMethod("function Extract(Index : Integer): TJSONData", Native<A>(&A::Extract));
  AType->AddTypeMethod("function ExtractItem(Item: TJSONData): TJSONData", Native<A>(&A::ExtractItem));
  AType->AddTypeMethod("procedure Insert(Index: Integer)", Native<A>(&A::Insert));
  AType->AddTypeMethod("procedure InsertItem(Index: Integer; Item : TJSONData)", Native<A>(&A::InsertItem));
  AType->AddTypeMethod("procedure InsertInteger(Index: Integer; I: Integer)", Native<A>(&A::InsertInteger));
  AType->AddTypeMethod("procedure InsertInt64(Index: Integer; I: Int64)", Native<A>(&A::InsertInt64));
  AType->AddTypeMethod("procedure InsertString(Index: Integer; const S: String)", Native<A>(&A::InsertString));
  AType->AddTypeMethod("procedure InsertFloat(Index: Integer; F: TJSONFloat)", Native<A>(&A::InsertFloat));
  AType->AddTypeMethod("procedure InsertBoolean(Index: Integer; B : Boolean)", Native<A>(&A::InsertBoolean));
  AType->AddTypeMethod("procedure InsertArray(Index: Integer; AnArray: TJSONArray)", Native<A>(&A::InsertArray));
  AType->AddTypeMethod("procedure InsertObject(Index: Integer; AnObject: TJSONObject)", Native<A>(&A::InsertObject));
  AType->AddTypeMethod("procedure Move(CurIndex, NewIndex: Integer)", Native<A>(&A::Move));
  AType->AddTypeMethod("Procedure Remove(Item : TJSONData)", Native<A>(&A::Remove));

  // Types and Nulls have no setter: for arrays they only report on an element. The typed
  // properties after them offer the same positions as different types, each with its own getter
  // and setter.
  AType->AddIndexedProperty("Types", "TJSONType", "Integer", Native<A>(&A::Types), nullptr);
  AType->AddIndexedProperty("Nulls", "Boolean", "Integer", Native<A>(&A::Nulls), nullptr);
  AType->AddIndexedProperty("Integers", "Integer", "Integer", Native<A>(&A::Integers), Native<A>(&A::SetIntegers));
  AType->AddIndexedProperty("Int64s", "Int64", "Integer", Native<A>(&A::Int64s), Native<A>(&A::SetInt64s));
  AType->AddIndexedProperty("Strings", "TJSONStringType", "Integer", Native<A>(&A::Strings),
                            Native<A>(&A::SetStrings));
  AType->AddIndexedProperty("Floats", "TJSONFloat", "Integer", Native<A>(&A::Floats), Native<A>(&A::SetFloats));
  AType->AddIndexedProperty("Booleans", "Boolean", "Integer", Native<A>(&A::Booleans), Native<A>(&A::SetBooleans));
  AType->AddIndexedProperty("Arrays", "TJSONArray", "Integer", Native<A>(&A::Arrays), Native<A>(&A::SetArrays));
  AType->AddIndexedProperty("Objects", "TJSONObject", "Integer", Native<A>(&A::Objects), Native<A>(&A::SetObjects));
}

// Unlike an array, an object is addressed mainly by member name. Where a method exists in both
// forms, the one taking a position has its own name, as with Delete and DeleteIndex or Extract and
// ExtractIndex.
void importObjectMembers(TVpType* AType) {
  using O = TJSONObject;
  AType->AddTypeMethod("constructor Create", Native(&NativeNew<O>));
  AType->AddTypeMethod("constructor CreateOf(const Elements : Array of Const)",
                       [](TObject*, Variant& p) { return ObjectResult(O::CreateOf(constElements(p.at(0)))); });
  AType->AddTypeMethod("function IndexOf(Item: TJSONData): Integer", Native<O>(&O::IndexOf));
  // The default False makes the search case-sensitive unless the script asks otherwise, so 'ID'
  // does not match a member named 'id'.
  AType->AddTypeMethod("function IndexOfName(const AName: TJSONStringType; CaseInsensitive: Boolean = False): Integer",
                       Native<O>(&O::IndexOfName));
  AType->AddTypeMethod("function Find(Const AName: String): TJSONData", Native<O>(&O::Find));
  AType->AddTypeMethod("function FindOfType(Const AName: String; AType: TJSONType): TJSONData",
                       Native<O>(&O::FindOfType));
  // The result is a Variant, so its type follows the member found; the typed getters below have a
  // fixed result type and take a default as well.
  AType->AddTypeMethod("function Get(Const AName: String): Variant", Native<O>(&O::Get));
  AType->AddTypeMethod("function GetFloat(Const AName: String; ADefault: TJSONFloat): TJSONFloat",
                       Native<O>(&O::GetFloat));
  AType->AddTypeMethod("function GetInteger(Const AName: String; ADefault: Integer): Integer",
                       Native<O>(&O::GetInteger));
  AType->AddTypeMethod("function GetInt64(Const AName: String; ADefault: Int64): Int64", Native<O>(&O::GetInt64));
  AType->AddTypeMethod("function GetBoolean(Const AName: String; ADefault: Boolean): Boolean",
                       Native<O>(&O::GetBoolean));
  AType->AddTypeMethod("function GetString(Const AName: String; ADefault: TJSONStringType): TJSONStringTYpe",
                       Native<O>(&O::GetString));
  // TakingNil lists the parameters for which a script may pass nil, so GetArray('items', nil) is
  // accepted. It names the parameter as the declaration text does, so renaming ADefault in one
  // place means renaming it in the other; the same goes for GetObject.
  AType->AddTypeMethod("function GetArray(Const AName: String; ADefault: TJSONArray): TJSONArray",
                       TakingNil({"ADefault"}, Native<O>(&O::GetArray)));
  AType->AddTypeMethod("function GetObject(Const AName: String; ADefault: TJSONObject): TJSONObject",
                       TakingNil({"ADefault"}, Native<O>(&O::GetObject)));
  AType->AddTypeMethod("function Add(const AName: TJSONStringType): Integer", Native<O>(&O::Add));
  AType->AddTypeMethod("function AddData(const AName: TJSONStringType; AValue: TJSONData): Integer",
                       Native<O>(&O::AddData));
  AType->AddTypeMethod("function AddBoolean(const AName: TJSONStringType; AValue: Boolean): Integer",
                       Native<O>(&O::AddBoolean));
  AType->AddTypeMethod("function AddFloat(const AName: TJSONStringType; AValue: TJSONFloat): Integer",
                       Native<O>(&O::AddFloat));
  AType->AddTypeMethod("function AddString(const AName, AValue: TJSONStringType): Integer", Native<O>(&O::AddString));
  AType->AddTypeMethod("function AddInteger(const AName: TJSONStringType; Avalue: Integer): Integer",
                       Native<O>(&O::AddInteger));
  AType->AddTypeMethod("function AddInt64(const AName: TJSONStringType; Avalue: Int64): Integer",
                       Native<O>(&O::AddInt64));
  AType->AddTypeMethod("function AddArray(const AName: TJSONStringType; AValue : TJSONArray): Integer",
                       Native<O>(&O::AddArray));
  AType->AddTypeMethod("procedure Delete(Const AName: string)", Native<O>(&O::Delete));
  AType->AddTypeMethod("procedure DeleteIndex(Index: Integer)", Native<O>(&O::DeleteIndex));
  AType->AddTypeMethod("procedure Remove(Item: TJSONData)", Native<O>(&O::Remove));
  AType->AddTypeMethod("function Extract(Const AName : string): TJSONData", Native<O>(&O::Extract));
  AType->AddTypeMethod("function ExtractIndex(Index: Integer): TJSONData", Native<O>(&O::ExtractIndex));

  // Names is indexed by position and the properties after it by member name. A script walks an
  // object by taking Names[i] for i from 0 to Count - 1 and using the result as the index of
  // Elements.
  AType->AddIndexedProperty("Names", "TJSONStringType", "Integer", Native<O>(&O::Names), nullptr);
  AType->AddIndexedProperty("Elements", "TJSONData", "string", Native<O>(&O::Elements), Native<O>(&O::SetElements));
  AType->AddIndexedProperty("Types", "TJSONType", "string", Native<O>(&O::Types), nullptr);
  // For an object Nulls can be assigned, unlike the array property of the same name, which passes
  // no setter.
  AType->AddIndexedProperty("Nulls", "Boolean", "string", Native<O>(&O::Nulls), Native<O>(&O::SetNulls));
  AType->AddIndexedProperty("Floats", "TJSONFloat", "string", Native<O>(&O::Floats), Native<O>(&O::SetFloats));
  AType->AddIndexedProperty("Integers", "Integer", "string", Native<O>(&O::Integers), Native<O>(&O::SetIntegers));
  AType->AddIndexedProperty("Int64s", "Int64", "string", Native<O>(&O::Int64s), Native<O>(&O::SetInt64s));
  AType->AddIndexedProperty("Strings", "string", "string", Native<O>(&O::Strings), Native<O>(&O::SetStrings));
  AType->AddIndexedProperty("Booleans", "Boolean", "string", Native<O>(&O::Booleans), Native<O>(&O::SetBooleans));
  AType->AddIndexedProperty("Arrays", "TJSONArray", "string", Native<O>(&O::Arrays), Native<O>(&O::SetArrays));
  AType->AddIndexedProperty("Objects", "TJSONObject", "string", Native<O>(&O::Objects), Native<O>(&O::SetObjects));
}

// The enumerator and the record are imported by the importer itself, which
// keeps the records' key texts.
const TClassEntry kClasses[] = {
    {classOf<TJSONParser>, "", importParserMembers},
    {classOf<TJSONData>, "", importDataMembers},
    {classOf<TJSONNumber>, "", importNumberMembers},
    {classOf<TJSONFloatNumber>, "", importFloatNumberMembers},
    {classOf<TJSONFloatNum>, "", importFloatNumMembers},
    {classOf<TJSONIntegerNumber>, "", importIntegerNumberMembers},
    {classOf<TJSONInt64Number>, "", importInt64NumberMembers},
    {classOf<TJSONString>, "", importStringMembers},
    {classOf<TJSONBoolean>, "", importBooleanMembers},
    {classOf<TJSONNull>, "", importNullMembers},
    {classOf<TJSONArray>, "", importArrayMembers},
    {classOf<TJSONObject>, "", importObjectMembers},
    {classOf<TBaseJSONEnumerator>, "", nullptr},
};
// Only types with a descriptor in this file belong here; the plain aliases go into the next table
// and the TJSONEnum record is added in AddClasses.
const TTypeEntry kTypes[] = {
    {&TI_TJSONtype}, {&TI_TJSONInstanceType}, {&TI_TFormatOption}, {&TI_TFormatOptions}, {&TI_TJSONNumberType},
};
// These names are aliases of basic script types. The signatures above use TJSONFloat and
// TJSONStringType, so removing either would leave those declarations naming an unknown type.
const TSimpleTypeEntry kSimpleTypes[] = {{"TJSONFloat", btFloat},
                                         {"TJSONStringType", btString},
                                         {"TJSONCharType", btChar}};
// NativeRoutine takes the function as a template argument and so binds it at compile time. The two
// routines with an open array use the adapters above instead, since their argument must be
// converted first.
const TRoutineEntry kRoutines[] = {
    {"function JSONTypeName(JSONType: TJSONType): String", NativeRoutine<&JSONTypeName>},
    {"function CreateJSONNull: TJSONNull", NativeRoutine<&CreateJSONNull>},
    {"function CreateJSONBoolean(Data: Boolean): TJSONBoolean", NativeRoutine<&CreateJSONBoolean>},
    {"function CreateJSONInteger(Data: Integer): TJSONIntegerNumber", NativeRoutine<&CreateJSONInteger>},
    {"Function CreateJSONInt64(Data: Int64): TJSONInt64Number", NativeRoutine<&CreateJSONInt64>},
    {"function CreateJSONFloat(Data: TJSONFloat): TJSONFloatNumber", NativeRoutine<&CreateJSONFloat>},
    {"function CreateJSONstring(Data: TJSONStringType): TJSONString;", NativeRoutine<&CreateJSONstring>},
    {"function CreateJSONArray(Data: Array of const): TJSONArray", callCreateJSONArray},
    {"function CreateJSONObject(Data: Array of const): TJSONObject", callCreateJSONObject},
    {"function GetJSON(Const JSON: TJSONStringType; Const UseUTF8 : Boolean = True): TJSONData",
     NativeRoutine<&GetJSON>},
    {"function GetJSONFromStream(Const JSON: TStream; Const UseUTF8 : Boolean = True): TJSONData",
     NativeRoutine<&GetJSONFromStream>},
};
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .SimpleTypes = kSimpleTypes, .Routines = kRoutines};

// Every float the library makes is a TJSONFloatNum from program start on.
[[maybe_unused]] const bool floatNumInstalled = [] {
  // The constant exists for this call, which runs during static initialisation; the lambda returns
  // true merely to have something to store.
  UseJSONFloatNum();
  return true;
}();

}  // namespace

// The lambda returns a new importer as a TObject*; its constructor has already entered the empty
// key by the time the caller gets it.
VELKO_CLASS_DEFINE(TJSONImport, TTableImporter, [] { return static_cast<TObject*>(new TJSONImport); })

// Number 0, the bytes of a fresh record, is the empty key.
TJSONImport::TJSONImport() : TTableImporter(kTables) { keyNumber(""); }

// TJSONEnum is a record without a native class, so it has no row in kClasses and is added here by
// hand. It goes in before the classes because the enumerator's Current property is declared with
// that type. Setting Importer to this object sends the record's properties to the instance that
// holds the key table.
void TJSONImport::AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) {
  AddRecordType("TJSONEnum", kEnumSize)->Importer = this;
  TTableImporter::AddClasses(AddClass, AddRecordType);
}

// The record is recognised by name, since it has no native class to compare; the literal has to be
// lower case because it is compared with LowerName. The enumerator is recognised by its class, and
// every other type goes to the base, which uses the table rows.
void TJSONImport::ImportTypeProps(TVpType* AType) {
  if (AType->LowerName == "tjsonenum") importEnumMembers(AType);
  else if (AType->NativeClass == TBaseJSONEnumerator::StaticClass()) importEnumeratorMembers(AType);
  else TTableImporter::ImportTypeProps(AType);
}

void TJSONImport::importEnumeratorMembers(TVpType* AType) {
  AType->AddTypeMethod("function MoveNext: Boolean", Native<TBaseJSONEnumerator>(&TBaseJSONEnumerator::MoveNext));
  // The getter captures this importer to reach its key table, so the importer has to outlive the
  // type. The null setter makes Current read-only.
  AType->AddProperty(
      "Current", "TJSONEnum",
      [this](TObject* i) {
        const TJSONEnum current = As<TBaseJSONEnumerator>(i)->Current();
        // Zeroing first gives each byte a defined value, and key number 0 stands for the empty
        // key.
        std::uint8_t record[kEnumSize] = {};
        // Only the number goes into the record. If "id" and "name" are the first keys met they get
        // 1 and 2, and a record kept from the first step still holds 1 after the enumerator has
        // moved on.
        const std::int32_t key = keyNumber(current.Key);
        std::memcpy(record + kKeyOffset, &key, sizeof key);
        std::memcpy(record + kKeyNumOffset, &current.KeyNum, sizeof current.KeyNum);
        // The reference is copied, not the value itself, so the record refers to the same JSON
        // value as the tree; the Value property resolves it.
        std::memcpy(record + kValueOffset, &current.ValueRef, sizeof current.ValueRef);
        // The record is handed over as raw bytes with their count, 16, the size registered for
        // TJSONEnum in AddClasses.
        return Variant::ofRecord(record, sizeof record);
      },
      nullptr);
}

void TJSONImport::importEnumMembers(TVpType* AType) {
  // Reading turns the stored number into text and writing does the reverse, entering a new text in
  // the table if needed. Assigning Key changes only the number in this record: the table entry of
  // the old key stays, and other records with that key are unaffected.
  AType->AddProperty(
      "Key", "TJSONStringType",
      [this](TObject* o) { return Variant(keyText(RecordIntegerGet(o, kKeyOffset).toInt32())); },
      [this](TObject* o, const Variant& v) { RecordIntegerSet(o, kKeyOffset, Variant(keyNumber(v.toString()))); });
  // The position is stored as it is, so neither accessor needs the importer and nothing is
  // captured.
  AType->AddProperty(
      "KeyNum", "Integer", [](TObject* o) { return RecordIntegerGet(o, kKeyNumOffset); },
      [](TObject* o, const Variant& v) { RecordIntegerSet(o, kKeyNumOffset, v); });
  AType->AddProperty(
      "Value", "TJSONData",
      [](TObject* o) {
        // A temporary TJSONEnum with only its reference filled in is enough here, since it serves
        // just to let Value() resolve that reference. Key and KeyNum are left out because nothing
        // reads them.
        TJSONEnum e;
        e.ValueRef = RecordInt64Get(o, kValueOffset).toInt64();
        return ObjectResult(e.Value());
      },
      [](TObject* o, const Variant& v) { RecordInt64Set(o, kValueOffset, ObjectResult(ObjectArg<TJSONData>(v))); });
}

int TJSONImport::keyNumber(const std::string& Key) {
  // The next free number is the current size of keys_. With "", "id" and "name" at 0 to 2, a new
  // "age" gets 3, while a second "id" leaves the map as it is and yields 1.
  auto [at, added] = keyNumbers_.try_emplace(Key, static_cast<int>(keys_.size()));
  // Pushing only on a real insertion keeps both containers in step, so that keys_[n] is the text
  // whose number is n. Nothing here removes an entry, because records in scripts may still hold
  // its number; the table therefore grows with each distinct key.
  if (added) keys_.push_back(Key);
  return at->second;
}

// A number outside the table, negative or too large, gives the empty text instead of reading past
// the vector.
const std::string& TJSONImport::keyText(int Number) const {
  // Static, because the function returns a reference that has to stay valid after the call. A
  // reference into keys_ holds only until keyNumber adds another key, which may move the strings,
  // so callers should use it at once.
  static const std::string none;
  return Number >= 0 && static_cast<std::size_t>(Number) < keys_.size() ? keys_[static_cast<std::size_t>(Number)]
                                                                        : none;
}
