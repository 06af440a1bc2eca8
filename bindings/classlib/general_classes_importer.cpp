/*
 * Describes the general native classes to the script compiler through static tables, and holds the
 * wrappers by which scripts create and destroy objects. tables() gathers classes, value types,
 * event bridges, routines and own-constructor classes into one TImportTables for the importer
 * macro. TObject_Create takes the class from the argument array and tries several ways of building
 * it, one of them the CreateObject of the type's importer. Component_Create goes straight to the
 * published component constructor and passes an owner. TObject_Free must drop an object's script
 * data before the object itself goes.
 */
#include "bindings/classlib/general_classes_importer.h"

#include <string>
#include <utility>

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/classes_members.h"
#include "bindings/classlib/classes_consts.h"
#include "bindings/classlib/control_event_bridges.h"
#include "core/compiler.h"
#include "platform/classes/clipboard.h"
#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/data_module.h"
#include "platform/classes/encoding.h"
#include "platform/classes/format_set.h"
#include "platform/classes/list.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/string_stream.h"
#include "platform/classes/thread.h"
#include "platform/classes/zipper.h"
#include "platform/gui/control_sizing.h"
#include "platform/gui/control_types.h"
#include "platform/gui/win_control.h"

VELKO_BRIDGE_DEFINE(TProgressEventHandler)
VELKO_BRIDGE_DEFINE(TOnEndOfFileEventHandler)
VELKO_BRIDGE_DEFINE(TOnStartFileEventHandler)
VELKO_BRIDGE_DEFINE(TCustomInputStreamEventHandler)

