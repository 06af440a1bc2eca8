/*
 * Keeps a row of forms embedded in one host window, with a tab for each, and switches between
 * them. The insert methods lead to putForm, which adds the item and hands over to ActivateForm,
 * where the previous form is hidden, the new one embedded and shown, and focus restored. history_
 * holds earlier active forms, most recent first, and RemoveForm uses it to choose a successor. Tab
 * and button rectangles are worked out on demand from the control's size and the form count, so
 * painting and mouse handling share one geometry with nothing cached. Form, control, menu, image
 * and action pointers are not owned; Notification clears them when their components go. Activating
 * and closing forms pump messages, so indexes must be looked up again afterwards.
 */
#include "controls/forms_bar.h"

#include <algorithm>
#include <mutex>

#include "platform/classes/publish.h"
#include "platform/classes/timers.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/menus.h"
#include "platform/gui/screen.h"
#include "platform/gui/theme_services.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The order must match TFormBarBorder in the header, since the names are tied to the enum by
// position.
constexpr const char* formBarBorderNames[] = {"fbbLeft", "fbbTop", "fbbRight", "fbbBottom"};
constexpr int closeIconSize = 16;
// Taken off the right end of each tab in TabRect. The separator lines, drawn 3 pixels left of the
// next tab, fall into this gap.
constexpr int tabSpacing = 5;
// The looks of the close icon, the home and the system button.
constexpr int stateNormal = 0, statePressed = 2, stateHot = 4;

// The close icon: a dark cross in a 16 x 16 square.
constexpr const char fbcloseicoXpm[] = R"(/* XPM */
static char * fbcloseico[] = {
"16 16 2 1",
". c None",
"# c #505050",
"................",
"................",
"................",
"...##......##...",
"....##....##....",
".....##..##.....",
"......####......",
".......##.......",
"......####......",
".....##..##.....",
"....##....##....",
"...##......##...",
"................",
"................",
"................",
"................"};
)";

// Right and bottom edges are excluded, so a point on the border between two touching rectangles
// belongs to just one of them.
bool contains(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }
}  // namespace

constinit const TTypeInfo TI_TFormBarBorder = EnumTypeInfo("TFormBarBorder", formBarBorderNames);
constinit const TTypeInfo TI_TFormBarBorders = SetTypeInfo("TFormBarBorders", &TI_TFormBarBorder);

VELKO_CLASS_DEFINE(TFormItem, TObject, nullptr)
VELKO_CLASS_DEFINE(TCustomFormsBar, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TFormsBar, TCustomFormsBar, nullptr)

VELKO_PUBLISH(TCustomFormsBar) {}
// The defaults repeat the member initialisers in the class. Change both together, or the published
// default no longer agrees with what a new bar holds.
VELKO_PUBLISH(TFormsBar) {
  using B = TCustomFormsBar;
  // clang-format off
  P.List({
      Align, Color, Font, ParentColor, ParentFont,
      Property("HighLightFont", ClassTypeInfo(TFont::StaticClass()), &B::HighLightFont, &B::SetHighLightFont),
      Field("CloseBtn", &TI_Boolean, &B::CloseBtn).Default(1),
      Event("OnCloseBtnDown", &B::OnCloseBtnDown),
      Field("ItemDefaultWidth", &TI_LongInt, &B::ItemDefaultWidth).Default(200),
      Field("MildeLineColor", &TI_TGraphicsColor, &B::MildeLineColor).Default(0x808080),
      Property("ImageList", ClassTypeInfo(TCustomImageList::StaticClass()), &B::ImageList, &B::SetImageList),
      Field("WrapText", &TI_Boolean, &B::WrapText).Default(0),
      Property("HomeButton", &TI_Boolean, &B::HomeButton, &B::SetHomeButton).Default(1),
      Event("OnHomeButtonClick", &B::OnHomeButtonClick),
      TabStop, TabOrder,
      Property("HomeIconIndex", &TI_LongInt, &B::HomeIconIndex, &B::SetHomeIconIndex).Default(-1),
      Property("HomeAction", ClassTypeInfo(TBasicAction::StaticClass()), &B::HomeAction, &B::SetHomeAction),
      Property("FormsBarBorders", &TI_TFormBarBorders, &B::FormsBarBorders, &B::SetFormsBarBorders).Default(0),
      Property("Native", &TI_Boolean, &B::Native, &B::SetNative).Default(0),
      Property("SysButton", &TI_Boolean, &B::SysButton, &B::SetSysButton).Default(1),
      Property("SysIconIndex", &TI_LongInt, &B::SysIconIndex, &B::SetSysIconIndex).Default(-1),
      Event("OnSysButtonClick", &B::OnSysButtonClick),
      Property("FormsParent", ClassTypeInfo(TWinControl::StaticClass()), &B::FormsParent, &B::SetFormsParent),
      Property("DropDownMenu", ClassTypeInfo(TPopupMenu::StaticClass()), &B::DropDownMenu, &B::SetDropDownMenu),
  });
  // clang-format on
}

