// Reading and writing published properties by their type information.

#include "platform/classes/events.h"
#include "platform/classes/type_info.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/core_shared.h"

namespace {
// Gives "?" when the property has no type record or the record has no name, so that building an
// error message cannot itself fail on a null pointer.
const char* typeName(PPropInfo prop) { return prop->PropType && prop->PropType->Name ? prop->PropType->Name : "?"; }

// IsWritable looks at SetMethod for method-typed properties and at Set for the others. The setters
// call this before the accessor, because an empty one marks a read-only property.
void requireWritable(PPropInfo prop) {
  if (!prop->IsWritable()) throw EPropertyError("Cannot set read-only property: \"" + prop->Name + "\"");
}

void requireKind(PPropInfo prop, bool ok) {
  if (!ok) throw EPropertyConvertError("Invalid property type: \"" + std::string(typeName(prop)) + "\"");
}

bool isOrdinalOrSet(PPropInfo p) { return p->PropType->IsOrdinal() || p->PropType->Kind == tkSet; }
bool isString(PPropInfo p) {
  TTypeKind k = p->PropType->Kind;
  return k == tkSString || k == tkLString || k == tkAString || k == tkWString || k == tkUString;
}

// An enumeration's range is checked on writing, as the platform does.
void checkRange(PPropInfo prop, std::int64_t value) {
  PTypeInfo t = prop->PropType;
  // Only enumerations and Booleans are held to MinValue..MaxValue; integers, characters and sets
  // pass unchecked to the accessor. With four names and a range of 0 to 3, 3 is stored and 4
  // raises ERangeError.
  if ((t->Kind == tkEnumeration || t->Kind == tkBool) && (value < t->MinValue || value > t->MaxValue))
    throw ERangeError("Range error");
}
// The code a character property takes from a text: its first character, in
// the selected ANSI code page for Char (as Ord and indexing a string give it)
// and as a UTF-16 unit for WideChar. Text that is not UTF-8 gives its first
// byte as it is.
std::int64_t charCode(PPropInfo prop, const std::string& text) {
  if (text.empty()) return 0;
  const UTF8Char c = UTF8Decode(text, 0);
  // Codes below 0x80 are a single UTF-8 byte, so the byte is already the answer and needs no code
  // page.
  if (!c.valid || c.code < 0x80) return static_cast<unsigned char>(text[0]);
  const std::string shown = text.substr(0, c.length);
  if (prop->PropType->Kind == tkWChar) {
    // One UTF-16 unit holds at most 0xFFFF: U+042F gives 1071, while U+1F600 would need two units
    // and raises the error.
    if (c.code <= 0xFFFF) return c.code;
    throw EPropertyConvertError("The character \"" + shown + "\" does not fit the WideChar property \"" + prop->Name +
                                "\"");
  }
  const int cp = AnsiFunctionCodePage(SelectedAnsiFunction);
  // With code page 1251, U+042F becomes byte 223. A code page of 0 has no table to ask, so codes
  // below 0x100 stand for themselves and larger ones become -1, which raises the error below.
  const int code = cp ? CodePageByteOf(cp, c.code) : (c.code < 0x100 ? int(c.code) : -1);
  if (code >= 0) return code;
  throw EPropertyConvertError("The character \"" + shown + "\" is not in the ANSI code page " +
                              (cp ? std::to_string(cp) : std::string("selected")) + " of the Char property \"" +
                              prop->Name + "\"");
}
}  // namespace

// Resolves the reference number in v to an object and checks its class. A null result is returned
// as it is; an object of a foreign class raises EInvalidCast, where SetObjectProp ignores it.
TObject* PropObjectFromVariant(const Variant& v, TClass expected) {
  TObject* obj = LiveObjects::Resolve(v.toInt64());
  if (obj && !obj->InheritsFrom(expected))
    throw EInvalidCast("Invalid type cast: " + obj->ClassName() + " is not a " + expected->name);
  return obj;
}

