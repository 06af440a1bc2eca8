// Running and debugging with the real lumorun of the program folder: the
// main window in-process, driven through its actions; what the child was
// started with read from /proc; every wait bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/list_box.h"
#include "platform/gui/screen.h"
#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "platform/rtl/guid.h"
#include "project/project_options.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/page_module.h"
#include "studio/editor/module_edit_control.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xml_text.h"

namespace {

using namespace std::chrono_literals;

// Under AddressSanitizer lumorun takes its time to start.
constexpr auto kLimit = 60s;

bool WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Limit = kLimit) {
  const auto end = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string Module(const std::string& Name, int Image, const std::string& ClassName, const std::string& FormText,
                   const std::string& Code, const std::string& Children = "") {
  return "<" + Name + " ImageIndex=\"" + std::to_string(Image) + "\"><Object ClassName=\"" + ClassName + "\">" +
         XmlText(FormText) + "</Object><Code>" + XmlText(Code) + "</Code>" +
         (Children.empty() ? "" : "<Child>" + Children + "</Child>") + "</" + Name + ">";
}

std::string Document(const std::string& Program, const std::string& Modules) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\"><Options>"
         "object ProjOption: TProjectOptions\n  AppName = 'P'\n  Language = 'PASCAL'\nend\n</Options><Metadata>" +
         Module("P", 2, "", "", Program, Modules) + "</Metadata></LumoEngineApp>\n";
}

// A main form whose first painting calls Unit1's routine, reports a value and
// closes the program; Unit2 is used by nobody.
const char kMainForm[] = "object MainForm: TForm\n  Caption = 'Debugged'\n  OnPaint = FormPaint\nend\n";
const char kMainCode[] =
    "unit Main;\ninterface\nuses Unit1;\ntype\n  TMainForm = class(TForm)\n"
    "    procedure FormPaint(Sender: TObject);\n  end;\nimplementation\n"
    "procedure TMainForm.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n  Compute;\n"
    "  DebugValue('готово');\n  Close;\nend;\nend.\n";
// Line 9 holds the first instruction of Compute, line 10 the next one.
const char kUnit1Code[] =
    "unit Unit1;\ninterface\nprocedure Compute;\nimplementation\nprocedure Compute;\nvar\n  I: Integer;\n"
    "begin\n  I := 1;\n  I := I + 1;\nend;\nend.\n";
constexpr int kFirstLine = 9;

std::string DebuggedDocument(const std::string& MainCode = kMainCode) {
  return Document("program P;\nuses Main;\nvar\n  F: TMainForm;\nbegin\n  F := TMainForm.Create(Application);\nend.\n",
                  Module("Main", 1, "TMainForm", kMainForm, MainCode) + Module("Unit1", 2, "", "", kUnit1Code) +
                      Module("Unit2", 2, "", "", "unit Unit2;\ninterface\nimplementation\nend.\n"));
}

const char kEndlessProgram[] = "program P;\nbegin\n  while True do ;\nend.\n";

// The child's argument vector and folders as the system sees them. The
// vector reads empty for a moment while the sanitizer runtime starts the
// child again.
std::vector<std::string> CommandLineOf(pid_t Pid) {
  std::string bytes;
  WaitFor([&] { return !(bytes = ReadFileBytes("/proc/" + std::to_string(Pid) + "/cmdline")).empty(); }, 10s);
  std::vector<std::string> words;
  for (std::size_t at = 0, end; at < bytes.size(); at = end + 1) {
    end = bytes.find('\0', at);
    words.push_back(bytes.substr(at, end - at));
  }
  return words;
}

std::string LinkOf(pid_t Pid, const char* Name) {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/" + std::to_string(Pid) + "/" + Name, ignored).string();
}

std::vector<std::string> Messages() {
  std::vector<std::string> lines;
  if (!EditorForm) return lines;
  TStrings* items = EditorForm->ListBox1->Items();
  for (int i = 0; i < items->Count(); ++i) lines.push_back(items->Get(i));
  return lines;
}

bool HasMessage(const std::string& Text) {
  for (const std::string& line : Messages())
    if (line == Text) return true;
  return false;
}

