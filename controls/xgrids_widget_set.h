// The widget set's part of the grid: delivering a typed character to a cell
// editor, and the first line smooth vertical scrolling repaints from.
#pragma once

#include <string>

class TWinControl;

class TWSCustomXGrid {
 public:
  // An editor that answers grid messages gets Ch as its value (empty for a
  // backspace); a plain edit or combo box gets it as its text.
  static void SendCharToEditor(TWinControl* AEditor, const std::string& Ch);
  static int InvalidateStartY(int FixedHeight, int RowOffset);
};
