/*
 * Opens the application's own grids, labeled edits, buttons, forms bar and bar code hook to a
 * script engine. Tables list the classes, the enumeration and set types and the event bridges, and
 * the member functions add what scripts may call on a class. AddClasses at the end walks the class
 * table itself, because one more class joins it when the host has registered that class. Events go
 * from a control through a handler object to a script routine, and one of them brings a result
 * back.
 */
#include "bindings/data/own_controls_importer.h"

#include "bindings/classlib/event_bridge.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "controls/barcode_hook.h"
#include "controls/edit_controls.h"
#include "controls/xdbgrids.h"
#include "controls/forms_bar.h"
#include "core/type_descriptors.h"
#include "platform/classes/class_registry.h"
#include "platform/db/field.h"
#include "platform/gui/form.h"

namespace {
// The closing 0 in these bridges means that no parameter is handed back to the control after the
// routine has run.
VELKO_BRIDGE(TOnEditButtonClickHandler, TOnEditButtonClick, 0)
VELKO_BRIDGE(TxDBGridClickEventHandler, TxDBGridClickEvent, 0)
VELKO_BRIDGE(TxMovedEventHandler, TxMovedEvent, 0)
// The state reaches the routine as a set value and the rectangle as a copy.
VELKO_BRIDGE(TxDrawColumnCellEventHandler, TxDrawColumnCellEvent, 0)

// A function event: the routine's result is the image index the grid draws.
class TOnGetImageIndexFromFieldHandler : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TOnGetImageIndexFromFieldHandler)
 public:
  const TMethodCode* GetHandlerCode() override {
    // The routine is held against the event's type description when the handler code is asked for.
    // CallHandler relies on this, as it fills two parameters without counting them.
    RequireEventParams(Proc, &TI_TOnGetImageIndexFromField);
    return TOnGetImageIndexFromField::CodeOf<&TOnGetImageIndexFromFieldHandler::CallHandler>();
  }
  int CallHandler(TObject* F, int ColIndex) {
    TVpCustomProc* proc = Proc;
    // With no routine attached the answer is -1, which by the usual convention for image indexes
    // means no image.
    if (!proc) return -1;
    proc->Params(0)->SetValue(ObjectResult(F));
    proc->Params(1)->SetValue(Variant(ColIndex));
    Variant result;
    // GetValue stands where a procedure event would use Call, because the routine's result is
    // wanted. Both parameters have to be set before it.
    proc->GetValue(result);
    return result.toInt32();
  }
};
}  // namespace

// The handler class written out by hand needs its line here just as those made by VELKO_BRIDGE do.
VELKO_BRIDGE_DEFINE(TOnEditButtonClickHandler)
VELKO_BRIDGE_DEFINE(TOnGetImageIndexFromFieldHandler)
VELKO_BRIDGE_DEFINE(TxDBGridClickEventHandler)
VELKO_BRIDGE_DEFINE(TxMovedEventHandler)
VELKO_BRIDGE_DEFINE(TxDrawColumnCellEventHandler)

