// Push buttons, check boxes, radio buttons and toggle buttons. Programmatic
// changes stay quiet; only the user's clicks and toggles are reported.
#include <algorithm>

#include <QCheckBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/gui/graphic.h"
#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
// One template serves the check box, radio, toggle and push button kinds: B is the Qt class, and
// if constexpr compiles in the parts that only a check box or a push button has. Calls from the
// control go straight to the Qt widget. Qt's clicked and toggled signals come back through report,
// which calls the owner under GuiEntry.
template <class B>
class TQtButton : public TQtAdapter<B, TButtonHandle> {
 public:
  explicit TQtButton(TWidgetOwner* owner) : TQtAdapter<B, TButtonHandle>(owner) {
    this->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { report(&TWidgetOwner::WidgetClicked); });
    QObject::connect(this, &QAbstractButton::toggled, this, [this] { report(&TWidgetOwner::WidgetStateChanged); });
  }
  void SetText(const std::string& Text) override { this->setText(ToQString(Text)); }
  std::string GetText() override { return FromQString(this->text()); }
  void SetState(TCheckBoxState State) override {
    // Without the blocker toggled would fire here, and the control would hear its own change back
    // as WidgetStateChanged.
    QSignalBlocker quiet(this);
    if constexpr (std::is_same_v<B, QCheckBox>) {
      this->setCheckState(State == cbChecked ? Qt::Checked : State == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    } else {
      // There is no third state here: cbGrayed ends up unchecked. Qt ignores the call on a push
      // button that is not checkable.
      this->setChecked(State == cbChecked);
    }
  }
  TCheckBoxState GetState() override {
    if constexpr (std::is_same_v<B, QCheckBox>) {
      Qt::CheckState s = this->checkState();
      return s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
    } else {
      return this->isChecked() ? cbChecked : cbUnchecked;
    }
  }
  void SetAllowGrayed(bool Allow) override {
    if constexpr (std::is_same_v<B, QCheckBox>) this->setTristate(Allow);
  }
  void SetDefault(bool Default) override {
    if constexpr (std::is_same_v<B, QPushButton>) this->setDefault(Default);
  }
  void SetGlyph(const TBitmap* Glyph, int NumGlyphs) override {
    if constexpr (std::is_same_v<B, QPushButton>) {
      if (!Glyph || Glyph->Empty()) {
        this->setIcon(QIcon());
        return;
      }
      // The bitmap holds NumGlyphs pictures side by side and the leftmost becomes the icon: 64
      // pixels with 4 glyphs give columns 0 to 15. A count of 0 is taken as 1, so the division
      // holds.
      const QImage& whole = Glyph->Data().Image;
      const QImage normal = whole.copy(0, 0, whole.width() / std::max(1, NumGlyphs), whole.height());
      this->setIcon(QIcon(QPixmap::fromImage(normal)));
      this->setIconSize(normal.size());
    }
  }

 private:
  // The owner is looked up at each signal instead of being captured in the connection, and a null
  // one ends the report.
  void report(void (TWidgetOwner::*what)()) {
    TWidgetOwner* owner = this->Owner();
    if (owner) GuiEntry(owner->WidgetControl(), [&] { (owner->*what)(); });
  }
};
}  // namespace

TButtonHandle* NewButtonAdapter(TWidgetOwner* Owner, TButtonKind Kind) {
  switch (Kind) {
    case bkCheck: return new TQtButton<QCheckBox>(Owner);
    case bkRadio: return new TQtButton<QRadioButton>(Owner);
    case bkToggle: {
      auto* b = new TQtButton<QPushButton>(Owner);
      b->setCheckable(true);
      return b;
    }
    default: return new TQtButton<QPushButton>(Owner);
  }
}
