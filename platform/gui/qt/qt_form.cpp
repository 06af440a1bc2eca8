// Top-level windows of forms: caption, border, state, modality, icon and a menu
// bar above the client area. Closing, moving, resizing and activation by the
// user go to the form, which decides what happens.
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include "platform/gui/graphic.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
// The designer's layer over a designed form: above every child window, painted
// by the designer, transparent for the mouse.
class TQtDesignOverlay : public QWidget {
 public:
  TQtDesignOverlay(QWidget* parent, std::function<void(TCanvasDevice*)> paint)
      : QWidget(parent), paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Takes the parent's size before the first show, so that the layer never appears with Qt's
    // default geometry.
    Follow();
    show();
  }
  void Follow() {
    // Covers the whole parent, then rises above child windows added since the last call.
    setGeometry(parentWidget()->rect());
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The device wraps a painter on the stack, so paint_ may use it only during this call.
    TPainterDevice device(painter, width(), height());
    GuiEntry(nullptr, [&] { paint_(&device); });
  }

 private:
  std::function<void(TCanvasDevice*)> paint_;
};

// Setters pass the form's wishes to Qt, and event() carries the user's actions back to the owner.
// stayOnTop_ and takesFocus_ are remembered so that SetBorder, which builds the window flags from
// scratch, does not lose them; the other two setters only edit the current flags.
class TQtForm : public TQtAdapter<QWidget, TFormHandle, true> {
 public:
  explicit TQtForm(TWidgetOwner* owner) : TQtAdapter(owner) {
    useClientArea();
    setFocusPolicy(Qt::StrongFocus);
  }

  void SetText(const std::string& Text) override { setWindowTitle(ToQString(Text)); }
  std::string GetText() override { return FromQString(windowTitle()); }
  void SetColor(TColor Color) override {
    TQtAdapter::SetColor(Color);
    // The client area is a widget of its own and needs the colour as well.
    TQtEventRouter::ApplyColor(client_, Color, QPalette::Window);
  }

