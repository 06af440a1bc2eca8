// The generic event bridges: one class per native event signature shared by
// many classes (notify, keys, mouse, drag and drop, docking, resizing, mouse
// wheel, context pop-up, alignment). Importers register them against event types.
#pragma once

#include "bindings/classlib/event_bridge.h"
#include "platform/gui/control_types.h"

// (Sender: TObject), and every event whose one argument is an object.
VELKO_BRIDGE(TZoNotifyHandler, TNotifyEvent, 0)

VELKO_BRIDGE(TZoKeyEventHandler, TKeyEvent, 0b10)
VELKO_BRIDGE(TZoKeyPressHandler, TKeyPressEvent, 0b10)
// Changes to UTF8Key do not reach the control.
VELKO_BRIDGE(TUTF8KeyPressHandler, TUTF8KeyPressEvent, 0)
VELKO_BRIDGE(TZoMouseHandler, TMouseEvent, 0)
VELKO_BRIDGE(TZoMouseMoveHandler, TMouseMoveEvent, 0)
VELKO_BRIDGE(TDragDropHandler, TDragDropEvent, 0)
VELKO_BRIDGE(TDragOverHandler, TDragOverEvent, 0b100000)
VELKO_BRIDGE(TStartDragHandler, TStartDragEvent, 0b10)
VELKO_BRIDGE(TEndDragHandler, TEndDragEvent, 0)
VELKO_BRIDGE(TDockDropHandler, TDockDropEvent, 0)
VELKO_BRIDGE(TDockOverHandler, TDockOverEvent, 0b100000)
VELKO_BRIDGE(TUnDockHandler, TUnDockEvent, 0b1000)
VELKO_BRIDGE(TStartDockHandler, TStartDockEvent, 0b10)
VELKO_BRIDGE(TGetSiteInfoHandler, TGetSiteInfoEvent, 0b10100)
// Accept comes back; NewSize does not: a routine can refuse a resize, not change it.
VELKO_BRIDGE(TCanResizeHandler, TCanResizeEvent, 0b100)
VELKO_BRIDGE(TConstrainedResizeHandler, TConstrainedResizeEvent, 0b11110)
VELKO_BRIDGE(TMouseWheelHandler, TMouseWheelEvent, 0b10000)
VELKO_BRIDGE(TMouseWheelUpDownHandler, TMouseWheelUpDownEvent, 0b1000)
VELKO_BRIDGE(TContextPopupHandler, TContextPopupEvent, 0b100)
// A function event: the routine's result is the event's.
VELKO_BRIDGE(TAlignInsertBeforeHandler, TAlignInsertBeforeEvent, 0)
