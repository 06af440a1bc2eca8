// What the code editor and the code tools read of the environment options. The
// options dialog and the options file write it; everything else only reads it.
#pragma once

#include <string>

#include "platform/classes/colors.h"
#include "platform/gui/control_types.h"
#include "platform/gui/graphics_types.h"

struct TEditorSettings {
  // Keyword language of generated code: 0 English, anything else Russian.
  int LangID = 0;
  // The modifiers of the completion and navigation keys: exactly this set must
  // be held (ControlKeyMode 0 Ctrl+Shift, 1 Ctrl+Alt, 2 Shift+Alt).
  TShiftState EditorControlKeys{ssCtrl, ssShift};
  std::string EditorFontName = "Courier New";
  int EditorFontSize = 10;
  // How read-only pages look.
  TColor ReadOnlyEditorColor = clWhite;
  bool ReadOnlyGrayFont = true;

  void SetControlKeyMode(int Mode);
};

TEditorSettings& EditorSettings();

// The completion keys as the options file codes them (0 Ctrl+Shift, 1 Ctrl+Alt,
// 2 Alt+Shift) and back; a code out of range answers false and leaves Keys.
int ControlKeyModeOf(TShiftState Keys);
bool ControlKeysOfMode(int Mode, TShiftState& Keys);
