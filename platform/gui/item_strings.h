// The string lists controls keep their items and lines in: a TStringList that
// tells its control after every change (once per BeginUpdate/EndUpdate).
#pragma once

#include <functional>

#include "platform/classes/string_list.h"

// A change to the order or number of lines: a line inserted or deleted at
// Index, the lines at Index and Other exchanged, or every line deleted.
struct TLineEdit {
  enum TKind { Inserted, Deleted, Exchanged, Cleared } Kind;
  int Index = 0, Other = 0;
};

class TItemStrings : public TStringList {
 public:
  explicit TItemStrings(std::function<void()> OnItemsChanged) : onItemsChanged_(std::move(OnItemsChanged)) {}
  // Replaces the lines without telling the control (it has them already).
  void SetTextQuietly(std::string_view Text);
  // A moved line stays the same line (by steps of exchanges), so data kept
  // beside it moves too.
  void Move(int CurIndex, int NewIndex) override;

  // Told before the control is, so data a control keeps beside each line
  // follows the lines.
  std::function<void(const TLineEdit&)> OnLineEdit;

 protected:
  void Changed() override;
  void LineInserted(int Index) override { lineEdit({TLineEdit::Inserted, Index, 0}); }
  void LineDeleted(int Index) override { lineEdit({TLineEdit::Deleted, Index, 0}); }
  void LinesExchanged(int Index1, int Index2) override { lineEdit({TLineEdit::Exchanged, Index1, Index2}); }
  void LinesCleared() override { lineEdit({TLineEdit::Cleared, 0, 0}); }

 private:
  void lineEdit(const TLineEdit& Edit) {
    if (OnLineEdit) OnLineEdit(Edit);
  }
  std::function<void()> onItemsChanged_;
  bool quiet_ = false;
};