// The line the execution mark shows on the module's page; 0 when none.
int MarkedLine(const std::string& ModuleName) {
  if (!EditorForm) return 0;
  TPageModule* page = EditorForm->FindPageByName(ModuleName);
  if (!page || !page->Editor()->ExecutionMark() || !page->Editor()->ExecutionMark()->Visible) return 0;
  return page->Editor()->ExecutionMark()->Line;
}

bool AnyMark() {
  for (int i = 0; EditorForm && i < EditorForm->PageCount(); ++i)
    if (MarkedLine(EditorForm->GetPage(i)->Caption())) return true;
  return false;
}

// With VELKO_SCREENSHOTS naming a folder (a run under xvfb-run), saves a
// picture of the window there, for a person to look at; without a window,
// the whole screen with only lumorun's windows left on it.
void Screenshot(const std::string& Name, TWinControl* Window) {
  const char* folder = std::getenv("VELKO_SCREENSHOTS");
  if (!folder || !*folder) return;
  Application->ProcessMessages();
  const QString file = QString::fromStdString(std::string(folder) + "/" + Name + ".png");
  if (!Window) {
    for (int i = 0; i < Screen->CustomFormCount(); ++i) Screen->CustomForms(i)->Hide();
    WaitFor([] { return false; }, 300ms);
    if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(file);
  } else if (auto* widget = dynamic_cast<QWidget*>(Window->Handle())) {
    widget->grab().save(file);
  }
}

class RunDebug : public ::testing::Test {
 protected:
  RunDebug() {
    window_->Show();
    Application->ProcessMessages();
  }
  ~RunDebug() override {
    if (window_.Form()) {
      if (window_->ProgramRunning()) window_->ActDebugTerminateExecute(nullptr);
      ProjectManagerForm->Modified = false;
      ProjectManagerForm->CloseProject();
    }
    delete EditorForm;
  }

  std::string Open(const std::string& Content) {
    const std::string file = window_.Folder().File("app.lm9");
    window_.Folder().Write("app.lm9", Content);
    ProjectManagerForm->Modified = false;
    if (ProjectManagerForm->IsProjectOpen()) ProjectManagerForm->CloseProject();
    ProjectManagerForm->OpenProject(file);
    return file;
  }

  void ToggleBreakpoint(const std::string& ModuleName, int Line) {
    TPageModule* page = ProjectManagerForm->OpenModuleByName(ModuleName, true);
    ASSERT_TRUE(page);
    page->Editor()->SetCaretXY({1, Line});
    page->Editor()->ToggleBreakpoint();
  }

  pid_t Child() const { return window_->Process1->ProcessID(); }

  // The child is gone and reaped.
  bool ChildGone() const { return !window_->ProgramRunning() && kill(Child(), 0) != 0; }

  TScopedEnvironment echo_{"VELKO_ECHO_DIALOGS", "1"};
  TStudioWindow window_;
};

