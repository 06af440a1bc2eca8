// Menu bars and pop-up menus built from menu items. A chosen item is clicked
// only if it still exists; shortcuts are shown but handled by the forms.
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>

#include "platform/gui/graphic.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
void clickItem(TMenuItem* item) {
  if (LiveObjects::IsLive(item)) GuiEntry(item, [item] { item->Click(); });
}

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
    if (std::string keys = ShortCutToText(item->ShortCut()); !keys.empty()) caption += '\t' + ToQString(keys);
    QAction* a = menu->addAction(caption);
    a->setEnabled(item->Enabled());
    a->setCheckable(item->IsCheckItem());
    a->setChecked(item->Checked());
    if (item->HasBitmap()) a->setIcon(QPixmap::fromImage(item->Bitmap()->Data().Image));
    // Clicked once the menu has closed, so the click may change the menu.
    QObject::connect(a, &QAction::triggered, a, [item] { QTimer::singleShot(0, [item] { clickItem(item); }); });
  }
}
}  // namespace

void FillMenuBar(QMenuBar* Bar, TMenuItem* Items) { fill(Bar, Items); }

void FillMenu(QMenu* Menu, TMenuItem* Items) { fill(Menu, Items); }

void ShowPopupMenu(TPopupMenu* Menu, int X, int Y) {
  auto* m = new QMenu;
  m->setAttribute(Qt::WA_DeleteOnClose);
  FillMenu(m, Menu->Items());
  QObject::connect(m, &QMenu::aboutToHide, m, [Menu] {
    QTimer::singleShot(0, [Menu] {
      if (LiveObjects::IsLive(Menu)) GuiEntry(Menu, [Menu] { Menu->DoClose(); });
    });
  });
  m->popup(QPoint(X, Y));
}
