// Buttons with a picture: TBitBtn is a push button with a glyph and a kind
// that gives it a standard caption and modal result; TSpeedButton is a
// windowless button that can stay down, alone or as one of a group.
#pragma once

#include <memory>

#include "platform/gui/button.h"
#include "platform/gui/stdctrl_types.h"

class TBitmap;

enum TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll,
  bkNoToAll,
  bkYesToAll
};
extern const TTypeInfo TI_TBitBtnKind;

class TCustomBitBtn : public TCustomButton {
  VELKO_CLASS_DECLARE(TCustomBitBtn)
 public:
  explicit TCustomBitBtn(TComponent* AOwner);
  ~TCustomBitBtn() override;

  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v);
  // A kind other than bkCustom sets the caption and modal result it stands for.
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind v);
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;
  int Spacing = 4;
  int NumGlyphs = 1;
  bool IsCaptionStored() const { return kind_ == bkCustom; }

 protected:
  void InitializeWidget() override;

 private:
  // Hands the glyph to the native button, after any change to it.
  void showGlyph();
  void glyphChanged(TObject* /*Sender*/) { showGlyph(); }
  std::unique_ptr<TBitmap> glyph_;
  TBitBtnKind kind_ = bkCustom;
};

class TBitBtn : public TCustomBitBtn {
  VELKO_CLASS_DECLARE(TBitBtn)
 public:
  using TCustomBitBtn::TCustomBitBtn;
};

class TCustomSpeedButton : public TGraphicControl {
  VELKO_CLASS_DECLARE(TCustomSpeedButton)
 public:
  explicit TCustomSpeedButton(TComponent* AOwner);
  ~TCustomSpeedButton() override;

  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v);
  // Buttons of one parent with the same GroupIndex (> 0) are down one at a
  // time; without AllowAllUp one of them stays down.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;
  int Spacing = 4;
  int NumGlyphs = 1;
  bool Transparent = true;

  // A click of a grouped button puts it down (or up, when it may), then runs OnClick.
  void Click() override;
  void Paint() override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // Puts the other buttons of the group up.
  void releaseGroup();
  std::unique_ptr<TBitmap> glyph_;
  int groupIndex_ = 0;
  bool down_ = false, allowAllUp_ = false, flat_ = false;
  bool pressed_ = false, hover_ = false;
};

class TSpeedButton : public TCustomSpeedButton {
  VELKO_CLASS_DECLARE(TSpeedButton)
 public:
  using TCustomSpeedButton::TCustomSpeedButton;
};