  void SetBorder(TFormBorderStyle Style, TBorderIcons Icons) override {
    Qt::WindowFlags f = Style == bsDialog                                 ? Qt::Dialog
                        : Style == bsToolWindow || Style == bsSizeToolWin ? Qt::Tool
                                                                          : Qt::Window;
    if (Style == bsNone) f |= Qt::FramelessWindowHint;
    else {
      // CustomizeWindowHint switches off Qt's default title bar buttons, so that only those added
      // below appear.
      f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (Icons.Contains(biSystemMenu)) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (Icons.Contains(biMinimize) && Style != bsDialog) f |= Qt::WindowMinimizeButtonHint;
      // Maximizing is offered for the two sizeable styles only, whatever Icons asks for.
      if (Icons.Contains(biMaximize) && (Style == bsSizeable || Style == bsSizeToolWin))
        f |= Qt::WindowMaximizeButtonHint;
    }
    if (stayOnTop_) f |= Qt::WindowStaysOnTopHint;
    if (!takesFocus_) f |= Qt::WindowDoesNotAcceptFocus;
    // Only noted here; SetBounds turns it into a size limit.
    fixedSize_ = Style != bsSizeable && Style != bsSizeToolWin;
    applyFlags(f);
  }
  void SetStayOnTop(bool OnTop) override {
    stayOnTop_ = OnTop;
    applyFlags(OnTop ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint);
  }
  void SetWindowState(TWindowState State) override {
    Qt::WindowStates s = State == wsMinimized    ? Qt::WindowMinimized
                         : State == wsMaximized  ? Qt::WindowMaximized
                         : State == wsFullScreen ? Qt::WindowFullScreen
                                                 : Qt::WindowNoState;
    setWindowState(s);
  }
  void SetModal(bool Modal) override { setWindowModality(Modal ? Qt::ApplicationModal : Qt::NonModal); }
  void SetIcon(TIcon* Icon) override {
    QIcon icon;
    // A null or empty icon leaves the QIcon empty, and Qt then shows the application's icon, if
    // there is one.
    if (Icon && !Icon->Empty()) icon.addPixmap(QPixmap::fromImage(Icon->Data().Image));
    setWindowIcon(icon);
  }
  // Maps 0 to 255 onto Qt's 0.0 to 1.0: 51 gives 0.2.
  void SetAlphaBlend(int Alpha) override { setWindowOpacity(Alpha / 255.0); }
  void SetShowInTaskBar(bool) override {}
  void SetAcceptDropFiles(bool Accept) override { setAcceptDrops(Accept); }
  void SetMenu(TMenuItem* Items, int Height) override {
    menuItems_ = Items;
    menuHeight_ = Items ? Height : 0;
    // A rebuild still waiting in the message loop finds bar_ null and does nothing.
    if (!Items) {
      delete bar_;  // a Qt child leaves its parent as it goes
      bar_ = nullptr;
      return;
    }
    if (!bar_) bar_ = new QMenuBar(this);
    bar_->setGeometry(0, 0, width(), menuHeight_);
    bar_->show();
    // Rebuilt from the message loop: a menu may change while one of its own
    // items is being chosen.
    if (!rebuildQueued_) {
      // Several calls before the loop runs share one rebuild, which uses the items set last. With
      // the form as the timer's context, the rebuild is dropped if the form is deleted first.
      rebuildQueued_ = true;
      QTimer::singleShot(0, this, [this] { rebuildMenu(); });
    }
  }
  void SetTakesFocus(bool Takes) override {
    takesFocus_ = Takes;
    // The attribute keeps showing the window from activating it; the window flag refuses the focus
    // afterwards too.
    setAttribute(Qt::WA_ShowWithoutActivating, !Takes);
    applyFlags(Takes ? windowFlags() & ~Qt::WindowDoesNotAcceptFocus : windowFlags() | Qt::WindowDoesNotAcceptFocus);
  }
  void Activate() override {
    raise();
    if (takesFocus_) activateWindow();
  }
  void SetDesignOverlay(std::function<void(TCanvasDevice*)> Paint) override {
    delete overlay_;  // a Qt child leaves its parent as it goes
    // The overlay belongs to the client widget as its child. An empty Paint just removes the old
    // one.
    overlay_ = Paint ? new TQtDesignOverlay(ClientWidget(), std::move(Paint)) : nullptr;
  }
  void UpdateDesignOverlay() override {
    if (overlay_) overlay_->Follow();
  }
  bool Active() override { return isActiveWindow(); }
  void SetBounds(const TRect& R) override {
    // setGeometry and the size limits can send move and resize events during this call; the flag
    // keeps event() from reporting them as the user's.
    settingBounds_ = true;
    if (fixedSize_) {
      // The limits must change before setGeometry, which clamps to them: a form fixed at 300 by
      // 200 could not grow otherwise. The other branch lifts limits left from an earlier fixed
      // style.
      setFixedSize(R.Width(), R.Height());
    } else {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    setGeometry(R.Left, R.Top, R.Width(), R.Height());
    settingBounds_ = false;
  }

 protected:
  // Cases that return true end the event here; the others go on to the base class after the owner
  // was told. Without an owner everything goes to the base class.
  bool event(QEvent* e) override {
    TWidgetOwner* owner = Owner();
    if (owner) {
      TObject* sender = owner->WidgetControl();
      switch (e->type()) {
        case QEvent::Close: {
          // Starts as a refusal, so the window closes only when the owner has agreed.
          bool accept = false;
          GuiEntry(sender, [&] { accept = owner->WidgetCloseQuery(); });
          if (accept) e->accept();
          else e->ignore();
          return true;
        }
        case QEvent::Move:
        case QEvent::Resize:
          if (bar_) bar_->setGeometry(0, 0, width(), menuHeight_);
          // Runs from the message loop, when this event has been handled in full, so the overlay
          // reads its parent's size at that point. With the overlay as context the call is dropped
          // if it is deleted first.
          if (overlay_) QTimer::singleShot(0, overlay_, [o = overlay_] { o->Follow(); });
          if (!settingBounds_ && isVisible()) {
            // geometry() leaves out the window's frame, matching the setGeometry in SetBounds.
            QRect g = geometry();
            GuiEntry(sender, [&] { owner->WidgetBoundsChanged(Bounds(g.x(), g.y(), g.width(), g.height())); });
          }
          break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
          bool active = e->type() == QEvent::WindowActivate;
          GuiEntry(sender, [&] { owner->WidgetActivated(active); });
          break;
        }
        case QEvent::WindowStateChange: {
          Qt::WindowStates s = windowState();
          // Qt combines these bits: a maximized window that was minimized carries both, so
          // minimized is tested first and wins.
          TWindowState state = s & Qt::WindowMinimized    ? wsMinimized
                               : s & Qt::WindowFullScreen ? wsFullScreen
                               : s & Qt::WindowMaximized  ? wsMaximized
                                                          : wsNormal;
          GuiEntry(sender, [&] { owner->WidgetWindowStateChanged(state); });
          break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
          // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves both.
          auto* d = static_cast<QDropEvent*>(e);
          if (d->mimeData()->hasUrls()) d->acceptProposedAction();
          return true;
        }
        case QEvent::Drop: {
          auto* d = static_cast<QDropEvent*>(e);
          std::vector<std::string> files;
          // Links to anything but local files are skipped; if no file is left, the owner hears
          // nothing.
          for (const QUrl& url : d->mimeData()->urls())
            if (url.isLocalFile()) files.push_back(FromQString(url.toLocalFile()));
          d->acceptProposedAction();
          if (!files.empty()) GuiEntry(sender, [&] { owner->WidgetDropFiles(files); });
          return true;
        }
        default: break;
      }
    }
    return TQtAdapter::event(e);
  }

 private:
  // setWindowFlags hides a visible window, so it is shown again afterwards. Unchanged flags return
  // early and spare the window from vanishing for a moment.
  void applyFlags(Qt::WindowFlags f) {
    if (f == windowFlags()) return;
    bool shown = isVisible();
    setWindowFlags(f);
    if (shown) show();
  }
  void rebuildMenu() {
    // Cleared first, so that a SetMenu arriving while the bar is being filled can queue another
    // rebuild.
    rebuildQueued_ = false;
    if (!bar_) return;
    bar_->clear();
    // The items may have been destroyed between SetMenu and this call; the bar then stays empty.
    if (menuItems_ && LiveObjects::IsLive(menuItems_)) FillMenuBar(bar_, menuItems_);
  }
  QMenuBar* bar_ = nullptr;
  // Becomes null by itself if the client widget takes the overlay down with it.
  QPointer<TQtDesignOverlay> overlay_;
  TMenuItem* menuItems_ = nullptr;
  int menuHeight_ = 0;
  bool rebuildQueued_ = false;
  bool stayOnTop_ = false;
  bool takesFocus_ = true;
  bool fixedSize_ = false;
  bool settingBounds_ = false;
};
}  // namespace

TFormHandle* NewFormAdapter(TWidgetOwner* Owner) { return new TQtForm(Owner); }
