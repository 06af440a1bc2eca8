// Drawing by the program: owner-drawn list, combo and menu items, list layout
// (columns, whole items), and drawing on a control outside its paint.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <functional>
#include <utility>

#include "platform/classes/string_list.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/form.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "tests/gui/gui_test_support.h"

namespace {
// Converts to the colour type the canvas uses, so that pixels compare directly with constants such
// as clRed. Alpha is dropped.
TColor colorAt(const QImage& image, int x, int y) {
  QColor c = image.pixelColor(x, y);
  return RGBToColor(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

// Grabbing renders the widget there and then, so every call is also a paint. The tests use this to
// trigger the handlers and to use up drawing that waits for the next paint.
QImage shot(QWidget* w) { return w->grab().toImage(); }

struct Drawn {
  int Index;
  TRect Rect;
  TOwnerDrawState State;
};

// Records the items drawn and fills item 1 red, the others lime.
struct ItemPainter : TComponent {
  std::vector<Drawn> drawn;
  // Set this to the canvas of the control under test before it paints, since Draw uses it
  // unchecked and the event itself brings no canvas.
  TCanvas* canvas = nullptr;
  ItemPainter() : TComponent(nullptr) {}
  void Draw(TObject*, int Index, TRect ARect, TOwnerDrawState State) {
    drawn.push_back({Index, ARect, State});
    canvas->Brush()->SetColor(Index == 1 ? clRed : clLime);
    canvas->FillRect(ARect);
  }
  // Returns the first record for the index, or null if that item was never drawn. The pointer
  // leads into the vector, so it holds only until the next draw or clear.
  const Drawn* find(int index) const {
    for (const Drawn& d : drawn)
      if (d.Index == index) return &d;
    return nullptr;
  }
};

// A list with six one-letter items on a form that is not shown yet, so a test can set style,
// height and columns before the first layout. The form is declared first because the list is built
// with it as its owner.
struct ListFixture {
  std::unique_ptr<TForm> form{new TForm(nullptr)};
  TListBox* list = new TListBox(form.get());
  ListFixture() {
    form->SetBounds(20, 20, 300, 200);
    list->SetParent(form.get());
    list->SetBounds(10, 10, 150, 100);
    for (const char* item : {"a", "b", "c", "d", "e", "f"}) list->Items()->Add(item);
  }
  // The cast relies on the list box using a QListWidget as its native window.
  QListWidget* native() { return static_cast<QListWidget*>(NativeWidget(list)); }
};
}  // namespace

TEST(Painting, OwnerDrawnListBoxItemsArePaintedByOnDrawItem) {
  ListFixture f;
  ItemPainter p;
  p.canvas = f.list->Canvas();
  f.list->SetStyle(lbOwnerDrawFixed);
  f.list->SetItemHeight(20);
  f.list->OnDrawItem = TDrawItemEvent::Of<&ItemPainter::Draw>(&p);
  f.form->Show();
  // Makes item 1 the selected one, so its state must hold odSelected while that of item 0 must
  // not.
  f.list->SetItemIndex(1);
  Settle();
  // The viewport is grabbed rather than the whole widget, so the frame does not shift the picture
  // against the item rectangles. With rows 20 high, y 25 is in item 1 and y 5 in item 0.
  QImage image = shot(f.native()->viewport());
  const Drawn* second = p.find(1);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(p.find(0), nullptr);
  EXPECT_EQ(second->Rect.Top, 20);
  EXPECT_EQ(second->Rect.Height(), 20);
  EXPECT_TRUE(second->State.Contains(odSelected));
  EXPECT_FALSE(p.find(0)->State.Contains(odSelected));
  EXPECT_EQ(colorAt(image, 5, 25), clRed);
  EXPECT_EQ(colorAt(image, 5, 5), clLime);
  // Without a handler an owner-drawn item shows its text on the item colours.
  f.list->OnDrawItem = {};
  // Emptied after the handler is taken off, so any record after the next shot would mean it was
  // still called.
  p.drawn.clear();
  shot(f.native()->viewport());
  EXPECT_TRUE(p.drawn.empty());
}

TEST(Painting, ListBoxColumnsAndWholeItems) {
  ListFixture f;
  f.list->SetItemHeight(20);
  f.list->SetColumns(2);
  // At most three rows of 20 fit into 66, so the fourth item at the latest must start the second
  // column.
  f.list->SetHeight(66);
  f.form->Show();
  Settle();
  int viewportWidth = f.native()->viewport()->width();
  int wrapped = -1;
  // Looks for the first item that does not start at the left edge, instead of fixing its index,
  // because the frame takes some of the height.
  for (int i = 0; i < f.list->Count() && wrapped < 0; ++i)
    if (f.list->ItemRect(i).Left > 0) wrapped = i;
  ASSERT_GT(wrapped, 0);
  EXPECT_EQ(f.list->ItemRect(wrapped).Top, f.list->ItemRect(0).Top);
  // Two columns share the viewport equally, with the half rounded down as the integer division
  // does.
  EXPECT_EQ(f.list->ItemRect(wrapped).Left, viewportWidth / 2);
  EXPECT_EQ(f.list->ItemRect(0).Width(), viewportWidth / 2);

  f.list->SetColumns(0);
  f.list->SetIntegralHeight(true);
  f.list->SetHeight(75);
  // The frame counts twice, at the top and at the bottom, and is no part of the rows.
  int frame = 2 * f.native()->frameWidth();
  int h = f.native()->height();
  // What is left inside the frame must be whole rows. With a frame 1 pixel thick, 73 pixels are
  // free, three rows take 60, and the window becomes 62 high. The two checks after this allow only
  // the last partial row to be cut.
  EXPECT_EQ((h - frame) % 20, 0);
  EXPECT_LE(h, 75);
  EXPECT_GT(h, 75 - 20);
  // The control still reports the height it was given, and the window returns to it once whole
  // items are switched off.
  EXPECT_EQ(f.list->Height(), 75);
  f.list->SetIntegralHeight(false);
  EXPECT_EQ(f.native()->height(), 75);
}

// The list measures only its widest item when every item is one line; its
// items and its horizontal extent must stay where Qt's measuring of every item
// puts them.
TEST(Painting, ListBoxItemsLieWhereMeasuringEachItemPutsThem) {
  // The first two cases have only one-line items, the second with one wider than the list. The
  // other two break a line, once with a line feed and once with U+2028, so their rows differ in
  // height and the widest item alone is not enough.
  const std::vector<std::vector<std::string>> cases = {
      {"a", "Приложение 1", "bb"},
      {"a", "Приложение с очень длинным названием, шире списка", "b", "Приложение 2"},
      {"a", "две\nстроки", "Приложение с очень длинным названием, шире списка"},
      {"a", "две\u2028строки", "Приложение с очень длинным названием, шире списка"},
  };
  for (const auto& items : cases) {
    ListFixture f;
    f.list->Items()->Clear();
    for (const std::string& item : items) f.list->Items()->Add(item);
    f.form->Show();
    Settle();
    QListWidget* native = f.native();
    // The same list as Qt lays it out, each item measured by itself.
    QListWidget reference;
    // Font, frame and geometry decide where the items land and how far the list scrolls, so the
    // reference takes them from the list under test.
    reference.setFont(native->font());
    reference.setResizeMode(QListView::Adjust);
    reference.setFrameStyle(native->frameStyle());
    reference.setGeometry(native->geometry());
    for (const std::string& item : items) reference.addItem(QString::fromStdString(item));
    reference.show();
    Settle();
    // Names the failing case by its second item, the one that sets the cases apart.
    SCOPED_TRACE(items[1]);
    // Compares the scroll range and every item's rectangle. It is called twice, before and after
    // the font changes.
    auto expectSameLayout = [&] {
      EXPECT_EQ(native->horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
      for (int i = 0; i < int(items.size()); ++i) {
        QRect r = reference.visualItemRect(reference.item(i));
        // Bounds takes a position and a size, not two corners like Rect, which suits what QRect
        // returns.
        EXPECT_EQ(f.list->ItemRect(i), Bounds(r.x(), r.y(), r.width(), r.height())) << i;
      }
    };
    expectSameLayout();
    // A new font measures the items again.
    f.list->Font()->SetSize(14);
    // Copied from the native list after the change, so both measure with the very same font.
    reference.setFont(native->font());
    Settle();
    expectSameLayout();
  }
}

// Edits one line at a time replace only the rows that changed; the list then
// shows exactly what a list filled afresh shows: the same texts, places and
// horizontal extent, and nothing selected but the item index.
TEST(Painting, ListBoxEditedLineByLineShowsWhatAFreshListShows) {
  const std::string wide = "Приложение с очень длинным названием, шире списка";
  // The edits run one after another on the same list, so their order matters: the two-line item is
  // deleted at the index where it was just inserted, and the wide one must have been added before
  // it is looked up. The exchange moves the changed first line to the end, where the next step
  // deletes it. Put a new edit where the indexes still fit.
  const std::vector<std::pair<const char*, std::function<void(TStrings*)>>> edits = {
      {"add a wide line", [&](TStrings* s) { s->Add(wide); }},
      {"insert in the middle", [](TStrings* s) { s->Insert(2, "вставка"); }},
      {"insert two lines high", [](TStrings* s) { s->Insert(1, "две\nстроки"); }},
      {"delete the two-line one", [](TStrings* s) { s->Delete(1); }},
      {"delete the widest", [&](TStrings* s) { s->Delete(s->IndexOf(wide)); }},
      {"change the first", [](TStrings* s) { s->Put(0, "первая строка, подлиннее"); }},
      {"exchange", [](TStrings* s) { s->Exchange(0, s->Count() - 1); }},
      {"delete the last", [](TStrings* s) { s->Delete(s->Count() - 1); }},
      {"clear and refill",
       [](TStrings* s) {
         s->Clear();
         s->Add("x");
         s->Add("y");
       }},
  };
  ListFixture f;
  f.form->Show();
  Settle();
  // Selects a row before the edits, so that each of them also has to keep the selection in step
  // with the item index.
  f.list->SetItemIndex(1);
  QListWidget* native = f.native();
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    edit(f.list->Items());
    Settle();
    // Built afresh for each edit from the strings the list now holds, so it carries nothing over
    // from earlier steps.
    QListWidget reference;
    reference.setFont(native->font());
    reference.setResizeMode(QListView::Adjust);
    reference.setFrameStyle(native->frameStyle());
    reference.setGeometry(native->geometry());
    for (int i = 0; i < f.list->Items()->Count(); ++i)
      reference.addItem(QString::fromStdString(f.list->Items()->Get(i)));
    reference.show();
    Settle();
    // Stops here if the counts differ, because the loop below uses one index for both lists.
    ASSERT_EQ(native->count(), reference.count());
    EXPECT_EQ(native->horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
    for (int i = 0; i < native->count(); ++i) {
      EXPECT_EQ(native->item(i)->text(), reference.item(i)->text()) << i;
      QRect r = reference.visualItemRect(reference.item(i));
      EXPECT_EQ(f.list->ItemRect(i), Bounds(r.x(), r.y(), r.width(), r.height())) << i;
      // Compared with the present item index and not with 1, since edits may move it. If it is -1,
      // no row may be selected.
      EXPECT_EQ(native->item(i)->isSelected(), i == f.list->ItemIndex()) << i;
    }
  }
}

TEST(Painting, OwnerDrawnComboBoxItemsArePaintedByOnDrawItem) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* combo = new TComboBox(form.get());
  combo->SetParent(form.get());
  for (const char* item : {"one", "two", "three"}) combo->Items()->Add(item);
  ItemPainter p;
  p.canvas = combo->Canvas();
  combo->SetStyle(csOwnerDrawFixed);
  combo->SetItemHeight(18);
  combo->OnDrawItem = TDrawItemEvent::Of<&ItemPainter::Draw>(&p);
  form->Show();
  Settle();
  // The rows are painted only while the list is dropped down, so it has to be open and settled
  // before its view is grabbed.
  combo->SetDroppedDown(true);
  Settle();
  QAbstractItemView* view = static_cast<QComboBox*>(NativeWidget(combo))->view();
  QImage image = shot(view->viewport());
  combo->SetDroppedDown(false);
  const Drawn* second = p.find(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Rect.Height(), 18);
  // Uses the rectangle the handler was given, since the row's place in the popup is not fixed
  // here. Five pixels down is well inside a row 18 high.
  EXPECT_EQ(colorAt(image, 5, second->Rect.Top + 5), clRed);
  // The closed box shows its chosen item drawn by the handler too.
  combo->SetItemIndex(1);
  // Drops the records of the popup, so that the single one expected below comes from the closed
  // box.
  p.drawn.clear();
  QImage closed = shot(NativeWidget(combo));
  ASSERT_EQ(p.drawn.size(), 1u);
  EXPECT_EQ(p.drawn[0].Index, 1);
  // This flag lets a handler tell the box's own field from a row of the list.
  EXPECT_TRUE(p.drawn[0].State.Contains(odComboBoxEdit));
  const TRect& field = p.drawn[0].Rect;
  EXPECT_EQ(colorAt(closed, field.Left + 2, field.Top + 2), clRed);
}

TEST(Painting, OwnerDrawnMenuItemsAreMeasuredAndDrawnByTheirHandlers) {
  TPopupMenu menu(nullptr);
  // Turns on drawing by the program for the menu; the handlers are then set on the item itself.
  menu.OwnerDraw = true;
  auto* item = new TMenuItem(&menu);
  item->SetCaption("Drawn");
  menu.Items()->Add(item);
  // Measures each item as 140 by 30 and fills it blue. Unlike the list events, the menu event
  // hands over its canvas, as a TObject that has to be cast.
  struct Handlers : TComponent {
    int measured = 0;
    std::vector<TRect> rects;
    Handlers() : TComponent(nullptr) {}
    void Measure(TObject*, TObject*, int& w, int& h) {
      ++measured;
      w = 140;
      h = 30;
    }
    void Draw(TObject*, TObject* canvas, TRect r, std::uint32_t) {
      rects.push_back(r);
      auto* c = static_cast<TCanvas*>(canvas);
      c->Brush()->SetColor(clBlue);
      c->FillRect(r);
    }
  } h;
  item->OnMeasureItem = TMenuMeasureItemEvent::Of<&Handlers::Measure>(&h);
  item->OnDrawItem = TMenuDrawItemEvent::Of<&Handlers::Draw>(&h);
  menu.Popup(40, 40);
  Settle();
  QMenu* shown = nullptr;
  // The native menu is found as a visible top-level QMenu. If several were open the last one would
  // win, so no other menu may be showing.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) shown = m;
  ASSERT_NE(shown, nullptr);
  QImage image = shot(shown);
  // Picture and geometry are both taken while the menu is open, and only then is it closed.
  QRect inMenu = shown->actionGeometry(shown->actions().front());
  shown->close();
  Settle();
  EXPECT_GE(h.measured, 1);
  ASSERT_FALSE(h.rects.empty());
  // The height must be exactly what Measure gave, while the menu may make the item wider than the
  // 140 asked for.
  EXPECT_EQ(h.rects.back().Height(), 30);
  EXPECT_GE(h.rects.back().Width(), 140);
  EXPECT_EQ(colorAt(image, inMenu.x() + 5, inMenu.y() + 5), clBlue);
}

TEST(Painting, DrawingOnAControlOutsideItsPaintShowsOnItsNextPaint) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(30, 30, 200, 120);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(10, 10, 80, 60);
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetBounds(120, 10, 40, 20);
  form->Show();
  Settle();
  // This drawing happens outside any paint, so it has to be kept until the grab below paints the
  // panel.
  panel->Canvas()->Brush()->SetColor(clRed);
  panel->Canvas()->FillRect(Rect(5, 5, 20, 20));
  label->Canvas()->Brush()->SetColor(clBlue);
  label->Canvas()->FillRect(Rect(0, 0, 100, 100));  // clipped to the label
  QImage panelShot = shot(NativeWidget(panel));
  // The red square covers 5 to 19 in both directions, so (10, 10) is inside and (40, 40) is plain
  // panel.
  EXPECT_EQ(colorAt(panelShot, 10, 10), clRed);
  EXPECT_NE(colorAt(panelShot, 40, 40), clRed);
  // A label has no window of its own, so its drawing shows in the picture of the form. It covers x
  // 120 to 159 and y 10 to 29; the three points are inside it, to its right and below it.
  QImage formShot = shot(NativeWidget(form.get()));
  EXPECT_EQ(colorAt(formShot, 125, 15), clBlue);
  EXPECT_NE(colorAt(formShot, 165, 15), clBlue);
  EXPECT_NE(colorAt(formShot, 125, 35), clBlue);
  // The paint after that one paints the controls alone again.
  EXPECT_NE(colorAt(shot(NativeWidget(panel)), 10, 10), clRed);
  // A graphic control moved draws where it is now.
  label->SetLeft(140);
  label->Canvas()->Brush()->SetColor(clBlue);
  label->Canvas()->FillRect(Rect(0, 0, 5, 5));
  formShot = shot(NativeWidget(form.get()));
  // With its left edge at 140 the small square covers x 140 to 144. The point at x 122 lies where
  // the label used to be and must stay free.
  EXPECT_EQ(colorAt(formShot, 142, 12), clBlue);
  EXPECT_NE(colorAt(formShot, 122, 12), clBlue);
  // A canvas whose window went keeps working on the new one.
  panel->SetParent(nullptr);
  panel->SetParent(form.get());
  panel->Canvas()->Brush()->SetColor(clRed);
  panel->Canvas()->FillRect(Rect(0, 0, 5, 5));
  // The native window is asked for again here, since the panel got a new one with its new parent.
  EXPECT_EQ(colorAt(shot(NativeWidget(panel)), 2, 2), clRed);
}

namespace {
// Counts the paints of whichever control class it is built on, so one template serves both windows
// and graphic controls. The base still paints as usual after the count.
template <class TBase>
class TPaintCounter : public TBase {
 public:
  using TBase::TBase;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    TBase::Paint();
  }
};
}  // namespace