TCustomFormsBar::TCustomFormsBar(TComponent* AOwner)
    : TCustomControl(AOwner), highLightFont_(std::make_unique<TFont>()), closeIcon_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 400, 20);
  SetTabStop(false);
  highLightFont_->Assign(Font());
  // The image is registered once per process, whichever bar is built first; every bar then loads
  // its own bitmap from it.
  static std::once_flag registered;
  std::call_once(registered, [] { RegisterImageResource("fbcloseico", fbcloseicoXpm); });
  LoadImageResource(closeIcon_.get(), "fbcloseico");
  focusTimer_ = new TTimer(this);
  focusTimer_->SetEnabled(false);
  // The timer starts disabled and runs after SetFocusTimerEnabled(true). At design time it gets no
  // handler, so enabling it there records nothing.
  if (!designing()) {
    focusTimer_->SetInterval(500);
    focusTimer_->SetOnTimer(TNotifyEvent::Of<&TCustomFormsBar::focusTimer>(this));
  }
}

TCustomFormsBar::~TCustomFormsBar() = default;

void TCustomFormsBar::BeforeDestruction() {
  // The timer, owned by the bar, is stopped before anything goes.
  focusTimer_->SetEnabled(false);
  // Done here while the bar is still a complete object, because the setter works through the
  // component link and not just the field.
  SetHomeAction(nullptr);
  TCustomControl::BeforeDestruction();
}

// ---- the forms ----

int TCustomFormsBar::indexOf(const TCustomForm* AForm) const {
  // Null gives -1, because the methods that put forms on the bar reject null. Callers rely on this
  // and pass an unchecked owner, AfterForm or OldForm.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Form == AForm) return int(i);
  return -1;
}

TCustomForm* TCustomFormsBar::GetForm(int Index) const {
  return Index >= 0 && Index < FormCount() ? items_[Index]->Form : nullptr;
}

// The item must be in items_ before ActivateForm, which ignores forms that are not on the bar.
// Invalidate comes first because ActivateForm returns without repainting when the form is
// disabled, and the new tab has to appear even then.
void TCustomFormsBar::putForm(int Index, TCustomForm* AForm, int IconIndex) {
  items_.insert(items_.begin() + Index, std::make_unique<TFormItem>(AForm, IconIndex));
  AForm->FreeNotification(this);
  Invalidate();
  ActivateForm(AForm);
}

void TCustomFormsBar::AddForm(TCustomForm* AForm, int IconIndex) {
  if (!AForm || indexOf(AForm) >= 0) return;
  putForm(FormCount(), AForm, IconIndex);
}

// With tabs A, B, C and AfterForm A, the new tab gets index 1. A null AfterForm, or one that is
// not on the bar, puts it at the end.
void TCustomFormsBar::InsertForm(TCustomForm* AForm, TCustomForm* AfterForm, int IconIndex) {
  if (!AForm || indexOf(AForm) >= 0) return;
  const int after = indexOf(AfterForm);
  putForm(after >= 0 ? after + 1 : FormCount(), AForm, IconIndex);
}

