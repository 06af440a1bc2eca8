// Our own edits and buttons for designed forms: edits and combo boxes that
// carry their caption label beside them, a graphic push button that draws its
// glyph from an image list (alone as a speed button, or embedded beside an
// edit that runs OnButtonClick), and a bitmap button that takes its picture
// from its action. The data-aware editions sit on the platform's data-aware
// controls and clear their field on Ctrl+Delete.
#pragma once

#include <string>

#include "platform/dbctrls/db_field_controls.h"
#include "platform/dbctrls/db_lookup_controls.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/label.h"
#include "platform/gui/stdctrl_types.h"
#include "platform/gui/theme_services.h"

class TCustomImageList;
class TCustomAction;

// The caption label of a labelled control. It lives in its owner's parent
// while shown and leaves it when hidden, so a hidden label takes no part in
// painting or layout.
class TEmbededLabel : public TLabel {
  VELKO_CLASS_DECLARE(TEmbededLabel)
 public:
  using TLabel::TLabel;

 protected:
  void VisibleChanged() override;
};

// The label logic shared by the labelled edits and combo boxes, on any
// windowed control Base.
template <class Base>
class TLabeledControl : public Base {
 public:
  TLabeledControl(TComponent* AOwner, const char* DefaultLabelCaption);

  // nullptr once the label was freed on its own.
  TEmbededLabel* EmbededLabel() const { return label_; }
  TAlignment LabelAlignment() const { return labelAlignment_; }
  void SetLabelAlignment(TAlignment v);
  std::string LabelCaption() const;
  void SetLabelCaption(const std::string& v);
  bool LabelVisible() const;
  void SetLabelVisible(bool v);
  TAnchorKind LabelAncorCompanion() const { return labelAncorCompanion_; }
  void SetLabelAncorCompanion(TAnchorKind v);
  // Puts the label on the control's parent beside the control.
  virtual void DoPositionLabel();
  void SetParent(TWinControl* NewParent) override;
  // The label goes with the control: nothing touches it from here on.
  void BeforeDestruction() override;

 protected:
  void Loaded() override;
  void BiDiModeChanged() override;
  void VisibleChanged() override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // On a data-aware Base, Ctrl+Delete (Ctrl alone) clears the field where it
  // may be modified; where it may not, the key goes nowhere, not even to OnKeyDown.
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  TEmbededLabel* label_;
  TAnchorKind labelAncorCompanion_ = akBottom;
  TAlignment labelAlignment_ = taLeftJustify;
};

extern template class TLabeledControl<TEdit>;
extern template class TLabeledControl<TComboBox>;
extern template class TLabeledControl<TDBEdit>;
extern template class TLabeledControl<TDBComboBox>;
extern template class TLabeledControl<TDBLookupComboBox>;

class TxCustomLabeledEdit : public TLabeledControl<TEdit> {
  VELKO_CLASS_DECLARE(TxCustomLabeledEdit)
 public:
  explicit TxCustomLabeledEdit(TComponent* AOwner);
};

class TxLabeledEdit : public TxCustomLabeledEdit {
  VELKO_CLASS_DECLARE(TxLabeledEdit)
 public:
  using TxCustomLabeledEdit::TxCustomLabeledEdit;
};

class TxCustomLabeledCombo : public TLabeledControl<TComboBox> {
  VELKO_CLASS_DECLARE(TxCustomLabeledCombo)
 public:
  explicit TxCustomLabeledCombo(TComponent* AOwner);
};

class TxLabeledCombo : public TxCustomLabeledCombo {
  VELKO_CLASS_DECLARE(TxLabeledCombo)
 public:
  using TxCustomLabeledCombo::TxCustomLabeledCombo;
};

class TCustomLabeledDBEdit : public TLabeledControl<TDBEdit> {
  VELKO_CLASS_DECLARE(TCustomLabeledDBEdit)
 public:
  explicit TCustomLabeledDBEdit(TComponent* AOwner);
};

class TLabeledDBEdit : public TCustomLabeledDBEdit {
  VELKO_CLASS_DECLARE(TLabeledDBEdit)
 public:
  using TCustomLabeledDBEdit::TCustomLabeledDBEdit;
};