// The whole road: a breakpoint toggled before the run reaches lumorun with
// its "0:", F9 stops on it, F8 steps, F9 continues, the value and the end
// are reported.
TEST_F(RunDebug, StopsAtABreakpointStepsContinuesAndEnds) {
  Open(DebuggedDocument());
  ToggleBreakpoint("Unit1", kFirstLine);
  EXPECT_EQ(window_->BreakPointList->Text(), "Unit1=8\n");
  ProjectManagerForm->OpenModuleByName("P", true);

  window_->ActRun->Execute();
  ASSERT_TRUE(window_->ProgramRunning());
  ASSERT_TRUE(WaitFor([] { return MarkedLine("Unit1") == kFirstLine; })) << ::testing::PrintToString(Messages());
  EXPECT_EQ(EditorForm->ActivePageModule()->Caption(), "Unit1");
  EXPECT_TRUE(HasMessage("Модуль Unit2 ни где не используется"));
  window_->ActDebugTerminate->Update();
  EXPECT_EQ(window_->ActDebugTerminate->ImageIndex(), 12);
  Screenshot("editor_stopped_on_a_line", EditorForm);

  window_->ActRunTrace->Execute();
  ASSERT_TRUE(WaitFor([] { return MarkedLine("Unit1") == kFirstLine + 1; }));

  window_->ActRun->Execute();
  EXPECT_EQ(MarkedLine("Unit1"), 0);
  ASSERT_TRUE(WaitFor([] { return HasMessage("Выполнение программы завершено"); }))
      << ::testing::PrintToString(Messages());
  EXPECT_TRUE(HasMessage("готово"));
  EXPECT_FALSE(AnyMark());
  EXPECT_FALSE(window_->DebugClient->Active());
  ASSERT_TRUE(WaitFor([this] { return ChildGone(); }));
  window_->ActDebugTerminate->Update();
  EXPECT_EQ(window_->ActDebugTerminate->ImageIndex(), 13);
  // Runs keep the breakpoints; the normal end adds no line of its own.
  EXPECT_EQ(window_->BreakPointList->Count(), 1);
  window_->DebugServerMessageQueued(nullptr);
  EXPECT_EQ(Messages().back(), "Выполнение программы завершено");
  // The run's lines came in bursts; the list's window shows every one.
  EXPECT_EQ(EditorForm->ListBox1->ItemIndex(), EditorForm->ListBox1->Items()->Count() - 1);
}

// F9 saves and starts the program folder's lumorun in that folder with the
// start parameters as the delimited-text rule splits them; ending it by force
// leaves no process and says so.
TEST_F(RunDebug, RunPassesStartParametersAndAForcedEndLeavesNoProcess) {
  const std::string document = Open(Document(kEndlessProgram, ""));
  ProjectManagerForm->ProjectOptions->StartParametrs = "a \"b c\"  d";
  // A document gone from its file is saved again first.
  std::filesystem::remove(document);
  window_->ActRun->Execute();
  EXPECT_TRUE(std::filesystem::exists(document));
  ASSERT_TRUE(window_->ProgramRunning());
  const pid_t pid = Child();
  const std::string lumorun = window_->ExeFolder + "lumorun";
  EXPECT_EQ(CommandLineOf(pid),
            (std::vector<std::string>{lumorun, document, "D", window_->DebugServer->ServerID, "a", "b c", "d"}));
  EXPECT_EQ(LinkOf(pid, "cwd") + "/", window_->ExeFolder);
  // Running the endless loop, after its announcement.
  ASSERT_TRUE(WaitFor([] { return HasMessage("P: Старт"); })) << ::testing::PrintToString(Messages());

  window_->ActDebugTerminateExecute(nullptr);
  EXPECT_TRUE(ChildGone());
  EXPECT_EQ(Messages().back(), "Процесс выполняемого приложения принудительно завершен");
  EXPECT_FALSE(window_->DebugClient->Active());
  window_->ActDebugTerminate->Update();
  EXPECT_EQ(window_->ActDebugTerminate->ImageIndex(), 13);
  EXPECT_TRUE(window_->ActDebugTerminate->Enabled());
  EXPECT_TRUE(Dialogs().Requests.empty());
}

// Without lumorun in the program folder the start fails with the error; the
// message list is emptied as for any start.
TEST_F(RunDebug, AStartWithoutLumoRunFails) {
  Open(DebuggedDocument());
  EnsureEditorForm()->AddMessage("from the last run");
  TTempFolder empty;
  const std::string programFolder = window_->ExeFolder;
  window_->ExeFolder = empty.Path().string() + "/";
  EXPECT_ANY_THROW(window_->ActRunExecute(nullptr));
  window_->ExeFolder = programFolder;
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(window_->ProgramRunning());
}

// A program that ignores the request to end is killed by the last attempt.
TEST_F(RunDebug, AForcedEndKillsAProgramThatIgnoresTheRequest) {
  TProcess* process = window_->Process1;
  process->Executable = "/bin/sh";
  process->Parameters()->Add("-c");
  process->Parameters()->Add("trap '' TERM; exec sleep 60");
  process->Execute();
  ASSERT_TRUE(
      WaitFor([&] { return std::filesystem::path(LinkOf(process->ProcessID(), "exe")).filename() == "sleep"; }));
  window_->ActDebugTerminateExecute(nullptr);
  EXPECT_TRUE(ChildGone());
  EXPECT_EQ(Messages().back(), "Процесс выполняемого приложения принудительно завершен");
  EXPECT_TRUE(Dialogs().Requests.empty());
}

