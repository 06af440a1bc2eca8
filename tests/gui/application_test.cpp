// The application and screen objects: forms, monitors and desktop, the main
// form, released components, application properties and dragging.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <chrono>

#include "platform/classes/clipboard.h"
#include "platform/classes/thread.h"

#include "platform/classes/string_list.h"
#include "platform/gui/application_properties.h"
#include "platform/gui/button.h"
#include "platform/gui/drag.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/gui/panel.h"
#include "platform/gui/screen.h"
#include "tests/gui/gui_test_support.h"

// Application outlives the single test, so this one insists on starting without a main form and
// puts back what it changes: it deletes both forms and clears the terminated flag at the end. The
// second CreateForm call shows that a later form does not take the main form's place.
TEST(Application, TheFirstFormMadeByCreateFormIsTheMainForm) {
  ASSERT_EQ(Application->MainForm(), nullptr);
  auto* first = static_cast<TForm*>(Application->CreateForm(TForm::StaticClass()));
  auto* second = static_cast<TForm*>(Application->CreateForm(TForm::StaticClass()));
  EXPECT_EQ(Application->MainForm(), first);
  EXPECT_EQ(first->Owner(), Application);
  // Closing the main form ends the application's loop.
  first->Show();
  first->Close();
  EXPECT_TRUE(Application->Terminated());
  // Deleted while the second form still exists: the place of main form then becomes empty and does
  // not pass to the remaining form.
  delete first;
  EXPECT_EQ(Application->MainForm(), nullptr);
  delete second;
  // The loop may run again in later tests.
  struct Reset : TApplication {
    // An inherited member that is protected can be named only through a derived class. The pointer
    // made here has the base class's type, so it also applies to Application, which is no Reset
    // object.
    static bool TCustomApplication::*flag() { return &Reset::terminated_; }
  };
  Application->*Reset::flag() = false;
}

TEST(Application, ReleasedComponentsGoWhenTheirMessagesAreHandled) {
  auto* a = new TButton(nullptr);
  auto* b = new TButton(nullptr);
  // The weak tokens tell whether a component still exists without touching its memory, which may
  // be freed by then.
  std::weak_ptr<bool> aa = a->AliveToken(), ba = b->AliveToken();
  Application->ReleaseComponent(a);
  Application->ReleaseComponent(b);
  delete b;  // freed meanwhile: it leaves the list
  // ReleaseComponent has only queued the component; it lives until the messages are handled in
  // Settle.
  EXPECT_FALSE(aa.expired());
  Settle();
  EXPECT_TRUE(aa.expired());
  // This token already ended with the delete above. What matters is that Settle went through the
  // list without freeing b a second time.
  EXPECT_TRUE(ba.expired());
}

TEST(Screen, KnowsTheFormsAndTheDesktop) {
  // Compared with a count taken beforehand, so forms left from elsewhere do not matter.
  int before = Screen->FormCount();
  {
    // A form joins the screen's list when constructed, without being shown, and leaves it when
    // destroyed. Index 0 is expected whatever the count was before, so a new form goes to the
    // front.
    TForm f(nullptr);
    EXPECT_EQ(Screen->FormCount(), before + 1);
    EXPECT_EQ(Screen->Forms(0), &f);
  }
  EXPECT_EQ(Screen->FormCount(), before);
  ASSERT_GE(Screen->MonitorCount(), 1);
  // These values belong to the display the tests run on. A desktop with a monitor left of or above
  // the primary one would not start at 0, 0.
  EXPECT_EQ(Screen->DesktopLeft(), 0);
  EXPECT_EQ(Screen->DesktopTop(), 0);
  EXPECT_EQ(Screen->DesktopRect(), Rect(0, 0, Screen->DesktopWidth(), Screen->DesktopHeight()));
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  TMonitor* m = Screen->PrimaryMonitor();
  EXPECT_EQ(Screen->MonitorFromPoint({m->Left() + 1, m->Top() + 1}), m);
  // The point lies far off the desktop, so the flag decides: mdNull gives no monitor, mdNearest
  // the closest one.
  EXPECT_EQ(Screen->MonitorFromPoint({-100000, -100000}, mdNull), nullptr);
  EXPECT_EQ(Screen->MonitorFromPoint({-100000, -100000}, mdNearest), m);
  EXPECT_GT(Screen->Fonts()->Count(), 0);
}

