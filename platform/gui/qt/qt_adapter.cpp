/*
 * Carries a widget's Qt events to its TWidgetOwner, and applies colours, fonts, cursors, hints and
 * scroll bars to Qt widgets. Route sorts the events and passes keys and mouse input to key and
 * mouse; the owner's handlers run inside GuiEntry. A handler may release its control, which shows
 * as owner_ having become null, so owner_ is tested again after such calls and the input event
 * then counts as used. Drawing done outside a paint collects in a TQtOverlay, which Paint puts
 * over the owner's next painting.
 */
#include "platform/gui/qt/qt_adapter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <atomic>
#include <optional>
#include <vector>

#include "platform/gui/canvas_tools.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/qt_keys.h"

namespace {
// Both properties hold plain pointers as integers: they own nothing and do not notice when the
// object they point to is destroyed.
const char* const routerProperty = "velkoRouter";
const char* const clientProperty = "velkoClient";

TMouseButton buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    case Qt::XButton1: return mbExtra1;
    case Qt::XButton2: return mbExtra2;
    // A button without a case of its own counts as the left one.
    default: return mbLeft;
  }
}
}  // namespace

TQtEventRouter* RouterOf(QObject* Object) {
  // An object that was never given a router has no such property; its empty value converts to 0
  // and so to nullptr.
  return Object ? reinterpret_cast<TQtEventRouter*>(Object->property(routerProperty).value<quintptr>()) : nullptr;
}

void SetRouter(QObject* Object, TQtEventRouter* Router) {
  Object->setProperty(routerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(Router)));
}

std::uint32_t NextWindowId() {
  // Atomic, so that threads asking at once get different numbers; the first is 256, the next 257.
  static std::atomic<std::uint32_t> next{0x100};
  return next++;
}

QWidget* ClientWidgetOf(TWidgetHandle* Handle) {
  // A cross cast that gives nullptr for a null handle or one that is no widget. A widget without a
  // client area stands for itself.
  auto* w = dynamic_cast<QWidget*>(Handle);
  if (!w) return nullptr;
  if (auto* client = reinterpret_cast<QWidget*>(w->property(clientProperty).value<quintptr>())) return client;
  return w;
}

void TQtEventRouter::ApplyColor(QWidget* W, TColor Color, QPalette::ColorRole Role) {
  // Works on a copy of the widget's whole palette, so the other roles keep their colours.
  QPalette pal = W->palette();
  if (Color == clDefault || Color == clNone) {
    pal.setColor(Role, QApplication::palette().color(Role));
    // Without its own background fill the widget lets its parent show through again; an explicit
    // colour needs the fill to be seen at all.
    if (Role == QPalette::Window) W->setAutoFillBackground(false);
  } else {
    pal.setColor(Role, ToQColor(Color));
    if (Role == QPalette::Window) W->setAutoFillBackground(true);
  }
  W->setPalette(pal);
}

void ApplyFont(QWidget* W, const TFont& Font) {
  W->setFont(ToQFont(Font));
  if (Font.Color() != clDefault) {
    QPalette pal = W->palette();
    QColor c = ToQColor(Font.Color());
    // Which of these roles a widget writes its text with depends on its kind, so all three are
    // set.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    W->setPalette(pal);
  }
}

void ApplyCursor(QWidget* W, TCursor Cursor) {
  static const std::pair<TCursor, Qt::CursorShape> shapes[] = {{crArrow, Qt::ArrowCursor},
                                                               {crCross, Qt::CrossCursor},
                                                               {crIBeam, Qt::IBeamCursor},
                                                               {crSizeNESW, Qt::SizeBDiagCursor},
                                                               {crSizeNS, Qt::SizeVerCursor},
                                                               {crSizeNWSE, Qt::SizeFDiagCursor},
                                                               {crSizeWE, Qt::SizeHorCursor},
                                                               {crUpArrow, Qt::UpArrowCursor},
                                                               {crHourGlass, Qt::WaitCursor},
                                                               {crDrag, Qt::DragCopyCursor},
                                                               {crNoDrop, Qt::ForbiddenCursor},
                                                               {crHSplit, Qt::SplitHCursor},
                                                               {crVSplit, Qt::SplitVCursor},
                                                               {crMultiDrag, Qt::DragCopyCursor},
                                                               {crSQLWait, Qt::BusyCursor},
                                                               {crNo, Qt::ForbiddenCursor},
                                                               {crAppStart, Qt::BusyCursor},
                                                               {crHelp, Qt::WhatsThisCursor},
                                                               {crHandPoint, Qt::PointingHandCursor},
                                                               {crSizeAll, Qt::SizeAllCursor},
                                                               {crNone, Qt::BlankCursor}};
  for (const auto& [c, shape] : shapes)
    if (c == Cursor) return W->setCursor(shape);
  // A cursor missing from the table falls back to the one inherited from the parent widget.
  W->unsetCursor();
}