// The new tab takes over the parent's icon index, or -1 when the parent has no tab. The parent is
// disabled last, after the new form has been activated, and this happens even if the parent is not
// on the bar.
void TCustomFormsBar::InsertFormWithParent(TCustomForm* AForm, TCustomForm* ParentForm) {
  if (!AForm || indexOf(AForm) >= 0) return;
  const int parent = indexOf(ParentForm);
  if (parent >= 0) putForm(parent + 1, AForm, items_[parent]->IconIndex);
  else putForm(FormCount(), AForm, -1);
  if (ParentForm) ParentForm->SetEnabled(false);
}

// The existing item is reused, so the tab keeps its position; the remembered focus is dropped
// because it belonged to the old form. If OldForm has no tab, NewForm is added at the end.
void TCustomFormsBar::ReplaceForm(TCustomForm* NewForm, TCustomForm* OldForm, int IconIndex) {
  if (!NewForm || indexOf(NewForm) >= 0) return;
  const int old = indexOf(OldForm);
  if (old < 0) {
    AddForm(NewForm, IconIndex);
    return;
  }
  TFormItem* item = items_[old].get();
  item->Form = NewForm;
  item->IconIndex = IconIndex;
  item->ActiveControl = nullptr;
  NewForm->FreeNotification(this);
  OldForm->RemoveFreeNotification(this);
  dropFromHistory(OldForm);
  // Must be cleared before ActivateForm. OldForm has no item any more, so treating it as the
  // previous form would put it back into the history and index items_ with -1.
  if (activeForm_ == OldForm) activeForm_ = nullptr;
  if (hotForm_ == OldForm) hotForm_ = nullptr;
  ActivateForm(NewForm);
}

// Compares pointers only and never looks into the component, so Notification can pass any
// component that is being removed.
void TCustomFormsBar::dropFromHistory(const TComponent* AForm) {
  history_.erase(std::remove(history_.begin(), history_.end(), AForm), history_.end());
}

// The history is cleaned first so that its front can't be the leaving form. Activating A, then B,
// then A again leaves the history as B, A; removing A reduces it to B, which becomes the
// successor. The item itself is erased last, so that ActivateForm still finds the leaving form in
// items_ and can hide it.
void TCustomFormsBar::RemoveForm(TCustomForm* AForm) {
  dropFromHistory(AForm);
  const int index = indexOf(AForm);
  if (index < 0) return;
  if (hotForm_ == AForm) hotForm_ = nullptr;
  // The tab of the form that owns AForm (directly or through a component of its own).
  TCustomForm* ownerForm = nullptr;
  if (TComponent* owner = AForm->Owner()) {
    if (auto* f = dynamic_cast<TCustomForm*>(owner)) ownerForm = f;
    else if (auto* f2 = dynamic_cast<TCustomForm*>(owner->Owner())) ownerForm = f2;
    // An owner without a tab counts as no owner, and the choice falls to the history.
    if (indexOf(ownerForm) < 0) ownerForm = nullptr;
  }
  // The owner's form takes precedence over the history. It is enabled before the activation
  // because ActivateForm refuses disabled forms. activeForm_ is cleared first so that the leaving
  // form isn't recorded as the previous one.
  if (AForm == activeForm_) {
    activeForm_ = nullptr;
    TCustomForm* next = ownerForm;
    if (next && !next->Enabled()) next->SetEnabled(true);
    if (!next && !history_.empty()) next = history_.front();
    if (next) ActivateForm(next);
  } else if (ownerForm && !ownerForm->Enabled()) {
    ownerForm->SetEnabled(true);
  }
  // The activation may have run messages that changed the items.
  const int now = indexOf(AForm);
  if (now >= 0) items_.erase(items_.begin() + now);
  Invalidate();
}

