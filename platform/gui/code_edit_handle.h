// The native side of the code editor control. The control keeps the text, the
// caret, the selection, undo, marks and folds itself; its window only shows
// them and reports the user's keys and mouse. Lines count from 0 here and
// columns in characters from 0; the window converts to its own units.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/widget_set.h"

// A run of one look inside a line, in characters.
struct TCodeEditRun {
  int Start = 0;
  int Length = 0;
  TColor Foreground = clNone;  // clNone: the window's text colour
  TColor Background = clNone;  // clNone: no background of its own
  TFontStyles Style;
};

// A painted stretch of the text that is not part of the line's own look: the
// selection (one per line for column selections) and the current-line colour.
struct TCodeEditArea {
  int Line = 0;
  int StartCol = 0;
  int EndCol = 0;  // -1: to the right edge of the window
  TColor Background = clHighlight;
  TColor Foreground = clNone;
};

// One line row of the gutter: the text line and where the row lies, in the
// gutter's coordinates.
struct TCodeEditGutterRow {
  int Line = 0;
  int Top = 0;
  int Height = 0;
};

// What the code editor's window asks of its control besides TWidgetOwner.
class TCodeEditOwner {
 public:
  virtual ~TCodeEditOwner() = default;
  // How the line is drawn; runs are sorted and do not overlap.
  virtual std::vector<TCodeEditRun> CodeLineRuns(int Line) = 0;
  // The colour of the divider line drawn below the line; clNone for none.
  virtual TColor CodeLineDivider(int Line) = 0;
  virtual int CodeGutterWidth() = 0;
  virtual void CodeGutterPaint(TCanvasDevice* Device, const std::vector<TCodeEditGutterRow>& Rows) = 0;
  // A click in the gutter on that text line (X in the gutter's coordinates).
  virtual void CodeGutterClick(TMouseButton Button, TShiftState Shift, int X, int Line) = 0;
  // The window scrolled or was resized: the first line shown changed.
  virtual void CodeViewChanged() = 0;
};

class TCodeEditHandle : public TWidgetHandle {
 public:
  // The whole text, one entry per line.
  virtual void SetLines(const std::vector<std::string>& Lines) = 0;
  // RemoveCount lines from First are replaced by NewLines.
  virtual void ReplaceLines(int First, int RemoveCount, const std::vector<std::string>& NewLines) = 0;
  // The owner's look of these lines changed (the lines themselves did not).
  virtual void RestyleLines(int First, int Count) = 0;
  virtual void SetCaret(int Line, int Col, bool Overwrite) = 0;
  virtual void SetAreas(const std::vector<TCodeEditArea>& Areas) = 0;
  virtual void SetLineHidden(int Line, bool Hidden) = 0;
  virtual void SetTabWidth(int Chars) = 0;
  virtual void ScrollCaretIntoView() = 0;
  virtual int TopLine() = 0;
  virtual void SetTopLine(int Line) = 0;
  virtual int LinesInWindow() = 0;
  // The text position at client point (X, Y): line and column, the column
  // right of the line's end when the point lies there.
  virtual TPoint PositionAt(int X, int Y) = 0;
  // The caret's rectangle in client coordinates.
  virtual TRect CaretRect() = 0;
  // The gutter's width changed or its marks did.
  virtual void UpdateGutter() = 0;

 protected:
  ~TCodeEditHandle() = default;
};
