// TLabel: a caption painted on its parent, sized to its text by default, with
// alignment, layout and word wrapping; "&" marks an accelerator.
#pragma once

#include "platform/gui/control.h"

class TCustomLabel : public TGraphicControl {
  VELKO_CLASS_DECLARE(TCustomLabel)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  void Paint() override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  bool OptimalFill = false;
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* v);
  // The text as shown, accelerator marks taken out.
  std::string DisplayText() const;

 protected:
  bool CaptionFollowsName() const override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool ParentColorDefault() const override { return true; }

 private:
  std::vector<std::string> lines(TCanvas* C, int Width) const;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false, transparent_ = true, showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
  VELKO_CLASS_DECLARE(TLabel)
 public:
  using TCustomLabel::TCustomLabel;
};