// Does nothing for null, disabled, already active or unlisted forms. Otherwise it records the
// previous form and its focus, hides the visible form, embeds the new one if needed, shows it and
// sets the focus.
void TCustomFormsBar::ActivateForm(TCustomForm* AForm) {
  if (!AForm || AForm == activeForm_ || !AForm->Enabled() || indexOf(AForm) < 0) return;
  if (TCustomForm* previous = activeForm_) {
    // Dropping before inserting keeps each form in the history at most once, with the latest at
    // the front.
    dropFromHistory(previous);
    history_.insert(history_.begin(), previous);
    TWinControl* focused = Screen ? Screen->ActiveControl() : nullptr;
    // Focus is remembered only for controls owned directly by the previous form. The free
    // notification lets Notification clear the pointer if the control is destroyed before the form
    // is shown again.
    if (focused && focused->Owner() == previous) {
      items_[indexOf(previous)]->ActiveControl = focused;
      focused->FreeNotification(this);
    }
  }
  // Hides the first visible form other than AForm and stops. One is enough while a single form is
  // shown at a time, and the loop does not go on over items_ after Hide has run.
  for (const auto& item : items_)
    if (item->Form != AForm && item->Form->Visible() && !item->Form->ComponentState().Contains(csDestroying)) {
      item->Form->Hide();
      break;
    }
  // Set before the form is shown, so a nested ActivateForm for the same form returns at once.
  activeForm_ = AForm;
  // Embedding happens once, while the form has no parent. A form that already has one keeps its
  // border, alignment and host.
  if (!AForm->Parent()) {
    AForm->SetBorderStyle(bsNone);
    AForm->SetAlign(alClient);
    AForm->SetParent(formsParent_ ? formsParent_ : Parent());
  }
  if (!IsDestroying()) {
    // Show and ProcessMessages can run arbitrary handlers. The token tells whether AForm still
    // exists, and its index is looked up anew because tabs may have moved.
    std::weak_ptr<bool> alive = AForm->AliveToken();
    AForm->Show();
    AForm->BringToFront();
    if (Application) Application->ProcessMessages();
    // The form may have been freed while the messages ran.
    if (alive.expired() || indexOf(AForm) < 0) return;
    TWinControl* target = items_[indexOf(AForm)]->ActiveControl;
    // Without a usable remembered control, focus goes to the first one in tab order that is a tab
    // stop, has an owner, contains no other controls and can take focus. If there is none, the
    // focus is left alone.
    if (!target || !target->CanFocus()) {
      target = nullptr;
      std::vector<TWinControl*> order;
      AForm->GetTabOrderList(order);
      for (TWinControl* c : order)
        if (c->TabStop() && c->Owner() && c->ControlCount() == 0 && c->CanFocus()) {
          target = c;
          break;
        }
    }
    if (target) target->SetFocus();
  }
  Invalidate();
}

void TCustomFormsBar::CloseAll() {
  // Disabled forms are skipped, but closing a form further left can enable its owner, which a
  // later pass then reaches. The number of passes is bounded so that forms enabled or opened along
  // the way can't keep the loop going.
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = FormCount() - 1; i >= 0; --i) {
      if (FormCount() == 0) return;
      // A close can take more than one tab with it: positions past the end are skipped.
      TCustomForm* form = GetForm(i);
      if (!form || !form->Enabled()) continue;
      const int before = FormCount();
      form->Close();
      if (Application) Application->ProcessMessages();
      if (FormCount() == before) return;
    }
    if (FormCount() == 0) return;
  }
}

// Sets the control that ActivateForm focuses when the form is shown next. Null clears it, and the
// tab order decides again.
void TCustomFormsBar::SetActiveControl(TCustomForm* AForm, TWinControl* AWinControl) {
  const int index = indexOf(AForm);
  if (index < 0) return;
  items_[index]->ActiveControl = AWinControl;
  if (AWinControl) AWinControl->FreeNotification(this);
}

