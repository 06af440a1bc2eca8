// The application and screen objects: forms, monitors and desktop, the main
// form, released components, application properties and dragging.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <chrono>

#include "platform/classes/clipboard.h"
#include "platform/classes/thread.h"

#include "platform/classes/string_list.h"
#include "platform/gui/application_properties.h"
#include "platform/gui/button.h"
#include "platform/gui/drag.h"
#include "platform/gui/form.h"
#include "platform/gui/panel.h"
#include "platform/gui/screen.h"
#include "tests/gui/gui_test_support.h"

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
  delete first;
  EXPECT_EQ(Application->MainForm(), nullptr);
  delete second;
  // The loop may run again in later tests.
  struct Reset : TApplication {
    static bool TCustomApplication::*flag() { return &Reset::terminated_; }
  };
  Application->*Reset::flag() = false;
}

TEST(Application, ReleasedComponentsGoWhenTheirMessagesAreHandled) {
  auto* a = new TButton(nullptr);
  auto* b = new TButton(nullptr);
  std::weak_ptr<bool> aa = a->AliveToken(), ba = b->AliveToken();
  Application->ReleaseComponent(a);
  Application->ReleaseComponent(b);
  delete b;  // freed meanwhile: it leaves the list
  EXPECT_FALSE(aa.expired());
  Settle();
  EXPECT_TRUE(aa.expired());
  EXPECT_TRUE(ba.expired());
}

TEST(Screen, KnowsTheFormsAndTheDesktop) {
  int before = Screen->FormCount();
  {
    TForm f(nullptr);
    EXPECT_EQ(Screen->FormCount(), before + 1);
    EXPECT_EQ(Screen->Forms(0), &f);
  }
  EXPECT_EQ(Screen->FormCount(), before);
  ASSERT_GE(Screen->MonitorCount(), 1);
  EXPECT_EQ(Screen->DesktopLeft(), 0);
  EXPECT_EQ(Screen->DesktopTop(), 0);
  EXPECT_EQ(Screen->DesktopRect(), Rect(0, 0, Screen->DesktopWidth(), Screen->DesktopHeight()));
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  TMonitor* m = Screen->PrimaryMonitor();
  EXPECT_EQ(Screen->MonitorFromPoint({m->Left() + 1, m->Top() + 1}), m);
  EXPECT_EQ(Screen->MonitorFromPoint({-100000, -100000}, mdNull), nullptr);
  EXPECT_EQ(Screen->MonitorFromPoint({-100000, -100000}, mdNearest), m);
  EXPECT_GT(Screen->Fonts()->Count(), 0);
}

TEST(Application, PropertiesComponentTakesExceptionsTheApplicationLeaves) {
  TEventSink sink;
  std::string seen;
  sink.Exception = [&](TObject*, TObject* e) { seen = static_cast<Exception*>(e)->Message; };
  TApplicationProperties props(nullptr);
  props.OnException = TExceptionEvent::Of<&TEventSink::OnException>(&sink);
  props.SetTitle("Props");
  EXPECT_EQ(Application->Title(), "Props");
  Application->SetTitle("");
  GuiEntry(nullptr, [] { throw EAbort("silent"); });
  EXPECT_EQ(seen, "");
  GuiEntry(nullptr, [] { throw EInvalidOperation("boom"); });
  EXPECT_EQ(seen, "boom");
}

TEST(Drag, DroppingOnAControlThatAcceptsRunsItsDragDrop) {
  TEventSink sink;
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(10, 10, 300, 200);
  auto* source = new TPanel(form.get());
  source->SetParent(form.get());
  source->SetBounds(10, 10, 80, 80);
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
      accept = true;
    }
    void Drop(TObject*, TObject* src, int, int) { log->push_back("drop " + static_cast<TComponent*>(src)->ClassName()); }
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
  QPoint p(inTarget.X - sourceOrigin.X, inTarget.Y - sourceOrigin.Y);
  QTest::mouseMove(w, p);
  QTest::mouseRelease(w, Qt::LeftButton, {}, p);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "enter");
  EXPECT_EQ(log[log.size() - 2], "drop TPanel");
  EXPECT_EQ(log.back(), "end on target");
}

TEST(Application, ClipboardTextGoesThroughTheDesktopsClipboard) {
  Clipboard()->SetAsText("Буфер");
  EXPECT_EQ(Clipboard()->AsText(), "Буфер");
}

TEST(Application, WorkQueuedByAThreadRunsInTheMessageLoop) {
  struct Worker : TThread {
    std::atomic<int>* ran;
    explicit Worker(std::atomic<int>* r) : TThread(true), ran(r) {}
    void Execute() override {
      Synchronize([this] { ran->store(TThread::IsMainThread() ? 1 : 2); });
    }
  };
  std::atomic<int> ran{0};
  std::unique_ptr<Worker> w(TThread::Create<Worker>(&ran));
  w->Start();
  auto start = std::chrono::steady_clock::now();
  while (ran == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) Application->HandleMessage();
  EXPECT_EQ(ran, 1);
  w->WaitFor();
}
