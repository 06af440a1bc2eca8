/*
 * Keeps the one settings object and translates completion modifier sets to and from their codes.
 */
#include "studio/editor/editor_settings.h"

TEditorSettings& EditorSettings() {
  static TEditorSettings settings;
  return settings;
}

int ControlKeyModeOf(TShiftState Keys) {
  if (Keys == TShiftState{ssCtrl, ssShift}) return 0;
  if (Keys == TShiftState{ssCtrl, ssAlt}) return 1;
  // Any other set also answers 2: Ctrl alone would come back as Alt+Shift.
  return 2;
}

bool ControlKeysOfMode(int Mode, TShiftState& Keys) {
  static const TShiftState kModes[] = {{ssCtrl, ssShift}, {ssCtrl, ssAlt}, {ssAlt, ssShift}};
  if (Mode < 0 || Mode > 2) return false;
  Keys = kModes[Mode];
  return true;
}

void TEditorSettings::SetControlKeyMode(int Mode) {
  // An unknown code falls back to Ctrl+Shift.
  if (!ControlKeysOfMode(Mode, EditorControlKeys)) EditorControlKeys = {ssCtrl, ssShift};
}