// F8 starts lumorun stopped before the first instruction, with no start
// parameters and in LumoStudio's own folder; it is the program folder's
// lumorun, whatever PATH holds.
TEST_F(RunDebug, StepRunStartsStoppedWithoutParametersOrFolder) {
  const std::string document = Open(DebuggedDocument());
  ProjectManagerForm->ProjectOptions->StartParametrs = "a b";
  TTempFolder decoy;
  decoy.Write("lumorun", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(decoy.File("lumorun"), std::filesystem::perms::owner_all);
  TScopedEnvironment path("PATH", decoy.Path().string());

  window_->ActRunTrace->Execute();
  ASSERT_TRUE(window_->ProgramRunning());
  const pid_t pid = Child();
  EXPECT_EQ(CommandLineOf(pid),
            (std::vector<std::string>{window_->ExeFolder + "lumorun", document, "T", window_->DebugServer->ServerID}));
  EXPECT_EQ(LinkOf(pid, "cwd"), std::filesystem::current_path().string());
  ASSERT_TRUE(WaitFor([] { return MarkedLine("P") != 0; })) << ::testing::PrintToString(Messages());
  EXPECT_EQ(MarkedLine("P"), 6);
}

// A project read from an https address steps like one from a file: the step
// command knows the same sources as the run.
TEST_F(RunDebug, StepRunAcceptsAnHttpsDocument) {
  Open(DebuggedDocument());
  const std::string url = "https://127.0.0.1:9/app.lm9";
  ProjectManagerForm->FileName = url;
  window_->ActRunTrace->Execute();
  TStrings* parameters = window_->Process1->Parameters();
  ASSERT_EQ(parameters->Count(), 3);
  EXPECT_EQ(parameters->Get(0), url);
  EXPECT_EQ(parameters->Get(1), "T");
  EXPECT_EQ(window_->Process1->Executable, window_->ExeFolder + "lumorun");
}

// Saving before a run: a never-saved project whose save is cancelled starts
// nothing; a modified project (or page) answered No runs the stored
// document, Cancel starts nothing.
TEST_F(RunDebug, SavingBeforeARun) {
  ASSERT_TRUE(ProjectManagerForm->IsProjectOpen());
  ASSERT_TRUE(ProjectManagerForm->FileName.empty());
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  window_->ActRun->Execute();
  EXPECT_FALSE(Dialogs().Requests.empty());
  EXPECT_TRUE(ProjectManagerForm->FileName.empty());
  EXPECT_FALSE(window_->ProgramRunning());

  const std::string stored = DebuggedDocument();
  const std::string document = Open(stored);
  ProjectManagerForm->Modified = true;
  Dialogs() = {};
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  window_->ActRunTrace->Execute();
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Записать изменения?"});
  EXPECT_FALSE(window_->ProgramRunning());

  // An edited page is a change the stored document lacks as well.
  ProjectManagerForm->Modified = false;
  TPageModule* page = ProjectManagerForm->OpenModuleByName("P", true);
  ASSERT_TRUE(page);
  page->Editor()->SetTextBetweenPoints({1, 2}, {1, 2}, "// edited\n");
  Dialogs() = {};
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  window_->ActRunTrace->Execute();
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Записать изменения?"});
  EXPECT_FALSE(window_->ProgramRunning());
  page->SetModified(false);
  ProjectManagerForm->Modified = true;

  Dialogs() = {};
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
  window_->ActRunTrace->Execute();
  ASSERT_EQ(Dialogs().Texts(), std::vector<std::string>{"Записать изменения?"});
  EXPECT_EQ(Dialogs().Requests[0].Caption, "");
  ASSERT_TRUE(window_->ProgramRunning());
  EXPECT_EQ(CommandLineOf(Child()).at(1), document);
  EXPECT_TRUE(ProjectManagerForm->Modified);
  EXPECT_EQ(ReadFileBytes(document), stored);
}

// A breakpoint toggled while the program is stopped arrives at once: F9 then
// stops on it. Removing it while running is sent too, and the list keeps
// only what is left.
TEST_F(RunDebug, BreakpointsChangedDuringARunArriveAtOnce) {
  Open(DebuggedDocument());
  window_->ActRunTrace->Execute();
  ASSERT_TRUE(WaitFor([] { return MarkedLine("P") != 0; }));
  ToggleBreakpoint("Unit1", kFirstLine + 1);
  ToggleBreakpoint("Unit2", 2);
  ToggleBreakpoint("Unit2", 2);
  EXPECT_EQ(window_->BreakPointList->Text(), "Unit1=9\n");
  window_->ActRun->Execute();
  ASSERT_TRUE(WaitFor([] { return MarkedLine("Unit1") == kFirstLine + 1; })) << ::testing::PrintToString(Messages());
  window_->ActRun->Execute();
  ASSERT_TRUE(WaitFor([] { return HasMessage("Выполнение программы завершено"); }));
}

// An exception in an event routine while the user steps is shown as the
// program reports it.
TEST_F(RunDebug, AnExceptionWhileSteppingIsShown) {
  const std::string failing =
      "unit Main;\ninterface\ntype\n  TMainForm = class(TForm)\n    procedure FormPaint(Sender: TObject);\n"
      "  end;\nimplementation\nprocedure TMainForm.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n"
      "  Tag := StrToInt('сбой');\nend;\nend.\n";
  Open(DebuggedDocument(failing));
  window_->ActRunTrace->Execute();
  const std::string prefix = "Error on debug application:\r\n";
  std::string shownText;
  auto shown = [&] {
    for (const std::string& text : Dialogs().Texts())
      if (text.starts_with(prefix)) shownText = text;
    return !shownText.empty();
  };
  // Step until the program fails; each step waits for the next stop.
  for (int step = 0; step < 50 && !shown(); ++step) {
    ASSERT_TRUE(WaitFor([&] { return AnyMark() || shown() || !window_->ProgramRunning(); }))
        << ::testing::PrintToString(Messages());
    ASSERT_TRUE(window_->ProgramRunning()) << ::testing::PrintToString(Messages());
    if (shown()) break;
    EditorForm->ClearExecutionPoint();
    window_->ActRunTrace->Execute();
  }
  ASSERT_TRUE(shown()) << ::testing::PrintToString(Dialogs().Texts());
  EXPECT_NE(shownText.find("сбой"), std::string::npos) << shownText;
}

// A lumorun that ends without saying so (killed from outside) is noticed
// when its process ends.
TEST_F(RunDebug, AProgramKilledFromOutsideIsNoticed) {
  Open(DebuggedDocument());
  window_->ActRunTrace->Execute();
  ASSERT_TRUE(WaitFor([] { return MarkedLine("P") != 0; }));
  ASSERT_TRUE(window_->DebugClient->Active());
  kill(Child(), SIGKILL);
  ASSERT_TRUE(WaitFor([] { return !AnyMark(); }));
  EXPECT_EQ(Messages().back(), "Выполняемое приложение завершилось, не сообщив о завершении: сигнал 9");
  EXPECT_FALSE(window_->DebugClient->Active());
  EXPECT_FALSE(window_->ProgramRunning());
}

// Closing LumoStudio during a run ends the program.
TEST_F(RunDebug, ClosingDuringARunEndsTheProgram) {
  const char form[] =
      "object MainForm: TForm\n  Left = 660\n  Top = 120\n  Width = 380\n  Height = 150\n"
      "  Caption = 'Работающая программа'\n  OnPaint = FormPaint\n"
      "  object Label1: TLabel\n    Left = 24\n    Top = 24\n    Caption = 'Программа работает'\n  end\nend\n";
  const char code[] =
      "unit Main;\ninterface\ntype\n  TMainForm = class(TForm)\n    Label1: TLabel;\n"
      "    procedure FormPaint(Sender: TObject);\n  end;\nimplementation\n"
      "procedure TMainForm.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n  DebugValue('painted');\nend;\n"
      "end.\n";
  Open(Document("program P;\nuses Main;\nvar\n  F: TMainForm;\nbegin\n  F := TMainForm.Create(Application);\nend.\n",
                Module("Main", 1, "TMainForm", form, code)));
  window_->ActRun->Execute();
  const pid_t pid = Child();
  ASSERT_TRUE(WaitFor([] { return HasMessage("painted"); })) << ::testing::PrintToString(Messages());
  Screenshot("running_program", nullptr);
  ProjectManagerForm->Modified = false;
  window_->Hide();
  window_.Destroy();
  EXPECT_NE(kill(pid, 0), 0);
  EXPECT_EQ(Messages().back(), "Процесс выполняемого приложения принудительно завершен");
}

// What LumoStudio does with each message, in the order the codes are
// tested; "0:" connects back and sends the breakpoints, tolerating a "9:"
// that arrives while it is still sending.
TEST_F(RunDebug, EachMessageOfTheProgramIsHandled) {
  EnsureEditorForm();
  struct TCase {
    std::string message;
    std::vector<std::string> lines;
  };
  const std::vector<TCase> cases = {
      {"1:compiling", {"compiling"}},
      {"2:P(1,1) Error", {"P(1,1) Error"}},
      {"11:value", {"value"}},
      {"7:more", {"more"}},
      {"12:x", {":x"}},
      {"", {}},
      {"9:", {"Выполнение программы завершено"}},
      // An error line (a compile error, or the run-time error that ended the
      // run): the end is not a normal one.
      {"2:[Ошибка] P(6,3): Деление на ноль", {"[Ошибка] P(6,3): Деление на ноль"}},
      {"9:", {"Выполнение программы прервано из-за ошибки"}},
      {"9:", {"Выполнение программы завершено"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.message);
    EditorForm->ListBox1->Items()->Clear();
    window_->DebugServerMessage(c.message);
    EXPECT_EQ(Messages(), c.lines);
  }
  EditorForm->Hide();
  window_->DebugServerMessage("7:more");
  window_->DebugServerMessage("1:more");
  EXPECT_FALSE(EditorForm->Visible());
  window_->DebugServerMessage("7:");
  EXPECT_TRUE(EditorForm->Visible());
  window_->DebugServerMessage("3:broken");
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Error on debug application:\r\nbroken"});

  // A stand-in for the program's server: it records what it gets and answers
  // the first breakpoint with the program's end.
  window_->AddBreakPoint("Unit1=3");
  window_->AddBreakPoint("Unit1=7");
  window_->AddBreakPoint("Unit2=1");
  window_->DeleteBreakPoint("UNIT1=7");
  EXPECT_EQ(window_->BreakPointList->Text(), "Unit1=3\nUnit2=1\n");
  TSimpleIPCServer program;
  program.ServerID = GUIDToString(CreateGUID());
  program.StartServer();
  TSimpleIPCClient toStudio;
  toStudio.ServerID = window_->DebugServer->ServerID;
  toStudio.Connect();
  std::vector<std::string> received;
  program.OnMessage = [&](const std::string& Msg) { received.push_back(Msg); };
  ASSERT_TRUE(toStudio.SendStringMessage("0:" + program.ServerID, 10000));
  EXPECT_EQ(received, (std::vector<std::string>{"5:Unit1=3", "5:Unit2=1", "4:"}));

  received.clear();
  TSimpleIPCClient second;
  second.ServerID = toStudio.ServerID;
  second.Connect();
  program.OnMessage = [&](const std::string& Msg) {
    received.push_back(Msg);
    if (received.size() == 1) second.SendStringMessage("9:", 10000);
  };
  ASSERT_TRUE(toStudio.SendStringMessage("0:" + program.ServerID, 10000));
  EXPECT_EQ(received, std::vector<std::string>{"5:Unit1=3"});
  EXPECT_FALSE(window_->DebugClient->Active());
  EXPECT_EQ(Messages().back(), "Выполнение программы завершено");
}

}  // namespace