namespace {

void importDBGridMembers(TVpType* AType) {
  using G = TCustomXDBGrid;
  AddAccessorProperty<&G::SelectedField, &G::SetSelectedField>(AType, {{"SelectedField", "TField"}});
  // SortedField and SelectedColumn have no setter. A script moves the selection by assigning
  // SelectedField or SelectedIndex instead.
  AddAccessorProperty<&G::SortedField>(AType, {{"SortedField", "string"}});
  AddAccessorProperty<&G::SelectedIndex, &G::SetSelectedIndex>(AType, {{"SelectedIndex", "integer"}});
  AddAccessorProperty<&G::SelectedColumn>(AType, {{"SelectedColumn", "TxColumn"}});
  AddAccessorProperty<&G::LocateStr, &G::SetLocateStr>(AType, {{"LocateStr", "string"}});
  AType->AddTypeMethod("procedure CheckSortingImage", Native<G>(&G::CheckSortingImage));
  // The defaults live in the signature text: ActivateFilter('NAME', 'abc') stands for a
  // case-sensitive search for a contained value, with False and True as the last two arguments.
  AType->AddTypeMethod(
      "procedure ActivateFilter(FieldName, AValue: string; IsCaseInsensitive: Boolean = False; ContainingValue: "
      "Boolean = True)",
      Native<G>(&G::ActivateFilter));
  AType->AddTypeMethod("procedure ResetFilter", Native<G>(&G::ResetFilter));
  // TakingNil lists the parameters that may be nil, so a script can open the filter form without a
  // field.
  AType->AddTypeMethod("procedure ShowFilterForm(F: TField; ACaption, InputStr: string)",
                       TakingNil({"F"}, Native<G>(&G::ShowFilterForm)));
}

// EditorMode belongs to TCustomXGrid, but the class table runs this function for TxDBGrid; the
// TCustomXGrid row adds no members.
void importGridMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomXGrid::EditorMode, &TCustomXGrid::SetEditorMode>(AType, {{"EditorMode", "Boolean"}});
}

void importColumnsMembers(TVpType* AType) {
  using C = TxDBGridColumns;
  AType->AddTypeMethod("function Add: TxColumn", Native<C>(&C::Add));
  AType->AddTypeMethod("procedure ResetSorted", Native<C>(&C::ResetSorted));
  AddIndexedProperties(
      AType, {{"Items", "TxColumn"}}, "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Items(p.at(0).toInt32())); },
      [](TObject* i, const Variant& p) {
        // An assignment delivers the index first and the new value second, so Items[2] := C
        // arrives as 2 in p.at(0) and C in p.at(1).
        As<C>(i)->SetItems(p.at(0).toInt32(), ObjectArg<TxColumn>(p.at(1)));
        // The setter lambda has to return a Variant like the getter, so it gives back an empty
        // one.
        return Variant();
      });
}

// Field and xField, like Sorted and xSorted, are not two names for one accessor: each property has
// its own getter and setter.
void importColumnMembers(TVpType* AType) {
  using C = TxColumn;
  AddAccessorProperty<&C::Field, &C::SetField>(AType, {{"Field", "TField"}});
  AddAccessorProperty<&C::xField, &C::SetxField>(AType, {{"xField", "TField"}});
  AddAccessorProperty<&C::Sorted, &C::SetSorted>(AType, {{"Sorted", "TxSortOrder"}});
  AddAccessorProperty<&C::xSorted, &C::SetxSorted>(AType, {{"xSorted", "TxSortOrder"}});
}

// The form a forms bar call puts on, takes off or shows: nil raises as a freed
// or made-up one does. The form it is placed after or replaces may be nil (not
// on the bar).
TCustomForm* formArg(const Variant& Value) {
  // ObjectArg lets nil through as a null pointer, which the optional forms further down depend on,
  // so a required form needs the extra test.
  TCustomForm* form = ObjectArg<TCustomForm>(Value);
  if (!form) throw EInvalidOperation("The forms bar needs a form, not nil");
  return form;
}

// Spares the calls below from repeating the bar's type. Fn is captured by copy because the
// returned method is used after this function has ended.
template <class F>
TCallNativeMethod barProcedure(F Fn) {
  return ArgProcedure<TFormsBar>([Fn](TFormsBar* bar, Variant& p) { Fn(bar, p); });
}

