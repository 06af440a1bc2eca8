// The forms bar on a shown window: tab geometry, putting forms on and taking
// them off, CloseAll, and the mouse on tabs, close icons and the home button.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "controls/forms_bar.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/panel.h"
#include "tests/controls/grid_test_support.h"

namespace {
// A main window with the bar in its top 20 pixels and a host panel in the 280 below. Main owns the
// bar, the panel and, by default, the forms a test makes, so the raw pointers need no deleting.
// Closed collects the senders of close clicks in order.
struct TBarWindow : TObject {
  std::unique_ptr<TForm> Main{new TForm(nullptr)};
  TFormsBar* Bar = new TFormsBar(Main.get());
  TPanel* Host = new TPanel(Main.get());
  std::vector<TObject*> Closed;
  int HomeClicks = 0;

  TBarWindow() {
    Main->SetBounds(10, 10, 400, 300);
    Bar->SetParent(Main.get());
    Bar->SetBounds(0, 0, 400, 20);
    Host->SetParent(Main.get());
    Host->SetBounds(0, 20, 400, 280);
    // Tells the bar where to embed forms, which has to be known before the first AddForm.
    Bar->SetFormsParent(Host);
    Bar->OnCloseBtnDown = TNotifyEvent::Of<&TBarWindow::closeClicked>(this);
    Main->Show();
    Settle();
  }
  // A form with a caption, owned by Owner (the main window by default).
  TForm* NewForm(const std::string& Caption, TComponent* Owner = nullptr) {
    // The owner decides how long the form lives: one made with another form as Owner is freed
    // together with that form, which some tests rely on.
    auto* f = new TForm(Owner ? Owner : Main.get());
    f->SetCaption(Caption);
    return f;
  }
  void closeClicked(TObject* Sender) { Closed.push_back(Sender); }
  void homeClicked(TObject*) { ++HomeClicks; }
  QWidget* BarWidget() { return dynamic_cast<QWidget*>(Bar->Handle()); }
  static QPoint Centre(const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
};

TEST(FormsBar, TenTabsShareTheWidthLeftBesideTheHomeAndSystemButtons) {
  TBarWindow w;
  for (int i = 0; i < 10; ++i) w.Bar->AddForm(w.NewForm("Form " + std::to_string(i)));
  // Items area: 400 - 2 (sides) - 20 (system button); the home button keeps 20 more.
  const int width = (378 - 20) / 10;
  EXPECT_EQ(width, 35);
  // Makes sure that ten tabs really are the crowded case, where tabs shrink below their default
  // width.
  EXPECT_LT(width, w.Bar->ItemDefaultWidth);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const TRect r = w.Bar->TabRect(i);
    // Tabs start one pixel in and leave a gap of 5 before the next. Tab 3, for example, runs from
    // 1 + 3 * 35 = 106 to 1 + 4 * 35 - 5 = 136. The 8 pixels lost to integer division stay unused,
    // so the home button begins at 351.
    EXPECT_EQ(r.Left, 1 + i * width);
    EXPECT_EQ(r.Right, 1 + (i + 1) * width - 5);
  }
  EXPECT_EQ(w.Bar->HomeButtonRect().Left, 1 + 10 * width);
  EXPECT_EQ(w.Bar->HomeButtonRect().Width(), w.Bar->HomeButtonRect().Height());
  EXPECT_EQ(w.Bar->SysButtonRect().Right, 399);
  // Few tabs take the default width.
  TBarWindow few;
  few.Bar->AddForm(few.NewForm("One"));
  EXPECT_EQ(few.Bar->TabRect(0).Width(), 200 - 5);
}

TEST(FormsBar, FormsAreEmbeddedAndOnlyTheActiveOneShows) {
  TBarWindow w;
  TForm* a = w.NewForm("A");
  TForm* b = w.NewForm("B");
  w.Bar->AddForm(a, 3);
  EXPECT_EQ(a->Parent(), w.Host);
  EXPECT_EQ(a->Align(), alClient);
  EXPECT_EQ(a->BorderStyle(), bsNone);
  w.Bar->AddForm(b);
  // Adding a form also activates it, which hides the one shown until then.
  EXPECT_EQ(w.Bar->ActiveForm(), b);
  EXPECT_FALSE(a->Visible());
  EXPECT_TRUE(b->Visible());
  // A form already on the bar is left alone: no second tab, no activation.
  w.Bar->AddForm(a);
  EXPECT_EQ(w.Bar->FormCount(), 2);
  EXPECT_EQ(w.Bar->ActiveForm(), b);
  EXPECT_EQ(w.Bar->Items(0)->IconIndex, 3);
  // InsertForm puts the tab after its neighbour; onto a missing one it appends.
  TForm* c = w.NewForm("C");
  w.Bar->InsertForm(c, a);
  // The tabs are now a, c, b. Inserting b once more must neither move it into a second tab nor
  // raise the count above 3.
  EXPECT_EQ(w.Bar->GetForm(1), c);
  w.Bar->InsertForm(b, a);
  EXPECT_EQ(w.Bar->FormCount(), 3);
  // Indexes past either end give null, so callers may probe without checking the count first.
  EXPECT_EQ(w.Bar->GetForm(3), nullptr);
  EXPECT_EQ(w.Bar->GetForm(-1), nullptr);
}

TEST(FormsBar, RemovingTheShownFormShowsTheOneBeforeItOrNothing) {
  TBarWindow w;
  TForm* a = w.NewForm("A");
  TForm* b = w.NewForm("B");
  TForm* c = w.NewForm("C");
  w.Bar->AddForm(a);
  w.Bar->AddForm(c);
  w.Bar->AddForm(b);
  // The tabs stand as a, c, b, but the forms were active in the order a, c, b, a. Removing a must
  // therefore lead back to b, the last one shown before it, and not to c, its neighbour on the
  // bar.
  w.Bar->ActivateForm(a);
  w.Bar->RemoveForm(a);
  EXPECT_EQ(w.Bar->ActiveForm(), b);
  // A freed form leaves the bar by its free notification.
  delete b;
  EXPECT_EQ(w.Bar->ActiveForm(), c);
  w.Bar->RemoveForm(c);
  EXPECT_EQ(w.Bar->ActiveForm(), nullptr);
  EXPECT_EQ(w.Bar->FormCount(), 0);
}

TEST(FormsBar, RemovingTheChildOfInsertFormWithParentReenablesAndShowsTheParent) {
  TBarWindow w;
  TForm* other = w.NewForm("Other");
  TForm* parent = w.NewForm("Parent");
  w.Bar->AddForm(parent, 2);
  w.Bar->AddForm(other);
  TForm* child = w.NewForm("Child", parent);
  w.Bar->InsertFormWithParent(child, parent);
  EXPECT_FALSE(parent->Enabled());
  EXPECT_EQ(w.Bar->GetForm(1), child);
  // The child was given no icon of its own and takes 2 from its parent. It also gets the tab right
  // after the parent, ahead of the form added earlier.
  EXPECT_EQ(w.Bar->Items(1)->IconIndex, 2);
  EXPECT_EQ(w.Bar->ActiveForm(), child);
  // A disabled form cannot be activated, not even from its tab.
  w.Bar->ActivateForm(parent);
  EXPECT_EQ(w.Bar->ActiveForm(), child);
  QTest::mouseClick(w.BarWidget(), Qt::LeftButton, Qt::NoModifier, TBarWindow::Centre(w.Bar->TabRect(0)));
  Settle();
  EXPECT_EQ(w.Bar->ActiveForm(), child);

  delete child;
  EXPECT_TRUE(parent->Enabled());
  // The forms were activated in the order parent, other, child. Plain history would go back to
  // other, so the link between child and parent has to win, and the parent must be enabled first
  // because a disabled form cannot be activated.
  EXPECT_EQ(w.Bar->ActiveForm(), parent);
  EXPECT_TRUE(parent->Visible());
}

// Handlers shared by several forms. Closing asks for the form to be freed, and the query records
// the caption before answering, so Asked lists the refused forms too. RefuseB lets a test lift the
// refusal later.
struct TClosingForms : TObject {
  std::vector<std::string> Asked;
  bool RefuseB = true;
  void closing(TObject*, TCloseAction& Action) { Action = caFree; }
  void query(TObject* Sender, bool& CanClose) {
    auto* f = static_cast<TForm*>(Sender);
    Asked.push_back(f->Caption());
    CanClose = !(RefuseB && f->Caption() == "B");
  }
};

TEST(FormsBar, CloseAllStopsAtAFormThatRefuses) {
  TBarWindow w;
  TClosingForms closing;
  for (const char* caption : {"A", "B", "C"}) {
    TForm* f = w.NewForm(caption);
    f->OnClose = TCloseEvent::Of<&TClosingForms::closing>(&closing);
    f->OnCloseQuery = TCloseQueryEvent::Of<&TClosingForms::query>(&closing);
    w.Bar->AddForm(f);
  }
  w.Bar->CloseAll();
  // Closing runs from the last tab to the first: C is freed, B refuses, and A is not asked at all.
  // That leaves A and B on the bar.
  EXPECT_EQ(closing.Asked, (std::vector<std::string>{"C", "B"}));
  ASSERT_EQ(w.Bar->FormCount(), 2);
  EXPECT_EQ(w.Bar->GetForm(0)->Caption(), "A");
  closing.RefuseB = false;
  w.Bar->CloseAll();
  EXPECT_EQ(w.Bar->FormCount(), 0);
}

TEST(FormsBar, CloseAllSkipsTabsThatLeftWithAnotherForm) {
  TBarWindow w;
  TClosingForms closing;
  closing.RefuseB = false;
  TForm* x = w.NewForm("X");
  TForm* p = w.NewForm("P");
  // C belongs to P and goes when P is freed.
  TForm* c = w.NewForm("C", p);
  // The order of the tabs matters: P is last and so closes first, taking C at index 1 along. A
  // loop that just counted down would then reach for a tab that no longer exists.
  for (TForm* f : {x, c, p}) {
    f->OnClose = TCloseEvent::Of<&TClosingForms::closing>(&closing);
    f->OnCloseQuery = TCloseQueryEvent::Of<&TClosingForms::query>(&closing);
    w.Bar->AddForm(f);
  }
  w.Bar->CloseAll();
  EXPECT_EQ(closing.Asked, (std::vector<std::string>{"P", "X"}));
  EXPECT_EQ(w.Bar->FormCount(), 0);
}

struct TReleasingForm : TObject {
  void release(TObject* Sender) { static_cast<TForm*>(Sender)->Release(); }
};

TEST(FormsBar, AFormFreedWhileItIsShownIsNotTouchedAgain) {
  TBarWindow w;
  TReleasingForm releasing;
  TForm* a = w.NewForm("A");
  w.Bar->AddForm(a);
  TForm* gone = w.NewForm("Gone");
  // Embedding resizes it: the release runs among the messages of its activation.
  gone->OnResize = TNotifyEvent::Of<&TReleasingForm::release>(&releasing);
  w.Bar->AddForm(gone);
  Settle();
  // The freed form must take its tab with it, and the bar goes back to a without touching the dead
  // pointer.
  EXPECT_EQ(w.Bar->FormCount(), 1);
  EXPECT_EQ(w.Bar->ActiveForm(), a);
}

TEST(FormsBar, TheCloseIconFiresOnReleaseOverItOnly) {
  TBarWindow w;
  TForm* a = w.NewForm("A");
  TForm* b = w.NewForm("B");
  w.Bar->AddForm(a);
  w.Bar->AddForm(b);
  QWidget* bar = w.BarWidget();
  const QPoint icon = TBarWindow::Centre(w.Bar->CloseIconRect(w.Bar->TabRect(0), true));
  // Moves the mouse over the icon before the press, as a real pointer would.
  QTest::mouseMove(bar, icon);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, icon);
  EXPECT_TRUE(w.Closed.empty());
  // Pressing the icon does not activate the form.
  EXPECT_EQ(w.Bar->ActiveForm(), b);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, icon);
  Settle();
  // The sender is the form whose icon was clicked, not the bar. The bar leaves closing to the
  // handler, which here just records it, so tab 0 is still there for the steps below.
  EXPECT_EQ(w.Closed, std::vector<TObject*>{a});

  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, icon);
  // Leaves the icon but stays on the same tab before releasing. That must cancel the click, so
  // Closed still holds one entry.
  QTest::mouseMove(bar, QPoint(w.Bar->TabRect(0).Left + 3, 10));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w.Bar->TabRect(0).Left + 3, 10));
  Settle();
  EXPECT_EQ(w.Closed.size(), 1u);
  // Elsewhere on a tab a press activates its form.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w.Bar->TabRect(0).Left + 3, 10));
  Settle();
  EXPECT_EQ(w.Bar->ActiveForm(), a);
}

