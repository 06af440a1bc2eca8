// Events from the user: clicks, keys with the platform's codes, modal forms,
// closing, exceptions in handlers and forms freed by their own handlers.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <chrono>
#include <new>

#include "platform/classes/timers.h"

#include "platform/gui/button.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "tests/gui/gui_test_support.h"

namespace {
// A form with a button and an edit, plus a sink whose functions each test fills in. The sink is a
// member, so it outlives the deletion of the form in the destructor and events raised there still
// have a target.
struct Fixture {
  TEventSink sink;
  TForm* form;
  TButton* button;
  TEdit* edit;
  // Tells whether the form has been freed, which the raw pointer cannot; tests that let a handler
  // free the form check this instead.
  std::weak_ptr<bool> formAlive;

  Fixture() {
    form = new TForm(Application);
    form->SetBounds(50, 50, 300, 200);
    // Created before the edit, which makes it first in the tab order; the tests on focus and Tab
    // rely on that.
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 80, 25);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 50, 150, 23);
    formAlive = form->AliveToken();
  }
  ~Fixture() {
    // A handler may already have freed the form, and a second delete would be fatal. Settle then
    // handles the messages left behind before the next test starts.
    if (!formAlive.expired()) delete form;
    Settle();
  }
};

// Sends a press and a release straight to the control's widget, wherever the focus is. sendEvent
// is synchronous, so the handlers have run on return. The widget is looked up again for the
// release, so the control must survive its own key press. Key and text are separate, which lets a
// test imitate any layout.
void sendKey(TWinControl* c, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(NativeWidget(c), &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(NativeWidget(c), &release);
}
}  // namespace

TEST(Events, ClickOnTheNativeButtonRunsOnClick) {
  Fixture f;
  std::vector<TObject*> senders;
  f.sink.Notify = [&](TObject* s) { senders.push_back(s); };
  f.button->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.form->Show();
  Settle();
  QTest::mouseClick(NativeWidget(f.button), Qt::LeftButton);
  ASSERT_EQ(senders.size(), 1u);
  // The sender is the TButton, not the native widget that was clicked.
  EXPECT_EQ(senders[0], f.button);
}

TEST(Events, PanelsAndGraphicControlsGetMouseEventsAndClicks) {
  Fixture f;
  auto* panel = new TPanel(f.form);
  panel->SetParent(f.form);
  panel->SetBounds(100, 80, 150, 80);
  auto* label = new TLabel(f.form);
  label->SetParent(panel);
  label->SetBounds(20, 20, 60, 20);
  label->SetAutoSize(false);
  std::vector<std::string> log;
  f.sink.Notify = [&](TObject* s) { log.push_back("click " + static_cast<TComponent*>(s)->ClassName()); };
  panel->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  label->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.form->Show();
  Settle();
  QWidget* w = NativeWidget(panel);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  // Both clicks go to the panel's widget, and the point decides who gets them. The label covers 60
  // by 20 from (20, 20), so (5, 5) misses it and (30, 25) hits it.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 25));
  EXPECT_EQ(log, (std::vector<std::string>{"click TPanel", "click TLabel"}));
}

TEST(Events, KeysCarryThePlatformsCodesWhateverTheLayout) {
  Fixture f;
  std::vector<std::pair<Word, TShiftState>> downs;
  std::string typed;
  // Keeps the code and the shift state of each key down; the characters typed are gathered apart,
  // as not every key has one.
  f.sink.Key = [&](TObject*, Word& k, TShiftState s) { downs.push_back({k, s}); };
  f.sink.KeyPress = [&](TObject*, char& k) { typed += k; };
  f.edit->OnKeyDown = TKeyEvent::Of<&TEventSink::OnKey>(&f.sink);
  f.edit->OnKeyPress = TKeyPressEvent::Of<&TEventSink::OnKeyPress>(&f.sink);
  f.form->Show();
  Settle();
  sendKey(f.edit, Qt::Key_A, Qt::NoModifier, "a");
  // A function key has no text: it adds a key down but nothing to the typed characters.
  sendKey(f.edit, Qt::Key_F5, Qt::NoModifier, "");
  // Ctrl with the key that types a Cyrillic ES under a Russian layout is Ctrl+C.
  sendKey(f.edit, 0x0421, Qt::ControlModifier, QString::fromUtf8("с"));
  sendKey(f.edit, Qt::Key_Semicolon, Qt::NoModifier, ";");
  // The keypad modifier sets this 5 apart from the one in the digit row, so VK_NUMPAD0 + 5 is
  // expected and not '5'.
  sendKey(f.edit, Qt::Key_5, Qt::KeypadModifier, "5");
  // Five keys were sent; the checks below index the list, so a wrong count has to stop the test.
  ASSERT_EQ(downs.size(), 5u);
  EXPECT_EQ(downs[0].first, 'A');
  EXPECT_EQ(downs[1].first, VK_F5);
  EXPECT_EQ(downs[2].first, 'C');
  EXPECT_TRUE(downs[2].second.Contains(ssCtrl));
  EXPECT_EQ(downs[3].first, VK_OEM_1);
  EXPECT_EQ(downs[4].first, VK_NUMPAD0 + 5);
  // Ctrl+C types the control character, as the platform does.
  EXPECT_EQ(typed, std::string("a\x03;5"));
  // The control character reached OnKeyPress but must not end up in the text.
  EXPECT_EQ(f.edit->Text(), "a;5");
}

