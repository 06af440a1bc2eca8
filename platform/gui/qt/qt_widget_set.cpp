// The widget set over Qt Widgets: the one QApplication (made on first use, with
// high-DPI scaling off so one pixel of ours is one pixel on screen), the message
// loop, timers, screens and the makers of native windows.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cstdlib>
#include <map>

#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt_widgets_module.h"

namespace {
// The platform's own style with one change: the arrow a menu bar or tool bar
// shows when its items do not fit. The style names it by its picture files,
// and Qt reads a picture file by first loading every image plugin it has to
// ask whether one knows the file, a tenth of the IDE's start-up at the first
// menu bar. The same pictures are read here as the PNG files they are.
class TApplicationStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Which == SP_ToolBarHorizontalExtensionButton || Which == SP_ToolBarVerticalExtensionButton) {
      const bool rtl = Option ? Option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
      const char* const* files = Which == SP_ToolBarVerticalExtensionButton ? verticalFiles
                                 : rtl                                      ? rightToLeftFiles
                                                                            : horizontalFiles;
      QIcon icon;
      for (int i = 0; i < 3; ++i) {
        QImageReader reader(
            QString::fromLatin1(":/qt-project.org/styles/commonstyle/images/") + QString::fromLatin1(files[i]), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull()) return QProxyStyle::standardIcon(Which, Option, Widget);
        icon.addPixmap(QPixmap::fromImage(image));
      }
      return icon;
    }
    return QProxyStyle::standardIcon(Which, Option, Widget);
  }

 private:
  static constexpr const char* horizontalFiles[] = {"toolbar-ext-h-8.png", "toolbar-ext-h-16.png",
                                                    "toolbar-ext-h-32.png"};
  static constexpr const char* rightToLeftFiles[] = {"toolbar-ext-h-rtl-8.png", "toolbar-ext-h-rtl-16.png",
                                                     "toolbar-ext-h-rtl-32.png"};
  static constexpr const char* verticalFiles[] = {"toolbar-ext-v-5.png", "toolbar-ext-v-10.png",
                                                  "toolbar-ext-v-20.png"};
};
}  // namespace

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "velko";
  static char* argv[] = {name, nullptr};
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  // Lives until the process ends: native windows may be released as late as that.
  new QApplication(argc, argv);
  // Over the style the platform would choose (the proxy's base when given none).
  QApplication::setStyle(new TApplicationStyle);
}

namespace {
// Holds back what may not run while the program is busy with a task the user
// asked for: the user's input (a press of Escape is only noted) and the
// program's own timers. Everything else, painting above all, goes on.
class TBusyFilter : public QObject {
 public:
  explicit TBusyFilter(const std::map<int, QTimer*>& Timers) : timers_(Timers) {}
  bool EscapePressed = false;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) EscapePressed = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Close: return true;
      case QEvent::Timer:
        for (const auto& timer : timers_)
          if (timer.second == Watched) return true;
        return false;
      default: return false;
    }
  }

 private:
  const std::map<int, QTimer*>& timers_;
};

class TQtWidgetSet : public TWidgetSet {
 public:
  TQtWidgetSet() { EnsureGuiApplication(); }

  TWidgetHandle* CreateCustom(TWidgetOwner* Owner) override { return NewCustomAdapter(Owner); }
  TWidgetHandle* CreateGroupBox(TWidgetOwner* Owner) override { return NewGroupBoxAdapter(Owner); }
  TFormHandle* CreateForm(TWidgetOwner* Owner) override { return NewFormAdapter(Owner); }
  TButtonHandle* CreateButton(TWidgetOwner* Owner, TButtonKind Kind) override { return NewButtonAdapter(Owner, Kind); }
  TEditHandle* CreateEdit(TWidgetOwner* Owner, bool MultiLine) override { return NewEditAdapter(Owner, MultiLine); }
  TListHandle* CreateListBox(TWidgetOwner* Owner) override { return NewListBoxAdapter(Owner); }
  TComboHandle* CreateComboBox(TWidgetOwner* Owner) override { return NewComboBoxAdapter(Owner); }
  TScrollBarHandle* CreateScrollBar(TWidgetOwner* Owner) override { return NewScrollBarAdapter(Owner); }
  TRangeHandle* CreateRange(TWidgetOwner* Owner, TRangeKind Kind) override { return NewRangeAdapter(Owner, Kind); }
  TCodeEditHandle* CreateCodeEdit(TWidgetOwner* Owner, TCodeEditOwner* CodeOwner) override {
    return NewCodeEditAdapter(Owner, CodeOwner);
  }