std::int64_t GetOrdProp(TObject* instance, PPropInfo prop) {
  requireKind(prop, isOrdinalOrSet(prop) || prop->PropType->Kind == tkClass);
  return prop->Get(instance).toInt64();
}

// The integer path to an accessor: SetEnumProp, SetSetProp and several cases of SetPropValue end
// here. Kind and writability are tested before the range, and nothing reaches Set until all three
// tests have passed.
void SetOrdProp(TObject* instance, PPropInfo prop, std::int64_t value) {
  requireKind(prop, isOrdinalOrSet(prop) || prop->PropType->Kind == tkClass);
  requireWritable(prop);
  checkRange(prop, value);
  prop->Set(instance, Variant((long long)value));
}

std::int64_t GetInt64Prop(TObject* instance, PPropInfo prop) { return GetOrdProp(instance, prop); }
void SetInt64Prop(TObject* instance, PPropInfo prop, std::int64_t value) { SetOrdProp(instance, prop, value); }

double GetFloatProp(TObject* instance, PPropInfo prop) {
  requireKind(prop, prop->PropType->Kind == tkFloat);
  return prop->Get(instance).toDouble();
}

void SetFloatProp(TObject* instance, PPropInfo prop, double value) {
  requireKind(prop, prop->PropType->Kind == tkFloat);
  requireWritable(prop);
  prop->Set(instance, Variant(value));
}

std::string GetStrProp(TObject* instance, PPropInfo prop) {
  requireKind(prop, isString(prop));
  return prop->Get(instance).toString();
}

void SetStrProp(TObject* instance, PPropInfo prop, const std::string& value) {
  requireKind(prop, isString(prop));
  requireWritable(prop);
  prop->Set(instance, Variant(value));
}

TObject* GetObjectProp(TObject* instance, PPropInfo prop) {
  requireKind(prop, prop->PropType->Kind == tkClass);
  return LiveObjects::Resolve(prop->Get(instance).toInt64());
}

void SetObjectProp(TObject* instance, PPropInfo prop, TObject* value) {
  requireKind(prop, prop->PropType->Kind == tkClass);
  requireWritable(prop);
  // An object of another class is ignored, as the platform does.
  if (value && prop->PropType->Class && !value->InheritsFrom(prop->PropType->Class)) return;
  // RefOf is the counterpart of the Resolve in GetObjectProp: the accessor takes the number, not
  // the pointer.
  prop->Set(instance, Variant((long long)LiveObjects::RefOf(value)));
}

std::string GetEnumProp(TObject* instance, PPropInfo prop) {
  requireKind(prop, prop->PropType->EnumNames != nullptr);
  return GetEnumName(prop->PropType, GetOrdProp(instance, prop));
}

void SetEnumProp(TObject* instance, PPropInfo prop, std::string_view name) {
  requireKind(prop, prop->PropType->EnumNames != nullptr);
  int v = GetEnumValue(prop->PropType, name);
  if (v < 0) throw EPropertyError("Unknown enumeration value: \"" + std::string(name) + "\"");
  SetOrdProp(instance, prop, v);
}

std::string GetSetProp(TObject* instance, PPropInfo prop, bool brackets) {
  requireKind(prop, prop->PropType->Kind == tkSet);
  return SetToString(prop->PropType, std::uint32_t(GetOrdProp(instance, prop)), brackets);
}

void SetSetProp(TObject* instance, PPropInfo prop, std::string_view text) {
  requireKind(prop, prop->PropType->Kind == tkSet);
  // StringToSet raises EPropertyError for text it rejects, and it is evaluated before SetOrdProp
  // runs, so the property then keeps its old value.
  SetOrdProp(instance, prop, StringToSet(prop->PropType, text));
}

TMethod GetMethodProp(TObject* instance, PPropInfo prop) {
  requireKind(prop, prop->PropType->Kind == tkMethod);
  return prop->GetMethod(instance);
}

