/*
 * Shows a small notice window that the notifier owns. TNotifierForm is filled by one
 * TNotifierBody, which paints straight from the notifier's title, text, icon and colour, so the
 * setters only store a value and invalidate the body. A click travels from the body to
 * closedByUser, which lets OnClose decide before the form is hidden. Hiding does not free the
 * form, so it can be shown again.
 */
#include "platform/gui/popup_notifier.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/picture.h"
#include "platform/gui/screen.h"

using namespace Published;

VELKO_CLASS_DEFINE(TPopupNotifier, TLCLComponent, nullptr)

VELKO_PUBLISH(TPopupNotifier) {
  using N = TPopupNotifier;
  // clang-format off
  P.List({
      Property("Color", &TI_TGraphicsColor, &N::Color, &N::SetColor).Default(clInfoBk),
      Property("Icon", ClassTypeInfo(TPicture::StaticClass()), &N::Icon, &N::SetIcon),
      Property("Text", &TI_AnsiString, &N::Text, &N::SetText),
      Property("Title", &TI_AnsiString, &N::Title, &N::SetTitle),
      Property("Visible", &TI_Boolean, &N::Visible, &N::SetVisible).Default(0),
      Event("OnClose", &N::OnClose),
  });
  // clang-format on
}

// The window: the icon at the left, the title in bold over the text, a close
// mark at the top right; a click anywhere closes it.
class TNotifierBody : public TCustomControl {
 public:
  TNotifierBody(TComponent* owner, TPopupNotifier* notifier) : TCustomControl(owner), notifier_(notifier) {}

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(notifier_->Color());
    c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    c->Pen()->SetColor(clWindowFrame);
    // With a clear brush Rectangle draws just the outline and leaves the fill above intact.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, ClientWidth(), ClientHeight());
    int left = 8;
    if (TGraphic* icon = notifier_->Icon()->Graphic(); icon && !icon->Empty()) {
      c->Draw(8, 8, icon);
      // A 32-pixel icon moves the text to 8 + 32 + 8 = 48.
      left += icon->Width() + 8;
    }
    c->Font()->Assign(Font());
    c->Font()->SetColor(clInfoText);
    c->Font()->SetStyle({fsBold});
    c->TextOut(left, 8, notifier_->Title());
    // Measured while the font is still bold, so it is the title's line height: at 15 pixels the
    // text starts at 8 + 15 + 6 = 29.
    int top = 8 + c->TextHeight("Wg") + 6;
    c->Font()->SetStyle({});
    c->TextRect(Rect(left, top, ClientWidth() - 8, ClientHeight() - 4), left, top, notifier_->Text());
    c->TextOut(ClientWidth() - 14, 2, "x");
    // The next paint sets only the colour before its fill, which would paint nothing with the
    // brush left clear.
    c->Brush()->SetStyle(bsSolid);
  }
  void Click() override {
    // A click handler may free the notifier and this body with it; the token tells whether
    // notifier_ can still be read.
    std::weak_ptr<bool> alive = AliveToken();
    TCustomControl::Click();
    if (!alive.expired()) notifier_->closedByUser();
  }

 private:
  // Not owned: the notifier owns the form, and the form owns this body.
  TPopupNotifier* notifier_;
};

class TNotifierForm : public TCustomForm {
 public:
  // Has no owner component, as the notifier's unique_ptr frees it.
  explicit TNotifierForm(TPopupNotifier* notifier) : TCustomForm(nullptr) {
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetShowInTaskBar(stNever);
    SetBounds(0, 0, 325, 110);
    body_ = new TNotifierBody(this, notifier);
    body_->SetParent(this);
    body_->SetAlign(alClient);
  }
  void Changed() { body_->Invalidate(); }

 private:
  TNotifierBody* body_;
};

// icon_ is declared before form_, so it exists before the window does and is destroyed after it.
TPopupNotifier::TPopupNotifier(TComponent* AOwner)
    : TLCLComponent(AOwner), icon_(std::make_unique<TPicture>()), form_(std::make_unique<TNotifierForm>(this)) {}

// Defined here because the header only forward-declares the types its unique_ptrs must delete.
TPopupNotifier::~TPopupNotifier() = default;

TCustomForm* TPopupNotifier::vNotifierForm() const { return form_.get(); }

void TPopupNotifier::SetTitle(const std::string& Value) {
  title_ = Value;
  form_->Changed();
}

void TPopupNotifier::SetText(const std::string& Value) {
  text_ = Value;
  form_->Changed();
}

void TPopupNotifier::SetColor(TColor Value) {
  color_ = Value;
  form_->Changed();
}

void TPopupNotifier::SetIcon(TPicture* Value) {
  // Copies the contents into the notifier's own picture; nullptr empties it.
  icon_->Assign(Value);
  form_->Changed();
}

bool TPopupNotifier::Visible() const { return form_->Visible(); }

void TPopupNotifier::SetVisible(bool Value) {
  // Ignored while designing or loading, so a stored True opens no window.
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  if (Value) Show();
  else Hide();
}

void TPopupNotifier::Show() {
  TRect area = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1024, 768);
  // In a 1920 by 1040 work area at the origin, the 325 by 110 window goes to (1590, 925), five
  // pixels from both edges.
  ShowAtPos(area.Right - form_->Width() - 5, area.Bottom - form_->Height() - 5);
}

void TPopupNotifier::ShowAtPos(int x, int y) {
  TRect area = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1024, 768);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; a window wider than the area sits at its left edge.
  x = std::clamp(x, area.Left, std::max(area.Left, area.Right - form_->Width()));
  y = std::clamp(y, area.Top, std::max(area.Top, area.Bottom - form_->Height()));
  form_->SetBounds(x, y, form_->Width(), form_->Height());
  form_->Show();
}

void TPopupNotifier::Hide() { form_->Hide(); }

void TPopupNotifier::closedByUser() {
  TCloseAction action = caHide;
  // Taken before OnClose, whose handler may free the notifier; no member is touched afterwards
  // unless the reference still resolves. A handler keeps the window open by setting caNone.
  std::int64_t self = LiveObjects::RefOf(this);
  OnClose(this, action);
  if (!LiveObjects::Resolve(self) || action == caNone) return;
  Hide();
}