TEST(Events, KeyPreviewLetsTheFormSeeKeysFirstAndKeepThem) {
  Fixture f;
  std::vector<TObject*> seen;
  f.sink.Key = [&](TObject* s, Word& k, TShiftState) {
    seen.push_back(s);
    // The key is passed by reference, and setting it to 0 swallows it: the edit gets neither its
    // OnKeyDown nor the letter.
    if (s == f.form) k = 0;
  };
  f.form->KeyPreview = true;
  f.form->OnKeyDown = TKeyEvent::Of<&TEventSink::OnKey>(&f.sink);
  f.edit->OnKeyDown = TKeyEvent::Of<&TEventSink::OnKey>(&f.sink);
  f.form->Show();
  Settle();
  sendKey(f.edit, Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_EQ(seen, std::vector<TObject*>{f.form});
  EXPECT_EQ(f.edit->Text(), "");
}

TEST(Events, EnterClicksTheDefaultButtonAndTabFollowsTheTabOrder) {
  Fixture f;
  int clicks = 0;
  f.sink.Notify = [&](TObject*) { ++clicks; };
  f.button->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.button->SetDefault(true);
  // Created last, so the tab order is button, edit, second.
  auto* second = new TEdit(f.form);
  second->SetParent(f.form);
  second->SetBounds(10, 80, 150, 23);
  f.form->Show();
  Settle();
  // The focus is in the edit, so the Enter below can reach the button only through its being the
  // default one.
  f.form->SetActiveControl(f.edit);
  sendKey(f.edit, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(clicks, 1);
  sendKey(f.edit, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(f.form->ActiveControl(), second);
  // The last control in the order passes on to the first, so the focus goes round to the button.
  sendKey(second, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(f.form->ActiveControl(), f.button);
}

TEST(Events, EnterAndExitFollowTheFocus) {
  Fixture f;
  std::vector<std::string> log;
  // Logs the class name alone, so entering and leaving the button look the same and the order
  // tells them apart.
  f.sink.Notify = [&](TObject* s) { log.push_back(static_cast<TComponent*>(s)->ClassName()); };
  f.button->OnEnter = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.button->OnExit = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.edit->OnEnter = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.form->Show();
  Settle();
  // Showing the form focused its first control in tab order.
  EXPECT_EQ(f.form->ActiveControl(), f.button);
  EXPECT_EQ(log, std::vector<std::string>{"TButton"});
  log.clear();
  f.form->SetActiveControl(f.edit);
  f.form->SetActiveControl(f.button);
  // The button is left, the edit entered, the button entered again. Leaving the edit logs nothing,
  // as it has no OnExit here.
  EXPECT_EQ(log, (std::vector<std::string>{"TButton", "TEdit", "TButton"}));
}

TEST(Events, ShowModalAnswersTheModalResultOfTheButtonClicked) {
  Fixture f;
  f.button->ModalResult = mrOk;
  // Queued beforehand because ShowModal does not return until the form closes; its own message
  // loop runs the call and so clicks the button.
  Application->QueueAsyncCall([&] { QTest::mouseClick(NativeWidget(f.button), Qt::LeftButton); });
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  // The form is hidden and not freed, which is why it can be shown again below.
  EXPECT_FALSE(f.form->Visible());
  // Closing a modal form answers mrCancel.
  Application->QueueAsyncCall([&] { f.form->Close(); });
  EXPECT_EQ(f.form->ShowModal(), mrCancel);
}

TEST(Events, CloseQueryCanRefuseAndCloseActionsDecide) {
  Fixture f;
  bool allow = false;
  TCloseAction action = caHide;
  // Both handlers read their variables by reference, so the test changes the replies between calls
  // without setting new handlers.
  f.sink.CloseQuery = [&](TObject*, bool& can) { can = allow; };
  f.sink.Close = [&](TObject*, TCloseAction& a) { a = action; };
  f.form->OnCloseQuery = TCloseQueryEvent::Of<&TEventSink::OnCloseQuery>(&f.sink);
  f.form->OnClose = TCloseEvent::Of<&TEventSink::OnClose>(&f.sink);
  f.form->Show();
  Settle();
  f.form->Close();
  // The refusal keeps the form open, whatever the close action says.
  EXPECT_TRUE(f.form->Visible());
  // The window's own close button asks the same way.
  NativeWidget(f.form)->close();
  EXPECT_TRUE(f.form->Visible());
  allow = true;
  f.form->Close();
  EXPECT_FALSE(f.form->Visible());
  // caHide left the form alive, so it can be shown once more for the caFree case.
  f.form->Show();
  action = caFree;
  f.form->Close();
  EXPECT_FALSE(f.formAlive.expired());  // freed only once its messages are handled
  Settle();
  EXPECT_TRUE(f.formAlive.expired());
}

TEST(Events, AnExceptionInAHandlerReachesTheApplication) {
  Fixture f;
  std::string caught;
  f.sink.Notify = [&](TObject*) { throw EConvertError("bad value"); };
  // Joins the sender's name, the exception's class and its message, so one string checks all
  // three. The sender is the component whose handler threw, hence "Go" first.
  f.sink.Exception = [&](TObject* sender, TObject* e) {
    caught =
        static_cast<TComponent*>(sender)->Name() + ":" + e->ClassName() + ":" + static_cast<Exception*>(e)->Message;
  };
  f.button->SetName("Go");
  f.button->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  Application->OnException = TExceptionEvent::Of<&TEventSink::OnException>(&f.sink);
  f.form->Show();
  Settle();
  QTest::mouseClick(NativeWidget(f.button), Qt::LeftButton);
  EXPECT_EQ(caught, "Go:EConvertError:bad value");
  // Memory a handler could not get arrives as the platform's error.
  f.sink.Notify = [&](TObject*) { throw std::bad_alloc(); };
  QTest::mouseClick(NativeWidget(f.button), Qt::LeftButton);
  EXPECT_EQ(caught, "Go:EOutOfMemory:Out of memory");
  // Back to the first exception, as the handler now throws bad_alloc.
  f.sink.Notify = [&](TObject*) { throw EConvertError("bad value"); };
  // Besides leading to the box below, this detaches the sink, which ends with the test while the
  // application lives on.
  Application->OnException.Clear();
  // Without a handler the application shows it in its exception box.
  Dialogs().Requests.clear();
  QTest::mouseClick(NativeWidget(f.button), Qt::LeftButton);
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  // The box adds a full stop to the message "bad value".
  EXPECT_EQ(Dialogs().Requests[0].Text, "bad value.");
  EXPECT_EQ(Dialogs().Requests[0].Type, mtError);
  EXPECT_EQ(Dialogs().Requests[0].Caption, Application->Title());
}

TEST(Events, AFormFreedInItsOwnHandlerDoesNotCrash) {
  Fixture f;
  // Deletes the form, and with it the button, while the button's click is still being handled.
  f.sink.Notify = [&](TObject*) { delete f.form; };
  f.button->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.form->Show();
  Settle();
  // Fetched before the click, since f.button points to a freed object afterwards.
  QWidget* w = NativeWidget(f.button);
  QTest::mouseClick(w, Qt::LeftButton);
  // Freed at once within the handler, unlike with Release in the next test.
  EXPECT_TRUE(f.formAlive.expired());
  // Messages left over for the freed form must do no harm when the loop reaches them.
  Settle();
}

TEST(Events, ReleaseInAHandlerFreesTheFormAfterwards) {
  Fixture f;
  // Only asks for the form to be freed. The edit is still in the middle of a key press here, and
  // sendKey has yet to send it the release.
  f.sink.Notify = [&](TObject*) { f.form->Release(); };
  f.edit->OnChange = TNotifyEvent::Of<&TEventSink::OnNotify>(&f.sink);
  f.form->Show();
  Settle();
  sendKey(f.edit, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_FALSE(f.formAlive.expired());
  // The turn of the loop is what frees the form.
  Settle();
  EXPECT_TRUE(f.formAlive.expired());
}

TEST(Events, TimersTickFromTheMessageLoop) {
  TEventSink sink;
  int ticks = 0;
  sink.Notify = [&](TObject*) { ++ticks; };
  TTimer timer(nullptr);
  timer.SetInterval(5);
  timer.SetOnTimer(TNotifyEvent::Of<&TEventSink::OnNotify>(&sink));
  // The time limit keeps the loop below from running for good if the timer never ticks.
  auto start = std::chrono::steady_clock::now();
  while (ticks < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) Application->HandleMessage();
  EXPECT_GE(ticks, 2);
  timer.SetEnabled(false);
  // The count reached so far; the checks below compare with it instead of a fixed number, since
  // more than two ticks may have come.
  int stopped = ticks;
  Settle();
  EXPECT_EQ(ticks, stopped);
  // An idle timer that fires on idle ticks when the loop has nothing to do.
  TIdleTimer idle(nullptr);
  idle.FireOnIdle = true;
  // At 100 seconds the interval cannot elapse during the test, so a new tick can come only from
  // the idle call.
  idle.SetInterval(100000);
  idle.SetOnTimer(TNotifyEvent::Of<&TEventSink::OnNotify>(&sink));
  Application->Idle(false);
  // Both timers share the counter, but the first is disabled, so the increase belongs to the idle
  // timer.
  EXPECT_GT(ticks, stopped);
}
