#include "studio/editor/editor_settings.h"

TEditorSettings& EditorSettings() {
  static TEditorSettings settings;
  return settings;
}

void TEditorSettings::SetControlKeyMode(int Mode) {
  switch (Mode) {
    case 1: EditorControlKeys = {ssCtrl, ssAlt}; break;
    case 2: EditorControlKeys = {ssShift, ssAlt}; break;
    default: EditorControlKeys = {ssCtrl, ssShift}; break;
  }
}