// Calls that take a form go through barProcedure, so that formArg can test it before the bar is
// touched. CloseAll takes no arguments and is bound directly.
void importFormsBarMembers(TVpType* AType) {
  using B = TFormsBar;
  // The lambda reads p.at(1) in any case, so the -1 in the signature is what it gets when a script
  // leaves the icon out, as in AddForm(F).
  AType->AddTypeMethod("procedure AddForm(AForm: TCustomForm; IconIndex: Integer = -1)",
                       barProcedure([](B* b, Variant& p) { b->AddForm(formArg(p.at(0)), p.at(1).toInt32()); }));
  // Nil for AfterForm is allowed in two places that have to agree: its name in TakingNil, spelled
  // as in the signature, and ObjectArg instead of formArg in the lambda.
  AType->AddTypeMethod("procedure InsertForm(AForm, AfterForm: TCustomForm; IconIndex: Integer = -1)",
                       TakingNil({"AfterForm"}, barProcedure([](B* b, Variant& p) {
                                   b->InsertForm(formArg(p.at(0)), ObjectArg<TCustomForm>(p.at(1)), p.at(2).toInt32());
                                 })));
  AType->AddTypeMethod("procedure InsertFormWithParent(AForm, ParentForm: TCustomForm)",
                       TakingNil({"ParentForm"}, barProcedure([](B* b, Variant& p) {
                                   b->InsertFormWithParent(formArg(p.at(0)), ObjectArg<TCustomForm>(p.at(1)));
                                 })));
  // The new form comes first and must exist; the old one comes second and may be nil.
  AType->AddTypeMethod("procedure ReplaceForm(NewForm, OldForm: TCustomForm; IconIndex: Integer = -1)",
                       TakingNil({"OldForm"}, barProcedure([](B* b, Variant& p) {
                                   b->ReplaceForm(formArg(p.at(0)), ObjectArg<TCustomForm>(p.at(1)),
                                                  p.at(2).toInt32());
                                 })));
  AType->AddTypeMethod("procedure RemoveForm(AForm: TCustomForm)",
                       barProcedure([](B* b, Variant& p) { b->RemoveForm(formArg(p.at(0))); }));
  AType->AddTypeMethod("procedure ActivateForm(AForm: TCustomForm)",
                       barProcedure([](B* b, Variant& p) { b->ActivateForm(formArg(p.at(0))); }));
  AType->AddTypeMethod("procedure CloseAll", Native<B>(&B::CloseAll));
  // Nil is accepted for the control but not for the form it goes with.
  AType->AddTypeMethod("procedure SetActiveControl(AForm: TCustomForm; AWinControl: TWinControl)",
                       TakingNil({"AWinControl"}, barProcedure([](B* b, Variant& p) {
                                   b->SetActiveControl(formArg(p.at(0)), ObjectArg<TWinControl>(p.at(1)));
                                 })));
  AddAccessorProperty<&B::GetFormCount>(AType, {{"FormCount", "Integer"}});
  // ActiveForm can be read but not assigned; scripts change it with ActivateForm.
  AddAccessorProperty<&B::ActiveForm>(AType, {{"ActiveForm", "TCustomForm"}});
  AddAccessorProperty<&B::FocusTimerEnabled, &B::SetFocusTimerEnabled>(AType, {{"FocusTimerEnabled", "Boolean"}});
  // Without a setter the list cannot be changed through Items; forms come and go through the calls
  // above.
  AddIndexedProperties(AType, {{"Items", "TCustomForm"}}, "Integer", [](TObject* i, const Variant& p) {
    return ObjectResult(As<B>(i)->GetForm(p.at(0).toInt32()));
  });
}

void importBarCodeHookMembers(TVpType* AType) {
  // BarCode is bound to the data member itself, so reading or assigning it runs no accessor method
  // of the hook.
  AddProperties(AType, {{"BarCode", "string"}}, FieldGetter<TBarCodeHook>(&TBarCodeHook::BarCode),
                FieldSetter<TBarCodeHook>(&TBarCodeHook::BarCode));
}

