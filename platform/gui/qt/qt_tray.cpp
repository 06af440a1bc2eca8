// The tray icon over QSystemTrayIcon; made only while a tray host runs.
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/gui/graphic.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
// Owns the system's tray icon and forwards its activation to one callback. The icon starts hidden
// until SetVisible(true).
class TQtTrayIcon : public TTrayHandle {
 public:
  explicit TQtTrayIcon(std::function<void()> OnClick) : icon_(std::make_unique<QSystemTrayIcon>()) {
    // The reason is ignored, so any kind of activation runs OnClick. The lambda keeps its own copy
    // of the callback for as long as the icon lives.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [OnClick](QSystemTrayIcon::ActivationReason) { GuiEntry(nullptr, OnClick); });
  }
  void SetIcon(TIcon* Icon) override {
    // A null or empty Icon leaves this QIcon null, which clears the picture shown before.
    QIcon icon;
    if (Icon && !Icon->Empty()) icon.addPixmap(QPixmap::fromImage(Icon->Data().Image));
    icon_->setIcon(icon);
  }
  void SetHint(const std::string& Hint) override { icon_->setToolTip(ToQString(Hint)); }
  void SetVisible(bool Visible) override { icon_->setVisible(Visible); }
  void ShowMessage(const std::string& Title, const std::string& Text, int Kind, int Timeout) override {
    static const QSystemTrayIcon::MessageIcon kinds[] = {QSystemTrayIcon::NoIcon, QSystemTrayIcon::Information,
                                                         QSystemTrayIcon::Warning, QSystemTrayIcon::Critical};
    // The mask keeps the index inside the four entries: Kind 5 becomes 1, Information.
    icon_->showMessage(ToQString(Title), ToQString(Text), kinds[Kind & 3], Timeout);
  }

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};
}  // namespace

// Returns null without a screen or a system tray, so callers must check the result.
TTrayHandle* NewQtTrayIcon(std::function<void()> OnClick) {
  if (HeadlessScreen() || !QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  return new TQtTrayIcon(std::move(OnClick));
}
