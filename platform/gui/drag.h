// Dragging controls with the mouse: the drag objects the drag events carry, and
// the one drag in progress (started by BeginDrag or an automatic drag mode),
// which asks the controls under the mouse whether they accept the drop.
#pragma once

#include "platform/gui/control.h"

class TDragObject : public TObject {
  VELKO_CLASS_DECLARE(TDragObject)
 public:
  TControl* Control = nullptr;
  TPoint DragPos;
  TControl* DragTarget = nullptr;
  bool AlwaysShowDragImages = false;
  bool Dropped = false;
};

class TDragControlObject : public TDragObject {
  VELKO_CLASS_DECLARE(TDragControlObject)
};

class TDragDockObject : public TDragControlObject {
  VELKO_CLASS_DECLARE(TDragDockObject)
 public:
  TRect DockRect;
};

class TDragging {
 public:
  // Dragging is about to start once the mouse has moved Threshold pixels from Start.
  static void Begin(TControl* Control, bool Immediate, int Threshold, TPoint Start);
  static bool Pending();
  static bool Active();
  static TControl* Source();
  // The mouse moved to / was released at screen position P.
  static void Move(TPoint P);
  static void Drop(TPoint P);
  static void Cancel();
  // The control that goes away stops taking part.
  static void ControlGone(TControl* Control);
};
