// Members of TList, TEncoding, TStrings and TStringList.
#include "bindings/classlib/classes_members.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/classes/encoding.h"
#include "platform/classes/list.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/rtl/core_shared.h"
#include "platform/rtl/variant_heap.h"

namespace {

// Gives scripts access to pointer lists, text encodings and string lists. Pointers travel as
// integers and are cast back on the way in, while a text argument is used where it already lies
// whenever possible, because programs add and read many lines. Small adapters turn functions on a
// string list into script callables, and members with an English and a Russian name share one
// callable. Line reading has two routes, the general indexed accessor and a direct reader attached
// to the property, and both must give the same result.
void* pointerArg(const Variant& Value) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(PointerArg(Value)));
}

// The reverse of pointerArg: the address goes through an integer of pointer width before it is
// widened, so no bits are lost. A null pointer becomes 0.
Variant pointerResult(void* Item) { return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(Item))); }

// A line argument: the text the argument holds, read where it lives (the
// argument array keeps it for the call), or the value made a text in Holder.
const std::string& lineArg(const Variant& Value, std::string& Holder) {
  // The reference returned here points into Value, so it lasts only as long as Value does and must
  // not be kept beyond the call.
  if (Value.isString()) return Variant::Heap::TextOf(Value);
  // A value that is not a string, such as the number 5, becomes the text "5". Holder belongs to
  // the caller so that the returned reference outlives this function.
  Holder = Value.toString();
  return Holder;
}

// A procedure of TStrings that takes one text.
TCallNativeMethod stringsText(void (*Fn)(TStrings*, const std::string&)) {
  // The holder is local to each call and stays alive until Fn returns, which covers the reference
  // lineArg may give to it. A procedure has no result, so an empty Variant is returned.
  return [Fn](TObject* i, Variant& p) {
    std::string holder;
    Fn(As<TStrings>(i), lineArg(p.at(0), holder));
    return Variant();
  };
}

// Add: a program that builds a list adds every line through it.
Variant addLine(TObject* Instance, Variant& Params) {
  // The holder is declared ahead of the call because Add may be given a reference to it.
  std::string holder;
  return Variant(As<TStrings>(Instance)->Add(lineArg(Params.at(0), holder)));
}

// A procedure of TStrings that takes one object of class T.
template <class T>
TCallNativeMethod stringsObject(void (*Fn)(TStrings*, T*)) {
  // The single argument is unwrapped to T before Fn sees it, so Fn deals with native objects only.
  return [Fn](TObject* i, Variant& p) {
    Fn(As<TStrings>(i), ObjectArg<T>(p.at(0)));
    return Variant();
  };
}

// The table holds functions, not objects, so filling it creates no encoding; each one is asked for
// when a script reads the property. An entry is matched to its name by position alone.
TEncoding* (*const kSharedEncodings[])() = {&TEncoding::ANSI,
                                            &TEncoding::ASCII,
                                            &TEncoding::BigEndianUnicode,
                                            &TEncoding::Default,
                                            &TEncoding::SystemEncoding,
                                            &TEncoding::Unicode,
                                            &TEncoding::UTF7,
                                            &TEncoding::UTF8};
// Keep this in the order and at the length of kSharedEncodings. The loop that reads both is
// bounded by that table, so a missing name here would be read past the end.
const char* const kSharedEncodingNames[] = {
    "ANSI", "ASCII", "BigEndianUnicode", "Default", "SystemEncoding", "Unicode", "UTF7", "UTF8"};

}  // namespace

void ImportListMembers(TVpType* AType) {
  AType->AddTypeMethod("function Count: Integer", Native<TList>(&TList::Count));
  AType->AddTypeMethod("function Add(P: Pointer): Integer",
                       [](TObject* i, Variant& p) { return Variant(As<TList>(i)->Add(pointerArg(p.at(0)))); });
  AType->AddTypeMethod("procedure Insert(Index: Integer; Item: Pointer)", [](TObject* i, Variant& p) {
    // The index comes first and the pointer second, as in the declaration. The list receives the
    // bare address.
    As<TList>(i)->Insert(p.at(0).toInt32(), pointerArg(p.at(1)));
    return Variant();
  });
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<TList>(&TList::Delete));
  AType->AddTypeMethod("function Remove(Item: Pointer): Integer",
                       [](TObject* i, Variant& p) { return Variant(As<TList>(i)->Remove(pointerArg(p.at(0)))); });
  AType->AddTypeMethod("function IndexOf(Item: Pointer): Integer",
                       [](TObject* i, Variant& p) { return Variant(As<TList>(i)->IndexOf(pointerArg(p.at(0)))); });
  AType->AddTypeMethod("procedure Clear", Native<TList>(&TList::Clear));
  // Both accessors get the index at position 0, and the setter finds the new value behind it at
  // position 1. A setter has the same signature as a getter, so it returns an empty Variant.
  AType->AddIndexedProperty(
      "Items", "Pointer", "Integer",
      [](TObject* i, const Variant& a) { return pointerResult(As<TList>(i)->Get(a.at(0).toInt32())); },
      [](TObject* i, const Variant& a) {
        As<TList>(i)->Put(a.at(0).toInt32(), pointerArg(a.at(1)));
        return Variant();
      });
}

