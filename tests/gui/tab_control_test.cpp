// Tab strips: pages shown one at a time, tabs hit by clicks and keys, changes
// refused by OnChanging, rows of a multi-line strip, the pages of a stored
// page control, and hidden pages whose windows are made when first shown.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/form.h"
#include "platform/gui/hidden_child_windows.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "tests/gui/gui_test_support.h"

namespace {
// Refuse decides the answer OnChanging gives, and Log keeps page changes and tab drawings in the
// order they happened.
class TTabSink : public TComponent {
 public:
  TTabSink() : TComponent(nullptr) {}
  bool Refuse = false;
  std::vector<std::string> Log;
  void OnChanging(TObject*, bool& Allow) { Allow = !Refuse; }
  void OnChange(TObject* Sender) {
    // The index is read from the sender during the event, so the entry also shows that the page
    // had already changed by then.
    Log.push_back("page " + std::to_string(static_cast<TPageControl*>(Sender)->PageIndex()));
  }
  void OnDrawTab(TObject*, std::int32_t Tab, const TRect& R, bool Active) {
    // An active first tab 50 wide gives "draw 0 active 50".
    Log.push_back("draw " + std::to_string(Tab) + (Active ? " active " : " ") + std::to_string(R.Width()));
  }
};

// The form owns the page control and the sheets. The destructor body deletes it while sink is
// still alive, so handlers bound to the sink stay valid as long as the controls exist.
struct Fixture {
  TForm* form = new TForm(nullptr);
  TPageControl* pages = new TPageControl(form);
  TTabSheet* sheets[3];
  TTabSink sink;
  Fixture() {
    form->SetBounds(10, 10, 400, 300);
    pages->SetParent(form);
    pages->SetBounds(0, 0, 300, 200);
    const char* captions[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
      sheets[i] = new TTabSheet(form);
      sheets[i]->SetCaption(captions[i]);
      sheets[i]->SetPageControl(pages);
    }
    // Bound after the sheets are added, so activating the first page during setup leaves nothing
    // in the log.
    pages->OnChanging = TTabChangingEvent::Of<&TTabSink::OnChanging>(&sink);
    pages->OnChange = TNotifyEvent::Of<&TTabSink::OnChange>(&sink);
  }
  ~Fixture() { delete form; }
  QWidget* widget() { return NativeWidget(pages); }
  // The point is in the page control's own coordinates, which suit both IndexOfTabAt and a click
  // on its native widget.
  QPoint tabCentre(int tab) {
    TRect r = pages->TabRect(tab);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};
}  // namespace

TEST(TabControl, ClicksAndKeysChooseThePageUnlessOnChangingRefuses) {
  Fixture f;
  f.form->Show();
  Settle();
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[0]);
  EXPECT_TRUE(f.sheets[0]->Visible());
  EXPECT_FALSE(f.sheets[1]->Visible());
  TRect display = f.pages->DisplayRect();
  EXPECT_EQ(f.sheets[0]->BoundsRect(), display);
  // Bottom is exclusive, so the page may start exactly at it but not above.
  EXPECT_GT(display.Top, f.pages->TabRect(0).Bottom - 1);
  EXPECT_EQ(f.pages->IndexOfTabAt(f.tabCentre(2).x(), f.tabCentre(2).y()), 2);

  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.tabCentre(2));
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[2]);
  EXPECT_TRUE(f.sheets[2]->Visible());
  EXPECT_FALSE(f.sheets[0]->Visible());
  f.sink.Refuse = true;
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.tabCentre(1));
  EXPECT_EQ(f.pages->PageIndex(), 2);
  f.sink.Refuse = false;
  // Right on the last tab wraps round to the first, from 2 to 0.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(f.widget(), &right);
  EXPECT_EQ(f.pages->PageIndex(), 0);
  // The refused click left no entry: OnChange runs only for changes that took place.
  EXPECT_EQ(f.sink.Log, (std::vector<std::string>{"page 2", "page 0"}));
}

TEST(TabControl, HiddenPagesOfAControlThatAsksGetTheirWindowsWhenFirstShown) {
  for (bool defer : {false, true}) {
    SCOPED_TRACE(defer ? "deferring" : "plain");
    Fixture f;
    // Asked for before the form is shown, since showing it is what makes the windows.
    if (defer) DeferHiddenChildWindows(f.pages);
    auto* inner = new TPanel(f.form);
    // A panel inside the hidden second page shows that deferring covers the page's whole contents,
    // not just the page.
    inner->SetParent(f.sheets[1]);
    f.form->Show();
    Settle();
    EXPECT_TRUE(f.sheets[0]->HandleAllocated());
    EXPECT_EQ(f.sheets[1]->HandleAllocated(), !defer);
    EXPECT_EQ(inner->HandleAllocated(), !defer);
    // Activating the page makes its window and the inner panel's in the deferring case; in the
    // plain case both exist and are merely shown.
    f.pages->SetActivePage(f.sheets[1]);
    Settle();
    ASSERT_TRUE(inner->HandleAllocated());
    EXPECT_TRUE(NativeWidget(inner)->isVisible());
    EXPECT_FALSE(NativeWidget(f.sheets[0])->isVisible());
  }
}