TEST(Application, PropertiesComponentTakesExceptionsTheApplicationLeaves) {
  TEventSink sink;
  std::string seen;
  // The handler receives a plain TObject and the cast is unchecked, so it relies on getting an
  // Exception.
  sink.Exception = [&](TObject*, TObject* e) { seen = static_cast<Exception*>(e)->Message; };
  TApplicationProperties props(nullptr);
  // The event points at the sink, which is declared before props and therefore outlives it.
  props.OnException = TExceptionEvent::Of<&TEventSink::OnException>(&sink);
  props.SetTitle("Props");
  EXPECT_EQ(Application->Title(), "Props");
  // The title set through the component landed in the shared Application, so it is cleared again
  // for other tests.
  Application->SetTitle("");
  // EAbort ends an action silently: GuiEntry catches it without calling OnException, so seen stays
  // empty. The next exception is caught as well, but is reported.
  GuiEntry(nullptr, [] { throw EAbort("silent"); });
  EXPECT_EQ(seen, "");
  GuiEntry(nullptr, [] { throw EInvalidOperation("boom"); });
  EXPECT_EQ(seen, "boom");
}

TEST(Application, PropertiesHearActivationHintsMinimizingAndRestoring) {
  std::unique_ptr<TForm> first(new TForm(nullptr)), second(new TForm(nullptr));
  // Start from an application none of whose forms is active.
  first->WidgetActivated(true);
  // Losing the activation is not acted on at once. Settle lets the pending check run, and that
  // finds no active form.
  first->WidgetActivated(false);
  Settle();
  ASSERT_FALSE(Application->Active());
  std::vector<std::string> log;
  struct Handlers : TComponent {
    std::vector<std::string>* log;
    Handlers() : TComponent(nullptr) {}
    void Activate(TObject*) { log->push_back("activate"); }
    void Deactivate(TObject*) { log->push_back("deactivate"); }
    void Hint(TObject*) { log->push_back("hint " + Application->Hint()); }
    void Minimize(TObject*) { log->push_back("minimize"); }
    void Restore(TObject*) { log->push_back("restore"); }
    void FormActivate(TObject*) { log->push_back("form activate"); }
    void ModalBegin(TObject*) { log->push_back("modal begin"); }
    void ModalEnd(TObject*) { log->push_back("modal end"); }
  } h;
  // The pointer has no initial value, so it must be set before any event can fire.
  h.log = &log;
  {
    // The inner scope destroys the component while the log and handlers still exist, so the end of
    // the test can show that it no longer listens.
    TApplicationProperties props(nullptr);
    props.OnActivate = TNotifyEvent::Of<&Handlers::Activate>(&h);
    props.OnDeactivate = TNotifyEvent::Of<&Handlers::Deactivate>(&h);
    props.OnHint = TNotifyEvent::Of<&Handlers::Hint>(&h);
    props.OnMinimize = TNotifyEvent::Of<&Handlers::Minimize>(&h);
    props.OnRestore = TNotifyEvent::Of<&Handlers::Restore>(&h);
    first->OnActivate = TNotifyEvent::Of<&Handlers::FormActivate>(&h);
    first->WidgetActivated(true);
    // The activation moving between forms of the application is no deactivation.
    first->WidgetActivated(false);
    // The second form takes over before Settle handles the messages, so a form is active by then
    // and nothing is logged. The next loss has no successor and gives the single "deactivate".
    second->WidgetActivated(true);
    Settle();
    second->WidgetActivated(false);
    Settle();
    auto* panel = new TPanel(first.get());
    panel->SetParent(first.get());
    panel->SetHint("Short|The long hint");
    panel->SetShowHint(true);
    // The tooltip shows the short part, the application's Hint the long one.
    EXPECT_EQ(NativeWidget(panel)->toolTip(), "Short");
    panel->MouseEnter();
    // Entering again brings the same hint, so the expected log holds it once.
    panel->MouseEnter();
    Application->Minimize();
    Application->Restore();
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "form activate", "deactivate", "hint The long hint",
                                             "minimize", "restore"}));
    // A modal form begins and ends the application's modal state (showing it
    // may activate the application on the way).
    log.clear();
    props.OnModalBegin = TNotifyEvent::Of<&Handlers::ModalBegin>(&h);
    props.OnModalEnd = TNotifyEvent::Of<&Handlers::ModalEnd>(&h);
    TForm* modal = second.get();
    // ShowModal does not return until a result is set, so the call that sets it is queued
    // beforehand and runs inside the modal loop.
    Application->QueueAsyncCall([modal] { modal->SetModalResult(mrOk); });
    EXPECT_EQ(second->ShowModal(), mrOk);
    // Calling front or back on an empty vector is undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "modal begin");
    EXPECT_EQ(log.back(), "modal end");
    // The component is still listening and logs this change too, which is why the log is cleared
    // afterwards.
    Application->SetHint("");
  }
  // Gone properties hear nothing.
  log.clear();
  // The hint goes from empty to "after" and back. Both are real changes that a listening component
  // would log, and the second also restores the shared state.
  Application->SetHint("after");
  Application->SetHint("");
  EXPECT_TRUE(log.empty());
}

