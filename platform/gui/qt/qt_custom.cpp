// Plain windows (panels, frames, custom-drawn controls) and group boxes.
#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionFrame>

#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

namespace {
class TQtCustom : public TQtAdapter<QWidget, TWidgetHandle, true> {
 public:
  explicit TQtCustom(TWidgetOwner* owner) : TQtAdapter(owner) { setFocusPolicy(Qt::ClickFocus); }
  void SetClientEdge(bool Edge) override {
    if (!client_) {
      useClientArea();
      client_->setGeometry(clientRect_);
    }
    edge_ = Edge;
    update();
  }

 protected:
  // The control paints in its client area; the frame is the style's own.
  void paintEvent(QPaintEvent* e) override {
    TQtAdapter::paintEvent(e);
    if (!edge_) return;
    QPainter p(this);
    QStyleOptionFrame o;
    o.initFrom(this);
    o.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    o.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
  }

 private:
  bool edge_ = false;
};

// The frame and caption are Qt's; the children sit in a client area inside.
class TQtGroupBox : public TQtAdapter<QGroupBox, TWidgetHandle, true> {
 public:
  explicit TQtGroupBox(TWidgetOwner* owner) : TQtAdapter(owner) { useClientArea(); }
  void SetText(const std::string& Text) override { setTitle(ToQString(Text)); }
  std::string GetText() override { return FromQString(title()); }
  void SetColor(TColor Color) override {
    TQtAdapter::SetColor(Color);
    TQtEventRouter::ApplyColor(client_, Color, QPalette::Window);
  }
};
}  // namespace

TWidgetHandle* NewCustomAdapter(TWidgetOwner* Owner) { return new TQtCustom(Owner); }

TWidgetHandle* NewGroupBoxAdapter(TWidgetOwner* Owner) { return new TQtGroupBox(Owner); }