void ApplyHint(QWidget* W, const std::string& Hint) { W->setToolTip(ToQString(Hint)); }

// What is drawn on a window outside its paint: an image of the window's size
// that its next paint puts over what the control paints, then forgets, as a
// screen shows such drawing until the window is painted again.
class TQtOverlay {
 public:
  explicit TQtOverlay(QWidget* target) : target_(target) {}
  QWidget* Target() const { return target_; }
  // Returns the part with exactly this rectangle, or adds one. The parts are held by pointer, so a
  // device handed out earlier stays valid while the vector grows; it lives as long as the overlay.
  TCanvasDevice* Device(const TRect& area) {
    QRect r(area.Left, area.Top, area.Width(), area.Height());
    for (auto& part : parts_)
      if (part->Area() == r) return part.get();
    parts_.push_back(std::make_unique<Part>(*this, r));
    return parts_.back().get();
  }
  void PaintOver(QPainter& p) {
    if (image_.isNull()) return;
    // The painter must let go of the image before the image is drawn and replaced.
    painter_.reset();
    // The control's painting may have left a transform, clip, opacity or mode behind; the image
    // has to land on the window's origin unchanged.
    p.resetTransform();
    p.setClipping(false);
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, image_);
    // A null image makes the next drawing start on a transparent one of the size the target has by
    // then.
    image_ = QImage();
  }

 private:
  // One control's part of the image: drawing starts at its origin and stays
  // inside it.
  class Part : public TCanvasDevice {
   public:
    Part(TQtOverlay& overlay, QRect area) : overlay_(overlay), area_(area) {}
    QRect Area() const { return area_; }
    QPainter& painter() override {
      QPainter& p = overlay_.painter();
      // All parts share the overlay's painter, so each call sets up its own part anew. The clip
      // comes before the translation because area_ is in window coordinates; for a part at (40,
      // 10), a point drawn at (0, 0) then lands on (40, 10).
      p.resetTransform();
      p.setClipRect(area_);
      p.translate(area_.topLeft());
      return p;
    }
    QImage* Image() override { return nullptr; }
    void Drawn() override {
      // Only asks for a repaint; the drawing reaches the screen when that paint calls PaintOver.
      if (overlay_.target_) overlay_.target_->update(area_);
    }
    int Width() const override { return area_.width(); }
    int Height() const override { return area_.height(); }

   private:
    TQtOverlay& overlay_;
    QRect area_;
  };

  QPainter& painter() {
    if (image_.isNull()) {
      QSize size = target_ ? target_->size() : QSize(1, 1);
      // At least one pixel each way, since a painter cannot begin on an empty image: a target of 0
      // by 20 gives 1 by 20.
      image_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
      image_.fill(Qt::transparent);
    }
    if (!painter_) painter_.emplace(&image_);
    return *painter_;
  }

  // Becomes null when the widget is destroyed, which painter() and Drawn() test for.
  QPointer<QWidget> target_;
  QImage image_;
  // Declared after image_, so it is destroyed first, while the image it paints on still exists.
  std::optional<QPainter> painter_;
  std::vector<std::unique_ptr<Part>> parts_;
};

TQtEventRouter::TQtEventRouter(TWidgetOwner* owner) : owner_(owner) {}

// Defined here because destroying overlay_ needs the complete TQtOverlay.
TQtEventRouter::~TQtEventRouter() = default;

// From here on Route and Paint call no handler. The devices that OffscreenDevice returned are
// destroyed with the overlay.
void TQtEventRouter::Detach() {
  owner_ = nullptr;
  overlay_.reset();
}

