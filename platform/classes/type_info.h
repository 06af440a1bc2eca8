// Run-time type information: type records with stable identity, the published
// properties and methods of classes, and generic property access over Variant.
// Scripts, the object-text reader and writer and the object inspector all go
// through this one interface, so the names here are the platform's names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/callable.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

class TComponent;
class TCollection;
class TCollectionItem;
struct TMethodCode;
struct TMethod;

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkSet,
  tkMethod,
  tkSString,
  tkLString,
  tkAString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkClass,
  tkObject,
  tkWChar,
  tkBool,
  tkInt64,
  tkQWord,
  tkDynArray,
  tkInterfaceRaw,
  tkProcVar,
  tkUString,
  tkUChar
};
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong, otSQWord, otUQWord };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum TMethodKind { mkProcedure, mkFunction };

// Parameter flags of a method type (bit values).
using TParamFlags = unsigned;
constexpr TParamFlags pfVar = 1, pfConst = 2, pfArray = 4, pfAddress = 8, pfReference = 16, pfOut = 32;

struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;

struct TParamInfo {
  TParamFlags Flags;
  const char* Name;
  const char* TypeName;
  PTypeInfo ParamType;  // nullptr when the type has no record of its own here
};

// One type record. Records are constant-initialised globals (or owned by the
// class registry for classes), so their addresses are stable for the life of the
// process and usable as keys. Two records may carry the same Name.
struct TTypeInfo {
  TTypeKind Kind;
  const char* Name;
  // Ordinal kinds (integer, char, enumeration, Boolean, Int64, QWord).
  TOrdType OrdType = otSLong;
  std::int64_t MinValue = 0;
  std::int64_t MaxValue = 0;
  // Enumeration: the value names of the base type in ordinal order (a sub-range
  // names its base type in BaseType and keeps the names there).
  const char* const* EnumNames = nullptr;
  PTypeInfo BaseType = nullptr;
  // Set: the element type.
  PTypeInfo CompType = nullptr;
  // Float.
  TFloatType FloatType = ftDouble;
  // Method: kind, parameters in order (without the hidden Self), result type.
  TMethodKind MethodKind = mkProcedure;
  const TParamInfo* Params = nullptr;
  int ParamCount = 0;
  const char* ResultTypeName = nullptr;
  // Class: the class record.
  TClass Class = nullptr;
  // Dynamic array: the element type.
  PTypeInfo ElType = nullptr;

  bool IsOrdinal() const noexcept;
};

// Enumerations.
std::string GetEnumName(PTypeInfo enumType, std::int64_t value);  // "" when out of range
int GetEnumValue(PTypeInfo enumType, std::string_view name);      // -1 when unknown; case-insensitive

// Sets travel as 32-bit ordinals (element n is bit n).
std::string SetToString(PTypeInfo setType, std::uint32_t value, bool brackets = false);
std::uint32_t StringToSet(PTypeInfo setType, std::string_view text);  // raises EPropertyError

// Whether a handler made for one method type may be stored in an event of another:
// same kind, same parameter count, flags and type names, same result. Class-typed
// parameters always travel as TObject*, so any two classes agree.
bool MethodTypesMatch(PTypeInfo a, PTypeInfo b) noexcept;

// Raised by property access: unknown properties and enumeration values, wrong kinds.
VELKO_EXCEPTION(EPropertyError, Exception)
VELKO_EXCEPTION(EPropertyConvertError, Exception)

// The shared type records of the basic types (Integer's record is named LongInt,
// Cardinal's LongWord, as the platform names them).
extern VELKO_SHARED const TTypeInfo TI_ShortInt, TI_Byte, TI_SmallInt, TI_Word, TI_LongInt, TI_LongWord, TI_Int64,
    TI_QWord, TI_PtrInt, TI_Char, TI_WideChar, TI_Boolean, TI_Single, TI_Double, TI_Extended, TI_Currency,
    TI_TDateTime, TI_AnsiString, TI_UnicodeString, TI_WideString, TI_Variant, TI_TComponentName, TI_TCaption,
    TI_TTranslateString, TI_TFileName;

// ---------------------------------------------------------------------------
// Published properties and methods.

// Value of TPropInfo::Default and Index when the property has none.
constexpr std::int64_t NoDefault = std::int64_t(INT32_MIN);
constexpr std::int32_t NoIndex = INT32_MIN;

