// TButtonPanel: the row of standard buttons at the bottom of a dialog (OK,
// Cancel, Close, Help), each a TPanelBitBtn of its kind; ShowButtons says
// which are shown and ButtonOrder how they are ordered from the right.
#pragma once

#include "platform/gui/glyph_buttons.h"
#include "platform/gui/panel.h"

enum TButtonOrder { boDefault, boCloseCancelOK, boCloseOKCancel };
enum TPanelButton { pbOK, pbCancel, pbClose, pbHelp };
using TPanelButtons = TSetOf<TPanelButton>;
extern const TTypeInfo TI_TButtonOrder, TI_TPanelButton, TI_TPanelButtons;

class TPanelBitBtn : public TCustomBitBtn {
  VELKO_CLASS_DECLARE(TPanelBitBtn)
 public:
  using TCustomBitBtn::TCustomBitBtn;

 protected:
  // Its kind gives its caption.
  bool CaptionFollowsName() const override { return false; }
};

class TCustomButtonPanel : public TCustomPanel {
  VELKO_CLASS_DECLARE(TCustomButtonPanel)
 public:
  explicit TCustomButtonPanel(TComponent* AOwner);
  TPanelBitBtn* OKButton() const { return buttons_[pbOK]; }
  TPanelBitBtn* CancelButton() const { return buttons_[pbCancel]; }
  TPanelBitBtn* CloseButton() const { return buttons_[pbClose]; }
  TPanelBitBtn* HelpButton() const { return buttons_[pbHelp]; }
  TPanelButtons ShowButtons() const { return showButtons_; }
  void SetShowButtons(TPanelButtons v);
  TButtonOrder ButtonOrder() const { return buttonOrder_; }
  void SetButtonOrder(TButtonOrder v);
  int Spacing() const { return spacing_; }
  void SetSpacing(int v);

 protected:
  void BoundsChanged(bool ClientSizeChanged) override;
  bool CaptionFollowsName() const override { return false; }

 private:
  void arrange();
  TPanelBitBtn* buttons_[4] = {};
  TPanelButtons showButtons_{pbOK, pbCancel, pbClose, pbHelp};
  TButtonOrder buttonOrder_ = boDefault;
  int spacing_ = 6;
};

class TButtonPanel : public TCustomButtonPanel {
  VELKO_CLASS_DECLARE(TButtonPanel)
 public:
  using TCustomButtonPanel::TCustomButtonPanel;
};