// AddClasses registers the rows from top to bottom, so their order here is the order of
// registration. A row ending in false is left unclaimed; one without that value takes the entry
// type's default.
const TClassEntry kClasses[] = {
    {classOf<TCustomXGrid>, "", nullptr},
    {classOf<TxColumnTitle>, "", nullptr, false},
    {classOf<TxColumn>, "", importColumnMembers},
    {classOf<TxDBGridColumns>, "", importColumnsMembers},
    {classOf<TCustomXDBGrid>, "", importDBGridMembers},
    {classOf<TxDBGrid>, "", importGridMembers},
    {classOf<TEmbededButton>, "", nullptr, false},
    {classOf<TxSpeedBtn>, "", nullptr, false},
    {classOf<TxBitBtn>, "", nullptr, false},
    {classOf<TEmbededLabel>, "", nullptr, false},
    {classOf<TCustomLabeledDBEdit>, "", nullptr, false},
    {classOf<TLabeledDBEdit>, "", nullptr, false},
    {classOf<TxLabeledEdit>, "", nullptr, false},
    {classOf<TCustomLabeledDBCombo>, "", nullptr, false},
    {classOf<TLabeledDBCombo>, "", nullptr, false},
    {classOf<TCustomLabeledDBLookupCombo>, "", nullptr, false},
    {classOf<TCustomDBEditButton>, "", nullptr, false},
    {classOf<TDBEditButton>, "", nullptr, false},
    {classOf<TxDBCheckBox>, "", nullptr, false},
    {classOf<TxEditButton>, "", nullptr, false},
    {classOf<TxLabeledCombo>, "", nullptr, false},
    {classOf<TLabeledDBLookupCombo>, "", nullptr, false},
    // The designed frame class comes here where the host has it (AddClasses).
    {classOf<TFormsBar>, "", importFormsBarMembers},
    {classOf<TBarCodeHook>, "", importBarCodeHookMembers},
};

// The draw state's items come before the set, so scripts can name them.
const TTypeEntry kTypes[] = {
    {&TI_TxGridOption},        {&TI_TxGridOptions},       {&TI_TxGridSaveOptions},    {&TI_TxSaveOptions},
    {&TI_TxGridDrawStateItem}, {&TI_TxGridDrawState},     {&TI_TxGridState},          {&TI_TxColumnButtonStyle},
    {&TI_TxTitleStyle},        {&TI_TxGridFlagsOption},   {&TI_TxSortOrder},          {&TI_TxCellHintPriority},
    {&TI_TxMouseWheelOption},  {&TI_TxGridStyle},         {&TI_TCellCursorPos},       {&TI_TxDBGridOption},
    {&TI_TxDbGridOptions},     {&TI_TxDbGridExtraOption}, {&TI_TxDbGridExtraOptions},
};

// The first column is the event's type description and the second the handler class for it, so
// both have to speak of the same event.
const TEventBridgeEntry kBridges[] = {
    {&TI_TOnEditButtonClick, classOf<TOnEditButtonClickHandler>},
    {&TI_TOnGetImageIndexFromField, classOf<TOnGetImageIndexFromFieldHandler>},
    {&TI_TxDBGridClickEvent, classOf<TxDBGridClickEventHandler>},
    {&TI_TxMovedEvent, classOf<TxMovedEventHandler>},
    {&TI_TxDrawColumnCellEvent, classOf<TxDrawColumnCellEventHandler>},
};

const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kBridges};

}  // namespace

// The class rows are registered by the hand-written AddClasses below, so a change in how that is
// done belongs there.
VELKO_TABLE_IMPORTER_DEFINE(THalvexImport, kTables)

void THalvexImport::AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& /*AddRecordType*/) {
  for (const TClassEntry& e : kClasses) {
    // The row is recognised by the address of its class function, without calling it. This puts
    // the frame class directly ahead of TFormsBar.
    if (e.Class == &classOf<TFormsBar>) {
      // The frame is looked up by name at run time. If the host has not registered it, GetClass
      // returns null and the loop goes on without it. The type AddClass returns for it is not
      // kept, so it is not claimed here.
      if (TClass frame = GetClass("TZoFrame")) AddClass(frame, "");
    }
    TVpType* type = AddClass(e.Class(), e.RussianName);
    // A claimed type is tied to this importer; the others keep the Importer they already have.
    if (e.Claimed) type->Importer = this;
  }
}