TEST(FormsBar, TheHomeButtonRunsItsActionBeforeTheEvent) {
  TBarWindow w;
  w.Bar->AddForm(w.NewForm("A"));
  w.Bar->OnHomeButtonClick = TNotifyEvent::Of<&TBarWindow::homeClicked>(&w);
  const QPoint home = TBarWindow::Centre(w.Bar->HomeButtonRect());
  QTest::mouseClick(w.BarWidget(), Qt::LeftButton, Qt::NoModifier, home);
  Settle();
  EXPECT_EQ(w.HomeClicks, 1);

  struct TCounter : TObject {
    int Runs = 0;
    void run(TObject*) { ++Runs; }
  } counter;
  auto* action = new TAction(w.Main.get());
  action->OnExecute = TNotifyEvent::Of<&TCounter::run>(&counter);
  action->SetImageIndex(4);
  w.Bar->SetHomeAction(action);
  EXPECT_EQ(w.Bar->HomeIconIndex(), 4);
  action->SetImageIndex(6);
  EXPECT_EQ(w.Bar->HomeIconIndex(), 6);
  QTest::mouseClick(w.BarWidget(), Qt::LeftButton, Qt::NoModifier, home);
  Settle();
  EXPECT_EQ(counter.Runs, 1);
  // Once an action is set it takes the click in place of the event: HomeClicks is still 1 from the
  // click before.
  EXPECT_EQ(w.HomeClicks, 1);
  // Deleting the action while the bar refers to it must clear the bar's pointer, or the next click
  // on the home button would run a freed object.
  delete action;
  EXPECT_EQ(w.Bar->HomeAction(), nullptr);
}

TEST(FormsBar, ReplaceFormSwapsTheTabAndForgetsTheOldForm) {
  TBarWindow w;
  TForm* a = w.NewForm("A");
  TForm* b = w.NewForm("B");
  TForm* n = w.NewForm("N");
  w.Bar->AddForm(a);
  w.Bar->AddForm(b);
  w.Bar->ReplaceForm(n, a, 7);
  // The new form takes over the position of a and becomes active, although b was the active form
  // and a was not.
  EXPECT_EQ(w.Bar->GetForm(0), n);
  EXPECT_EQ(w.Bar->Items(0)->IconIndex, 7);
  EXPECT_EQ(w.Bar->ActiveForm(), n);
  // The old form is in no history: removing the new one goes back to b.
  w.Bar->RemoveForm(n);
  EXPECT_EQ(w.Bar->ActiveForm(), b);
  // The replaced form is off the bar but still alive under its owner. Freeing it now must not
  // disturb the remaining tab.
  delete a;
  EXPECT_EQ(w.Bar->FormCount(), 1);
}
}  // namespace
