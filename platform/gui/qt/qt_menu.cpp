// Menu bars and pop-up menus built from menu items. A chosen item is clicked
// only if it still exists; shortcuts are shown but handled by the forms.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidgetAction>
#include <optional>
#include <type_traits>

#include "platform/gui/graphic.h"
#include "platform/gui/menus.h"
#include "platform/gui/canvas.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
// Menu entries hold a bare pointer to their item, which may be destroyed before a delayed click
// arrives, so the check is made at the moment of the click and not when the click is queued.
void clickItem(TMenuItem* item) {
  if (LiveObjects::IsLive(item)) GuiEntry(item, [item] { item->Click(); });
}

// An item of a pop-up menu that its handlers measure and draw.
class TQtDrawnItem : public QWidget {
 public:
  // WA_Hover makes Qt send the hover events that event() turns into repaints.
  TQtDrawnItem(TMenuItem* item, QAction* action) : item_(item), action_(action) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
  }
  // Measures on the first call and keeps the answer in size_, so the handlers are asked once and a
  // later change of text or font does not alter the size.
  QSize sizeHint() const override {
    if (size_) return *size_;
    QFontMetrics fm(font());
    // Starting size for MeasureItem, and the final one if the item is gone: a caption 80 wide in a
    // font 15 high gives 112 by 21.
    int w = fm.horizontalAdvance(action_->text()) + 32, h = fm.height() + 6;
    if (LiveObjects::IsLive(item_)) {
      // No painting is under way here, so the canvas gets a one-pixel image as its device just to
      // measure with.
      QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
      TImageDevice device(scratch, nullptr);
      TCanvas canvas;
      canvas.SetDevice(&device);
      GuiEntry(item_, [&] { item_->MeasureItem(&canvas, w, h); });
    }
    size_ = QSize(std::max(1, w), std::max(1, h));
    return *size_;
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
    return QWidget::event(e);
  }
  // The state comes from the action, not from the item, and a disabled entry is never shown as
  // selected.
  void paintEvent(QPaintEvent*) override {
    if (!LiveObjects::IsLive(item_)) return;
    QPainter p(this);
    TPainterDevice device(p, width(), height());
    TCanvas canvas;
    canvas.SetDevice(&device);
    TOwnerDrawState state;
    if (underMouse() && action_->isEnabled()) state.Include(odSelected);
    if (!action_->isEnabled()) state.Include(odDisabled);
    if (action_->isChecked()) state.Include(odChecked);
    TMenuItem* item = item_;
    GuiEntry(item, [&] { item->DrawItem(&canvas, Bounds(0, 0, width(), height()), state); });
  }
  // Closes the open menus from the innermost outwards, then triggers. WA_DeleteOnClose deletes
  // through the event loop, so action_ still exists after the loop.
  void mouseReleaseEvent(QMouseEvent*) override {
    if (!action_->isEnabled()) return;
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    action_->trigger();
  }

 private:
  TMenuItem* item_;
  QAction* action_;
  mutable std::optional<QSize> size_;
};

// Calls itself for sub-menus, always with a QMenu from there on. A hidden item is skipped together
// with everything below it.
template <class M>
void fill(M* menu, TMenuItem* items) {
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu->addSeparator();
      continue;
    }
    QString caption = ToQString(item->Caption());
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(caption);
      sub->setEnabled(item->Enabled());
      // Opening a sub-menu clicks its item, as the platform does, so it can be filled.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [item] { clickItem(item); });
      fill(sub, item);
      continue;
    }
    // Qt shows the text after a tab in the shortcut column; as it is only part of the caption, the
    // action gets no working shortcut from it.
    if (std::string keys = ShortCutToText(item->ShortCut()); !keys.empty()) caption += '\t' + ToQString(keys);
    QAction* a;
    // Only entries of a QMenu can be drawn by their handlers; directly on a menu bar an
    // owner-drawn item becomes a plain action.
    if constexpr (std::is_same_v<M, QMenu>) {
      if (item->IsOwnerDrawn()) {
        auto* drawn = new QWidgetAction(menu);
        drawn->setText(caption);
        drawn->setDefaultWidget(new TQtDrawnItem(item, drawn));
        menu->addAction(drawn);
        a = drawn;
      } else {
        a = menu->addAction(caption);
      }
    } else {
      a = menu->addAction(caption);
    }
    a->setEnabled(item->Enabled());
    a->setCheckable(item->IsCheckItem());
    a->setChecked(item->Checked());
    if (item->HasBitmap()) a->setIcon(QPixmap::fromImage(item->Bitmap()->Data().Image));
    // Clicked once the menu has closed, so the click may change the menu.
    QObject::connect(a, &QAction::triggered, a, [item] { QTimer::singleShot(0, [item] { clickItem(item); }); });
  }
}
}  // namespace

// Only appends: entries already in the bar stay, so refilling needs a clear first.
void FillMenuBar(QMenuBar* Bar, TMenuItem* Items) { fill(Bar, Items); }

void FillMenu(QMenu* Menu, TMenuItem* Items) { fill(Menu, Items); }

// popup() returns at once, so the menu lives on the heap and deletes itself on closing. X and Y
// are screen coordinates.
void ShowPopupMenu(TPopupMenu* Menu, int X, int Y) {
  auto* m = new QMenu;
  m->setAttribute(Qt::WA_DeleteOnClose);
  FillMenu(m, Menu->Items());
  QObject::connect(m, &QMenu::aboutToHide, m, [Menu] {
    // DoClose waits for the event loop, by which time Menu may be gone, hence the check inside the
    // timer. The timer is not tied to m, so deleting m does not cancel it.
    QTimer::singleShot(0, [Menu] {
      if (LiveObjects::IsLive(Menu)) GuiEntry(Menu, [Menu] { Menu->DoClose(); });
    });
  });
  m->popup(QPoint(X, Y));
}
