// The importer of the general classes: objects, exceptions, streams, lists,
// string lists, collections, components, the clipboard, zip archives, threads
// and format settings, the message-box, dialog-result and key constants, and
// the bridges of the common events. It also holds the generic constructor and
// Free that every bound class inherits.
#pragma once

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/event_bridge.h"

VELKO_TABLE_IMPORTER(TClassesImporter)

// Wrappers other importers register too.
// "constructor Create" of TObject: builds an object of the class being
// constructed through its own constructor; no owner.
Variant TObject_Create(TObject* Instance, Variant& Params);
// "procedure Free" for the scripts of Compiler: drops the object's script-class
// data (running its script destructor), then frees it; nil does nothing.
TCallNativeMethod TObject_Free(TVpCompiler* Compiler);
// "constructor Create(AOwner: TComponent)": the class's virtual component constructor.
Variant Component_Create(TObject* Instance, Variant& Params);

// The bridges of the zip events.
VELKO_BRIDGE(TProgressEventHandler, TZipProgressEvent, 0)
VELKO_BRIDGE(TOnEndOfFileEventHandler, TOnEndOfFileEvent, 0)
VELKO_BRIDGE(TOnStartFileEventHandler, TOnStartFileEvent, 0)
VELKO_BRIDGE(TCustomInputStreamEventHandler, TCustomInputStreamEvent, 0b10)
