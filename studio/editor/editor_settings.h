// What the code editor and the code tools read of the environment options. The
// options dialog and the options file write it; everything else only reads it.
#pragma once

struct TEditorSettings {
  // Keyword language of generated code: 0 English, anything else Russian.
  int LangID = 0;
};

TEditorSettings& EditorSettings();