// Records the focused control while its form is in use, so the memory doesn't depend on focus
// still being inside the form when ActivateForm runs. A focused form is ignored, as are controls
// not owned directly by a form on the bar.
void TCustomFormsBar::focusTimer(TObject*) {
  TWinControl* focused = Screen ? Screen->ActiveControl() : nullptr;
  if (!focused || dynamic_cast<TCustomForm*>(focused)) return;
  const int index = indexOf(dynamic_cast<TCustomForm*>(focused->Owner()));
  if (index < 0) return;
  items_[index]->ActiveControl = focused;
  focused->FreeNotification(this);
}

bool TCustomFormsBar::FocusTimerEnabled() const { return focusTimer_->Enabled(); }

void TCustomFormsBar::SetFocusTimerEnabled(bool v) { focusTimer_->SetEnabled(v); }

void TCustomFormsBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A form destroyed without RemoveForm being called is taken off here, which also activates a
  // successor.
  if (auto* form = dynamic_cast<TCustomForm*>(AComponent); form && indexOf(form) >= 0) RemoveForm(form);
  dropFromHistory(AComponent);
  for (const auto& item : items_)
    if (item->ActiveControl == AComponent) item->ActiveControl = nullptr;
  if (AComponent == formsParent_) formsParent_ = nullptr;
  if (AComponent == dropDownMenu_) dropDownMenu_ = nullptr;
  if (AComponent == imageList_) {
    imageList_ = nullptr;
    Invalidate();
  }
  if (AComponent == homeAction_) homeAction_ = nullptr;
}

// ---- properties ----

void TCustomFormsBar::SetHighLightFont(TFont* v) {
  // Copies the settings into the bar's own font; the caller keeps v.
  highLightFont_->Assign(v);
  Invalidate();
}

void TCustomFormsBar::SetSysButton(bool v) {
  if (sysButton_ == v) return;
  sysButton_ = v;
  Invalidate();
}

void TCustomFormsBar::SetHomeButton(bool v) {
  if (homeButton_ == v) return;
  homeButton_ = v;
  Invalidate();
}