void SetMethodProp(TObject* instance, PPropInfo prop, const TMethod& value) {
  requireKind(prop, prop->PropType->Kind == tkMethod);
  requireWritable(prop);
  // A handler without code skips the signature test, which lets an event be cleared with an empty
  // TMethod.
  if (value.Code && !MethodTypesMatch(value.Code->Signature, prop->PropType))
    throw EInvalidCast("Invalid type cast: a handler of type \"" +
                       std::string(value.Code->Signature ? value.Code->Signature->Name : "?") +
                       "\" cannot be assigned to \"" + prop->Name + "\" of type \"" + typeName(prop) + "\"");
  prop->SetMethod(instance, value);
}

Variant GetPropValue(TObject* instance, PPropInfo prop) {
  switch (prop->PropType->Kind) {
    // An unsigned value above the Int64 range would not survive the default branch, hence the cast
    // to varQWord.
    case tkQWord: return prop->Get(instance).castTo(varQWord);
    case tkFloat: return Variant(prop->Get(instance).toDouble());
    // A signed field holding -33 comes out as 223, the byte it stands for.
    case tkVariant: return prop->Get(instance);
    // A Char is a byte of the ANSI code page: 0 to 255, whatever the field's sign.
    case tkChar: return Variant((long long)(prop->Get(instance).toInt64() & 0xFF));
    case tkMethod:
    case tkInterface: requireKind(prop, false); return {};
    default:
      if (isString(prop)) return Variant(prop->Get(instance).toString());
      // Every ordinal (Boolean, enumerations, sets, chars too) and objects come
      // as Int64, as the platform gives them.
      return Variant((long long)prop->Get(instance).toInt64());
  }
}

// Sends most kinds to their typed setter, where kind, writability and range are checked.
// Enumerations, sets and characters look at the Variant first: text is translated, anything else
// is taken as a number.
void SetPropValue(TObject* instance, PPropInfo prop, const Variant& value) {
  PTypeInfo t = prop->PropType;
  switch (t->Kind) {
    case tkEnumeration:
      if (value.isString()) return SetEnumProp(instance, prop, value.rawString());
      return SetOrdProp(instance, prop, value.toInt64());
    case tkSet:
      if (value.isString()) return SetSetProp(instance, prop, value.rawString());
      return SetOrdProp(instance, prop, value.toInt64());
    case tkChar:
    case tkWChar:
      if (value.isString()) return SetOrdProp(instance, prop, charCode(prop, value.rawString()));
      return SetOrdProp(instance, prop, value.toInt64());
    case tkBool: return SetOrdProp(instance, prop, value.toBool() ? 1 : 0);
    case tkInteger:
    case tkInt64: return SetOrdProp(instance, prop, value.toInt64());
    // Stored straight through Set, because SetOrdProp takes a signed 64-bit value; the write check
    // has to be made here for that reason.
    case tkQWord: requireWritable(prop); return prop->Set(instance, value.castTo(varQWord));
    case tkFloat: return SetFloatProp(instance, prop, value.toDouble());
    case tkClass: return SetObjectProp(instance, prop, LiveObjects::Resolve(value.toInt64()));
    case tkVariant: requireWritable(prop); return prop->Set(instance, value);
    default:
      if (isString(prop)) return SetStrProp(instance, prop, value.toString());
      requireKind(prop, false);
  }
}

// GetPropInfo answers a missing name with nullptr; this makes it an error, so the by-name
// overloads below can use the result unchecked.
PPropInfo FindPropInfo(TObject* instance, std::string_view name) {
  PPropInfo p = GetPropInfo(instance, name);
  if (!p) throw EPropertyError("Unknown property: \"" + std::string(name) + "\"");
  return p;
}

Variant GetPropValue(TObject* instance, std::string_view name) {
  return GetPropValue(instance, FindPropInfo(instance, name));
}

void SetPropValue(TObject* instance, std::string_view name, const Variant& value) {
  SetPropValue(instance, FindPropInfo(instance, name), value);
}
