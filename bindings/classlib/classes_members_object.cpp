// Members of TObject, Exception, TPersistent, components, collections, the
// clipboard and threads.
#include "bindings/classlib/classes_members.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/root_create.h"
#include "bindings/classlib/general_classes_importer.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/compiler.h"
#include "platform/classes/clipboard.h"
#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/data_module.h"
#include "platform/classes/thread.h"

namespace {

// Fills script types with the members of the basic object classes, pairing each declaration text
// with a native callable. Where a member has an English and a Russian name, both share one
// callable, so the two spellings behave alike. Constructors ignore the instance they are passed
// and hand back a newly made object, and for collection items the class being constructed decides
// which factory runs. The import functions keep no state of their own; what a callable needs
// later, such as the compiler, is handed over at registration. The shared do-nothing callable
// returns an empty value.
Variant none(TObject*, Variant&) { return Variant(); }

// The constructor of a class whose items belong to a collection.
Variant collectionItemCreate(TObject*, Variant& Params) {
  // The script declares one parameter, the collection. Position 1, read below, lies past it and
  // holds the class being constructed.
  TCollection* collection = ObjectArg<TCollection>(Params.at(0));
  // The predicate admits only classes that have a CreateItem factory, which is why the call below
  // needs no null test of its own.
  const TPublishedInfo& info = ConstructedClassInfo(
      Params.at(1), [](const TPublishedInfo& i) { return i.CreateItem != nullptr; }, "collection item");
  // The factory comes from the constructed class's own information, not from TCollectionItem, so
  // what gets made follows the class the script names.
  return ObjectResult(info.CreateItem(collection));
}

}  // namespace

void ImportObjectMembers(TVpType* AType) {
  AddMethods(AType, {"constructor Create", "конструктор Создать"}, TObject_Create);
  // TObject_Free is called here, at registration, and the callable it returns is what gets bound
  // to the compiler. TObject_Create above is registered directly.
  AddMethods(AType, {"procedure Free", "процедура Освободить"}, TObject_Free(AType->Compiler));
  // Scripts release objects with Free; Destroy leaves the object alone.
  AddMethods(AType, {"destructor Destroy", "деструктор Разрушить"}, none);
  AddMethods(AType, {"function ClassName: String", "функция ИмяКласса: строка"}, Native<TObject>(&TObject::ClassName));
  AddMethods(AType,
             {"function ClassNameIs(AName: string): Boolean", "функция ИмяКлассаЕсть(ЭИмя: строка): Логическое"},
             Native<TObject>(&TObject::ClassNameIs));
}

void ImportExceptionMembers(TVpType* AType) {
  // Always an Exception itself, whatever class the script names.
  AType->AddTypeMethod("constructor Create(const msg : string)",
                       [](TObject*, Variant& p) { return ObjectResult(new Exception(p.at(0).toString())); });
  // Message is a data member and not a pair of accessor methods, hence the field wrappers. Both
  // names read and write that same member.
  AddProperties(AType, {{"Message", "string"}, {"Сообщение", "строка"}}, FieldGetter<Exception>(&Exception::Message),
                FieldSetter<Exception>(&Exception::Message));
}

// Assign is bound under two names, while GetNamePath has only the English one.
void ImportPersistentMembers(TVpType* AType) {
  AddMethods(AType, {"procedure Assign(Source: TPersistent)", "процедура Присвоить(Источник: ТПостоянный)"},
             Native<TPersistent>(&TPersistent::Assign));
  AType->AddTypeMethod("function GetNamePath: string", Native<TPersistent>(&TPersistent::GetNamePath));
}

void ImportComponentMembers(TVpType* AType) {
  AddMethods(AType,
             {"function FindComponent(ComponentName: string): TComponent",
              "функция НайтиКомпонент(ИмяКомпонента: строка): ТКомпонент"},
             [](TObject* i, Variant& p) {
               // The search goes through the compiler's static helper and not through a method of
               // the component, so the rules for matching a name live in that helper. The instance
               // is the owner whose components are searched.
               return ObjectResult(TVpCompiler::FindOwnedComponent(As<TComponent>(i), p.at(0).toString()));
             });
  AddMethods(AType, {"constructor Create(AOwner: TComponent)", "конструктор Создать(АВладелец: ТКомпонент)"},
             Component_Create);
  // No setter is passed, unlike for ComponentIndex below, so a script cannot change the owner
  // through this property; it is named when the component is constructed.
  AddProperties(AType, {{"Owner", "TComponent"}, {"Владелец", "ТКомпонент"}},
                NativeGetter<TComponent>(&TComponent::Owner));
  AddProperties(AType, {{"ComponentCount", "Integer"}, {"КоличествоКомпонент", "Целое"}},
                NativeGetter<TComponent>(&TComponent::ComponentCount));
  // Of the component properties added here, this is the only one with a setter, so a script can
  // change a component's position but not the count.
  AddProperties(AType, {{"ComponentIndex", "Integer"}, {"ИнедекКомпонента", "Целое"}},
                NativeGetter<TComponent>(&TComponent::ComponentIndex),
                NativeSetter<TComponent>(&TComponent::SetComponentIndex));
  // Indexed properties are added one name at a time, so the accessor is kept in a local and
  // registered twice. Both names then read the same list, and neither can be written.
  const TIndexedPropAccessor components = Native<TComponent>(&TComponent::Components);
  AType->AddIndexedProperty("Components", "TComponent", "Integer", components, nullptr);
  AType->AddIndexedProperty("Компоненты", "ТКомпонент", "Целое", components, nullptr);
}

