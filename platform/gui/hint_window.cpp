/*
 * Turns a control's client point into screen coordinates and leaves the hint to the widget set.
 */
#include "platform/gui/hint_window.h"

#include "platform/gui/control.h"
#include "platform/gui/widget_set.h"

void ShowHintAt(TControl* Control, TPoint Point, const std::string& Text) {
  TPoint screen = Control->ClientToScreen(Point);
  WidgetSet().ShowHint(screen.X, screen.Y, Text);
}

void CancelHint() { WidgetSet().CancelHint(); }
