// The generic event bridges: one class per native event signature shared by
// many classes. Importers register them against event types.
#pragma once

#include "bindings/classlib/event_bridge.h"

// (Sender: TObject), and every event whose one argument is an object.
VELKO_BRIDGE(TZoNotifyHandler, TNotifyEvent, 0)
