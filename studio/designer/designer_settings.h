// The settings every designer reads (grid, hints, the move and size modifiers,
// how a drag shows), with their rules: a grid step below 1 is ignored, and the
// move and size modifiers (ssShift, ssAlt or ssCtrl) never end up equal. The
// designer manager and the environment options both keep them this way.
#pragma once

#include "platform/gui/control_types.h"

// movKontur: a drag moves outlines and the controls follow on release;
// movObject: the controls move live.
enum TMoveObjectMethod { movKontur, movObject };

class TDesignerSettings {
 public:
  int GridStep() const { return gridStep_; }
  void SetGridStep(int Value);
  TShiftStateEnum ControlKeyMove() const { return controlKeyMove_; }
  void SetControlKeyMove(TShiftStateEnum Value);
  TShiftStateEnum ControlKeyResize() const { return controlKeyResize_; }
  void SetControlKeyResize(TShiftStateEnum Value);

  bool ShowGrid = true;
  bool FirstSelectThenDrag = false;
  bool ShowHints = true;
  TMoveObjectMethod MoveObjectMethod = movObject;

 private:
  int gridStep_ = 8;
  TShiftStateEnum controlKeyMove_ = ssCtrl;
  TShiftStateEnum controlKeyResize_ = ssShift;
};
