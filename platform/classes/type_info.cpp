/*
 * Describes types at run time: constant records for the basic types, conversion of enumeration and
 * set values to and from text, and the published properties and methods of classes. A class's part
 * is made once, held by a shared registry and filled by the class's publishing function under the
 * registry's lock. The lookups at the end walk the chain of parent classes, so a derived class's
 * entry hides an inherited one of the same name.
 */
#include "platform/classes/type_info.h"

#include <algorithm>
#include <mutex>

#include "platform/classes/events.h"
#include "platform/classes/name_compare.h"

VELKO_CLASS_DEFINE(EPropertyError, Exception, nullptr)
VELKO_CLASS_DEFINE(EPropertyConvertError, Exception, nullptr)

namespace {
constexpr TTypeInfo ordinal(const char* name, TOrdType ot, std::int64_t min, std::int64_t max,
                            TTypeKind kind = tkInteger) {
  TTypeInfo t{kind, name};
  t.OrdType = ot;
  t.MinValue = min;
  t.MaxValue = max;
  return t;
}
constexpr TTypeInfo floating(const char* name, TFloatType ft) {
  TTypeInfo t{tkFloat, name};
  t.FloatType = ft;
  return t;
}
constexpr const char* booleanNames[] = {"False", "True"};
constexpr TTypeInfo boolean() {
  // An ordinal with names, so GetEnumName and GetEnumValue work on it: 1 gives "True".
  TTypeInfo t = ordinal("Boolean", otUByte, 0, 1, tkBool);
  t.EnumNames = booleanNames;
  return t;
}

// The published information of every class that has asked for one; never freed,
// because class records live as long as the program.
struct PublishedRegistry {
  // Recursive: a class's publishing function reads other classes' parts.
  std::recursive_mutex lock;
  // Held by pointer, so the addresses kept in the class slots stay valid when the vector grows.
  std::vector<std::unique_ptr<TPublishedInfo>> infos;
  // Used as a stack, since one publishing function can lead to another.
  std::vector<TClass> filling;  // classes whose publishing function runs now
};
PublishedRegistry& publishedRegistry() {
  static auto* r = new PublishedRegistry;
  return *r;
}
}  // namespace

constinit const TTypeInfo TI_ShortInt = ordinal("ShortInt", otSByte, -128, 127);
constinit const TTypeInfo TI_Byte = ordinal("Byte", otUByte, 0, 255);
constinit const TTypeInfo TI_SmallInt = ordinal("SmallInt", otSWord, -32768, 32767);
constinit const TTypeInfo TI_Word = ordinal("Word", otUWord, 0, 65535);
constinit const TTypeInfo TI_LongInt = ordinal("LongInt", otSLong, INT32_MIN, INT32_MAX);
constinit const TTypeInfo TI_LongWord = ordinal("LongWord", otULong, 0, UINT32_MAX);
constinit const TTypeInfo TI_Int64 = ordinal("Int64", otSQWord, INT64_MIN, INT64_MAX, tkInt64);
// The limit is passed as a signed number, so -1 stands for the bits of the largest unsigned 64-bit
// value. Comparing it as signed with a value would be wrong for this type.
constinit const TTypeInfo TI_QWord = ordinal("QWord", otUQWord, 0, -1, tkQWord);
constinit const TTypeInfo TI_PtrInt = ordinal("PtrInt", otSQWord, INT64_MIN, INT64_MAX, tkInt64);
constinit const TTypeInfo TI_Char = ordinal("Char", otUByte, 0, 255, tkChar);
constinit const TTypeInfo TI_WideChar = ordinal("WideChar", otUWord, 0, 65535, tkWChar);
constinit const TTypeInfo TI_Boolean = boolean();
constinit const TTypeInfo TI_Single = floating("Single", ftSingle);
constinit const TTypeInfo TI_Double = floating("Double", ftDouble);
constinit const TTypeInfo TI_Extended = floating("Extended", ftExtended);
constinit const TTypeInfo TI_Currency = floating("Currency", ftCurr);
constinit const TTypeInfo TI_TDateTime = floating("TDateTime", ftDouble);
constinit const TTypeInfo TI_AnsiString{tkAString, "AnsiString"};
constinit const TTypeInfo TI_UnicodeString{tkUString, "UnicodeString"};
constinit const TTypeInfo TI_WideString{tkUString, "WideString"};
constinit const TTypeInfo TI_Variant{tkVariant, "Variant"};
constinit const TTypeInfo TI_TComponentName{tkAString, "TComponentName"};
constinit const TTypeInfo TI_TCaption{tkAString, "TCaption"};
constinit const TTypeInfo TI_TTranslateString{tkAString, "TTranslateString"};
constinit const TTypeInfo TI_TFileName{tkAString, "TFileName"};