  bool LoadTranslations(const std::string& Language) override { return LoadQtTranslations(Language); }
  void ShowHint(int X, int Y, const std::string& Text) override { QToolTip::showText(QPoint(X, Y), ToQString(Text)); }
  void CancelHint() override { QToolTip::hideText(); }

  bool ProcessMessages() override {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    return d && d->processEvents(QEventLoop::AllEvents);
  }
  void ProcessMessagesKeepingInput() override {
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
      d->processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  bool ProcessMessagesWhileBusy() override {
    TBusyFilter filter(timers_);
    qApp->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&filter);
    return filter.EscapePressed;
  }
  void WaitMessage() override {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  void WakeUp() override {
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(qApp->thread())) d->wakeUp();
  }
  void QueueCall(std::function<void()> Call) override {
    QMetaObject::invokeMethod(
        qApp, [Call = std::move(Call)] { GuiEntry(nullptr, Call); }, Qt::QueuedConnection);
  }
  int StartTimer(int Interval, std::function<void()> OnTimer) override {
    auto* t = new QTimer;
    int id = nextTimer_++;
    QObject::connect(t, &QTimer::timeout, t, [OnTimer = std::move(OnTimer)] { GuiEntry(nullptr, OnTimer); });
    t->start(std::max(0, Interval));
    timers_[id] = t;
    return id;
  }
  void StopTimer(int Id) override {
    auto it = timers_.find(Id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
  }

  std::vector<TMonitorInfo> Monitors() override {
    std::vector<TMonitorInfo> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* s : QGuiApplication::screens()) {
      QRect g = s->geometry(), a = s->availableGeometry();
      out.push_back({Bounds(g.x(), g.y(), g.width(), g.height()), Bounds(a.x(), a.y(), a.width(), a.height()), 96,
                     s == primary});
    }
    return out;
  }
  TPoint CursorPos() override {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  void SetScreenCursor(TCursor Cursor) override {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    if (Cursor == crDefault) return;
    QWidget probe;
    ApplyCursor(&probe, Cursor);
    QGuiApplication::setOverrideCursor(probe.cursor());
  }
  std::vector<std::string> FontNames() override {
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(FromQString(f));
    return out;
  }
  TObject* FocusedControl() override {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
      if (TQtEventRouter* r = RouterOf(w); r && r->Owner()) return r->Owner()->WidgetControl();
    return nullptr;
  }
  void Popup(TPopupMenu* Menu, int X, int Y) override { ShowPopupMenu(Menu, X, Y); }
  TClipboard* CreateClipboard() override { return NewQtClipboard(); }
  TTrayHandle* CreateTrayIcon(std::function<void()> OnClick) override { return NewQtTrayIcon(std::move(OnClick)); }
  TDialogAnswer ShowDialog(const TDialogRequest& Request) override { return ShowQtDialog(Request); }
  std::function<void()> ShowModelessDialog(const TDialogRequest& Request,
                                           std::function<void(const TDialogAnswer&)> OnAnswer) override {
    return ShowQtFindDialog(Request, std::move(OnAnswer));
  }

 private:
  std::map<int, QTimer*> timers_;
  int nextTimer_ = 1;
};
}  // namespace

bool WidgetSetOnDemand() { return false; }

bool WidgetSetOpened() { return true; }

TWidgetSet& WidgetSet() {
  // Never destroyed, like the Qt application it starts.
  static TQtWidgetSet* ws = new TQtWidgetSet;
  return *ws;
}