void ImportDataModuleMembers(TVpType* AType) {
  // The host builds the module; without a host handler nothing is made.
  AddMethods(AType, {"constructor Create(AOwner: TComponent)", "Конструктор Создать(АВладелец: ТКомпонент)"},
             RootConstructor(AType->Compiler, &TVpCompiler::OnCreateDataModule));
}

// Count is read-only, so the number of items changes through Add and Clear, while an existing
// position can be written through Items.
void ImportCollectionMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Clear", Native<TCollection>(&TCollection::Clear));
  AType->AddProperty("Count", "Integer", NativeGetter<TCollection>(&TCollection::Count), nullptr);
  AType->AddTypeMethod("function Owner: TPersistent", Native<TCollection>(&TCollection::Owner));
  AType->AddTypeMethod("function Add: TCollectionItem", Native<TCollection>(&TCollection::Add));
  AType->AddIndexedProperty("Items", "TCollectionItem", "Integer", Native<TCollection>(&TCollection::Items),
                            Native<TCollection>(&TCollection::SetItems));
}

void ImportCollectionItemMembers(TVpType* AType) {
  // The declaration shows only the collection, but the callable also reads the constructed class
  // from the position after it. Adding a declared parameter would shift that position and break
  // collectionItemCreate.
  AType->AddTypeMethod("constructor Create(Collection: TCollection)", collectionItemCreate);
  // The setter lets a script change an item's collection after construction. ID and Index can only
  // be read.
  AType->AddProperty("Collection", "TCollection", NativeGetter<TCollectionItem>(&TCollectionItem::Collection),
                     NativeSetter<TCollectionItem>(&TCollectionItem::SetCollection));
  AType->AddProperty("ID", "Integer", NativeGetter<TCollectionItem>(&TCollectionItem::ID), nullptr);
  AType->AddProperty("Index", "Integer", NativeGetter<TCollectionItem>(&TCollectionItem::Index), nullptr);
  AType->AddProperty("DisplayName", "string", NativeGetter<TCollectionItem>(&TCollectionItem::DisplayName),
                     NativeSetter<TCollectionItem>(&TCollectionItem::SetDisplayName));
}

void ImportClipboardMembers(TVpType* AType) {
  // Both names reach the same clipboard text, and writing either one replaces it through
  // SetAsText.
  AddProperties(AType, {{"AsText", "String"}, {"КакТекст", "строка"}}, NativeGetter<TClipboard>(&TClipboard::AsText),
                NativeSetter<TClipboard>(&TClipboard::SetAsText));
}

// This registers control and state members only; it adds no constructor for threads.
void ImportThreadMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Start", Native<TThread>(&TThread::Start));
  AType->AddTypeMethod("procedure Resume", Native<TThread>(&TThread::Resume));
  AType->AddTypeMethod("procedure Suspend", Native<TThread>(&TThread::Suspend));
  AType->AddTypeMethod("procedure Terminate", Native<TThread>(&TThread::Terminate));
  AType->AddTypeMethod("function WaitFor: Integer", Native<TThread>(&TThread::WaitFor));
  // This getter and the two after it ignore the instance, because the native functions are static.
  // They give the same answer whichever thread object a script asks.
  AType->AddProperty(
      "CurrentThread", "TThread", [](TObject*) { return ObjectResult(TThread::CurrentThread()); }, nullptr);
  AType->AddProperty(
      "ProcessorCount", "LongWord", [](TObject*) { return Variant(TThread::ProcessorCount()); }, nullptr);
  AType->AddProperty(
      "IsSingleProcessor", "Boolean", [](TObject*) { return Variant(TThread::IsSingleProcessor()); }, nullptr);
  // FreeOnTerminate is a plain data member, so it uses the field wrappers where Suspended uses
  // methods.
  AType->AddProperty("FreeOnTerminate", "Boolean", FieldGetter<TThread>(&TThread::FreeOnTerminate),
                     FieldSetter<TThread>(&TThread::FreeOnTerminate));
  // The cast gives the identifier one fixed integer type for the Variant, whatever type ThreadID
  // returns. The getter is kept in a local because two properties share it.
  const TPropGetter id = [](TObject* i) { return Variant(static_cast<long long>(As<TThread>(i)->ThreadID())); };
  // This reads the same getter as ThreadID, so both properties give equal numbers for one thread.
  AType->AddProperty("Handle", "TThreadID", id, nullptr);
  AType->AddProperty("ExternalThread", "Boolean", NativeGetter<TThread>(&TThread::ExternalThread), nullptr);
  // The priority crosses as its ordinal in both directions, so the script's TThreadPriority must
  // number its values as the native enumeration does.
  AType->AddProperty(
      "Priority", "TThreadPriority", [](TObject* i) { return Variant(static_cast<int>(As<TThread>(i)->Priority())); },
      [](TObject* i, const Variant& v) { As<TThread>(i)->SetPriority(static_cast<TThreadPriority>(v.toInt32())); });
  AType->AddProperty("Suspended", "Boolean", NativeGetter<TThread>(&TThread::Suspended),
                     NativeSetter<TThread>(&TThread::SetSuspended));
  AType->AddProperty("Finished", "Boolean", NativeGetter<TThread>(&TThread::Finished), nullptr);
  AType->AddProperty("ThreadID", "TThreadID", id, nullptr);
}
