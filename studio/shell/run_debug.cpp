// Running and debugging: the main window starts the program folder's lumorun
// on the project's document with a mode letter and DebugServer's identifier,
// answers its "0:" by connecting back with every breakpoint, shows where it
// stops and what it reports, continues and steps it, and ends it by force.
//
// The link's sends wait for the peer, and while they wait the messages that
// reach DebugServer are handled; so every handler here may be entered from
// inside a send of another and checks the client before each send.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/control_types.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/gui/widget_set.h"
#include "platform/link/ipc_error.h"
#include "platform/link/link_deadline.h"
#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "project/project_options.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/page_module.h"
#include "studio/shell/link_watch.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "platform/rtl/scoped_value.h"

namespace {

// How often the message loop looks whether LumoRun's process still runs (and
// for messages the watch of the server left).
constexpr int kDebugServerPoll = 50;
// LumoRun waits for the answer to each message and mostly sends the next one
// at once (a start sends a score of progress lines): after a message the next
// is awaited this long right here, not after a whole turn of the message loop
// with its repaints. After a burst's time the loop gets its turn (a frame).
constexpr int kNextMessageWait = 2;
constexpr int kMessageBurst = 16;
// LumoRun answers our commands from its message loop at once; a program busy
// in an endless loop never does, and LumoStudio must not hang on it.
constexpr int kSendTimeOut = 3000;
// How long each attempt of a forced end waits for the process to go.
constexpr int kEndWait = 2000;
constexpr int kEndAttempts = 3;


constexpr char kProgramName[] = "lumorun";
constexpr char kProgramEnded[] = "Выполнение программы завершено";
// The end of a run that an error line came from (it did not compile, or an
// error ended it): not reported as a normal end.
constexpr char kProgramFailed[] = "Выполнение программы прервано из-за ошибки";
constexpr char kErrorLine[] = "2:[Ошибка]";
constexpr char kProgramTerminated[] = "Процесс выполняемого приложения принудительно завершен";

enum class TDocumentSource { File, Http, Ftp };

TDocumentSource SourceOf(const std::string& FileName) {
  if (FileName.starts_with("http://") || FileName.starts_with("https://")) return TDocumentSource::Http;
  if (FileName.starts_with("ftp://")) return TDocumentSource::Ftp;
  return TDocumentSource::File;
}

// A document LumoRun can open: a URL, or a file that exists.
bool DocumentRunnable(const std::string& FileName) {
  if (FileName.empty()) return false;
  if (SourceOf(FileName) != TDocumentSource::File) return true;
  std::error_code ignored;
  return std::filesystem::is_regular_file(FileName, ignored);
}

bool WaitForEnd(TProcess& Process, int TimeOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut);
  while (Process.Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Holds the editor's message list while a burst of messages is handled, so
// its window is rebuilt once for all of their lines.
class TMessageBurst {
 public:
  TMessageBurst() : editor_(EditorForm), alive_(editor_ ? editor_->AliveToken() : std::weak_ptr<bool>()) {
    if (editor_) editor_->BeginMessages();
  }
  ~TMessageBurst() {
    if (editor_ && !alive_.expired()) editor_->EndMessages();
  }
  TMessageBurst(const TMessageBurst&) = delete;
  TMessageBurst& operator=(const TMessageBurst&) = delete;

 private:
  TEditorForm* editor_;
  std::weak_ptr<bool> alive_;
};

// Edits of an open page reach the document only when the project is saved:
// a step run without them would show other lines than the ones on screen.
bool AnyPageModified() {
  for (int i = 0; EditorForm && i < EditorForm->PageCount(); ++i)
    if (TPageModule* page = EditorForm->GetPage(i); page && page->GetModified()) return true;
  return false;
}

std::string ExitText(int Status) {
  if (Status < 0) return "сигнал " + std::to_string(-Status);
  return "код выхода " + std::to_string(Status);
}

}  // namespace

void TMainIDEDesForm::startDebugServerWatch() {
  DebugServer->OnMessage = [this](const std::string& Msg) { DebugServerMessage(Msg); };
  TEditorHost& editor = EditorHost();
  editor.AddBreakPoint = [this](const std::string& Position) { AddBreakPoint(Position); };
  editor.DeleteBreakPoint = [this](const std::string& Position) { DeleteBreakPoint(Position); };
  editor.ProgramRunning = [this] { return ProgramRunning(); };
  debugServerWatch_ = WidgetSet().StartTimer(kDebugServerPoll, [this] { DebugServerMessageQueued(this); });
  debugServerReady_ = std::make_unique<TLinkWatch>(DebugServer->Handle(), [this] { DebugServerMessageQueued(this); });
}

void TMainIDEDesForm::stopDebugServerWatch() {
  if (debugServerWatch_ >= 0) WidgetSet().StopTimer(debugServerWatch_);
  debugServerWatch_ = -1;
  debugServerReady_.reset();
  TEditorHost& editor = EditorHost();
  editor.AddBreakPoint = nullptr;
  editor.DeleteBreakPoint = nullptr;
  editor.ProgramRunning = nullptr;
  // LumoStudio goes: a program it started does not outlive it. No window is
  // made for the message any more.
  if (ProgramRunning() && endProgram() && EditorForm) EditorForm->AddMessage(kProgramTerminated);
  DebugClient->Disconnect();
  DebugServer->OnMessage = nullptr;
}

bool TMainIDEDesForm::ProgramRunning() { return Process1 && Process1->Running(); }

void TMainIDEDesForm::ActRunExecute(TObject*) {
  if (ProgramRunning()) {
    if (DebugClient->Active()) {
      clearExecutionMarks();
      sendToProgram("9:");
    }
    return;
  }
  if (compileCheckRunning_ || !ProjectManagerForm->IsProjectOpen()) return;
  const TDocumentSource source = SourceOf(ProjectManagerForm->FileName);
  if (source == TDocumentSource::File || ProjectManagerForm->Modified) ProjectManagerForm->SaveProject(false);
  if (!DocumentRunnable(ProjectManagerForm->FileName)) return;
  startLumoRun("D", ExeFolder, ProjectManagerForm->ProjectOptions->StartParametrs);
}

void TMainIDEDesForm::ActRunTraceExecute(TObject*) {
  if (ProgramRunning()) {
    sendToProgram("8:");
    return;
  }
  if (compileCheckRunning_ || !ProjectManagerForm->IsProjectOpen()) return;
  if (ProjectManagerForm->Modified || AnyPageModified()) {
    // No goes on with the document as it is stored.
    const TModalResult answer =
        MessageDlg("", "Записать изменения?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, 0);
    if (answer == mrCancel) return;
    if (answer == mrYes) ProjectManagerForm->SaveProject(false);
  }
  if (!DocumentRunnable(ProjectManagerForm->FileName)) return;
  // A step run passes no start parameters and keeps LumoStudio's working folder.
  startLumoRun("T", "", "");
}

void TMainIDEDesForm::startLumoRun(const std::string& Mode, const std::string& WorkingFolder,
                                   const std::string& StartParameters) {
  DebugClient->Disconnect();
  Process1->Parameters()->Clear();
  Process1->CurrentDirectory = WorkingFolder;
  // Always the lumorun beside LumoStudio, never one a search of PATH finds.
  Process1->Executable = ExeFolder + kProgramName;
  Process1->Parameters()->Add(ProjectManagerForm->FileName);
  Process1->Parameters()->Add(Mode);
  Process1->Parameters()->Add(DebugServer->ServerID);
  TStringList words;
  words.Delimiter = ' ';
  words.SetDelimitedText(StartParameters);
  for (int i = 0; i < words.Count(); ++i) Process1->Parameters()->Add(words.Get(i));
  // The editor window (made on first need) and its emptied message list are
  // got ready while the program starts: nothing it sends is read before this
  // returns. A start that fails finds them ready all the same.
  const auto readyEditor = [] { EnsureEditorForm()->ListBox1->Items()->Clear(); };
  {
    TScopeExit readyOnExit([&] { readyEditor(); });
    Process1->Execute();
  }
  programEndTold_ = false;
  runFailed_ = false;
}

void TMainIDEDesForm::ActDebugTerminateExecute(TObject*) {
  if (terminating_ || !ProgramRunning()) return;
  const bool ended = endProgram();
  DebugClient->Disconnect();
  clearExecutionMarks();
  if (ended) addRunMessage(kProgramTerminated);
  else MessageDlg("Не удается завершить процесс", mtError, TMsgDlgButtons{mbOK}, 0);
}

// An attempt counts only when the process is gone within its wait: SIGTERM
// twice, then SIGKILL, which nothing can refuse.
bool TMainIDEDesForm::endProgram() {
  terminating_ = true;
  programEndTold_ = true;
  bool ended = false;
  for (int attempt = 1; attempt <= kEndAttempts && !ended; ++attempt) {
    if (attempt < kEndAttempts) Process1->Terminate(0);
    else ::kill(Process1->ProcessID(), SIGKILL);
    ended = WaitForEnd(*Process1, kEndWait);
    if (attempt > 1 && Application) Application->ProcessMessages();
  }
  terminating_ = false;
  return ended;
}

void TMainIDEDesForm::ActDebugTerminateUpdate(TObject*) {
  ActDebugTerminate->SetEnabled(true);
  ActDebugTerminate->SetImageIndex(ProgramRunning() ? 12 : 13);
}

void TMainIDEDesForm::DebugServerMessageQueued(TObject*) {
  if (DebugServer->PeekMessage(0, false)) {
    const TMessageBurst lines;
    DebugServer->ReadMessage();
    // Past the burst's time only what has come already is read: the watch
    // of the server sees the socket, not what the server has queued.
    const TLinkDeadline burst(kMessageBurst);
    while (DebugServer->PeekMessage(std::min(kNextMessageWait, burst.Remaining()), true)) {
    }
  }
  if (!programEndTold_ && !terminating_ && !ProgramRunning()) noticeProgramGone();
}

void TMainIDEDesForm::noticeProgramGone() {
  programEndTold_ = true;
  DebugClient->Disconnect();
  clearExecutionMarks();
  addRunMessage("Выполняемое приложение завершилось, не сообщив о завершении: " + ExitText(Process1->ExitStatus()));
}

void TMainIDEDesForm::DebugServerMessage(const std::string& Msg) {
  if (Msg.starts_with("0:")) {
    answerProgramStart(Msg.substr(2));
  } else if (Msg.starts_with("5:")) {
    EnsureEditorForm()->ShowExecutionPoint(Msg.substr(2));
  } else if (Msg.starts_with("9:")) {
    programEndTold_ = true;
    DebugClient->Disconnect();
    clearExecutionMarks();
    addRunMessage(std::exchange(runFailed_, false) ? kProgramFailed : kProgramEnded);
  } else if (Msg == "7:") {
    if (!EditorForm || !EditorForm->Visible()) EnsureEditorForm();
  } else if (Msg.starts_with("3:")) {
    // The lines before the error stay in sight while the box waits.
    if (EditorForm) EditorForm->ShowHeldMessages();
    MessageDlg("Error on debug application:\r\n" + Msg.substr(2), mtError, TMsgDlgButtons{mbOK}, 0);
  } else if (Msg.starts_with("11:")) {
    addRunMessage(Msg.substr(3));
  } else if (!Msg.empty()) {
    if (Msg.starts_with(kErrorLine)) runFailed_ = true;
    addRunMessage(Msg.substr(std::min<std::size_t>(2, Msg.size())));
  }
}

// LumoRun holds every breakpoint before its "0:" send returns: the answer is
// sent from inside that send's handling.
void TMainIDEDesForm::answerProgramStart(const std::string& ProgramServerId) {
  DebugClient->ServerID = ProgramServerId;
  try {
    DebugClient->Connect();
  } catch (const EIPCError&) {
    return;  // the run goes on without breakpoints
  }
  for (int i = 0; i < BreakPointList->Count(); ++i)
    if (!sendToProgram("5:" + BreakPointList->Get(i))) return;
  sendToProgram("4:");
}

bool TMainIDEDesForm::sendToProgram(const std::string& Msg) {
  if (!DebugClient->Active()) return false;
  return DebugClient->SendStringMessage(Msg, kSendTimeOut);
}

void TMainIDEDesForm::AddBreakPoint(const std::string& Position) {
  BreakPointList->Add(Position);
  if (ProgramRunning()) sendToProgram("5:" + Position);
}

void TMainIDEDesForm::DeleteBreakPoint(const std::string& Position) {
  const int index = BreakPointList->IndexOf(Position);
  if (index >= 0) BreakPointList->Delete(index);
  if (ProgramRunning()) sendToProgram("6:" + Position);
}

// Only a missing editor window is made (and shown): showing it for every line
// would raise it over the running program each time, and a hidden one comes
// back for "7:" alone.
void TMainIDEDesForm::addRunMessage(const std::string& Text) {
  (EditorForm ? EditorForm : EnsureEditorForm())->AddMessage(Text);
}

void TMainIDEDesForm::clearExecutionMarks() {
  if (EditorForm) EditorForm->ClearExecutionPoint();
}