bool TTypeInfo::IsOrdinal() const noexcept {
  switch (Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkBool:
    case tkWChar:
    case tkInt64:
    case tkQWord: return true;
    default: return false;
  }
}

std::string GetEnumName(PTypeInfo enumType, std::int64_t value) {
  // The table is indexed by the value itself, not by its distance from MinValue, so a type
  // starting at 2 still needs entries for 0 and 1. Anything outside the range gives an empty
  // string.
  if (!enumType->EnumNames || value < enumType->MinValue || value > enumType->MaxValue) return "";
  return enumType->EnumNames[value];
}

// Searches in order of value and answers the first match, or -1 when the type has no names or none
// fits.
int GetEnumValue(PTypeInfo enumType, std::string_view name) {
  if (!enumType->EnumNames) return -1;
  for (std::int64_t v = enumType->MinValue; v <= enumType->MaxValue; ++v)
    if (SameName(enumType->EnumNames[v], name)) return int(v);
  return -1;
}

// Bit i stands for the element with value i, so 5, which is bits 0 and 2, gives the names of
// elements 0 and 2, or "0,2" when the element type has no names. An empty set gives "" or "[]".
std::string SetToString(PTypeInfo setType, std::uint32_t value, bool brackets) {
  PTypeInfo element = setType->CompType;
  std::string out;
  for (unsigned i = 0; i < 32; ++i) {
    if (!(value & (1u << i))) continue;
    if (!out.empty()) out += ',';
    out += element && element->EnumNames ? GetEnumName(element, i) : std::to_string(i);
  }
  return brackets ? "[" + out + "]" : out;
}

// The reverse of SetToString. Brackets are optional, commas and blanks both separate, and text
// after a closing bracket is ignored; "[0, 2]" gives 5 for a set of plain numbers, and empty text
// gives 0.
std::uint32_t StringToSet(PTypeInfo setType, std::string_view text) {
  PTypeInfo element = setType->CompType;
  std::uint32_t result = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '[') ++i;
  while (i < text.size() && text[i] != ']') {
    if (text[i] == ',' || text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    // Separators were skipped above, so the name has at least one character and the loop moves on.
    std::size_t start = i;
    while (i < text.size() && text[i] != ',' && text[i] != ' ' && text[i] != '\t' && text[i] != ']') ++i;
    std::string_view name = text.substr(start, i - start);
    int v = element && element->EnumNames ? GetEnumValue(element, name) : -1;
    // -1 can mean an unknown name or an element type without names; only the second is read as a
    // number.
    if (v < 0 && !(element && element->EnumNames)) {
      // Sets of plain numbers are written with their numbers.
      v = 0;
      for (char c : name) v = (c >= '0' && c <= '9' && v < 1000) ? v * 10 + (c - '0') : -1000000;
    }
    if (v < 0) throw EPropertyError("Unknown enumeration value: \"" + std::string(name) + "\"");
    // Shifting a 32-bit value by 32 or more is undefined, so a larger number is accepted but sets
    // nothing.
    if (v < 32) result |= 1u << v;
  }
  return result;
}

bool MethodTypesMatch(PTypeInfo a, PTypeInfo b) noexcept {
  // Also answers true when both are null.
  if (a == b) return true;
  if (!a || !b || a->Kind != tkMethod || b->Kind != tkMethod) return false;
  if (a->MethodKind != b->MethodKind || a->ParamCount != b->ParamCount) return false;
  // A missing type name counts as empty, so two procedures without a result type match.
  auto sameType = [](const char* x, const char* y) { return SameName(x ? x : "", y ? y : ""); };
  for (int i = 0; i < a->ParamCount; ++i) {
    const TParamInfo& p = a->Params[i];
    const TParamInfo& q = b->Params[i];
    if (p.Flags != q.Flags) return false;
    // Two class parameters match whatever their classes, so a handler taking a TComponent fits an
    // event that passes a TTimer. Their flags must still agree, and other types are compared by
    // name.
    bool bothClasses = p.ParamType && q.ParamType && p.ParamType->Kind == tkClass && q.ParamType->Kind == tkClass;
    if (!bothClasses && !sameType(p.TypeName, q.TypeName)) return false;
  }
  return sameType(a->ResultTypeName, b->ResultTypeName);
}