TEST(Application, F1AsksTheActiveFormsHelpWithTheFocusedControlsContext) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(40, 40, 200, 100);
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->HelpContext = 42;
  struct Handlers : TComponent {
    std::vector<std::pair<Word, std::int64_t>> asked;
    Handlers() : TComponent(nullptr) {}
    bool Help(Word Command, std::int64_t Data, bool& CallHelp) {
      asked.emplace_back(Command, Data);
      // The handler has dealt with the request itself, so no help viewer is to be called.
      CallHelp = false;
      return true;
    }
  } h;
  form->OnHelp = THelpEvent::Of<&Handlers::Help>(&h);
  form->Show();
  Settle();
  // The request goes to the active form's OnHelp, so the form is activated by hand and does not
  // depend on the window system.
  form->WidgetActivated(true);
  Word key = VK_F1;
  EXPECT_TRUE(edit->DoKeyDown(key, {}));
  ASSERT_EQ(h.asked.size(), 1u);
  EXPECT_EQ(h.asked[0], (std::pair<Word, std::int64_t>{HELP_CONTEXT, 42}));
  // Without a context of its own the control asks with its parent's.
  edit->HelpContext = 0;
  form->HelpContext = 7;
  // The key is set anew because DoKeyDown may change the variable it is given.
  key = VK_F1;
  edit->DoKeyDown(key, {});
  ASSERT_EQ(h.asked.size(), 2u);
  // A context of 0 counts as none, so the search moves from the edit to the form and finds 7.
  EXPECT_EQ(h.asked[1].second, 7);
  form->WidgetActivated(false);
  Settle();
}

TEST(Application, FilesDroppedOnAFormThatAllowsThemReachOnDropFiles) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  struct Handlers : TComponent {
    std::vector<std::string> files;
    Handlers() : TComponent(nullptr) {}
    void Drop(TObject*, const std::vector<std::string>& f) { files = f; }
  } h;
  form->OnDropFiles = TDropFilesEvent::Of<&Handlers::Drop>(&h);
  form->Show();
  Settle();
  auto drop = [&] {
    QMimeData mime;
    // The second name is not ASCII, so the test also covers the conversion of paths to UTF-8.
    mime.setUrls({QUrl::fromLocalFile("/tmp/one.txt"), QUrl::fromLocalFile("/tmp/два.txt")});
    // Straight to the window: the application hands a drop only to the window
    // a drag entered through the desktop's drag and drop.
    QDropEvent e(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected while QObject::event is public. The function is virtual, so the
    // call through QObject still reaches the widget's own handling.
    static_cast<QObject*>(NativeWidget(form.get()))->event(&e);
  };
  // The handler is already set, yet nothing arrives: files are refused until the form allows them,
  // even when the event is delivered directly.
  drop();
  EXPECT_TRUE(h.files.empty());
  form->SetAllowDropFiles(true);
  // Qt offers drags only to widgets that accept drops, so the form's setting has to reach the
  // native widget.
  EXPECT_TRUE(NativeWidget(form.get())->acceptDrops());
  drop();
  EXPECT_EQ(h.files, (std::vector<std::string>{"/tmp/one.txt", "/tmp/два.txt"}));
}

