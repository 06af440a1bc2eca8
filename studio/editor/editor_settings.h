// What the code editor and the code tools read of the environment options. The
// options dialog and the options file write it; everything else only reads it.
#pragma once

#include <string>

#include "platform/classes/colors.h"
#include "platform/gui/control_types.h"

struct TEditorSettings {
  // Keyword language of generated code: 0 English, anything else Russian.
  int LangID = 0;
  // The modifiers with which the editor drives completion and navigation.
  TShiftState EditorControlKeys{ssCtrl, ssShift};
  std::string EditorFontName = "Courier New";
  int EditorFontSize = 10;
  // Read-only pages: their background, and whether they are drawn grey
  // without highlighting.
  TColor ReadOnlyEditorColor = clWhite;
  bool ReadOnlyGrayFont = true;
};

TEditorSettings& EditorSettings();