class TCustomLabeledDBCombo : public TLabeledControl<TDBComboBox> {
  VELKO_CLASS_DECLARE(TCustomLabeledDBCombo)
 public:
  explicit TCustomLabeledDBCombo(TComponent* AOwner);
};

class TLabeledDBCombo : public TCustomLabeledDBCombo {
  VELKO_CLASS_DECLARE(TLabeledDBCombo)
 public:
  using TCustomLabeledDBCombo::TCustomLabeledDBCombo;
};

class TCustomLabeledDBLookupCombo : public TLabeledControl<TDBLookupComboBox> {
  VELKO_CLASS_DECLARE(TCustomLabeledDBLookupCombo)
 public:
  explicit TCustomLabeledDBLookupCombo(TComponent* AOwner);
};

class TLabeledDBLookupCombo : public TCustomLabeledDBLookupCombo {
  VELKO_CLASS_DECLARE(TLabeledDBLookupCombo)
 public:
  using TCustomLabeledDBLookupCombo::TCustomLabeledDBLookupCombo;
};

// A data-aware check box that is a tab stop from the start.
class TxDBCheckBox : public TDBCheckBox {
  VELKO_CLASS_DECLARE(TxDBCheckBox)
 public:
  explicit TxDBCheckBox(TComponent* AOwner);
};

// A bitmap button whose action brings its list's images and its image index.
class TxBitBtn : public TBitBtn {
  VELKO_CLASS_DECLARE(TxBitBtn)
 public:
  using TBitBtn::TBitBtn;
  void ActionChanged() override;
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomImageList* images_ = nullptr;
  int imageIndex_ = -1;
};

enum TEmbededButtonState { ebsUp, ebsDisabled, ebsDown, ebsExclusive, ebsHot };

class TEmbededButton;

// Links an action's checked state and group to a TEmbededButton.
class TEmbedBtnActionLink {
 public:
  explicit TEmbedBtnActionLink(TEmbededButton* AClient) : client_(AClient) {}
  bool IsCheckedLinked(const TCustomAction* Action) const;
  bool IsGroupIndexLinked(const TCustomAction* Action) const;
  // The action's new checked state and group reach the button where linked.
  void SetChecked(const TCustomAction* Action, bool Value);
  void SetGroupIndex(const TCustomAction* Action, int Value);

 private:
  TEmbededButton* client_;
};

// A graphic push button drawing its glyph from an image list. Buttons of one
// parent with the same GroupIndex (> 0) are down one at a time; without
// AllowAllUp the one down stays down.
class TEmbededButton : public TGraphicControl {
  VELKO_CLASS_DECLARE(TEmbededButton)
 public:
  explicit TEmbededButton(TComponent* AOwner);
  ~TEmbededButton() override;

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  int Margin() const { return margin_; }
  void SetMargin(int v);
  int Spacing() const { return spacing_; }
  void SetSpacing(int v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  bool ShowAccelChar = true;
  TCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TCustomImageList* v);
  virtual int GetImageIndex() const { return imageIndex_; }
  virtual void SetImageIndex(int v);
  int DownImageIndex() const { return downImageIndex_; }
  void SetDownImageIndex(int v) { downImageIndex_ = v; }
  TEmbededButtonState State() const { return state_; }
  TEmbedBtnActionLink* ActionLink() const { return actionLink_.get(); }
  TNotifyEvent OnPaint;

  void Paint() override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;
  bool ClickOnMouseUp() const override { return false; }
  void DblClick() override;
  void ActionChanged() override;
  void ButtonPressed(int AGroupIndex, TControl* Sender) override;

