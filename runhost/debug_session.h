// The debugger inside LumoRun. In every run it keeps the application-wide
// exception handler; in a debug run (mode letter and the development
// environment's server given) it also opens the debug link, reports the
// compiler's progress and errors, stops before instructions at breakpoints
// and in step mode and waits there for the environment's command, reports the
// values a script shows with DebugValue and, when the program ends, says so.
//
// Stopped, the program keeps handling messages, so its windows stay alive and
// other event routines run (and may stop in their turn). When the environment
// goes away meanwhile the program stops waiting, leaves the routine it was
// stopped in (EAbort) and ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runhost/debug_breakpoints.h"
#include "project/app_error_handler.h"
#include "runhost/host_routines.h"

class Exception;
class TDebugLink;
class TModuleList;
class TVpCompiler;

class TDebugSession {
 public:
  explicit TDebugSession(TVpCompiler& Compiler);
  ~TDebugSession();
  TDebugSession(const TDebugSession&) = delete;
  TDebugSession& operator=(const TDebugSession&) = delete;

  // Opens the link to the environment's server (before compiling: the
  // compiler traces instructions only when asked before it compiles). With
  // Step the program stops before its first instruction. EIPCError when the
  // environment cannot be reached.
  void Open(const std::string& IdeServerId, bool Step);

  // Where DebugValue sends its text ("11:"; nothing without a link). Script
  // routines that run after the session has gone (a form's OnDestroy on the
  // program's way out) send nothing.
  TDebugValueSink ValueSink();
  // The lines sent once the program has compiled: every module no module
  // uses, the start line and the time start-up took since StartTicks (a
  // millisecond count, 0 when unknown) until NowTicks.
  void ReportStart(const TModuleList& Modules, std::uint64_t StartTicks, std::uint64_t NowTicks);
  // An error that ends the run: an error line ("2:") at the place of the
  // instruction that was running, in the compiler's one-line form, so the
  // environment lists it like a compile error and can go to its place.
  void ReportRunError(const Exception& E);

 private:
  void command(const std::string& Text);
  void sendProgress(const std::string& Text);
  void beforeInstruction(const std::string& UnitName, std::int32_t Col, std::int32_t Row);
  void waitForCommand();
  void environmentGone();
  void sendWhileLinked(const std::string& Text);

  TVpCompiler& compiler_;
  TAppErrorHandler errors_;
  std::unique_ptr<TDebugLink> link_;
  TDebugBreakpoints breakpoints_;
  // The instruction begun last (zero-based), where a run-time error arises.
  struct TPlace {
    std::string Unit;
    std::int32_t Col = 0, Row = 0;
  } lastPlace_;
  bool linked_ = false;
  bool stepMode_ = false;
  bool waiting_ = false;
  bool gone_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