TCanvasDevice* TQtEventRouter::OffscreenDevice(QWidget* Target, const TRect& Area) {
  // A router keeps one overlay; asking for another target discards the old one with its devices
  // and any drawing not yet shown.
  if (!overlay_ || overlay_->Target() != Target) overlay_ = std::make_unique<TQtOverlay>(Target);
  return overlay_->Device(Area);
}

void TQtEventRouter::Paint(QWidget* W) {
  if (!owner_) return;
  QPainter painter(W);
  // Declared after the painter, so that its destructor, which may still draw and reset the clip,
  // runs while the painter is active.
  TPainterDevice device(painter, W->width(), W->height());
  // Only the canvas draws with the painter until the overlay below.
  device.SetHoldsGlyphs(true);
  TWidgetOwner* owner = owner_;
  GuiEntry(owner->WidgetControl(), [&] { owner->WidgetPaint(&device); });
  // Also draws the glyphs still held back. Left to the device's destructor, they would come after
  // the overlay and cover it.
  device.DropTextClip();
  // Tested after the handler, which may have detached the router and so removed the overlay.
  if (overlay_ && overlay_->Target() == W) overlay_->PaintOver(painter);
}

// Both directions share the codes: a step to the right on a horizontal bar is scLineDown too.
TScrollCode ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    case QAbstractSlider::SliderMove: return scTrack;
    default: return scPosition;
  }
}

namespace {
// Tells the owner what the user did to the bar; the owner may move the thumb
// elsewhere (QAbstractSlider lets a handler of actionTriggered do that).
void reportScrollCode(QScrollBar* bar, TQtEventRouter* router, TScrollBarKind kind, TScrollCode code) {
  TWidgetOwner* o = router->Owner();
  if (!o) return;
  // While actionTriggered is handled, the slider position is already the new one but the bar's
  // value is not yet, so this is where the thumb is about to go.
  int position = bar->sliderPosition();
  GuiEntry(o->WidgetControl(), [&] { o->WidgetControlScrollCode(kind, code, position); });
  // The owner is tested first, so the bar is left alone once the handler has released the control.
  // The position is read again because the handler may have moved the bar itself.
  if (router->Owner() && position != bar->sliderPosition()) bar->setSliderPosition(position);
}
}  // namespace

void TQtControlBars::Set(QWidget* Host, TQtEventRouter* Router, TScrollBarKind Kind, const TScrollBarInfo& Info) {
  QPointer<QScrollBar>& bar = bars_[Kind == sbHorizontal ? 0 : 1];
  bool canScroll = Info.Range > Info.Page;
  // Hiding leaves the bar and its connections in place for the next time it is shown; a bar never
  // shown is not created.
  if (!Info.Visible) {
    if (bar) bar->hide();
    return;
  }
  if (!bar) {
    bar = new QScrollBar(Kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, Host);
    QScrollBar* b = bar.data();
    // The bar is the context of its connections, so they end with it. Router is captured as a
    // plain pointer and must outlive the bar.
    QObject::connect(b, &QAbstractSlider::valueChanged, b, [Router, Kind](int value) {
      if (TWidgetOwner* o = Router->Owner())
        GuiEntry(o->WidgetControl(), [&] { o->WidgetControlScrolled(Kind, value); });
    });
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [b, Router, Kind](int action) {
      TScrollCode code = ScrollCodeOf(action);
      reportScrollCode(b, Router, Kind, code);
      // A step or a jump is complete at once and so ends the scroll; a drag sends scTrack
      // repeatedly and ends in sliderReleased below.
      if (code != scTrack) reportScrollCode(b, Router, Kind, scEndScroll);
    });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [b, Router, Kind] {
      reportScrollCode(b, Router, Kind, scPosition);
      reportScrollCode(b, Router, Kind, scEndScroll);
    });
  }
  // Changes made by the program must not come back to the owner as scrolling by the user.
  QSignalBlocker quiet(bar.data());
  bar->setTracking(Info.Tracking);
  // The largest position shows the last page: a range of 100 with a page of 20 stops at 80. A page
  // larger than the range gives 0.
  bar->setRange(0, std::max(0, Info.Range - Info.Page));
  bar->setPageStep(std::max(1, Info.Page));
  bar->setSingleStep(std::max(1, Info.Increment));
  // Comes after setRange, because the bar limits the value to the range in force.
  bar->setValue(Info.Position);
  // A bar with nothing to scroll is disabled only when DisableNoScroll asks for it.
  bar->setEnabled(canScroll || !Info.DisableNoScroll);
  bar->show();
  bar->raise();
}

