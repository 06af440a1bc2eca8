// The common part of every native window: it turns Qt's events into calls of
// the control's TWidgetOwner side (in client coordinates, with the platform's
// key codes), guards each call so exceptions go to the application, and stops
// talking to the control the moment the control lets go of it.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/gui/widget_set.h"

class QKeyEvent;
class QMouseEvent;

// Routes one window's events to its owner. Adapters and the client-area windows
// inside them share the router of the control.
class TQtOverlay;

class TQtEventRouter {
 public:
  explicit TQtEventRouter(TWidgetOwner* owner);
  ~TQtEventRouter();
  TWidgetOwner* Owner() const { return owner_; }
  // The window is let go: its owner hears nothing more, and what was drawn
  // outside its paint goes with it.
  void Detach();
  // Handles Event for the window W whose client area starts at Offset inside W;
  // answers true when the event was used up and must not reach the native window.
  bool Route(QWidget* W, QEvent* Event, QPoint Offset);
  // Paints the owner onto W, then what was drawn outside the paint.
  void Paint(QWidget* W);
  // Drawing outside a paint goes to an image of Target's size, for the part
  // Area of it; Target's next paint shows it once.
  TCanvasDevice* OffscreenDevice(QWidget* Target, const TRect& Area);
  // Sets the client area's colour (clDefault: the native one).
  static void ApplyColor(QWidget* W, TColor Color, QPalette::ColorRole Role);

 private:
  bool key(QKeyEvent* e, QWidget* w);
  bool mouse(QMouseEvent* e, QPoint offset, bool press, bool release);
  TWidgetOwner* owner_;
  std::unique_ptr<TQtOverlay> overlay_;
};

// A window's own scroll bars, beside its client area; the user's scrolling goes
// to the router's owner.
class TQtControlBars {
 public:
  void Set(QWidget* Host, TQtEventRouter* Router, TScrollBarKind Kind, const TScrollBarInfo& Info);
  // Follows the client area.
  void Place(const QRect& Client);

 private:
  QPointer<QScrollBar> bars_[2];
};

// The platform's scroll code for a QAbstractSlider action.
TScrollCode ScrollCodeOf(int SliderAction);

// The router of a window of ours, or nullptr for other windows.
TQtEventRouter* RouterOf(QObject* Object);
void SetRouter(QObject* Object, TQtEventRouter* Router);
std::uint32_t NextWindowId();
// The window children are placed in: the handle's client area.
QWidget* ClientWidgetOf(TWidgetHandle* Handle);

// Mouse events of a scroll area's viewport (memos, list boxes) go to the router
// of the scroll area.
class TQtViewportFilter : public QObject {
 public:
  TQtViewportFilter(QWidget* viewport, TQtEventRouter* router);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TQtEventRouter* router_;
};

// A plain window for a client area inside a native window (forms, group boxes):
// it paints the control and gets its mouse.
class TQtClientArea : public QWidget {
 public:
  TQtClientArea(QWidget* parent, TQtEventRouter* router);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  TQtEventRouter* router_;
};

// The TWidgetHandle part every adapter shares; W is the Qt widget class, H the
// handle interface. Painted adapters (Painted true) draw the control after Qt's
// own painting.
template <class W, class H, bool Painted = false>
class TQtAdapter : public W, public H {
 public:
  explicit TQtAdapter(TWidgetOwner* owner) : router_(owner), id_(NextWindowId()) {
    SetRouter(this, &router_);
    this->setMouseTracking(true);
    this->setAttribute(Qt::WA_NoMousePropagation, true);
  }