TEST(TabControl, AWindowMadeLateLiesUnderTheSiblingsAfterIt) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 200);
  auto* parent = new TPanel(&form);
  parent->SetParent(&form);
  parent->SetBounds(0, 0, 200, 200);
  // Any parent can ask for this, not just a page control; here it is a plain panel.
  DeferHiddenChildWindows(parent);
  TPanel* children[3];
  for (TPanel*& child : children) {
    child = new TPanel(&form);
    child->SetParent(parent);
    child->SetBounds(10, 10, 100, 100);
  }
  // The middle child is hidden so that its window is made last, although it belongs between the
  // other two.
  children[1]->SetVisible(false);
  form.Show();
  Settle();
  EXPECT_FALSE(children[1]->HandleAllocated());
  children[1]->SetVisible(true);
  Settle();
  // Qt stacks sibling widgets in the order of the parent's child list, later ones on top. A newly
  // made widget goes to the end of that list, so without restacking the middle child would cover
  // the third.
  QList<QObject*> stack = NativeWidget(children[1])->parentWidget()->children();
  EXPECT_LT(stack.indexOf(NativeWidget(children[0])), stack.indexOf(NativeWidget(children[1])));
  EXPECT_LT(stack.indexOf(NativeWidget(children[1])), stack.indexOf(NativeWidget(children[2])));
}

TEST(TabControl, HiddenTabsMovedPagesAndMultiLineRows) {
  Fixture f;
  f.sheets[1]->SetTabVisible(false);
  // TabCount leaves out hidden tabs, so the third sheet moves up to tab 1, and the hidden one has
  // no tab index at all.
  EXPECT_EQ(f.pages->TabCount(), 2);
  EXPECT_EQ(f.sheets[2]->TabIndex(), 1);
  EXPECT_EQ(f.sheets[1]->TabIndex(), -1);
  f.sheets[2]->SetPageIndex(0);
  EXPECT_EQ(f.pages->Page(0), f.sheets[2]);
  // Moving another page in front changes the active page's index but not which page is active.
  EXPECT_EQ(f.pages->ActivePage(), f.sheets[0]);
  f.sheets[1]->SetTabVisible(true);

  // Narrow tabs in one row; wide ones wrap into rows the page moves below.
  f.pages->SetTabWidth(120);
  int oneRowTop = f.pages->DisplayRect().Top;
  // Three tabs of 120 need 360 in a control 300 wide, so two fit in the first row and the third
  // starts a second.
  f.pages->SetMultiLine(true);
  EXPECT_GT(f.pages->DisplayRect().Top, oneRowTop);
  EXPECT_NE(f.pages->TabRect(0).Top, f.pages->TabRect(2).Top);
  f.pages->SetTabPosition(tpBottom);
  // With the strip below, the page must end more than one tab's height above the bottom edge, as
  // there are two rows.
  EXPECT_LT(f.pages->DisplayRect().Bottom, f.pages->ClientHeight() - f.pages->TabRect(0).Height());
  // This is the active page; deleting it takes it out of the control, leaving indexes 0 and 1
  // valid.
  delete f.sheets[0];
  EXPECT_EQ(f.pages->PageCount(), 2);
  EXPECT_THROW(f.pages->Page(2), EListError);
}

TEST(TabControl, OwnerDrawnTabsGetTheirRectangles) {
  Fixture f;
  f.pages->OnDrawTab = TDrawTabEvent::Of<&TTabSink::OnDrawTab>(&f.sink);
  f.pages->SetTabWidth(50);
  f.form->Show();
  Settle();
  f.pages->Repaint();
  // Painting may happen more than once, so only a minimum of one entry per tab is required.
  ASSERT_GE(f.sink.Log.size(), 3u);
  // The active tab is drawn last, after its neighbours, whatever its index.
  EXPECT_EQ(f.sink.Log.back(), "draw 0 active 50");
}

TEST(TabControl, TabControlTabsComeFromItsStrings) {
  TForm form(nullptr);
  auto* tabs = new TTabControl(&form);
  tabs->SetParent(&form);
  tabs->Tabs()->Add("a");
  tabs->Tabs()->Add("b");
  tabs->SetTabIndex(1);
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(tabs->TabCount(), 2);
  // Deleting the selected last tab moves the selection to the one before it.
  tabs->Tabs()->Delete(1);
  EXPECT_EQ(tabs->TabIndex(), 0);
}

TEST(TabControl, PagesTravelInObjectText) {
  Fixture f;
  f.pages->SetActivePage(f.sheets[1]);
  f.sheets[2]->SetImageIndex(4);
  f.form->SetName("F");
  f.pages->SetName("Pages");
  // The names let the stored form refer to its active page and let the components be found again
  // after reading.
  for (int i = 0; i < 3; ++i) f.sheets[i]->SetName("Sheet" + std::to_string(i));
  std::string text = TObjectTextWriter().WriteRootComponent(f.form);
  // This form starts out empty; the reader creates the page control and its sheets in it.
  TForm back(nullptr);
  TObjectTextReader().ReadRootComponent(text, &back);
  auto* pages = dynamic_cast<TPageControl*>(back.FindComponent("Pages"));
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), back.FindComponent("Sheet1"));
  EXPECT_EQ(pages->Pages(2)->ImageIndex(), 4);
  EXPECT_EQ(pages->Pages(2)->Caption(), "Three");
  // Writing the form that was read gives the same text, so nothing stored was lost or altered on
  // the way, the form's own name included.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&back), text);
}