TEST(Drag, DockingMovesTheControlIntoTheSiteWithTheEventsInOrder) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(10, 10, 400, 200);
  auto* siteA = new TPanel(form.get());
  siteA->SetParent(form.get());
  siteA->SetBounds(10, 10, 150, 150);
  siteA->DockSite = true;
  auto* siteB = new TPanel(form.get());
  siteB->SetParent(form.get());
  siteB->SetBounds(200, 10, 150, 150);
  siteB->DockSite = true;
  auto* client = new TButton(form.get());
  client->SetParent(siteA);
  client->SetBounds(10, 10, 60, 25);
  // Being a child of a dock site is not the same as being docked there, as the end of the test
  // shows, so the button is marked as docked in A by hand.
  client->SetDocked(true);
  client->DragKind = dkDock;
  std::vector<std::string> log;
  struct Handlers : TComponent {
    std::vector<std::string>* log;
    TControl* client;
    bool refuse = false;
    Handlers() : TComponent(nullptr) {}
    static std::string name(TObject* o) { return o ? static_cast<TComponent*>(o)->Name() : "nil"; }
    void StartDock(TObject* s, TObject*&) { log->push_back("start " + name(s)); }
    void SiteInfo(TObject* s, TObject* c, TRect&, TPoint, bool&) { log->push_back("info " + name(s) + " " + name(c)); }
    void Over(TObject* s, TObject* src, int, int, TDragState st, bool& accept) {
      // Moves are left out of the log, so the expected entries do not depend on how often the site
      // is asked.
      if (st != dsDragMove) log->push_back(std::string(st == dsDragEnter ? "enter " : "leave ") + name(s));
      // While docking, the source is the drag object, and the dragged control is found through it.
      EXPECT_EQ(static_cast<TDragDockObject*>(src)->Control, client);
      accept = !refuse;
    }
    void UnDock(TObject* s, TObject* c, TObject* to, bool&) {
      // Logging the parent at this moment shows that undocking is announced before the control
      // moves. DockDrop logs it again after the move.
      log->push_back("undock " + name(s) + " " + name(c) + " to " + name(to) + " parent " +
                     name(static_cast<TControl*>(c)->Parent()));
    }
    void DockDrop(TObject* s, TObject*, int, int) {
      log->push_back("dockdrop " + name(s) + " parent " + name(client->Parent()));
    }
    void EndDock(TObject* s, TObject* t, int, int) { log->push_back("end " + name(s) + " on " + name(t)); }
  } h;
  h.log = &log;
  h.client = client;
  siteA->SetName("A");
  siteB->SetName("B");
  client->SetName("C");
  client->OnStartDock = TStartDockEvent::Of<&Handlers::StartDock>(&h);
  client->OnEndDock = TEndDragEvent::Of<&Handlers::EndDock>(&h);
  for (TPanel* site : {siteA, siteB}) {
    site->OnGetSiteInfo = TGetSiteInfoEvent::Of<&Handlers::SiteInfo>(&h);
    site->OnDockOver = TDockOverEvent::Of<&Handlers::Over>(&h);
    site->OnUnDock = TUnDockEvent::Of<&Handlers::UnDock>(&h);
    site->OnDockDrop = TDockDropEvent::Of<&Handlers::DockDrop>(&h);
  }
  form->Show();
  Settle();
  // The dragging calls take screen points. The button is held at 5, 5 from its corner, which later
  // decides where it lands.
  TPoint grab = client->ClientToScreen({5, 5});
  TPoint inB = siteB->ClientToScreen({40, 50});
  TDragging::Begin(client, true, -1, grab);
  TDragging::Move(inB);
  TDragging::Drop(inB);
  // The site is asked for its info twice, on the move and again on the drop. No "leave" comes
  // before a successful drop.
  EXPECT_EQ(log, (std::vector<std::string>{"start C", "info B C", "enter B", "info B C", "undock A C to B parent A",
                                           "dockdrop B parent B", "end C on B"}));
  EXPECT_EQ(client->Parent(), siteB);
  EXPECT_EQ(client->HostDockSite(), siteB);
  // The drop point is 40, 50 in B and the grip was 5, 5 inside the button, so its corner lands at
  // 35, 45 with the size unchanged.
  EXPECT_EQ(client->BoundsRect(), Bounds(35, 45, 60, 25));
  // A site that refuses keeps nothing; the control stays where it was.
  log.clear();
  h.refuse = true;
  TDragging::Begin(client, true, -1, client->ClientToScreen({5, 5}));
  TPoint inA = siteA->ClientToScreen({40, 50});
  TDragging::Move(inA);
  TDragging::Drop(inA);
  EXPECT_EQ(client->Parent(), siteB);
  EXPECT_EQ(log.back(), "end C on nil");
  // Placed anywhere by the program, the control is docked nowhere.
  client->SetParent(siteA);
  // A is a dock site, yet becoming its child through SetParent does not make it the host, and B's
  // hold ends too.
  EXPECT_EQ(client->HostDockSite(), nullptr);
}