  void Release() override {
    router_.Detach();
    this->hide();
    this->deleteLater();
  }
  std::uint32_t WindowId() override { return id_; }
  void SetParent(TWidgetHandle* Parent) override {
    QWidget* p = Parent ? ClientWidgetOf(Parent) : nullptr;
    if (this->parentWidget() != p) this->setParent(p);
  }
  void SetBounds(const TRect& R) override { this->setGeometry(R.Left, R.Top, R.Width(), R.Height()); }
  void SetClientRect(const TRect& R) override {
    clientRect_ = QRect(R.Left, R.Top, R.Width(), R.Height());
    if (client_) client_->setGeometry(clientRect_);
    bars_.Place(clientRect_);
  }
  void SetScrollBar(TScrollBarKind Kind, const TScrollBarInfo& Info) override {
    bars_.Set(this, &router_, Kind, Info);
    bars_.Place(clientRect_);
  }
  TCanvasDevice* OffscreenDevice(const TRect& Area) override { return router_.OffscreenDevice(ClientWidget(), Area); }
  void SetVisible(bool Visible) override { this->setVisible(Visible); }
  void SetEnabled(bool Enabled) override { this->setEnabled(Enabled); }
  void SetFont(const TFont& Font) override;
  void SetColor(TColor Color) override { TQtEventRouter::ApplyColor(this, Color, colorRole()); }
  void SetCursor(TCursor Cursor) override;
  void SetHint(const std::string& Hint) override;
  void SetTabStop(bool TabStop) override {
    if (Painted) this->setFocusPolicy(TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  }
  void SetZOrder(bool Top) override {
    if (Top) this->raise();
    else this->lower();
  }
  void Invalidate() override {
    this->update();
    if (client_) client_->update();
  }
  void InvalidateRect(const TRect& R) override { ClientWidget()->update(R.Left, R.Top, R.Width(), R.Height()); }
  // The client area is a child: it is painted with the window.
  void Repaint() override { this->repaint(); }
  void SetFocus() override { this->setFocus(Qt::OtherFocusReason); }
  bool Focused() override { return this->hasFocus(); }
  TPoint ClientToScreen(TPoint P) override {
    QPoint g = (client_ ? static_cast<QWidget*>(client_) : static_cast<QWidget*>(this))->mapToGlobal(QPoint(P.X, P.Y));
    if (!client_) g += clientRect_.topLeft();
    return {g.x(), g.y()};
  }
  QWidget* ClientWidget() { return client_ ? static_cast<QWidget*>(client_) : static_cast<QWidget*>(this); }
  TWidgetOwner* Owner() const { return router_.Owner(); }

 protected:
  bool event(QEvent* e) override {
    if (router_.Route(this, e, clientRect_.topLeft())) return true;
    bool done = W::event(e);
    // Keys the native window leaves alone do not travel on to the parents.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      e->accept();
      return true;
    }
    return done;
  }
  void paintEvent(QPaintEvent* e) override {
    W::paintEvent(e);
    if (Painted && !client_) router_.Paint(this);
  }
  // Adds a client-area window for the children (forms, group boxes).
  void useClientArea() { client_ = new TQtClientArea(this, &router_); }
  virtual QPalette::ColorRole colorRole() const { return QPalette::Window; }

  TQtEventRouter router_;
  TQtClientArea* client_ = nullptr;
  QRect clientRect_;
  TQtControlBars bars_;

 private:
  std::uint32_t id_;
};

// Shared by the template's members that need Qt classes the header leaves out.
void ApplyFont(QWidget* W, const TFont& Font);
void ApplyCursor(QWidget* W, TCursor Cursor);
void ApplyHint(QWidget* W, const std::string& Hint);

template <class W, class H, bool Painted>
void TQtAdapter<W, H, Painted>::SetFont(const TFont& Font) {
  ApplyFont(this, Font);
}
template <class W, class H, bool Painted>
void TQtAdapter<W, H, Painted>::SetCursor(TCursor Cursor) {
  ApplyCursor(this, Cursor);
}
template <class W, class H, bool Painted>
void TQtAdapter<W, H, Painted>::SetHint(const std::string& Hint) {
  ApplyHint(this, Hint);
}
