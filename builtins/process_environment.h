// The process environment as the three programs and scripts use it: reading,
// setting and expanding environment variables. Names and values are byte
// strings passed through without any code-page conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/object.h"

// The variable's value; empty when Name is empty or the variable is unset.
std::string GetEnvironmentVariable(const std::string& Name);
// Sets the variable for this process and the processes it starts afterwards; an
// empty Value removes it. False when the system refuses (empty name, "=" in it).
bool SetEnvironmentVariable(const std::string& Name, const std::string& Value);

// Mode bits selecting the reference forms ExpandEnvironmentVariables replaces.
constexpr std::int32_t emExpandLikeWinC = 1;  // %NAME%
constexpr std::int32_t emExpandLikeWinE = 2;  // !NAME!
constexpr std::int32_t emExpandLikeUnix = 4;  // $NAME
constexpr std::int32_t emExpandLikeBash = 8;  // ${NAME}
constexpr std::int32_t emExpandDefaults = 15;

// Expression with the references of the selected forms replaced by the values of
// set, non-empty variables. A reference to an unset or empty variable stays as it
// is. Inserted values are scanned again, so a variable naming another expands in
// full; each of the two rounds (the "!"/"%" forms, then the "${"/"$" forms) stops
// after 11 replacements, which ends self-referring values.
std::string ExpandEnvironmentVariables(std::string_view Expression, std::int32_t Mode);

// The system wrapper scripts reach through WinApi: process lists and handles,
// priorities, affinity, times, starting programs, and the windows of this
// program. Linux in place of Windows: processes come from /proc, a process
// handle is a number naming a pidfd of our handle table (never reused), and
// the windows are our own forms and controls, named by the Handle values
// scripts read. What has no counterpart here (other programs' windows,
// messages other than WM_CLOSE, window longs) fails with the failure value of
// the operation and ENOSYS as the last OS error.
class TWinApi : public TObject {
  VELKO_CLASS_DECLARE(TWinApi)
 public:
  TWinApi();
  ~TWinApi() override;

  // Windows.
  std::uint32_t FindWindow(const std::string& aClassName, const std::string& aWindowName);
  std::uint32_t FindWindowEx(std::uint32_t hWndParent, std::uint32_t hWndChildAfter, const std::string& aClass,
                             const std::string& aWindow);
  std::int32_t SendMessage(std::uint32_t Wnd, std::uint32_t Msg, std::int32_t WPAR, std::int32_t LPAR);
  bool PostMessage(std::uint32_t Wnd, std::uint32_t Msg, std::int32_t WPAR, std::int32_t LPAR);
  bool BringWindowToTop(std::uint32_t Wnd);
  bool CloseWindow(std::uint32_t Wnd);
  std::string GetClassName(std::uint32_t Wnd);
  std::string GetClientRectAsText(std::uint32_t Wnd);
  std::uint32_t GetAncestor(std::uint32_t Wnd, std::uint32_t gaFlags);
  std::uint32_t GetDesktopWindow();
  std::uint32_t GetForegroundWindow();
  std::uint32_t GetParent(std::uint32_t Wnd);
  std::uint32_t GetShellWindow();
  std::uint32_t GetTopWindow(std::uint32_t Wnd);
  std::uint32_t GetWindow(std::uint32_t Wnd, std::uint32_t uCmd);
  std::uint32_t GetWindowProcessId(std::uint32_t Wnd);
  std::string GetWindowRectAsText(std::uint32_t Wnd);
  std::string GetWindowText(std::uint32_t Wnd);
  bool IsChild(std::uint32_t WndParent, std::uint32_t Wnd);
  bool IsIconic(std::uint32_t Wnd);
  bool IsWindow(std::uint32_t Wnd);
  bool IsWindowVisible(std::uint32_t Wnd);
  bool IsZoomed(std::uint32_t Wnd);
  bool MoveWindow(std::uint32_t Wnd, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H, bool Repaint);
  std::int32_t SendMessageTimeOut(std::uint32_t Wnd, std::uint32_t Msg, std::int32_t WPAR, std::int32_t LPAR,
                                  std::uint32_t Flags, std::uint32_t TimeOut, std::uint32_t& uResult);
  bool SetForegroundWindow(std::uint32_t Wnd);
  bool SetWindowPos(std::uint32_t Wnd, std::uint32_t WndInsertAfter, std::int32_t x, std::int32_t y, std::int32_t cx,
                    std::int32_t cy, std::uint32_t Flags);
  bool SetWindowText(std::uint32_t Wnd, const std::string& Caption);
  bool ShowWindow(std::uint32_t Wnd, std::int32_t nCmdShow);
  bool ShowWindowAsync(std::uint32_t Wnd, std::int32_t nCmdShow);
  std::uint32_t WindowFromPoint(std::int32_t x, std::int32_t y);
  std::int32_t SendWmCopyData(std::uint32_t Target, std::uint32_t Sender, std::uint32_t dwData,
                              const std::string& Data, bool Hex);
  std::int32_t GetWindowLong(std::uint32_t Wnd, std::int32_t nIndex);
  std::int32_t SetWindowLong(std::uint32_t Wnd, std::int32_t nIndex, std::int32_t dwNewLong);

  // Lists, one line per entry, each ending with CR LF.
  std::string GetListOfProcesses(std::uint32_t PID, std::uint32_t PPID, const std::string& Exe);
  std::string GetListOfModules(std::uint32_t PID);
  std::string GetListOfWindows(std::uint32_t PID, const std::string& aClass, const std::string& aTitle);

  // Processes.
  std::uint32_t GetProcessId(std::uint32_t hProcess);
  std::uint32_t GetCurrentProcess();
  std::uint32_t GetCurrentProcessId();
  bool CloseHandle(std::uint32_t hObject);
  std::uint32_t OpenProcess(std::uint32_t dwDesiredAccess, bool bInheritHandle, std::uint32_t dwProcessId);
  bool GetExitCodeProcess(std::uint32_t hProcess, std::uint32_t& lpExitCode);
  std::string GetProcessImageFileName(std::uint32_t hProcess);
  bool TerminateProcess(std::uint32_t hProcess, std::uint32_t uExitCode);
  std::uint32_t GetPriorityClass(std::uint32_t hProcess);
  bool SetPriorityClass(std::uint32_t hProcess, std::uint32_t dwPriorityClass);
  std::string GetProcessTimesAsText(std::uint32_t hProcess);
  std::string GetSystemTimesAsText();
  std::uint64_t GetProcessAffinityMask(std::uint32_t hProcess);
  std::uint64_t GetSystemAffinityMask();
  bool SetProcessAffinityMask(std::uint32_t hProcess, std::uint64_t Affinity);
  std::uint32_t WinExec(const std::string& lpCmdLine, std::uint32_t uCmdShow);
  bool ShellExecuteEx(std::uint32_t fMask, std::uint32_t wnd, const std::string& lpVerb, const std::string& lpFile,
                      const std::string& lpParameters, const std::string& lpDirectory, std::int32_t nShow,
                      std::uint32_t& hInstApp, std::uint32_t& hProcess);
  std::uint32_t WaitForSingleObject(std::uint32_t hHandle, std::uint32_t dwMilliseconds);
  std::uint32_t GetACP();
  std::uint32_t GetOEMCP();
};

// The global instance, made when missing.
TWinApi* WinApi();

// Runs the command line "Path" CmdLine (Path as given when it holds a double
// quote) split into arguments, without a shell, and waits for its end; the
// exit code. EOSError when it cannot be started.
std::int32_t ExecuteProcess(const std::string& Path, const std::string& CmdLine, std::int32_t efFlags);
