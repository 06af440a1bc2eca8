// TScrollBox: a bordered container whose children scroll when they reach past
// its client area.
#pragma once

#include "platform/gui/scrolling_control.h"

class TScrollBox : public TScrollingWinControl {
  VELKO_CLASS_DECLARE(TScrollBox)
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle = bsSingle;

 protected:
  void Paint() override;
};
