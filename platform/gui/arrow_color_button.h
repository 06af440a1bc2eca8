// Two small windowless controls: TArrow draws a triangle pointing one way with
// an optional shadow, TColorButton shows a colour and lets the user choose
// another with the colour dialog (through the dialog responder).
#pragma once

#include "platform/gui/glyph_buttons.h"

enum TArrowType { atUp, atDown, atLeft, atRight };
// stNoShadow is "stNone" to scripts (in C++ that name belongs to the sort types).
enum TShadowType { stNoShadow, stIn, stOut, stEtchedIn, stEtchedOut, stFilled };
extern const TTypeInfo TI_TArrowType, TI_TShadowType;

class TArrow : public TGraphicControl {
  VELKO_CLASS_DECLARE(TArrow)
 public:
  explicit TArrow(TComponent* AOwner);
  TArrowType ArrowType() const { return arrowType_; }
  void SetArrowType(TArrowType v);
  TShadowType ShadowType() const { return shadowType_; }
  void SetShadowType(TShadowType v);
  TColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TColor v);
  void Paint() override;

 private:
  TArrowType arrowType_ = atLeft;
  TShadowType shadowType_ = stEtchedIn;
  TColor arrowColor_ = clBlack;
};

class TColorButton : public TCustomSpeedButton {
  VELKO_CLASS_DECLARE(TColorButton)
 public:
  explicit TColorButton(TComponent* AOwner);
  TColor ButtonColor() const { return buttonColor_; }
  void SetButtonColor(TColor v);
  int BorderWidth = 2;
  TNotifyEvent OnColorChanged;

  // Asks the colour dialog for a new colour, then runs OnClick.
  void Click() override;
  void Paint() override;

 private:
  TColor buttonColor_ = clBlack;
};