// The free notification moves from the old list to the new one, so that Notification can reset the
// pointer when the list is destroyed. SetFormsParent and SetDropDownMenu follow the same pattern.
void TCustomFormsBar::SetImageList(TCustomImageList* v) {
  if (imageList_ == v) return;
  if (imageList_) imageList_->RemoveFreeNotification(this);
  imageList_ = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TCustomFormsBar::SetHomeIconIndex(int v) {
  if (homeIconIndex_ == v) return;
  homeIconIndex_ = v;
  Invalidate();
}

void TCustomFormsBar::SetSysIconIndex(int v) {
  if (sysIconIndex_ == v) return;
  sysIconIndex_ = v;
  Invalidate();
}

void TCustomFormsBar::SetFormsBarBorders(TFormBarBorders v) {
  if (formsBarBorders_ == v) return;
  formsBarBorders_ = v;
  Invalidate();
}

void TCustomFormsBar::SetNative(bool v) {
  if (native_ == v) return;
  native_ = v;
  Invalidate();
}

// Takes effect for forms embedded from now on; ActivateForm doesn't move a form that already has a
// parent. With null, the bar's own parent is the host.
void TCustomFormsBar::SetFormsParent(TWinControl* v) {
  if (formsParent_ == v) return;
  if (formsParent_) formsParent_->RemoveFreeNotification(this);
  formsParent_ = v;
  if (v) v->FreeNotification(this);
}

void TCustomFormsBar::SetDropDownMenu(TPopupMenu* v) {
  if (dropDownMenu_ == v) return;
  if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = v;
  if (v) v->FreeNotification(this);
}

void TCustomFormsBar::SetHomeAction(TBasicAction* v) {
  // A newly linked action supplies its icon at once. For null, ActionChanged isn't called here.
  if (LinkAction(this, homeAction_, v) && v) ActionChanged();
}

void TCustomFormsBar::ActionChanged() {
  TCustomControl::ActionChanged();
  // A basic action that isn't a TCustomAction leaves the home icon as it was.
  if (auto* a = dynamic_cast<TCustomAction*>(homeAction_)) SetHomeIconIndex(a->ImageIndex());
}

// ---- geometry ----

TRect TCustomFormsBar::area() {
  // One pixel is kept free left, right and below whether or not borders are set. A 400 x 20 client
  // area without borders gives 1, 0 to 399, 19.
  TRect r = ClientRect();
  r.Left += 1;
  r.Right -= 1;
  r.Bottom -= 1;
  if (formsBarBorders_.Contains(fbbTop)) r.Top += 1;
  if (formsBarBorders_.Contains(fbbBottom)) r.Bottom -= 1;
  return r;
}

TRect TCustomFormsBar::itemsArea() {
  TRect r = area();
  // Reserves the control's full height as width for the system button. In the 400 x 20 case the
  // tabs end at 379 and the button starts at 380.
  if (sysButton_) r.Right -= Height();
  return r;
}

// Tabs shrink evenly once they no longer fit at ItemDefaultWidth. In a 400 x 20 bar with the
// system button, the items are 378 wide; two forms get min(200, (378 - 20) / 2) = 179 each, so tab
// 0 spans 1 to 175 and tab 1 spans 180 to 354. An Index equal to FormCount is valid and gives the
// slot after the last tab.
TRect TCustomFormsBar::TabRect(int Index) {
  const TRect items = itemsArea();
  int w = ItemDefaultWidth;
  // Room for the home button is always kept.
  if (FormCount() > 0) w = std::min(w, (items.Width() - Height()) / FormCount());
  return Rect(items.Left + Index * w, items.Top + 1, items.Left + (Index + 1) * w - tabSpacing, items.Bottom - 1);
}

TRect TCustomFormsBar::HomeButtonRect() {
  // A square in the slot after the last tab: with the two tabs above it spans 359 to 376. On an
  // empty bar it stands in the first slot.
  TRect r = TabRect(FormCount());
  r.Right = r.Left + r.Height();
  return r;
}

TRect TCustomFormsBar::SysButtonRect() {
  const TRect a = area();
  return Rect(a.Right - a.Height(), a.Top, a.Right, a.Bottom);
}

TRect TCustomFormsBar::CloseIconRect(TRect TabR, bool ForClick) const {
  // For a tab from 1, 1 to 175, 18 the drawn icon covers 155, 1 to 171, 17. With ForClick the tab
  // is shrunk first, and the result is 153, 2 to 169, 18.
  if (ForClick) TabR = Rect(TabR.Left + 2, TabR.Top + 1, TabR.Right - 2, TabR.Bottom - 1);
  const int right = TabR.Right - 4, top = TabR.Top + (TabR.Height() - closeIconSize) / 2;
  return Rect(right - closeIconSize, top, right, top + closeIconSize);
}

// The gaps between tabs belong to no tab, so a point there gives -1.
int TCustomFormsBar::tabAt(TPoint P) {
  for (int i = 0; i < FormCount(); ++i)
    if (contains(TabRect(i), P)) return i;
  return -1;
}

void TCustomFormsBar::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  // Repainting is enough after a resize, because the rectangles are computed afresh each time.
  Invalidate();
}

// ---- painting ----