// Properties are held by pointer, so the returned reference stays valid while more are added and
// the caller can go on filling it in. Duplicate names are not checked.
TPropInfo& TPublishedInfo::Add(std::string name, PTypeInfo type) {
  auto p = std::make_unique<TPropInfo>();
  p->Name = std::move(name);
  p->PropType = type;
  Properties.push_back(std::move(p));
  return *Properties.back();
}

void TPublishedInfo::AddMethod(std::string name, const TMethodCode* code) {
  Methods.push_back({std::move(name), code});
}

namespace {
// The published part of a class, made (empty) when it is not yet; the caller
// holds the registry's lock.
TPublishedInfo& madeOf(PublishedRegistry& r, TClass cls) {
  // Class records are mutable statics handed out as const; the published part
  // is made and filled in here once.
  TPublishedSlot& slot = const_cast<TClassRec*>(cls)->published;
  if (!slot.made()) {
    auto info = std::make_unique<TPublishedInfo>();
    info->Class = cls;
    info->ClassInfo.Name = cls->name;
    info->ClassInfo.Class = cls;
    // The slot only refers to the part; the registry owns it.
    slot.setMade(info.get());
    r.infos.push_back(std::move(info));
  }
  return *slot.made();
}
}  // namespace

TPublishedInfo& PublishedOf(TClass cls) {
  PublishedRegistry& r = publishedRegistry();
  // Held while the publishing function runs, so another thread asking through here waits until the
  // part is complete.
  std::lock_guard g(r.lock);
  TPublishedInfo& info = madeOf(r, cls);
  TPublishedSlot& slot = const_cast<TClassRec*>(cls)->published;
  // A publishing function that asks for its own class (directly or through
  // another class's) gets the part made so far.
  if (auto fill = slot.fill(); fill && std::find(r.filling.begin(), r.filling.end(), cls) == r.filling.end()) {
    r.filling.push_back(cls);
    // Done in a destructor so that it also happens when the publishing function throws. Nested
    // fills end in reverse order, so the last entry is the one for this class.
    struct TDone {
      PublishedRegistry& r;
      TPublishedSlot& slot;
      ~TDone() {
        r.filling.pop_back();
        slot.filled();
      }
    } done{r, slot};
    fill(info);
  }
  return info;
}

// The class's type record needs only the part's identity, not its properties.
PTypeInfo ClassTypeInfo(TClass cls) {
  PublishedRegistry& r = publishedRegistry();
  std::lock_guard g(r.lock);
  return &madeOf(r, cls).ClassInfo;
}

// Goes from the root class down. A redeclared property takes over the inherited one's place: a
// parent with A and B and a child with A and C give the child's A, then B, then C.
std::vector<PPropInfo> GetPropList(TClass cls) {
  std::vector<TClass> chain;
  for (TClass c = cls; c; c = c->parent) chain.push_back(c);
  std::vector<PPropInfo> list;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!(*it)->published) continue;
    for (const auto& p : (*it)->published->Properties) {
      bool replaced = false;
      for (PPropInfo& q : list)
        if (SameName(q->Name, p->Name)) {
          q = p.get();
          replaced = true;
          break;
        }
      if (!replaced) list.push_back(p.get());
    }
  }
  return list;
}

// Goes from the class up to the root, so the first match is the most derived declaration; null
// when there is none.
PPropInfo GetPropInfo(TClass cls, std::string_view name) {
  for (TClass c = cls; c; c = c->parent) {
    if (!c->published) continue;
    for (const auto& p : c->published->Properties)
      if (SameName(p->Name, name)) return p.get();
  }
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* instance, std::string_view name) {
  // Starts at the object's actual class, so the instance must not be null.
  return GetPropInfo(instance->ClassType(), name);
}

// Searches upwards like GetPropInfo, so a method published again in a derived class hides the
// inherited one.
const TMethodCode* MethodAddress(TClass cls, std::string_view name) {
  for (TClass c = cls; c; c = c->parent) {
    if (!c->published) continue;
    for (const auto& m : c->published->Methods)
      if (SameName(m.Name, name)) return m.Code;
  }
  return nullptr;
}

// Matches the code record by address, not by content. An inherited method still answers its name
// here even when a derived class publishes another under that name, though MethodAddress would
// then give the derived one. Null or unknown code gives an empty string.
std::string MethodName(TClass cls, const TMethodCode* code) {
  for (TClass c = cls; c && code; c = c->parent) {
    if (!c->published) continue;
    for (const auto& m : c->published->Methods)
      if (m.Code == code) return m.Name;
  }
  return "";
}