namespace {

const char* const kSeekOriginNames[] = {"soBeginning", "soCurrent", "soEnd"};
// constinit stops the build if this descriptor ever needs code at start-up, so kTypes can point at
// it without depending on initialization order.
constinit const TTypeInfo TI_TSeekOrigin = EnumTypeInfo("TSeekOrigin", kSeekOriginNames);

// A null last field, as for TFormatSet, means that this table supplies no function to register
// members for the class.
const TClassEntry kClasses[] = {
    {classOf<TObject>, "ТОбъект", ImportObjectMembers},
    {classOf<Exception>, "Исключение", ImportExceptionMembers},
    {classOf<TPersistent>, "ТПостоянный", ImportPersistentMembers},
    {classOf<TStream>, "ТПоток", ImportStreamMembers},
    {classOf<THandleStream>, "", ImportHandleStreamMembers},
    {classOf<TCustomMemoryStream>, "", ImportCustomMemoryStreamMembers},
    {classOf<TMemoryStream>, "ТПотокПамяти", ImportMemoryStreamMembers},
    {classOf<TFileStream>, "ТПотокФайла", ImportFileStreamMembers},
    {classOf<TStringStream>, "ТПотокСтроки", ImportStringStreamMembers},
    {classOf<TList>, "ТСписок", ImportListMembers},
    {classOf<TEncoding>, "", ImportEncodingMembers},
    {classOf<TStrings>, "ТСтроки", ImportStringsMembers},
    {classOf<TStringList>, "ТСписокСтрок", ImportStringListMembers},
    {classOf<TCollection>, "ТКоллекция", ImportCollectionMembers},
    {classOf<TCollectionItem>, "ТЭлементКоллекции", ImportCollectionItemMembers},
    {classOf<TComponent>, "ТКомпонент", ImportComponentMembers},
    {classOf<TDataModule>, "ТМодульДанных", ImportDataModuleMembers},
    {classOf<TControl>, "ТЭлементУправления", ImportControlMembers},
    {classOf<TControlChildSizing>, "", ImportControlChildSizingMembers},
    {classOf<TWinControl>, "ТОконЭлементУправления", ImportWinControlMembers},
    {classOf<TCustomControl>, "", ImportCustomControlMembers},
    {classOf<TClipboard>, "", ImportClipboardMembers},
    {classOf<TZipFileEntries>, "", ImportZipFileEntriesMembers},
    {classOf<TZipFileEntry>, "", ImportZipFileEntryMembers},
    {classOf<TZipper>, "", ImportZipperMembers},
    {classOf<TFullZipFileEntries>, "", nullptr},
    {classOf<TUnZipper>, "", ImportUnZipperMembers},
    {classOf<TxZipper>, "", nullptr},
    {classOf<TxUnZipper>, "", nullptr},
    {classOf<TThread>, "ТНить", ImportThreadMembers},
    {classOf<TFormatSet>, "ТНастройкиФормата", nullptr},
};

// Clipboard takes no parameters, so both wrapper arguments stay unused; they are there because
// routine entries share one signature.
Variant getClipboard(TObject*, Variant&) { return ObjectResult(Clipboard()); }

// TObject_Create builds a TStringList with createPlain before it asks the importer, so on that
// path the TStringList entry matters only if createPlain returns null.
TClass (*const kOwnConstructors[])() = {classOf<TStream>,     classOf<TMemoryStream>, classOf<TList>,
                                        classOf<TStringList>, classOf<TxZipper>,      classOf<TxUnZipper>,
                                        classOf<TFormatSet>};
const TSimpleTypeEntry kSimpleTypes[] = {{"TThreadID", btInt}};
const TTypeEntry kTypes[] = {
    {&TI_TShiftState},
    {&TI_TMouseButton},
    {&TI_TAlign},
    {&TI_TAlignSet},
    {&TI_TAnchorKind},
    {&TI_TAnchors},
    {&TI_TAlignment},
    {&TI_TVerticalAlignment},
    {&TI_TDragState},
    {&TI_TDragMode},
    {&TI_TDragKind},
    {&TI_TGraphicsBevelCut},
    {&TI_TSeekOrigin},
    {&TI_TControlChildrenLayout},
    {&TI_TChildControlResizeStyle},
    {&TI_TFormBorderStyle},
    {&TI_TBorderStyle},
    {&TI_TControlRoleForForm},
    {&TI_TControlRolesForForm},
    {&TI_TThreadPriority},
};
// Pairs the descriptor of an event type with the bridge class for it. The bridge must be the one
// declared for that very event type: TProgressEventHandler, for instance, is declared over
// TZipProgressEvent. The address of StaticClass is stored, not its result, so no class is looked
// up while the table is set up.
const TEventBridgeEntry kEventBridges[] = {
    {&TI_TNotifyEvent, &TZoNotifyHandler::StaticClass},
    {&TI_TKeyEvent, &TZoKeyEventHandler::StaticClass},
    {&TI_TKeyPressEvent, &TZoKeyPressHandler::StaticClass},
    {&TI_TUTF8KeyPressEvent, &TUTF8KeyPressHandler::StaticClass},
    {&TI_TMouseEvent, &TZoMouseHandler::StaticClass},
    {&TI_TMouseMoveEvent, &TZoMouseMoveHandler::StaticClass},
    {&TI_TDragDropEvent, &TDragDropHandler::StaticClass},
    {&TI_TDragOverEvent, &TDragOverHandler::StaticClass},
    {&TI_TStartDragEvent, &TStartDragHandler::StaticClass},
    {&TI_TEndDragEvent, &TEndDragHandler::StaticClass},
    {&TI_TDockDropEvent, &TDockDropHandler::StaticClass},
    {&TI_TDockOverEvent, &TDockOverHandler::StaticClass},
    {&TI_TUnDockEvent, &TUnDockHandler::StaticClass},
    {&TI_TStartDockEvent, &TStartDockHandler::StaticClass},
    {&TI_TGetSiteInfoEvent, &TGetSiteInfoHandler::StaticClass},
    {&TI_TCanResizeEvent, &TCanResizeHandler::StaticClass},
    {&TI_TConstrainedResizeEvent, &TConstrainedResizeHandler::StaticClass},
    {&TI_TMouseWheelEvent, &TMouseWheelHandler::StaticClass},
    {&TI_TMouseWheelUpDownEvent, &TMouseWheelUpDownHandler::StaticClass},
    {&TI_TContextPopupEvent, &TContextPopupHandler::StaticClass},
    {&TI_TAlignInsertBeforeEvent, &TAlignInsertBeforeHandler::StaticClass},
    {&TI_TZipProgressEvent, &TProgressEventHandler::StaticClass},
    {&TI_TOnEndOfFileEvent, &TOnEndOfFileEventHandler::StaticClass},
    {&TI_TOnStartFileEvent, &TOnStartFileEventHandler::StaticClass},
    {&TI_TCustomInputStreamEvent, &TCustomInputStreamEventHandler::StaticClass},
};
const TRoutineEntry kRoutines[] = {
    {"function Clipboard: TClipboard", getClipboard},
    {"function БуферОбмена: TClipboard", getClipboard},
};
// Built on the first call rather than at start-up, because ClassesConsts() comes from another
// source file and the order of static initialization across files is not fixed. Later calls return
// the same object, so the reference stays valid.
const TImportTables& tables() {
  static const TImportTables tables{.Classes = kClasses,
                                    .Types = kTypes,
                                    .SimpleTypes = kSimpleTypes,
                                    .Consts = ClassesConsts(),
                                    .EventBridges = kEventBridges,
                                    .Routines = kRoutines,
                                    .OwnConstructors = kOwnConstructors};
  return tables;
}

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TClassesImporter, tables())

