// TProcess: a child program started with posix_spawn (never through a shell),
// optionally with pipes to its standard input, output and error.
#pragma once

#include <memory>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/pipe_streams.h"
#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"

class TStrings;

VELKO_EXCEPTION(EProcess, Exception)

enum TProcessOption {
  poRunSuspended,
  poWaitOnExit,
  poUsePipes,
  poStderrToOutPut,
  poNoConsole,
  poNewConsole,
  poDefaultErrorMode,
  poNewProcessGroup,
  poDebugProcess,
  poDebugOnlyThisProcess,
  poDetached,
  poPassInput,
  poRunIdle
};
using TProcessOptions = TSetOf<TProcessOption>;
enum TShowWindowOptions {
  swoNone,
  swoHIDE,
  swoMaximize,
  swoMinimize,
  swoRestore,
  swoShow,
  swoShowDefault,
  swoShowMaximized,
  swoShowMinimized,
  swoshowMinNOActive,
  swoShowNA,
  swoShowNoActivate,
  swoShowNormal
};
enum TStartupOption { suoUseShowWindow, suoUseSize, suoUsePosition, suoUseCountChars, suoUseFillAttribute };
using TStartupOptions = TSetOf<TStartupOption>;
enum TProcessPriority { ppHigh, ppIdle, ppNormal, ppRealTime, ppBelowNormal, ppAboveNormal };

extern const TTypeInfo TI_TProcessOption, TI_TProcessOptions, TI_TShowWindowOptions, TI_TStartupOption,
    TI_TStartupOptions, TI_TProcessPriority;

class TProcess : public TComponent {
  VELKO_CLASS_DECLARE(TProcess)
 public:
  explicit TProcess(TComponent* AOwner);
  ~TProcess() override;

  // Starts Executable with Parameters (EProcess when it cannot be found or
  // started). With poUsePipes the child's standard streams are pipes:
  // Input writes to it, Output and Stderr read from it (poStderrToOutPut puts
  // both on Output). poWaitOnExit waits for the end.
  virtual void Execute();
  void CloseInput();
  void CloseOutput();
  void CloseStderr();
  // SIGCONT / SIGSTOP; 0 on success, -1 on failure.
  int Resume();
  int Suspend();
  // Ends the child; its exit status then reads AExitCode.
  bool Terminate(int AExitCode);
  // Waits without a time limit; true when the child has ended (at once when
  // it already had, or never ran).
  bool WaitOnExit();
  bool Running();

  pid_t ProcessID() const { return pid_; }
  pid_t ThreadID() const { return pid_; }
  std::uint32_t Handle() const { return std::uint32_t(pid_); }
  std::uint32_t ProcessHandle() const { return Handle(); }
  std::uint32_t ThreadHandle() const { return Handle(); }
  TOutputPipeStream* Input() const { return input_.get(); }
  TInputPipeStream* Output() const { return output_.get(); }
  TInputPipeStream* Stderr() const { return stderr_.get(); }
  // The exit code of a child that ended normally or through Terminate; minus
  // the signal's number for one a signal ended.
  int ExitStatus() const { return exitStatus_; }
  int ExitCode() const { return exitStatus_; }
  bool InheritHandles = true;

  // Setting the command line splits it into Executable and Parameters: blanks
  // separate, "..." and '...' group (a doubled " inside "..." is one "), and a
  // backslash is an ordinary character.
  const std::string& CommandLine() const { return commandLine_; }
  void SetCommandLine(const std::string& Value);
  TStrings* Parameters() const { return parameters_.get(); }
  void SetParameters(TStrings* Value);
  // An empty list hands the child our environment; otherwise exactly this one.
  TStrings* Environment() const { return environment_.get(); }
  void SetEnvironment(TStrings* Value);
  bool Active() { return Running(); }
  void SetActive(bool Value);

  std::string Executable;
  std::string ApplicationName;
  std::string CurrentDirectory;
  std::string ConsoleTitle;
  std::string Desktop;
  std::string XTermProgram;
  TProcessOptions Options;
  TProcessPriority Priority = ppNormal;
  TShowWindowOptions ShowWindow = swoNone;
  TStartupOptions StartupOptions;
  std::uint32_t PipeBufferSize = 1024;
  std::uint32_t FillAttribute = 0;
  std::uint32_t WindowColumns = 0, WindowHeight = 0, WindowLeft = 0, WindowRows = 0, WindowTop = 0, WindowWidth = 0;

 private:
  void reap(int status);
  void closePipes();
  std::unique_ptr<TStrings> parameters_;
  std::unique_ptr<TStrings> environment_;
  std::string commandLine_;
  pid_t pid_ = 0;
  bool running_ = false;
  int exitStatus_ = 0;
  int terminateCode_ = 0;
  bool terminated_ = false;
  std::unique_ptr<TOutputPipeStream> input_;
  std::unique_ptr<TInputPipeStream> output_;
  std::unique_ptr<TInputPipeStream> stderr_;
};