void TQtControlBars::Place(const QRect& Client) {
  constexpr int gap = WindowScrollBarSpacing, thickness = WindowScrollBarSize;
  // QRect's bottom() is the last row inside: a client area from 0 with height 100 has bottom 99,
  // so the bar starts at 100 plus the gap. right() works the same way below.
  if (bars_[0]) bars_[0]->setGeometry(Client.left(), Client.bottom() + 1 + gap, Client.width(), thickness);
  if (bars_[1]) bars_[1]->setGeometry(Client.right() + 1 + gap, Client.top(), thickness, Client.height());
}

// Needs a non-null owner_, which Route has checked. The result is true only when the handler
// released the control; otherwise the native widget goes on to handle the event.
bool TQtEventRouter::mouse(QMouseEvent* e, QPoint offset, bool press, bool release) {
  TWidgetOwner* owner = owner_;
  QPoint p = e->position().toPoint() - offset;
  TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
  // A double click arrives as a press of its own kind; the owner gets it as a mouse down marked
  // with ssDouble.
  if (e->type() == QEvent::MouseButtonDblClick) shift.Include(ssDouble);
  GuiEntry(owner->WidgetControl(), [&] {
    if (press) owner->WidgetMouseDown(buttonOf(e->button()), shift, p.x(), p.y());
    else if (release) owner->WidgetMouseUp(buttonOf(e->button()), shift, p.x(), p.y());
    else owner->WidgetMouseMove(shift, p.x(), p.y());
  });
  // A control freed by its handler takes the event with it.
  return !owner_;
}

// On a press the owner first gets the key down and then, unless it used that, the text typed. True
// keeps the event from the native widget.
bool TQtEventRouter::key(QKeyEvent* e, QWidget* w) {
  TWidgetOwner* owner = owner_;
  Word vk = VirtualKeyOf(e);
  TShiftState shift = ShiftStateOf(e->modifiers(), Qt::NoButton);
  bool used = false;
  if (e->type() == QEvent::KeyRelease) {
    if (!vk) return false;
    GuiEntry(owner->WidgetControl(), [&] { used = owner->WidgetKeyUp(vk, shift); });
    return used || !owner_;
  }
  // Keys without a virtual key code (characters from an input method) only type.
  if (vk) GuiEntry(owner->WidgetControl(), [&] { used = owner->WidgetKeyDown(vk, shift); });
  // A key used on the way down types nothing.
  if (used || !owner_) return true;
  std::string typed = TypedText(e, vk);
  if (typed.empty()) return false;
  // The handler works on a copy, and comparing it with the original tells what it did: emptied
  // means the character is swallowed, unchanged lets the original event go on, and anything else
  // is sent in its place.
  std::string changed = typed;
  GuiEntry(owner->WidgetControl(), [&] { owner->WidgetKeyPress(changed); });
  if (!owner_ || changed.empty()) return true;
  if (changed == typed) return false;
  // The handler typed another character: the native window gets that one.
  QKeyEvent replaced(e->type(), 0, e->modifiers(), ToQString(changed));
  // Called through QObject, where event is public; the call is virtual and still reaches the
  // widget's own handling.
  static_cast<QObject*>(w)->event(&replaced);
  return true;
}