TEST(Drag, DroppingOnAControlThatAcceptsRunsItsDragDrop) {
  TEventSink sink;
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(10, 10, 300, 200);
  auto* source = new TPanel(form.get());
  source->SetParent(form.get());
  source->SetBounds(10, 10, 80, 80);
  // With automatic dragging the mouse press starts the drag, so the test makes no explicit call to
  // begin it.
  source->DragMode = dmAutomatic;
  auto* target = new TPanel(form.get());
  target->SetParent(form.get());
  target->SetBounds(150, 10, 80, 80);
  std::vector<std::string> log;
  struct Handlers : TComponent {
    std::vector<std::string>* log;
    Handlers() : TComponent(nullptr) {}
    void Over(TObject*, TObject*, int, int, TDragState s, bool& accept) {
      log->push_back(s == dsDragEnter ? "enter" : s == dsDragMove ? "move" : "leave");
      // Without this acceptance the release would end the drag nowhere and OnDragDrop would not
      // run.
      accept = true;
    }
    void Drop(TObject*, TObject* src, int, int) {
      // In a plain drag the source is the dragged control, here a TPanel, unlike the drag object
      // that docking passes.
      log->push_back("drop " + static_cast<TComponent*>(src)->ClassName());
    }
    void End(TObject*, TObject* t, int, int) { log->push_back(t ? "end on target" : "end nowhere"); }
  } h;
  h.log = &log;
  target->OnDragOver = TDragOverEvent::Of<&Handlers::Over>(&h);
  target->OnDragDrop = TDragDropEvent::Of<&Handlers::Drop>(&h);
  source->OnEndDrag = TEndDragEvent::Of<&Handlers::End>(&h);
  form->Show();
  Settle();
  QWidget* w = NativeWidget(source);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
  // Moves within the source's window; the pointer's screen position decides the target.
  TPoint inTarget = target->ClientToScreen({20, 20});
  TPoint sourceOrigin = source->ClientToScreen({0, 0});
  // The panels' origins lie 140 apart, so 20, 20 in the target becomes 160, 20 in the source, well
  // outside its width of 80.
  QPoint p(inTarget.X - sourceOrigin.X, inTarget.Y - sourceOrigin.Y);
  QTest::mouseMove(w, p);
  QTest::mouseRelease(w, Qt::LeftButton, {}, p);
  // Enter, drop and end make at least three entries. The number of moves between them is left
  // open, so the checks look at the first and the last two.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "enter");
  EXPECT_EQ(log[log.size() - 2], "drop TPanel");
  EXPECT_EQ(log.back(), "end on target");
}

TEST(Application, ClipboardTextGoesThroughTheDesktopsClipboard) {
  // Cyrillic text shows that the conversion holds in both directions.
  Clipboard()->SetAsText("Буфер");
  EXPECT_EQ(Clipboard()->AsText(), "Буфер");
}

TEST(Application, WorkQueuedByAThreadRunsInTheMessageLoop) {
  struct Worker : TThread {
    std::atomic<int>* ran;
    explicit Worker(std::atomic<int>* r) : TThread(true), ran(r) {}
    void Execute() override {
      // Synchronize passes the work to the main thread and waits for it. Storing 2 for the wrong
      // thread sets that failure apart from 0, which means it did not run.
      Synchronize([this] { ran->store(TThread::IsMainThread() ? 1 : 2); });
    }
  };
  // Declared before the worker, so it outlives the thread object that writes to it.
  std::atomic<int> ran{0};
  std::unique_ptr<Worker> w(TThread::Create<Worker>(&ran));
  w->Start();
  // The main thread has to keep handling messages for the work to run. The five-second limit ends
  // this loop if it does not.
  auto start = std::chrono::steady_clock::now();
  while (ran == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) Application->HandleMessage();
  EXPECT_EQ(ran, 1);
  // The worker may still be leaving Execute when the value changes, so it is waited for before
  // being destroyed.
  w->WaitFor();
}
