// The standard controls: their state with and without a native window, the
// events the program's and the user's changes run, and their items.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/classes/string_list.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/group_box.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/scroll_bar.h"
#include "tests/gui/gui_test_support.h"

namespace {
// A form with one shared sink that logs the class name of whichever control sent the event. The
// lambda captures this, so a Shown has to stay where it was constructed.
struct Shown {
  std::unique_ptr<TForm> form{new TForm(nullptr)};
  TEventSink sink;
  std::vector<std::string> log;
  Shown() {
    form->SetBounds(0, 0, 400, 300);
    sink.Notify = [this](TObject* s) { log.push_back(static_cast<TComponent*>(s)->ClassName()); };
  }
  // The form is both owner and parent, so tests never delete what they add.
  template <class C>
  C* add(int l, int t, int w, int h) {
    auto* c = new C(form.get());
    c->SetParent(form.get());
    c->SetBounds(l, t, w, h);
    return c;
  }
  TNotifyEvent notify() { return TNotifyEvent::Of<&TEventSink::OnNotify>(&sink); }
  // Native widgets are wanted from here on; tests set state before the call to check that it
  // carries over to them, and after it to check live updates.
  void show() {
    form->Show();
    Settle();
  }
};

// Sends one key press per character, with key code 0 so that only the text counts. sendEvent
// delivers directly, so the effects are there when this returns.
void type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &e);
  }
}
}  // namespace

TEST(StdCtrls, EditTextSelectionAndChangeEvents) {
  Shown s;
  auto* e = s.add<TEdit>(10, 10, 200, 23);
  // Selecting everything on focus would disturb the selection that is checked after the form is
  // shown.
  e->AutoSelect = false;
  int changes = 0;
  TEventSink counter;
  counter.Notify = [&](TObject*) { ++changes; };
  e->OnChange = TNotifyEvent::Of<&TEventSink::OnNotify>(&counter);
  e->SetText("Привет мир");
  EXPECT_EQ(changes, 1);
  // Positions count characters, not UTF-8 bytes: "Привет " is 7 characters, so a start of 7 and a
  // length of 3 cover "мир".
  e->SetSelStart(7);
  e->SetSelLength(3);
  EXPECT_EQ(e->SelText(), "мир");
  s.show();
  // The selection was made before there was a window and must survive the making of one.
  EXPECT_EQ(e->SelStart(), 7);
  e->SetSelText("всем");
  EXPECT_EQ(e->Text(), "Привет всем");
  EXPECT_EQ(changes, 2);
  e->SelectAll();
  // Six letters, a space and four letters make 11.
  EXPECT_EQ(e->SelLength(), 11);
  // The user's typing changes the text and runs OnChange.
  e->SetText("");
  type(NativeWidget(e), "ab");
  EXPECT_EQ(e->Text(), "ab");
  // The count rose to 2 with SetSelText, to 3 with the emptying SetText, and then by one for each
  // of the two typed characters.
  EXPECT_EQ(changes, 5);
}

TEST(StdCtrls, EditCharCaseAndNumbersOnlyShapeWhatIsTyped) {
  Shown s;
  auto* e = s.add<TEdit>(10, 10, 200, 23);
  e->AutoSelect = false;
  e->SetCharCase(ecUppercase);
  // Text set by the program is put in upper case too, not just typed text.
  e->SetText("abc");
  EXPECT_EQ(e->Text(), "ABC");
  auto* n = s.add<TEdit>(10, 40, 200, 23);
  n->NumbersOnly = true;
  s.show();
  // Puts the caret behind "ABC" so that the typed letters are appended.
  e->SetSelStart(3);
  type(NativeWidget(e), "dё");
  EXPECT_EQ(e->Text(), "ABCDЁ");
  // Each character is judged by itself: x is dropped and the digits around it stay.
  type(NativeWidget(n), "1x2");
  EXPECT_EQ(n->Text(), "12");
}

