// TTrayIcon: the program's icon in the desktop's tray, with a hint, a balloon
// message and a click event. Without a tray host (as under offscreen or a bare
// X server) Show answers false and nothing is shown.
#pragma once

#include <memory>

#include "platform/gui/control.h"

class TIcon;
class TCustomImageList;
class TTrayHandle;

enum TBalloonFlags { bfNone, bfInfo, bfWarning, bfError };
extern const TTypeInfo TI_TBalloonFlags;

class TCustomTrayIcon : public TLCLComponent {
  VELKO_CLASS_DECLARE(TCustomTrayIcon)
 public:
  explicit TCustomTrayIcon(TComponent* AOwner);
  ~TCustomTrayIcon() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Shows the icon; false when the desktop has no tray.
  bool Show();
  bool Hide();
  void ShowBalloonHint();
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& v);
  TIcon* Icon() const { return icon_.get(); }
  void SetIcon(TIcon* v);
  TCustomImageList* Icons() const { return icons_; }
  void SetIcons(TCustomImageList* v);
  std::string BalloonHint;
  std::string BalloonTitle;
  TBalloonFlags BalloonFlags = bfNone;
  int BalloonTimeout = 3000;
  bool Animate = false;
  unsigned AnimateInterval = 1000;
  bool ShowIcon = true;

  TNotifyEvent OnClick, OnDblClick;

 protected:
  void Loaded() override;

 private:
  std::unique_ptr<TTrayHandle> handle_;
  std::unique_ptr<TIcon> icon_;
  TCustomImageList* icons_ = nullptr;
  std::string hint_;
  bool visible_ = false;
};

class TTrayIcon : public TCustomTrayIcon {
  VELKO_CLASS_DECLARE(TTrayIcon)
 public:
  using TCustomTrayIcon::TCustomTrayIcon;
};
