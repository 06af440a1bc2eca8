#include "runhost/debug_session.h"

#include "core/compiler.h"
#include "core/compiler_messages.h"
#include "platform/gui/application.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/app_document.h"
#include "runhost/debug_link.h"

namespace {

// How long a stopped program waits for a command before it looks at its
// windows again.
constexpr int kStoppedPoll = 20;

}  // namespace

TDebugSession::TDebugSession(TVpCompiler& Compiler)
    : compiler_(Compiler), errors_([this](const std::string& Message) {
        // The environment hears of errors only while the user steps.
        if (stepMode_) sendWhileLinked("3:" + Message);
      }) {}

TDebugSession::~TDebugSession() {
  // The compiler outlives the session and may still run script routines
  // (a form's OnDestroy) on the way out.
  compiler_.OnExecuteInstruction = nullptr;
  compiler_.OnAfterCallProc = nullptr;
  compiler_.OnCompilerMessage = nullptr;
  compiler_.OnError = nullptr;
}

void TDebugSession::Open(const std::string& IdeServerId, bool Step) {
  link_ = std::make_unique<TDebugLink>(IdeServerId, [this](const std::string& Text) { command(Text); });
  linked_ = link_->Connected();
  if (linked_) {
    compiler_.OnExecuteInstruction = [this](const std::string& UnitName, std::int32_t Col, std::int32_t Row) {
      beforeInstruction(UnitName, Col, Row);
    };
  }
  if (Step) stepMode_ = true;
  compiler_.OnError = [this](TVpCompilerMessage* Message) { sendWhileLinked("2:" + Message->GetText()); };
  compiler_.OnCompilerMessage = [this](const std::string& Text) { sendProgress(Text); };
  compiler_.OnAfterCallProc = [this](TVpCustomProc*) {
    if (stepMode_) sendWhileLinked("7:");
  };
}

// A progress line, when the link is up.
void TDebugSession::sendProgress(const std::string& Text) { sendWhileLinked("1:" + Text); }

TDebugValueSink TDebugSession::ValueSink() {
  return [this, alive = std::weak_ptr<bool>(alive_)](const std::string& Text) {
    if (!alive.expired()) sendWhileLinked("11:" + Text);
  };
}

void TDebugSession::ReportStart(const TModuleList& Modules, std::uint64_t StartTicks, std::uint64_t NowTicks) {
  if (!linked_) return;
  for (int i = 0; i < Modules.Count(); ++i)
    if (!Modules.Objects(i)->Used) sendProgress("Модуль " + Modules.Names(i) + " ни где не используется");
  const std::string name = compiler_.MainProgram ? compiler_.MainProgram->Name : std::string();
  sendProgress(name + ": Старт");
  if (StartTicks != 0)
    sendProgress(name + ": Общее время запуска приложения: " +
                 FloatToStr(static_cast<double>(NowTicks - StartTicks) / 1000.0) + " сек");
}

void TDebugSession::sendWhileLinked(const std::string& Text) {
  if (linked_ && link_ && link_->Connected()) link_->Send(Text);
}

// Only "4:", "8:" and "9:" as whole texts and "5:", "6:" as prefixes mean
// anything; the rest is not for us.
void TDebugSession::command(const std::string& Text) {
  if (Text == "8:") {
    if (waiting_) {
      stepMode_ = true;
      waiting_ = false;
    }
  } else if (Text == "9:") {
    waiting_ = false;
    stepMode_ = false;
  } else if (Text.starts_with("5:")) {
    breakpoints_.Add(std::string_view(Text).substr(2));
  } else if (Text.starts_with("6:")) {
    breakpoints_.Remove(std::string_view(Text).substr(2));
  }
}

void TDebugSession::ReportRunError(const Exception& E) {
  if (!linked_) return;
  TPlace place = lastPlace_;
  if (place.Unit.empty() && compiler_.MainProgram) place.Unit = compiler_.MainProgram->Name;
  // One line of the message list, however many the error's text has.
  std::string text = ErrorBoxText(E);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  const TVpCompilerMessage line(place.Col + 1, place.Row + 1, place.Unit, msgOwnText, text, mkError,
                                compiler_.ZoLanguage);
  sendWhileLinked("2:" + line.GetText());
}

void TDebugSession::beforeInstruction(const std::string& UnitName, std::int32_t Col, std::int32_t Row) {
  if (!linked_) return;
  lastPlace_.Unit = UnitName;
  lastPlace_.Col = Col;
  lastPlace_.Row = Row;
  if (breakpoints_.Hits(UnitName, Row)) stepMode_ = true;
  if (!stepMode_) return;
  waiting_ = true;
  if (!link_->Send("5:" + UnitName + "=" + std::to_string(Col + 1) + "," + std::to_string(Row + 1))) environmentGone();
  else waitForCommand();
  if (gone_) throw EAbort("The development environment has gone");
}

void TDebugSession::waitForCommand() {
  while (waiting_) {
    Application->ProcessMessages();
    if (!waiting_) return;
    link_->Serve(kStoppedPoll);
    if (waiting_ && link_->PeerGone()) environmentGone();
  }
}

// Nobody is left to continue the program: it stops waiting, does no more
// debugging and ends once the routine it was stopped in is left.
void TDebugSession::environmentGone() {
  gone_ = true;
  linked_ = false;
  waiting_ = false;
  stepMode_ = false;
  link_->Disconnect();
  Application->Terminate();
}