TEST(StdCtrls, MemoLinesAndTextAreOneContent) {
  Shown s;
  auto* m = s.add<TMemo>(10, 10, 200, 100);
  m->Lines()->Add("one");
  m->Lines()->Add("two");
  // Lines are joined by a single line feed, with none after the last.
  EXPECT_EQ(m->Text(), "one\ntwo");
  s.show();
  auto* native = static_cast<QPlainTextEdit*>(NativeWidget(m));
  EXPECT_EQ(native->toPlainText(), "one\ntwo");
  m->SetText("a\nb\nc");
  EXPECT_EQ(m->Lines()->Count(), 3);
  // Changing the native widget directly stands in for the user's editing; the lines must then be
  // read from it rather than from an older copy.
  native->setPlainText("x\ny");
  EXPECT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Lines()->Get(1), "y");
}

TEST(StdCtrls, CheckBoxesRunOnChangeThenOnClickForEveryChange) {
  Shown s;
  auto* c = s.add<TCheckBox>(10, 10, 100, 20);
  std::vector<std::string> order;
  TEventSink change, click;
  change.Notify = [&](TObject*) { order.push_back("change"); };
  click.Notify = [&](TObject*) { order.push_back("click"); };
  c->OnChange = TNotifyEvent::Of<&TEventSink::OnNotify>(&change);
  c->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&click);
  c->SetChecked(true);
  // A change made by the program runs OnClick as well, not only OnChange.
  EXPECT_EQ(order, (std::vector<std::string>{"change", "click"}));
  s.show();
  // The point lies near the left edge, where the box itself is drawn, at half the height of 20.
  QTest::mouseClick(NativeWidget(c), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_FALSE(c->Checked());
  // Two changes so far, one by the program and one by the mouse, with two events each.
  EXPECT_EQ(order.size(), 4u);
  c->SetState(cbGrayed);
  EXPECT_EQ(static_cast<QCheckBox*>(NativeWidget(c))->checkState(), Qt::PartiallyChecked);
}