void ImportEncodingMembers(TVpType* AType) {
  AType->AddProperty("CodePage", "Cardinal", NativeGetter<TEncoding>(&TEncoding::CodePage), nullptr);
  AType->AddProperty("EncodingName", "string", NativeGetter<TEncoding>(&TEncoding::EncodingName), nullptr);
  AType->AddProperty("IsSingleByte", "Boolean", NativeGetter<TEncoding>(&TEncoding::IsSingleByte), nullptr);
  // The platform's shared encodings, whatever the instance.
  for (std::size_t k = 0; k < std::size(kSharedEncodings); ++k) {
    // Each property captures its own copy of the function pointer, so it does not depend on the
    // loop counter after the loop has ended.
    TEncoding* (*shared)() = kSharedEncodings[k];
    AType->AddProperty(
        kSharedEncodingNames[k], "TEncoding", [shared](TObject*) { return ObjectResult(shared()); }, nullptr);
  }
  // Native is given no class here because GetEncoding and GetEncodingOfName are called without an
  // instance.
  AType->AddTypeMethod("function GetEncoding(CodePage: Integer): TEncoding", Native(&TEncoding::GetEncoding));
  AType->AddTypeMethod("function GetEncodingOfName(const EncodingName: string): TEncoding",
                       Native(&TEncoding::GetEncodingOfName));
}

