// A text buffer in memory with undo, for tests and for callers without an
// editor window. Undo keeps the whole text of the step before, which is plenty
// for module-sized texts.
#pragma once

#include <string>
#include <vector>

#include "platform/editor/text_buffer.h"

class TMemoryTextBuffer : public TTextBuffer {
 public:
  // Line breaks are LF or CR LF; CR LF is kept as LF.
  explicit TMemoryTextBuffer(const std::string& Text = "");

  int LineCount() const override { return int(lines_.size()); }
  std::string Line(int Y) const override;
  std::string Text() const override;

  TTextPoint CaretXY() const override { return caret_; }
  void SetCaretXY(TTextPoint Caret) override;
  TTextPoint BlockBegin() const override { return blockBegin_; }
  TTextPoint BlockEnd() const override { return blockEnd_; }
  void SetSelection(TTextPoint Start, TTextPoint End) override;

  void SetTextBetweenPoints(TTextPoint Start, TTextPoint End, const std::string& NewText) override;
  void BeginUpdate() override { ++updateDepth_; }
  void EndUpdate() override;

  bool Modified() const override { return modified_; }
  void SetModified(bool Value) override { modified_ = Value; }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }

  // Undoes the last step; false when there is none.
  bool Undo();

  void ShowEditorWindow() override { ++ShowRequests; }
  void FocusEditor() override { ++FocusRequests; }
  void CenterCaretLine() override { ++CentreRequests; }
  int ShowRequests = 0;
  int FocusRequests = 0;
  int CentreRequests = 0;

 private:
  struct TState {
    std::vector<std::string> Lines;
    TTextPoint Caret, BlockBegin, BlockEnd;
    bool Modified = false;
  };
  TState state() const;
  void rememberForUndo();

  std::vector<std::string> lines_;
  TTextPoint caret_, blockBegin_, blockEnd_;
  bool modified_ = false;
  bool readOnly_ = false;
  int updateDepth_ = 0;
  bool stepRemembered_ = false;  // the open update bracket already has its undo state
  std::vector<TState> undoStates_;
};