TEST(StdCtrls, RadioButtonsOfOneParentExcludeEachOther) {
  Shown s;
  auto* a = s.add<TRadioButton>(10, 10, 100, 20);
  auto* b = s.add<TRadioButton>(10, 40, 100, 20);
  a->SetChecked(true);
  // No window exists yet, so the exclusion has to come from the controls and not from the native
  // buttons.
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  s.show();
  QTest::mouseClick(NativeWidget(a), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
}

TEST(StdCtrls, ListBoxSelectionByProgramAndByUser) {
  Shown s;
  auto* l = s.add<TListBox>(10, 10, 150, 120);
  l->Items()->Add("b");
  l->Items()->Add("a");
  std::vector<bool> users;
  TEventSink sel;
  l->OnSelectionChange = TSelectionChangeEvent::Of<&TEventSink::OnSelection>(&sel);
  sel.Selection = [&](TObject*, bool user) { users.push_back(user); };
  l->OnClick = s.notify();
  l->SetItemIndex(1);
  // The flag tells who made the selection: false for the program here, true for the mouse click
  // below.
  EXPECT_EQ(users, std::vector<bool>{false});
  EXPECT_THROW(l->SetItemIndex(5), EListError);
  // Sorting reorders the items already there, so "b", "a" becomes "a", "b".
  l->SetSorted(true);
  EXPECT_EQ(l->Items()->Get(0), "a");
  s.show();
  auto* native = static_cast<QListWidget*>(NativeWidget(l));
  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list widget.
  QRect r = native->visualItemRect(native->item(0));
  QTest::mouseClick(native->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(l->ItemIndex(), 0);
  EXPECT_EQ(users.back(), true);
  // One entry only: choosing an item from the program ran OnSelectionChange but not OnClick.
  EXPECT_EQ(s.log, std::vector<std::string>{"TListBox"});
  l->SetMultiSelect(true);
  l->SetSelected(0, true);
  l->SetSelected(1, true);
  EXPECT_EQ(l->SelCount(), 2);
  l->ClearSelection();
  EXPECT_EQ(l->SelCount(), 0);
}

TEST(StdCtrls, ComboBoxShowsTheChosenItemAndReportsTheUsersChoice) {
  Shown s;
  auto* c = s.add<TComboBox>(10, 10, 150, 23);
  c->Items()->SetText("red\ngreen\nblue");
  c->SetItemIndex(2);
  EXPECT_EQ(c->Text(), "blue");
  // Text equal to an item's selects that item, here index 1.
  c->SetText("green");
  EXPECT_EQ(c->ItemIndex(), 1);
  std::vector<std::string> order;
  TEventSink change, select;
  change.Notify = [&](TObject*) { order.push_back("change"); };
  select.Notify = [&](TObject*) { order.push_back("select"); };
  // The handlers are set after the program's own changes, so the order recorded is that of the
  // user's choice alone.
  c->OnChange = TNotifyEvent::Of<&TEventSink::OnNotify>(&change);
  c->OnSelect = TNotifyEvent::Of<&TEventSink::OnNotify>(&select);
  s.show();
  auto* native = static_cast<QComboBox*>(NativeWidget(c));
  native->setCurrentIndex(0);
  // Qt emits activated only when a user chooses, so setting the index has to be followed by
  // emitting it by hand.
  emit native->activated(0);
  EXPECT_EQ(c->Text(), "red");
  EXPECT_EQ(order, (std::vector<std::string>{"change", "select"}));
}

TEST(StdCtrls, RadioAndCheckGroupsMakeOneButtonPerItem) {
  Shown s;
  auto* g = s.add<TRadioGroup>(10, 10, 200, 100);
  g->Items()->SetText("one\ntwo\nthree\nfour");
  g->SetColumns(2);
  ASSERT_EQ(g->ControlCount(), 4);
  TControl* third = g->Controls(2);
  // With two columns the items fill row by row: 0 and 1 above, 2 and 3 below. The third button is
  // therefore under the first.
  EXPECT_EQ(third->Left(), g->Controls(0)->Left());
  EXPECT_GT(third->Top(), g->Controls(0)->Top());
  EXPECT_GT(g->Controls(1)->Left(), g->Controls(0)->Left());
  g->OnClick = s.notify();
  g->SetItemIndex(1);
  EXPECT_TRUE(static_cast<TRadioButton*>(g->Controls(1))->Checked());
  // Unlike a check box, the group does not run OnClick when the program picks an item.
  EXPECT_TRUE(s.log.empty());
  s.show();
  QTest::mouseClick(NativeWidget(static_cast<TWinControl*>(third)), Qt::LeftButton, {},
                    QPoint(8, third->Height() / 2));
  EXPECT_EQ(g->ItemIndex(), 2);
  // The sender is the group, not the button that was clicked.
  EXPECT_EQ(s.log, std::vector<std::string>{"TRadioGroup"});

  auto* cg = s.add<TCheckGroup>(220, 10, 150, 100);
  cg->Items()->SetText("x\ny");
  std::vector<int> clicked;
  TEventSink items;
  items.Index = [&](TObject*, int i) { clicked.push_back(i); };
  cg->OnItemClick = TCheckGroupClicked::Of<&TEventSink::OnIndex>(&items);
  // Here the program's change does run the item event, in contrast to the radio group above.
  cg->SetChecked(1, true);
  EXPECT_TRUE(cg->Checked(1));
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(cg->Rows(), 2);
  EXPECT_THROW(cg->Checked(2), EListError);
}

TEST(StdCtrls, ScrollBarKeepsItsPositionInRange) {
  Shown s;
  auto* b = s.add<TScrollBar>(10, 10, 200, 17);
  b->OnChange = s.notify();
  b->SetPosition(500);
  // 500 is cut to the default maximum of 100; lowering the maximum to 50 then pulls the position
  // down with it.
  EXPECT_EQ(b->Position(), 100);
  b->SetMax(50);
  EXPECT_EQ(b->Position(), 50);
  // A minimum of 10 above a maximum of 5 is refused, and the log still holds just the two earlier
  // changes.
  EXPECT_THROW(b->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_EQ(s.log.size(), 2u);
}

TEST(StdCtrls, WindowedControlsFindChildrenAndMakeHandlesOnDemand) {
  Shown s;
  auto* box = s.add<TGroupBox>(10, 10, 200, 100);
  auto* inner = new TEdit(s.form.get());
  inner->SetName("Inner");
  inner->SetParent(box);
  // The search ignores case and reaches into the group box, whereas ControlCount counts direct
  // children only.
  EXPECT_EQ(s.form->FindChildControl("inner"), inner);
  EXPECT_EQ(s.form->ControlCount(), 1);
  EXPECT_FALSE(inner->HandleAllocated());
  // Asking for a handle creates it, along with those of the parents it needs, up to the form.
  std::uint32_t h = inner->WindowHandle();
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(s.form->HandleAllocated());
  EXPECT_EQ(inner->WindowHandle(), h);
}
