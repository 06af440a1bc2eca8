// The importer of the application object, forms, frames, monitors, the screen
// and the scroll bars of scrolling controls, with the bridges of the form close,
// close-query and help events. Script forms and frames are built by the host
// through the compiler's OnCreateForm and OnCreateFrame.
#pragma once

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/event_bridge.h"
#include "platform/gui/control_types.h"

VELKO_TABLE_IMPORTER(TFormsImport)

// The close routine starts from caFree, whatever the form passed: a form whose
// routine leaves the action alone is freed when it closes.
class TCloseEventHandler : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TCloseEventHandler)
 public:
  const TMethodCode* GetHandlerCode() override;
  void CallHandler(TObject* Sender, TCloseAction& CloseAction);
};

VELKO_BRIDGE(TCloseQueryHandler, TCloseQueryEvent, 0b10)
// A function event: the routine's result is the event's; CallHelp comes back.
VELKO_BRIDGE(THelpHandler, THelpEvent, 0b100)
