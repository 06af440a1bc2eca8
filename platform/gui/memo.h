// TMemo: a multi-line editor whose text is also its Lines.
#pragma once

#include <memory>

#include "platform/gui/edit.h"

class TItemStrings;
class TStrings;

class TCustomMemo : public TCustomEdit {
  VELKO_CLASS_DECLARE(TCustomMemo)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  // Declared here and defined in the source file, because lines_ points to a type that is
  // incomplete in this header.
  ~TCustomMemo() override;

  // The memo keeps ownership; the pointer is good only as long as the memo lives.
  TStrings* Lines() const;
  void SetLines(TStrings* v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);

  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

 protected:
  bool CaptionFollowsName() const override { return true; }
  void InitializeWidget() override;
  void TextChanged() override;
  bool MultiLine() const override { return true; }
  bool WantsKey(Word Key, TShiftState Shift) override;

 private:
  void linesChanged();
  // Created in the constructor and never replaced, so it is not null during the memo's lifetime.
  std::unique_ptr<TItemStrings> lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  // True only while linesChanged copies the list into the text.
  bool syncing_ = false;
};

class TMemo : public TCustomMemo {
  VELKO_CLASS_DECLARE(TMemo)
 public:
  using TCustomMemo::TCustomMemo;
};