// True means the event is used and the native widget must not see it. Offset is subtracted from
// mouse, wheel and context menu positions to give the owner's coordinates.
bool TQtEventRouter::Route(QWidget* W, QEvent* Event, QPoint Offset) {
  if (!owner_) {
    // A window being released ignores input.
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel: return true;
      default: return false;
    }
  }
  TWidgetOwner* owner = owner_;
  // Read before any handler runs, since the owner may be gone afterwards.
  TObject* sender = owner->WidgetControl();
  // A designed control's input belongs to its designer; the native window never sees it.
  const bool designing = owner->WidgetDesigning();
  switch (Event->type()) {
    case QEvent::KeyPress:
    // The call stands before designing, so the owner gets the input in either case and only the
    // native widget is kept out. The mouse cases do the same.
    case QEvent::KeyRelease: return key(static_cast<QKeyEvent*>(Event), W) || designing;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return mouse(static_cast<QMouseEvent*>(Event), Offset, true, false) || designing;
    case QEvent::MouseButtonRelease: return mouse(static_cast<QMouseEvent*>(Event), Offset, false, true) || designing;
    case QEvent::MouseMove: return mouse(static_cast<QMouseEvent*>(Event), Offset, false, false) || designing;
    // Entering and leaving are reported but not used up, so the widget still does its own hover
    // handling.
    case QEvent::Enter: GuiEntry(sender, [&] { owner->WidgetMouseEnter(); }); return false;
    case QEvent::Leave: GuiEntry(sender, [&] { owner->WidgetMouseLeave(); }); return false;
    case QEvent::Wheel: {
      // Unlike keys and mouse buttons, the wheel and the context menu are swallowed here without
      // telling the owner.
      if (designing) return true;
      auto* e = static_cast<QWheelEvent*>(Event);
      QPoint p = e->position().toPoint() - Offset;
      bool used = false;
      GuiEntry(sender, [&] {
        // Only vertical turning is passed on, in Qt's eighths of a degree: one notch of a common
        // wheel is 120.
        used = owner->WidgetMouseWheel(ShiftStateOf(e->modifiers(), e->buttons()), e->angleDelta().y(), p.x(), p.y());
      });
      return used || !owner_;
    }
    case QEvent::ContextMenu: {
      if (designing) return true;
      auto* e = static_cast<QContextMenuEvent*>(Event);
      QPoint p = e->pos() - Offset;
      bool used = false;
      GuiEntry(sender, [&] { used = owner->WidgetContextPopup(p.x(), p.y()); });
      return used || !owner_;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      // Focus that comes and goes with the whole window is not the control's.
      auto reason = static_cast<QFocusEvent*>(Event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      bool in = Event->type() == QEvent::FocusIn;
      // The native widget must see the focus change as well, so it is not reported as used.
      GuiEntry(sender, [&] { owner->WidgetFocusChanged(in); });
      return false;
    }
    default: return false;
  }
}

TQtClientArea::TQtClientArea(QWidget* parent, TQtEventRouter* router) : QWidget(parent), router_(router) {
  SetRouter(this, router);
  // Mouse events this widget leaves unhandled stop here and do not go on to the parent.
  setAttribute(Qt::WA_NoMousePropagation, true);
  // Converted to QWidget* before it becomes an integer, because ClientWidgetOf turns the integer
  // back into exactly that type.
  parent->setProperty(clientProperty, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<QWidget*>(this))));
  // Without tracking Qt sends moves only while a button is down.
  setMouseTracking(true);
  // A child made after its parent was shown stays hidden until asked to show.
  show();
}

bool TQtClientArea::event(QEvent* e) {
  // Keys and focus belong to the window that holds the client area.
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::FocusIn &&
      e->type() != QEvent::FocusOut && router_->Route(this, e, QPoint()))
    return true;
  // Reached by events that were not routed and by those Route did not use.
  return QWidget::event(e);
}

void TQtClientArea::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // Comes after the base class's handler, so the owner's drawing is on top; Paint opens its own
  // painter on this widget.
  router_->Paint(this);
}

// The viewport is the filter's parent and deletes it, so no one else has to own it.
TQtViewportFilter::TQtViewportFilter(QWidget* viewport, TQtEventRouter* router) : QObject(viewport), router_(router) {
  viewport->setMouseTracking(true);
  viewport->installEventFilter(this);
}

bool TQtViewportFilter::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    // The cast holds because the constructor installs the filter on a widget. Returning true keeps
    // the event from the viewport; kinds not listed here pass through without reaching the router.
    case QEvent::ContextMenu: return router_->Route(static_cast<QWidget*>(watched), e, QPoint());
    default: return false;
  }
}