struct TPropInfo {
  std::string Name;
  PTypeInfo PropType = nullptr;
  // The accessors: ordinals (integers, enumerations, chars, Boolean as 0/1) and
  // sets (their ordinal) as integers, floats as Double, strings, objects as
  // references. Empty Set: read-only.
  TCallable<Variant(TObject*)> Get;
  TCallable<void(TObject*, const Variant&)> Set;
  // Method-typed properties use these instead.
  TCallable<TMethod(TObject*)> GetMethod;
  TCallable<void(TObject*, const TMethod&)> SetMethod;
  std::int32_t Index = NoIndex;
  std::int64_t Default = NoDefault;
  // Empty: stored; else asked per instance (`stored IsXStored`, `stored False`).
  TCallable<bool(TObject*)> StoredProc;

  bool IsWritable() const { return PropType && PropType->Kind == tkMethod ? bool(SetMethod) : bool(Set); }
  bool IsStored(TObject* instance) const { return !StoredProc || StoredProc(instance); }
};
using PPropInfo = const TPropInfo*;

struct TPublishedMethod {
  std::string Name;
  const TMethodCode* Code;
};

struct VELKO_SHARED TPublishedInfo {
  TClass Class = nullptr;
  // The class's own type record (kind tkClass).
  TTypeInfo ClassInfo{tkClass, nullptr};
  std::vector<std::unique_ptr<TPropInfo>> Properties;  // own ones, declaration order
  std::vector<TPublishedMethod> Methods;
  // The virtual constructors: Create(AOwner) of a component class and
  // Create(ACollection) of a collection-item class; nullptr for the others.
  TComponent* (*CreateComponent)(TComponent* AOwner) = nullptr;
  TCollectionItem* (*CreateItem)(TCollection* ACollection) = nullptr;

  // Builders used by the classes that publish properties.
  TPropInfo& Add(std::string name, PTypeInfo type);
  void AddMethod(std::string name, const TMethodCode* code);
};

// The published information of a class (made empty on first use).
VELKO_SHARED TPublishedInfo& PublishedOf(TClass cls);
// The type record of a class.
VELKO_SHARED PTypeInfo ClassTypeInfo(TClass cls);

// Every published property of a class and its ancestors, ancestors' first; a
// descendant's property of the same name replaces the ancestor's in place.
std::vector<PPropInfo> GetPropList(TClass cls);
// Case-insensitive; nullptr when the class has no such property.
PPropInfo GetPropInfo(TClass cls, std::string_view name);
PPropInfo GetPropInfo(const TObject* instance, std::string_view name);
// The published method of that name (case-insensitive) in the class or an ancestor.
const TMethodCode* MethodAddress(TClass cls, std::string_view name);
// The published name of a handler code in the class or an ancestor ("" when none).
std::string MethodName(TClass cls, const TMethodCode* code);

// Typed access. The setters raise EPropertyError for a read-only property and
// EPropertyConvertError for a value of the wrong kind.
std::int64_t GetOrdProp(TObject* instance, PPropInfo prop);
void SetOrdProp(TObject* instance, PPropInfo prop, std::int64_t value);
std::int64_t GetInt64Prop(TObject* instance, PPropInfo prop);
void SetInt64Prop(TObject* instance, PPropInfo prop, std::int64_t value);
double GetFloatProp(TObject* instance, PPropInfo prop);
void SetFloatProp(TObject* instance, PPropInfo prop, double value);
std::string GetStrProp(TObject* instance, PPropInfo prop);
void SetStrProp(TObject* instance, PPropInfo prop, const std::string& value);
TObject* GetObjectProp(TObject* instance, PPropInfo prop);
void SetObjectProp(TObject* instance, PPropInfo prop, TObject* value);
std::string GetEnumProp(TObject* instance, PPropInfo prop);
void SetEnumProp(TObject* instance, PPropInfo prop, std::string_view name);
std::string GetSetProp(TObject* instance, PPropInfo prop, bool brackets = false);
void SetSetProp(TObject* instance, PPropInfo prop, std::string_view text);
TMethod GetMethodProp(TObject* instance, PPropInfo prop);
// Refuses (EInvalidCast) a handler whose signature does not match the event type.
void SetMethodProp(TObject* instance, PPropInfo prop, const TMethod& value);
// Variant level: every ordinal (Boolean, enumerations, sets, chars) and object
// reference reads as Int64, as the platform gives them. Writing, an enumeration or
// set also takes its text, a char property the first character of a text.
Variant GetPropValue(TObject* instance, PPropInfo prop);
void SetPropValue(TObject* instance, PPropInfo prop, const Variant& value);
// By name; raise EPropertyError "Unknown property: \"%s\"" when missing.
PPropInfo FindPropInfo(TObject* instance, std::string_view name);
Variant GetPropValue(TObject* instance, std::string_view name);
void SetPropValue(TObject* instance, std::string_view name, const Variant& value);
