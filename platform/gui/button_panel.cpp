/*
 * Builds a panel that owns four standard buttons and lays them out itself. The constructor makes
 * the buttons once; after that the setters and size changes all go through arrange, which sets
 * visibility and position from the stored options. Hiding a button does not destroy it, so the
 * pointers from the getters stay the same when ShowButtons changes.
 */
#include "platform/gui/button_panel.h"

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/graphic.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
constexpr const char* buttonOrderNames[] = {"boDefault", "boCloseCancelOK", "boCloseOKCancel"};
constexpr const char* panelButtonNames[] = {"pbOK", "pbCancel", "pbClose", "pbHelp"};
// Names, kinds and buttons_ are all indexed by TPanelButton, so these tables must keep its order.
constexpr const char* buttonNames[] = {"OKButton", "CancelButton", "CloseButton", "HelpButton"};
constexpr TBitBtnKind buttonKinds[] = {bkOK, bkCancel, bkClose, bkHelp};
constexpr int buttonWidth = 75, buttonHeight = 26;
}  // namespace

constinit const TTypeInfo TI_TButtonOrder = EnumTypeInfo("TButtonOrder", buttonOrderNames);
constinit const TTypeInfo TI_TPanelButton = EnumTypeInfo("TPanelButton", panelButtonNames);
constinit const TTypeInfo TI_TPanelButtons = SetTypeInfo("TPanelButtons", &TI_TPanelButton);

VELKO_CLASS_DEFINE(TPanelBitBtn, TCustomBitBtn, nullptr)
VELKO_CLASS_DEFINE(TCustomButtonPanel, TCustomPanel, nullptr)
VELKO_CLASS_DEFINE(TButtonPanel, TCustomButtonPanel, nullptr)

VELKO_PUBLISH(TPanelBitBtn) {
  // clang-format off
  P.List({
      Caption, Enabled, Font,
      Property("Glyph", ClassTypeInfo(TBitmap::StaticClass()), &TCustomBitBtn::Glyph, &TCustomBitBtn::SetGlyph),
      Field("ModalResult", &TI_TModalResult, &TCustomButton::ModalResult).Default(mrNone),
      ShowHint, OnClick,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomButtonPanel) {}
VELKO_PUBLISH(TButtonPanel) {
  using B = TCustomButtonPanel;
  // The four button properties have a getter and no setter: a button's own properties can be
  // changed, but the button cannot be replaced.
  const PTypeInfo buttonType = ClassTypeInfo(TPanelBitBtn::StaticClass());
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing,
      Property("ButtonOrder", &TI_TButtonOrder, &B::ButtonOrder, &B::SetButtonOrder).Default(boDefault),
      Property("CancelButton", buttonType, &B::CancelButton),
      Property("CloseButton", buttonType, &B::CloseButton),
      Color, Constraints, Enabled, Font,
      Property("HelpButton", buttonType, &B::HelpButton),
      Property("OKButton", buttonType, &B::OKButton),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ShowButtons", &TI_TPanelButtons, &B::ShowButtons, &B::SetShowButtons)
          .Default(TPanelButtons{pbOK, pbCancel, pbClose, pbHelp}.Bits),
      ShowHint,
      Property("Spacing", &TI_LongInt, &B::Spacing, &B::SetSpacing).Default(6),
      TabOrder, TabStop, Visible,
  });
  // clang-format on
}

TCustomButtonPanel::TCustomButtonPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetAlign(alBottom);
  SetBevelOuter(bvNone);
  // Leaves one spacing above and below the buttons: 26 + 2 * 6 = 38.
  SetBounds(0, 0, 300, buttonHeight + 2 * spacing_);
  for (int i = 0; i < 4; ++i) {
    // The panel is both owner and parent, so the buttons are freed along with it.
    TPanelBitBtn* b = new TPanelBitBtn(this);
    b->SetName(buttonNames[i]);
    b->SetSubComponent(true);
    b->SetKind(buttonKinds[i]);
    b->SetParent(this);
    buttons_[i] = b;
  }
  // Earlier calls to arrange, from bounds changes during construction, returned early; this one
  // does the first layout.
  arrange();
}

void TCustomButtonPanel::SetShowButtons(TPanelButtons v) {
  showButtons_ = v;
  arrange();
}

void TCustomButtonPanel::SetButtonOrder(TButtonOrder v) {
  buttonOrder_ = v;
  arrange();
}

void TCustomButtonPanel::SetSpacing(int v) {
  spacing_ = v;
  arrange();
}

void TCustomButtonPanel::BoundsChanged(bool ClientSizeChanged) {
  TCustomPanel::BoundsChanged(ClientSizeChanged);
  // The row hangs from the right edge and is centred in the height, so a new size moves it.
  arrange();
}

// From the right edge: the buttons in the order's sequence; Help alone at the left.
void TCustomButtonPanel::arrange() {
  // One row per TButtonOrder value, listed from the right edge inwards: boCloseOKCancel puts
  // Cancel rightmost, then OK, then Close.
  static constexpr TPanelButton sequences[][3] = {
      {pbOK, pbCancel, pbClose}, {pbOK, pbCancel, pbClose}, {pbCancel, pbOK, pbClose}};
  // Help is made last, so its pointer tells that all four exist.
  if (!buttons_[pbHelp]) return;  // still being made
  const int top = (Height() - buttonHeight) / 2;
  int right = Width() - spacing_;
  for (TPanelButton p : sequences[buttonOrder_]) {
    TPanelBitBtn* b = buttons_[p];
    b->SetVisible(showButtons_.Contains(p));
    // Skipped before right moves, so a hidden button leaves no gap.
    if (!showButtons_.Contains(p)) continue;
    b->SetBounds(right - buttonWidth, top, buttonWidth, buttonHeight);
    // At width 400 and spacing 6, right starts at 394; OK lands at 319, Cancel at 238 and Close at
    // 157, while Help stays at 6.
    right -= buttonWidth + spacing_;
  }
  buttons_[pbHelp]->SetVisible(showButtons_.Contains(pbHelp));
  buttons_[pbHelp]->SetBounds(spacing_, top, buttonWidth, buttonHeight);
}