// Repaint paints the window at once, and only it: the form and the window's
// siblings (windows and graphic controls) are not painted again.
TEST(Painting, RepaintPaintsTheWindowAloneAtOnce) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(30, 30, 200, 120);
  auto* repainted = new TPaintCounter<TCustomControl>(form.get());
  // The three controls do not overlap, so painting this one gives no reason to paint the others.
  repainted->SetParent(form.get());
  repainted->SetBounds(10, 10, 60, 60);
  auto* sibling = new TPaintCounter<TCustomControl>(form.get());
  sibling->SetParent(form.get());
  sibling->SetBounds(100, 10, 60, 60);
  auto* graphic = new TPaintCounter<TGraphicControl>(form.get());
  graphic->SetParent(form.get());
  graphic->SetBounds(10, 80, 60, 20);
  form->Show();
  Settle();
  // Taken after the form has settled, because the number of paints needed to show it is not fixed.
  // Only the differences count.
  const int before = repainted->paints, siblingBefore = sibling->paints, graphicBefore = graphic->paints;
  // There is no Settle before the checks on purpose: the paint must happen inside this call, and
  // handling messages would also let a merely posted one pass.
  repainted->Repaint();
  EXPECT_EQ(repainted->paints, before + 1);
  EXPECT_EQ(sibling->paints, siblingBefore);
  EXPECT_EQ(graphic->paints, graphicBefore);
}