 protected:
  virtual void PaintBackground(TRect& PaintRect);
  virtual void UpdateState(bool InvalidateOnChange);
  virtual TThemedElementDetails GetDrawDetails() const;
  virtual TSize GetTextSize(bool Drawing, const TRect& PaintRect);
  virtual void DrawGlyph(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Loaded() override;
  void TextChanged() override;
  void EnabledChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Measures (Drawing false, PaintRect empty: the preferred size) or paints.
  TSize layoutButton(bool Drawing, TRect PaintRect);
  void tellGroup();
  // The image DrawGlyph draws now; -1 none.
  int drawnImageIndex() const;
  bool designing() const { return ComponentState().Contains(csDesigning); }
  int groupIndex_ = 0;
  TRect glyphRect_, textRect_;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1, spacing_ = 4;
  bool showCaption_ = true, allowAllUp_ = false, down_ = false, downWhileLoading_ = false, dragging_ = false;
  bool flat_ = false, mouseInside_ = false;
  TCustomImageList* imageList_ = nullptr;
  int imageIndex_ = -1, downImageIndex_ = -1;
  TEmbededButtonState state_ = ebsUp;
  TThemedElementDetails lastDetails_;
  std::unique_ptr<TEmbedBtnActionLink> actionLink_;
};

class TxSpeedBtn : public TEmbededButton {
  VELKO_CLASS_DECLARE(TxSpeedBtn)
 public:
  using TEmbededButton::TEmbededButton;
};

// An edit (any labelled edit Base) with a TEmbededButton beside it that runs
// OnButtonClick, shown always or only while the edit has the focus.
template <class Base>
class TButtonEdit : public Base {
 public:
  explicit TButtonEdit(TComponent* AOwner);
  // The button, owned by the edit, goes with it: nothing touches it from here on.
  void BeforeDestruction() override;

  // nullptr once the button was freed on its own.
  TEmbededButton* Button() const { return button_; }
  bool ButtonOnlyWhenFocused() const { return buttonOnlyWhenFocused_; }
  void SetButtonOnlyWhenFocused(bool v);
  int ButtonWidth() const { return button_ ? button_->Width() : 0; }
  // Never narrower than the edit is high.
  void SetButtonWidth(int v);
  std::string ButtonHint() const { return button_ ? button_->Hint() : std::string(); }
  void SetButtonHint(const std::string& v);
  std::string ButtonCaption() const { return button_ ? button_->Caption() : std::string(); }
  void SetButtonCaption(const std::string& v);
  TButtonLayout ButtonLayot() const { return button_ ? button_->Layout() : blGlyphLeft; }
  void SetButtonLayot(TButtonLayout v);
  int ButtonSpacing() const { return button_ ? button_->Spacing() : 4; }
  void SetButtonSpacing(int v);
  bool ButtonShowHint() const { return button_ && button_->ShowHint(); }
  void SetButtonShowHint(bool v);
  bool Flat() const { return button_ && button_->Flat(); }
  void SetFlat(bool v);
  bool CanceledFlat() const { return canceledFlat_; }
  void SetCanceledFlat(bool v) { canceledFlat_ = v; }
  TCustomImageList* ImageList() const { return button_ ? button_->ImageList() : nullptr; }
  void SetImageList(TCustomImageList* v);
  int ImageIndex() const { return button_ ? button_->GetImageIndex() : -1; }
  void SetImageIndex(int v);
  int DownImageIndex() const { return button_ ? button_->DownImageIndex() : -1; }
  void SetDownImageIndex(int v);
  TNotifyEvent OnButtonClick;

  void Assign(TPersistent* Source) override;
  void SetParent(TWinControl* NewParent) override;
  virtual bool CalcButtonVisible();
  virtual void DoPositionButton();
  virtual void DoButtonClick(TObject* Sender);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Loaded() override;
  void BiDiModeChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void updateButtonVisible();
  TEmbededButton* button_ = nullptr;
  bool buttonOnlyWhenFocused_ = false;
  bool canceledFlat_ = false, flatBeforeFocus_ = false;
};

extern template class TButtonEdit<TxCustomLabeledEdit>;
extern template class TButtonEdit<TCustomLabeledDBEdit>;

class TxCustomEditButton : public TButtonEdit<TxCustomLabeledEdit> {
  VELKO_CLASS_DECLARE(TxCustomEditButton)
 public:
  using TButtonEdit<TxCustomLabeledEdit>::TButtonEdit;
};

class TxEditButton : public TxCustomEditButton {
  VELKO_CLASS_DECLARE(TxEditButton)
 public:
  using TxCustomEditButton::TxCustomEditButton;
};

class TCustomDBEditButton : public TButtonEdit<TCustomLabeledDBEdit> {
  VELKO_CLASS_DECLARE(TCustomDBEditButton)
 public:
  using TButtonEdit<TCustomLabeledDBEdit>::TButtonEdit;
};

class TDBEditButton : public TCustomDBEditButton {
  VELKO_CLASS_DECLARE(TDBEditButton)
 public:
  using TCustomDBEditButton::TCustomDBEditButton;
};