// --- the generic constructor and Free ----------------------------------------

Variant TObject_Create(TObject*, Variant& Params) {
  // Create has no script parameters, so element 0 is the type being constructed. Component_Create
  // finds it at index 1, after AOwner.
  TVpType* type = ConstructedType(Params.at(0));
  TClass cls = type->NativeClass;
  if (!cls) throw EInvalidCast("Invalid type cast: " + type->Name + " is not a native class");
  // Stays null until one of the steps below succeeds; their order decides which constructor wins.
  TObject* made = nullptr;
  // An object of a script class over TObject carries its fields itself.
  if (cls == TObject::StaticClass() && type->IsScriptClass) made = type->Compiler->CreateScriptObject(type);
  else if (cls == TObject::StaticClass() || cls == TStringList::StaticClass()) made = cls->createPlain();
  // The importer comes before the general createPlain step, so a class it can build itself is made
  // its way. A null result is no error here and falls through to the next step.
  if (!made && type->Importer) made = type->Importer->CreateObject(cls);
  // Otherwise the class's own parameterless constructor, or a component
  // without an owner; a class with neither cannot be made from here.
  if (!made && cls->createPlain) made = cls->createPlain();
  // A null owner means that no owning component will free the object; that is left to the script's
  // Free.
  if (!made && cls->published && cls->published->CreateComponent) made = cls->published->CreateComponent(nullptr);
  if (!made) throw EInvalidCast(std::string("Cannot create an instance of ") + cls->name + " with Create");
  return ObjectResult(made);
}

namespace {
// Obj must not be null, since its class is read at once. ClassType() is compared for the exact
// class, so a descendant such as TStringList fails the first test, fails the component cast too
// and reaches the last branch.
void freeObject(TObject* Obj) {
  // A plain object (as every object of a script class over TObject is) is no
  // component, which spares the cast.
  if (Obj->ClassType() == TObject::StaticClass()) delete Obj;
  else if (auto* component = dynamic_cast<TComponent*>(Obj)) delete component;  // through the component's own teardown
  else delete Obj;  // a script's Free ends the object's life
}
}  // namespace

// The returned method keeps the Compiler pointer, so the compiler has to outlive any call of it.
// This is also why Free is made by a factory: the plain wrapper signature has no place for a
// compiler.
TCallNativeMethod TObject_Free(TVpCompiler* Compiler) {
  // Reads no arguments: a call on an object hands it the object alone.
  return TNativeWithoutParams{[Compiler](TObject* Instance) {
    // Freeing nil is a valid call and must leave before FreeClassData and freeObject, which work
    // on a real object.
    if (!Instance) return Variant();
    // Has to come first: it runs the script destructor, which may still use the object. After
    // freeObject the pointer is dead and must not be touched.
    Compiler->FreeClassData(Instance);
    freeObject(Instance);
    return Variant();
  }};
}

Variant Component_Create(TObject*, Variant& Params) {
  // The owner may be nil; the component is then created without one.
  TComponent* owner = ObjectArg<TComponent>(Params.at(0));
  // The predicate asks for class information with CreateComponent set, which is why the pointer is
  // called below without a check of its own.
  const TPublishedInfo& info = ConstructedClassInfo(
      Params.at(1), [](const TPublishedInfo& i) { return i.CreateComponent != nullptr; }, "component");
  return ObjectResult(info.CreateComponent(owner));
}
