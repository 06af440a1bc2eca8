// Scroll bars: the user's scrolling is reported with the platform's scroll
// codes, and the control may change the position it ends at.
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"

namespace {
class TQtScrollBar : public TQtAdapter<QScrollBar, TScrollBarHandle> {
 public:
  explicit TQtScrollBar(TWidgetOwner* owner) : TQtAdapter(owner) {
    connect(this, &QAbstractSlider::actionTriggered, this,
            [this](int action) { report(ScrollCodeOf(action), sliderPosition()); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { report(scPosition, sliderPosition()); });
  }
  void SetKind(TScrollBarKind Kind) override { setOrientation(Kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical); }
  void SetParams(int Min, int Max, int PageSize, int SmallChange, int LargeChange) override {
    QSignalBlocker quiet(this);
    // Qt's range leaves out the page the platform's range includes.
    setRange(Min, std::max(Min, Max - std::max(0, PageSize - 1)));
    setPageStep(LargeChange);
    setSingleStep(SmallChange);
  }
  int Position() override { return value(); }
  void SetPosition(int Position) override {
    QSignalBlocker quiet(this);
    setValue(Position);
  }

 private:
  void report(TScrollCode code, int position) {
    TWidgetOwner* o = Owner();
    if (!o) return;
    GuiEntry(o->WidgetControl(), [&] { o->WidgetScrolled(code, position); });
    if (Owner() && position != sliderPosition()) {
      QSignalBlocker quiet(this);
      setSliderPosition(position);
    }
  }
};
}  // namespace

TScrollBarHandle* NewScrollBarAdapter(TWidgetOwner* Owner) { return new TQtScrollBar(Owner); }
