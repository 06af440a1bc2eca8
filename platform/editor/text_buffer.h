// The text of one editor as the code tools see it. The editor control
// implements it over its widget; TMemoryTextBuffer implements it in memory for
// tests and windowless callers. Lines, caret and selection count from 1 in
// characters (UTF-8 code points), so tool positions match what the user sees.
#pragma once

#include <string>

struct TTextPoint {
  int X = 1;  // column
  int Y = 1;  // line
  bool operator==(const TTextPoint&) const = default;
};

class TTextBuffer {
 public:
  virtual ~TTextBuffer() = default;

  virtual int LineCount() const = 0;
  // The line without its line break; "" outside the text.
  virtual std::string Line(int Y) const = 0;
  // All lines joined by LF.
  virtual std::string Text() const = 0;

  virtual TTextPoint CaretXY() const = 0;
  virtual void SetCaretXY(TTextPoint Caret) = 0;
  // The selection runs from BlockBegin to BlockEnd (BlockBegin <= BlockEnd);
  // both equal the caret when nothing is selected.
  virtual TTextPoint BlockBegin() const = 0;
  virtual TTextPoint BlockEnd() const = 0;
  virtual void SetSelection(TTextPoint Start, TTextPoint End) = 0;
  bool HasSelection() const { return !(BlockBegin() == BlockEnd()); }

  // Replaces the text from Start up to End (End excluded) with NewText, which
  // may hold LF line breaks; one step for undo. A point right of a line's end
  // stands for blanks up to it, a line below the last for empty lines, so text
  // can be written at any column of any line. Sets the modified flag; the
  // caret stays where it was (callers move it).
  virtual void SetTextBetweenPoints(TTextPoint Start, TTextPoint End, const std::string& NewText) = 0;

  // Changes between BeginUpdate and the matching EndUpdate are one undo step and
  // one repaint. Brackets nest.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

  virtual bool Modified() const = 0;
  virtual void SetModified(bool Value) = 0;
  virtual bool ReadOnly() const = 0;

  // Requests to whatever shows the text; a buffer without a window ignores them.
  virtual void ShowEditorWindow() {}
  virtual void FocusEditor() {}
  virtual void CenterCaretLine() {}
};

// Holds an update bracket for one scope.
class TTextUpdate {
 public:
  explicit TTextUpdate(TTextBuffer& Buffer) : buffer_(Buffer) { buffer_.BeginUpdate(); }
  ~TTextUpdate() { buffer_.EndUpdate(); }
  TTextUpdate(const TTextUpdate&) = delete;
  TTextUpdate& operator=(const TTextUpdate&) = delete;

 private:
  TTextBuffer& buffer_;
};
