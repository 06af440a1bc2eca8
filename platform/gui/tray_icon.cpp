/*
 * Puts an icon in the desktop's tray through a handle that the widget set supplies on the first
 * Show. Hint and icon are kept here and passed on once the handle exists, so they can be set
 * before the icon is shown. While the component is being loaded its visibility is just recorded,
 * and Loaded then shows the icon with its properties in place.
 */
#include "platform/gui/tray_icon.h"

#include "platform/classes/publish.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/widget_set.h"

using namespace Published;

namespace {
constexpr const char* balloonFlagNames[] = {"bfNone", "bfInfo", "bfWarning", "bfError"};
}

constinit const TTypeInfo TI_TBalloonFlags = EnumTypeInfo("TBalloonFlags", balloonFlagNames);

VELKO_CLASS_DEFINE(TCustomTrayIcon, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TTrayIcon, TCustomTrayIcon, nullptr)

VELKO_PUBLISH(TCustomTrayIcon) {}
VELKO_PUBLISH(TTrayIcon) {
  using T = TCustomTrayIcon;
  // clang-format off
  P.List({
      Field("Animate", &TI_Boolean, &T::Animate).Default(0),
      Field("AnimateInterval", &TI_LongWord, &T::AnimateInterval).Default(1000),
      Field("BalloonFlags", &TI_TBalloonFlags, &T::BalloonFlags).Default(bfNone),
      Field("BalloonHint", &TI_AnsiString, &T::BalloonHint),
      Field("BalloonTimeout", &TI_LongInt, &T::BalloonTimeout).Default(3000),
      Field("BalloonTitle", &TI_AnsiString, &T::BalloonTitle),
      Property("Hint", &TI_TTranslateString, &T::Hint, &T::SetHint),
      Property("Icon", ClassTypeInfo(TIcon::StaticClass()), &T::Icon, &T::SetIcon),
      Property("Icons", ClassTypeInfo(TCustomImageList::StaticClass()), &T::Icons, &T::SetIcons),
      Field("ShowIcon", &TI_Boolean, &T::ShowIcon).Default(1),
      Property("Visible", &TI_Boolean, &T::Visible, &T::SetVisible).Default(0),
      Event("OnClick", &T::OnClick),
      Event("OnDblClick", &T::OnDblClick),
  });
  // clang-format on
}

TCustomTrayIcon::TCustomTrayIcon(TComponent* AOwner) : TLCLComponent(AOwner), icon_(std::make_unique<TIcon>()) {}

// Defaulted here and not in the header, where TTrayHandle and TIcon are only declared: unique_ptr
// needs the full types to delete them.
TCustomTrayIcon::~TCustomTrayIcon() = default;

void TCustomTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TLCLComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == icons_) icons_ = nullptr;
}

bool TCustomTrayIcon::Show() {
  if (!handle_) {
    // The click handler holds a reference and not the pointer, so a click that arrives after the
    // component is gone resolves to null and does nothing.
    std::int64_t self = LiveObjects::RefOf(this);
    handle_.reset(WidgetSet().CreateTrayIcon([self] {
      if (auto* t = static_cast<TCustomTrayIcon*>(LiveObjects::Resolve(self))) t->OnClick(t);
    }));
  }
  if (!handle_) return false;
  handle_->SetIcon(ShowIcon ? icon_.get() : nullptr);
  handle_->SetHint(hint_);
  handle_->SetVisible(true);
  visible_ = true;
  return true;
}

// False while there is no handle; visible_ goes off in either case.
bool TCustomTrayIcon::Hide() {
  visible_ = false;
  if (!handle_) return false;
  handle_->SetVisible(false);
  return true;
}

void TCustomTrayIcon::ShowBalloonHint() {
  if (handle_ && visible_) handle_->ShowMessage(BalloonTitle, BalloonHint, BalloonFlags, BalloonTimeout);
}

void TCustomTrayIcon::SetVisible(bool v) {
  if (ComponentState().Contains(csLoading)) visible_ = v;
  else if (v) Show();
  else Hide();
}

void TCustomTrayIcon::SetHint(const std::string& v) {
  hint_ = v;
  if (handle_) handle_->SetHint(v);
}

void TCustomTrayIcon::SetIcon(TIcon* v) {
  icon_->Assign(v);
  if (handle_) handle_->SetIcon(icon_.get());
}

// The list is not owned. The free notification lets Notification clear icons_ when the list goes.
void TCustomTrayIcon::SetIcons(TCustomImageList* v) {
  if (icons_) icons_->RemoveFreeNotification(this);
  icons_ = v;
  if (icons_) icons_->FreeNotification(this);
}

void TCustomTrayIcon::Loaded() {
  TLCLComponent::Loaded();
  if (visible_) Show();
}
