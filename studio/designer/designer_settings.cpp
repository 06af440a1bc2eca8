/*
 * Setters that silently drop unusable values and resolve a clash of modifiers in favour of the one
 * just set.
 */
#include "studio/designer/designer_settings.h"

namespace {
bool isModifier(TShiftStateEnum Value) { return Value == ssShift || Value == ssAlt || Value == ssCtrl; }
}  // namespace

void TDesignerSettings::SetGridStep(int Value) {
  if (Value > 0) gridStep_ = Value;
}

void TDesignerSettings::SetControlKeyMove(TShiftStateEnum Value) {
  if (!isModifier(Value)) return;
  controlKeyMove_ = Value;
  // From the defaults, setting move to ssShift clashes with resize, so resize becomes ssCtrl.
  if (controlKeyResize_ == Value) controlKeyResize_ = Value == ssCtrl ? ssAlt : ssCtrl;
}

void TDesignerSettings::SetControlKeyResize(TShiftStateEnum Value) {
  if (!isModifier(Value)) return;
  controlKeyResize_ = Value;
  if (controlKeyMove_ == Value) controlKeyMove_ = Value == ssShift ? ssCtrl : ssShift;
}
