/*
 * Registers the application, form, frame, monitor and screen classes with their types and three
 * event bridges. The member functions named in the class rows live in forms_members. The
 * close-query and help bridges are generic, while the close bridge is written out because it sets
 * a starting action and checks the answer.
 */
#include "bindings/classlib/forms_importer.h"

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/forms_members.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "platform/gui/scrolling_control.h"

VELKO_CLASS_DEFINE(TCloseEventHandler, TVpEventHandler, [] { return static_cast<TObject*>(new TCloseEventHandler); })
VELKO_BRIDGE_DEFINE(TCloseQueryHandler)
VELKO_BRIDGE_DEFINE(THelpHandler)

namespace {

const TClassEntry kClasses[] = {
    {classOf<TApplication>, "ТПриложение", ImportApplicationMembers},
    {classOf<TCustomForm>, "", ImportCustomFormMembers},
    {classOf<TForm>, "ТФорма", ImportFormMembers},
    {classOf<TMonitor>, "ТМонитор", nullptr},
    {classOf<TScreen>, "ТЭкран", ImportScreenMembers},
    {classOf<TFrame>, "ТФрэйм", ImportFrameMembers},
    {classOf<TControlScrollBar>, "", ImportControlScrollBarMembers},
};

// Headings in forms_members name TMonitorDefaultTo and TScrollBarKind as text and rely on these
// rows for them.
const TTypeEntry kTypes[] = {
    {&TI_TWindowState},   {&TI_TFormStyle},      {&TI_TBorderIcon},       {&TI_TBorderIcons},
    {&TI_TPosition},      {&TI_TDefaultMonitor}, {&TI_TCloseAction},      {&TI_TFormState},
    {&TI_TScrollBarKind}, {&TI_TScrollBarStyle}, {&TI_TMonitorDefaultTo},
};
// TModalResult is registered as a named integer; the form's ModalResult property is declared with
// this name.
const TSimpleTypeEntry kSimpleTypes[] = {{"TModalResult", btInt}};
const TEventBridgeEntry kEventBridges[] = {
    {&TI_TCloseEvent, &TCloseEventHandler::StaticClass},
    {&TI_TCloseQueryEvent, &TCloseQueryHandler::StaticClass},
    {&TI_THelpEvent, &THelpHandler::StaticClass},
};
const TImportTables kTables{.Classes = kClasses,
                            .Types = kTypes,
                            .SimpleTypes = kSimpleTypes,
                            .EventBridges = kEventBridges};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TFormsImport, kTables)

const TMethodCode* TCloseEventHandler::GetHandlerCode() {
  // Checked when the routine is bound, so CallHandler can use parameters 0 and 1 without testing
  // the count.
  RequireEventParams(Proc, &TI_TCloseEvent);
  return TCloseEvent::CodeOf<&TCloseEventHandler::CallHandler>();
}

void TCloseEventHandler::CallHandler(TObject* Sender, TCloseAction& CloseAction) {
  // Set before the nil check, so a handler without a routine answers caFree as well.
  CloseAction = caFree;
  TVpCustomProc* proc = Proc;
  if (!proc) return;
  TBridgeArg<TObject*>::Store(proc->Params(0), Sender);
  proc->Params(1)->SetValue(Variant(static_cast<int>(CloseAction)));
  proc->Call();
  // A value that names no close action keeps the form open: nothing is lost.
  const int action = proc->Params(1)->Get().toInt32();
  // The range is tested on the integer before the cast. A result of -1 or one above caMinimize
  // therefore becomes caNone and never reaches the form as an unnamed action.
  CloseAction = action >= caNone && action <= caMinimize ? static_cast<TCloseAction>(action) : caNone;
}