void TCustomFormsBar::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  if (native_) ThemeServices().DrawElement(c, {TThemedPart::HeaderItem, tstNormal}, client);
  else c->FillRect(client);
  // The border lines: shadow outside, highlight inside.
  auto edge = [&](TRect r) {
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(r);
  };
  if (formsBarBorders_.Contains(fbbLeft)) edge(Rect(0, 0, 1, client.Bottom));
  if (formsBarBorders_.Contains(fbbTop)) edge(Rect(0, 0, client.Right, 1));
  if (formsBarBorders_.Contains(fbbRight)) edge(Rect(client.Right - 1, 0, client.Right, client.Bottom));
  if (formsBarBorders_.Contains(fbbBottom)) edge(Rect(0, client.Bottom - 1, client.Right, client.Bottom));
  c->Brush()->SetStyle(bsClear);

  for (int i = 0; i < FormCount(); ++i) {
    const TFormItem& item = *items_[i];
    const TRect r = TabRect(i);
    if (i > 0) {
      c->Pen()->SetColor(MildeLineColor);
      c->MoveTo(r.Left - 3, r.Top + 2);
      c->LineTo(r.Left - 3, r.Bottom - 2);
    }
    // The raised look and the highlight font follow the form's visibility, not activeForm_. Other
    // tabs get a frame only under the mouse.
    if (item.Form->Visible()) {
      ThemeServices().DrawElement(c, {TThemedPart::PushButton, tstHot}, r);
      c->Font()->Assign(highLightFont_.get());
    } else {
      if (item.Form == hotForm_) ThemeServices().DrawElement(c, {TThemedPart::PushButton, tstNormal}, r);
      c->Font()->Assign(Font());
    }
    // The indent applies on both sides to keep the caption centred. Without an image it is 16 + 6
    // = 22, which also leaves the right end free for the close icon.
    int indent = 0;
    if (imageList_ && item.IconIndex >= 0) {
      imageList_->Draw(c, r.Left + 4, r.Top + (r.Height() - imageList_->Height()) / 2, item.IconIndex,
                       item.Form->Enabled());
      indent = imageList_->Width() + 6;
    } else {
      indent = closeIconSize + 6;
    }
    TTextStyle style;
    style.Alignment = taCenter;
    style.Layout = tlCenter;
    style.SingleLine = !WrapText;
    style.Wordbreak = WrapText;
    c->TextRect(Rect(r.Left + indent, r.Top + 1, r.Right - indent, r.Bottom - 1), 0, 0, item.Form->Caption(), style);
    // Only the tab under the mouse shows the close icon, and MouseMove never makes a disabled
    // form's tab hot.
    if (CloseBtn && item.Form == hotForm_) {
      const TRect icon = CloseIconRect(r, false);
      if (closeState_ == statePressed || closeState_ == stateHot)
        ThemeServices().DrawElement(
            c, {TThemedPart::PushButton, closeState_ == statePressed ? std::uint32_t(tstPressed) : tstHot},
            Rect(icon.Left - 2, icon.Top - 1, icon.Right, icon.Bottom + 1));
      c->Draw(icon.Left - 1, icon.Top, closeIcon_.get());
    }
  }
  // A normal button has no frame. An index outside the image list, such as the default -1, draws
  // no icon.
  auto button = [&](const TRect& r, int state, int iconIndex) {
    if (state == stateHot) ThemeServices().DrawElement(c, {TThemedPart::PushButton, tstNormal}, r);
    if (state == statePressed) ThemeServices().DrawElement(c, {TThemedPart::PushButton, tstPressed}, r);
    if (imageList_ && iconIndex >= 0 && iconIndex < imageList_->Count())
      imageList_->Draw(c, r.Left + (r.Width() - imageList_->Width()) / 2,
                       r.Top + (r.Height() - imageList_->Height()) / 2, iconIndex);
  };
  if (homeButton_) {
    const TRect r = HomeButtonRect();
    if (FormCount() > 0) {
      c->Pen()->SetColor(MildeLineColor);
      c->MoveTo(r.Left - 3, r.Top + 2);
      c->LineTo(r.Left - 3, r.Bottom - 2);
    }
    button(r, homeState_, homeIconIndex_);
  }
  if (sysButton_) button(SysButtonRect(), sysState_, sysIconIndex_);
}

// ---- mouse ----

void TCustomFormsBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TPoint p{X, Y};
  const int tab = tabAt(p);
  TCustomForm* hot = tab >= 0 && items_[tab]->Form->Enabled() ? items_[tab]->Form : nullptr;
  int close = stateNormal;
  // A pressed close icon stays pressed while the mouse is over it. Moving off resets it, so a
  // later release does not close anything.
  if (hot && contains(CloseIconRect(TabRect(tab), false), p))
    close = closeState_ == statePressed ? statePressed : stateHot;
  if (hot != hotForm_ || close != closeState_) {
    hotForm_ = hot;
    closeState_ = close;
    Invalidate();
  }
  const bool overHome = homeButton_ && contains(HomeButtonRect(), p);
  // Unlike the close icon, a pressed home or system button keeps its state when the mouse moves
  // off it within the bar; MouseUp then decides by the release position.
  int home = homeState_;
  if (overHome && homeState_ != statePressed) home = stateHot;
  else if (!overHome && homeState_ != statePressed) home = stateNormal;
  int sys = sysState_;
  if (!overHome) {
    const bool overSys = sysButton_ && contains(SysButtonRect(), p);
    if (overSys && sysState_ != statePressed) sys = stateHot;
    else if (!overSys && sysState_ != statePressed) sys = stateNormal;
  }
  if (home != homeState_ || sys != sysState_) {
    homeState_ = home;
    sysState_ = sys;
    Invalidate();
  }
}

void TCustomFormsBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  if (const int tab = tabAt(p); tab >= 0) {
    TCustomForm* form = items_[tab]->Form;
    if (!form->Enabled()) return;
    // Pressing the close icon only arms it and does not activate the tab; the event is fired from
    // MouseUp. A press elsewhere on the tab switches forms immediately.
    if (CloseBtn && contains(CloseIconRect(TabRect(tab), true), p)) {
      closeState_ = statePressed;
      Invalidate();
    } else {
      ActivateForm(form);
    }
  } else if (homeButton_ && contains(HomeButtonRect(), p)) {
    homeState_ = statePressed;
    Invalidate();
  } else if (sysButton_ && contains(SysButtonRect(), p)) {
    sysState_ = statePressed;
    Invalidate();
  }
}

void TCustomFormsBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  // Handlers called below may free the bar. The token is checked after the close event and after
  // the home click, before any member is used again.
  std::weak_ptr<bool> alive = AliveToken();
  // The state is saved and reset before any handler runs, so messages processed meanwhile don't
  // find the icon still armed.
  const bool closePressed = closeState_ == statePressed;
  closeState_ = stateNormal;
  const int tab = tabAt(p);
  if (closePressed && CloseBtn && tab >= 0 && items_[tab]->Form->Enabled() &&
      contains(CloseIconRect(TabRect(tab), true), p)) {
    // The handler receives the form as its sender, not the bar, and has to close it itself; the
    // bar only reports the click.
    OnCloseBtnDown(items_[tab]->Form);
    if (Application) Application->ProcessMessages();
    if (alive.expired()) return;
    // Closing may have shifted the tabs under a mouse that hasn't moved, so the hot tab is worked
    // out again.
    MouseMove(Shift, X, Y);
  }
  if (homeState_ == statePressed) {
    const bool over = contains(HomeButtonRect(), p);
    homeState_ = over ? stateHot : stateNormal;
    Invalidate();
    if (over && !designing()) homeClick();
    if (alive.expired()) return;
  }
  if (sysState_ == statePressed) {
    const bool over = contains(SysButtonRect(), p);
    sysState_ = over ? stateHot : stateNormal;
    Invalidate();
    // The sender is the active form, which is null when there is none.
    if (over && !designing()) OnSysButtonClick(activeForm_);
  }
  Invalidate();
}

void TCustomFormsBar::MouseLeave() {
  TCustomControl::MouseLeave();
  hotForm_ = nullptr;
  // Also disarms a pressed home or system button, so a release after leaving the bar triggers
  // neither.
  homeState_ = sysState_ = stateNormal;
  Invalidate();
}

// The action takes precedence over the menu, and the event is fired only when neither is set.
void TCustomFormsBar::homeClick() {
  if (homeAction_) {
    homeAction_->Execute();
  } else if (dropDownMenu_) {
    const TRect r = HomeButtonRect();
    TPoint at = ClientToScreen({r.Left, r.Bottom});
    // Near the bottom of the screen the menu opens from the button's top edge.
    if (Screen && at.Y >= Screen->Height() - 10) at = ClientToScreen({r.Left, r.Top});
    dropDownMenu_->Popup(at.X, at.Y);
  } else {
    OnHomeButtonClick(this);
  }
}
