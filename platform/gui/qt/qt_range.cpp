// The native range controls: QProgressBar, QSlider and, for the up-down, a
// spin box whose text field is hidden, leaving its two arrow buttons. What the
// user does is reported as a new position the control may change.
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"

namespace {
template <class W>
class TQtRangeBase : public TQtAdapter<W, TRangeHandle> {
 public:
  using TQtAdapter<W, TRangeHandle>::TQtAdapter;
  void SetSteps(int, int) override {}
  void SetTicks(TRangeTicks, int) override {}
  void SetBusy(bool) override {}
  void SetShowText(bool) override {}

 protected:
  // Tells the control where the user moved to; it may answer another place.
  int report(TScrollCode code, int position) {
    TWidgetOwner* o = this->Owner();
    if (!o) return position;
    GuiEntry(o->WidgetControl(), [&] { o->WidgetScrolled(code, position); });
    return position;
  }
};

class TQtProgressBar : public TQtRangeBase<QProgressBar> {
 public:
  explicit TQtProgressBar(TWidgetOwner* owner) : TQtRangeBase(owner) { setTextVisible(false); }
  void SetRange(int Min, int Max) override { min_ = Min, max_ = Max, apply(); }
  int Position() override { return value(); }
  void SetPosition(int Position) override { setValue(Position); }
  void SetOrientation(bool Vertical, bool Reversed) override {
    setOrientation(Vertical ? Qt::Vertical : Qt::Horizontal);
    setInvertedAppearance(Reversed);
  }
  // Qt shows a busy bar for an empty range.
  void SetBusy(bool Busy) override { busy_ = Busy, apply(); }
  void SetShowText(bool Show) override { setTextVisible(Show); }

 private:
  void apply() { busy_ ? setRange(0, 0) : setRange(min_, max_); }
  int min_ = 0, max_ = 100;
  bool busy_ = false;
};

class TQtTrackBar : public TQtRangeBase<QSlider> {
 public:
  explicit TQtTrackBar(TWidgetOwner* owner) : TQtRangeBase(owner) {
    setOrientation(Qt::Horizontal);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { moved(sliderPosition()); });
  }
  void SetRange(int Min, int Max) override {
    QSignalBlocker quiet(this);
    setRange(Min, Max);
  }
  int Position() override { return value(); }
  void SetPosition(int Position) override {
    QSignalBlocker quiet(this);
    setValue(Position);
  }
  void SetOrientation(bool Vertical, bool) override { setOrientation(Vertical ? Qt::Vertical : Qt::Horizontal); }
  void SetSteps(int LineSize, int PageSize) override {
    setSingleStep(LineSize);
    setPageStep(PageSize);
  }
  void SetTicks(TRangeTicks Ticks, int Frequency) override {
    static const QSlider::TickPosition positions[] = {QSlider::NoTicks, QSlider::TicksBelow, QSlider::TicksAbove,
                                                      QSlider::TicksBothSides};
    setTickPosition(positions[Ticks]);
    setTickInterval(Frequency);
  }

 private:
  void moved(int position) {
    int answered = report(scPosition, position);
    if (answered != sliderPosition()) {
      QSignalBlocker quiet(this);
      setSliderPosition(answered);
    }
  }
};

class TQtUpDown : public TQtRangeBase<QAbstractSpinBox> {
 public:
  explicit TQtUpDown(TWidgetOwner* owner) : TQtRangeBase(owner) {
    lineEdit()->hide();
    setFocusPolicy(Qt::NoFocus);
  }
  void SetRange(int, int) override {}
  int Position() override { return position_; }
  void SetPosition(int Position) override { position_ = Position; }
  void SetOrientation(bool, bool) override {}
  // Each arrow press is one step up or down; the control keeps the position.
  void stepBy(int steps) override { position_ = report(steps > 0 ? scLineUp : scLineDown, position_); }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  int position_ = 0;
};
}  // namespace

TRangeHandle* NewRangeAdapter(TWidgetOwner* Owner, TRangeKind Kind) {
  switch (Kind) {
    case rkProgressBar: return new TQtProgressBar(Owner);
    case rkTrackBar: return new TQtTrackBar(Owner);
    case rkUpDown: break;
  }
  return new TQtUpDown(Owner);
}