void ImportStringsMembers(TVpType* AType) {
  AddProperties(AType, {{"Text", "string"}, {"Текст", "строка"}}, NativeGetter<TStrings>(&TStrings::Text),
                NativeSetter<TStrings>(&TStrings::SetText));
  AddMethods(AType, {"function Count: Integer", "функция Количество: Целое"}, Native<TStrings>(&TStrings::Count));
  AddMethods(AType, {"function Add(S: string): Integer", "функция Добавить(Стр: строка): Целое"}, addLine);
  AddMethods(AType, {"procedure Append(S: string)", "процедура Прибавить(Стр: строка)"},
             stringsText([](TStrings* s, const std::string& t) { s->Append(t); }));
  AType->AddTypeMethod("procedure Insert(Index: Integer; S: string)", Native<TStrings>(&TStrings::Insert));
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<TStrings>(&TStrings::Delete));
  AddMethods(AType, {"procedure Clear", "procedure Очистить"}, Native<TStrings>(&TStrings::Clear));
  // A line read goes straight from where the list keeps it into the script's
  // value, not through a native text in between.
  const TIndexedPropAccessor getString = [](TObject* i, const Variant& p) {
    // GetView may use scratch for its text, so scratch has to live until the Variant has been
    // built from the view.
    std::string scratch;
    return Variant(As<TStrings>(i)->GetView(ArgFromVariant<int>(p.at(0)), scratch));
  };
  // Writing has only this one route; the direct reader below serves reads alone.
  const TIndexedPropAccessor putString = Native<TStrings>(&TStrings::Put);
  // The direct reader takes a ready index and fills the caller's Result, so no argument Variant
  // has to be unpacked. It uses the same GetView call as getString, and a change to one belongs in
  // the other too.
  const auto readString = [](TObject* i, std::int32_t Index, Variant& Result) {
    std::string scratch;
    Result = Variant(As<TStrings>(i)->GetView(Index, scratch));
  };
  // The unchecked cast relies on a class type's AddIndexedProperty returning a TClassIndexedProp.
  // Each name is a property of its own, so ReadAt has to be set on both.
  static_cast<TClassIndexedProp*>(AType->AddIndexedProperty("Strings", "string", "Integer", getString, putString))
      ->ReadAt = readString;
  static_cast<TClassIndexedProp*>(AType->AddIndexedProperty("Строки", "строка", "целое", getString, putString))
      ->ReadAt = readString;
  // This property is indexed by a text and not by a number, and both of its names share the two
  // accessors.
  const TIndexedPropAccessor getValue = Native<TStrings>(&TStrings::Values);
  const TIndexedPropAccessor putValue = Native<TStrings>(&TStrings::SetValues);
  AType->AddIndexedProperty("Values", "string", "string", getValue, putValue);
  AType->AddIndexedProperty("Значения", "строка", "строка", getValue, putValue);
  AType->AddTypeMethod("function IndexOf(S: string): Integer", Native<TStrings>(&TStrings::IndexOf));
  // AObject is listed in TakingNil because a line may be added with no object attached.
  AType->AddTypeMethod("function AddObject(S: string; AObject: TObject): Integer",
                       TakingNil({"AObject"}, Native<TStrings>(&TStrings::AddObject)));
  AType->AddIndexedProperty("Objects", "TObject", "Integer", Native<TStrings>(&TStrings::GetObject),
                            Native<TStrings>(&TStrings::PutObject));
  // An empty text sets character 0.
  AType->AddProperty(
      "Delimeter", "Char", [](TObject* i) { return Variant(std::string(1, As<TStrings>(i)->Delimiter)); },
      [](TObject* i, const Variant& v) {
        // Only the first byte of the text is kept, so ";," sets ';'.
        const std::string s = v.toString();
        As<TStrings>(i)->Delimiter = s.empty() ? '\0' : s[0];
      });
  AType->AddProperty("DelimetedText", "String", NativeGetter<TStrings>(&TStrings::DelimitedText),
                     NativeSetter<TStrings>(&TStrings::SetDelimitedText));
  // The adapter made for lines serves here too, since a file name is also a single text argument.
  AType->AddTypeMethod("procedure SaveToFile(FileName: string)",
                       stringsText([](TStrings* s, const std::string& t) { s->SaveToFile(t); }));
  AType->AddTypeMethod("procedure LoadFromFile(FileName: string)",
                       stringsText([](TStrings* s, const std::string& t) { s->LoadFromFile(t); }));
  // The class is spelled out because T cannot be deduced from a lambda.
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)",
                       stringsObject<TStream>([](TStrings* s, TStream* st) { s->SaveToStream(st); }));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)",
                       stringsObject<TStream>([](TStrings* s, TStream* st) { s->LoadFromStream(st); }));
  AType->AddTypeMethod("function IndexOfName(const Name: string): Integer", Native<TStrings>(&TStrings::IndexOfName));
  // Accepting nil lets a script look for a line without an object.
  AType->AddTypeMethod("function IndexOfObject(AObject: TObject): Integer",
                       TakingNil({"AObject"}, Native<TStrings>(&TStrings::IndexOfObject)));
  AType->AddTypeMethod("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
                       TakingNil({"AObject"}, Native<TStrings>(&TStrings::InsertObject)));
  AType->AddTypeMethod("procedure Move(CurIndex, NewIndex: Integer)", Native<TStrings>(&TStrings::Move));
  // The whole text is read, converted and set again, so all lines are replaced at once. A second
  // call would convert text that is already converted.
  AType->AddTypeMethod("procedure ConvertAnsiToUTF8",
                       Procedure<TStrings>([](TStrings* s) { s->SetText(AnsiCPToUTF8(s->Text())); }));
  AType->AddTypeMethod("procedure ConvertUTF8ToAnsi",
                       Procedure<TStrings>([](TStrings* s) { s->SetText(UTF8ToAnsiCP(s->Text())); }));
  // Calls to BeginUpdate and EndUpdate belong in pairs, so a script should reach EndUpdate even
  // when the work between them fails.
  AType->AddTypeMethod("procedure BeginUpdate", Native<TStrings>(&TStrings::BeginUpdate));
  AType->AddTypeMethod("procedure EndUpdate", Native<TStrings>(&TStrings::EndUpdate));
  AType->AddProperty("CommaText", "String", NativeGetter<TStrings>(&TStrings::CommaText),
                     NativeSetter<TStrings>(&TStrings::SetCommaText));
  // Encoding can only be read; a script that wants another encoding sets DefaultEncoding.
  AType->AddProperty("Encoding", "TEncoding", NativeGetter<TStrings>(&TStrings::Encoding), nullptr);
  AType->AddProperty("DefaultEncoding", "TEncoding", NativeGetter<TStrings>(&TStrings::DefaultEncoding),
                     NativeSetter<TStrings>(&TStrings::SetDefaultEncoding));
  AType->AddIndexedProperty("Names", "string", "Integer", Native<TStrings>(&TStrings::Names), nullptr);
}

void ImportStringListMembers(TVpType* AType) {
  AType->AddTypeMethod("function Find(const S: string; var Index: Integer): Boolean", [](TObject* i, Variant& p) {
    // Find reports the position through a native reference, which cannot point at a script
    // variable, so a local takes it first.
    int index = 0;
    const bool found = As<TStringList>(i)->Find(p.at(0).toString(), index);
    // The index is handed back whether or not the text was found, so a script must test the result
    // before treating it as a match.
    p.put(1, Variant(index));
    return Variant(found);
  });
  AType->AddTypeMethod("procedure Sort", Native<TStringList>(&TStringList::Sort));
  // Sort is a single action, whereas Sorted is a setting that a script can both read and change.
  AType->AddProperty("Sorted", "Boolean", NativeGetter<TStringList>(&TStringList::Sorted),
                     NativeSetter<TStringList>(&TStringList::SetSorted));
}
