/*
 * Runs the process calls of TWinApi against real processes on a POSIX system. One test carries a
 * sleep child from startSleep through listing, waiting, killing and closing its handle; the others
 * cover the calling process itself and the ways to start a program. A failure shows as a false or
 * special result, often with an errno value left in LastOsError. The programs sleep, true and
 * /bin/sh have to be present.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "builtins/last_os_error.h"
#include "builtins/process_environment.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/support/temp_folder.h"

namespace {

// Asks for a process handle back, which the caller then has to close.
constexpr std::uint32_t kNoCloseProcess = 0x40;

// A sleep child of ours and its handle.
std::uint32_t startSleep(TWinApi& Api) {
  std::uint32_t instance = 0, process = 0;
  EXPECT_TRUE(Api.ShellExecuteEx(kNoCloseProcess, 0, "open", "sleep", "30", "", 1, instance, process));
  // Instance values up to 32 are error codes by the Windows convention.
  EXPECT_GT(instance, 32u);
  return process;
}

TEST(WinApiProcesses, ASleepChildIsListedWaitedForAndKilled) {
  TWinApi& api = *WinApi();
  const std::uint32_t h = startSleep(api);
  ASSERT_NE(h, 0u);
  const std::uint32_t pid = api.GetProcessId(h);
  // The child is listed by its program's name once it has started it; under
  // load that can take a moment after the handle is returned.
  const std::string line = std::to_string(pid) + ", " + std::to_string(::getpid()) + ", 8, sleep\r\n";
  std::string listed;
  // Up to 500 tries 10 ms apart, so about five seconds before giving up.
  for (int tries = 0; tries < 500; ++tries) {
    // The arguments narrow the list by process id, parent id and name; 0 leaves an id open, and
    // the name is matched without regard to case.
    listed = api.GetListOfProcesses(0, std::uint32_t(::getpid()), "SLEEP");
    if (listed.find(line) != std::string::npos) break;
    ::usleep(10000);
  }
  EXPECT_NE(listed.find(line), std::string::npos) << listed;
  EXPECT_TRUE(api.GetListOfProcesses(pid, 0, "").ends_with("\r\n"));
  // No process is its own parent, so nothing matches.
  EXPECT_EQ(api.GetListOfProcesses(pid, pid, ""), "");
  EXPECT_NE(api.GetListOfModules(0).find("\r\n"), std::string::npos);
  EXPECT_EQ(api.GetProcessImageFileName(h).substr(api.GetProcessImageFileName(h).rfind('/')), "/sleep");
  EXPECT_EQ(api.GetPriorityClass(h), 0x20u);

  std::uint32_t code = 0;
  EXPECT_TRUE(api.GetExitCodeProcess(h, code));
  // The code reported while the child is still running. The 20 ms wait that follows runs out and
  // gives 258.
  EXPECT_EQ(code, 259u);
  EXPECT_EQ(api.WaitForSingleObject(h, 20), 258u);
  EXPECT_TRUE(api.TerminateProcess(h, 1));
  // The wait comes before the exit code is read again, as the child may need a moment to end after
  // the kill.
  EXPECT_EQ(api.WaitForSingleObject(h, 5000), 0u);
  EXPECT_TRUE(api.GetExitCodeProcess(h, code));
  // The child ends by signal 9, reported as 128 + 9 = 137; the 1 passed to TerminateProcess does
  // not show.
  EXPECT_EQ(code, 128u + 9);
  EXPECT_TRUE(api.CloseHandle(h));

  // A closed handle, and one never given, are refused.
  EXPECT_FALSE(api.CloseHandle(h));
  EXPECT_EQ(LastOsError(), EBADF);
  EXPECT_EQ(api.WaitForSingleObject(h, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(api.GetExitCodeProcess(12345, code));
  // A refused query still writes the output, so the earlier 137 does not linger in it.
  EXPECT_EQ(code, 0xFFFFFFFFu);
  // A new handle is a new number.
  const std::uint32_t again = api.OpenProcess(0, false, std::uint32_t(::getpid()));
  // Numbers are not reused, so a stale handle cannot reach a newer object.
  EXPECT_GT(again, h);
  EXPECT_TRUE(api.CloseHandle(again));
}

TEST(WinApiProcesses, TheCurrentProcessAndItsSettings) {
  TWinApi& api = *WinApi();
  const std::uint32_t self = api.GetCurrentProcess();
  EXPECT_EQ(api.GetProcessId(self), std::uint32_t(::getpid()));
  EXPECT_EQ(api.GetCurrentProcessId(), std::uint32_t(::getpid()));
  const std::uint64_t mask = api.GetProcessAffinityMask(self);
  EXPECT_NE(mask, 0u);
  EXPECT_EQ(mask & ~api.GetSystemAffinityMask(), 0u);
  // Sets the mask the process already has, so the rest of the run is not affected.
  EXPECT_TRUE(api.SetProcessAffinityMask(self, mask));
  const std::string times = api.GetProcessTimesAsText(self);
  EXPECT_EQ(std::count(times.begin(), times.end(), ','), 3) << times;
  // stoull stops at the first comma and so reads the creation time alone, counted in 100 ns steps
  // from 1601.
  EXPECT_GT(std::stoull(times), 116444736000000000ULL);  // created after 1970
  const std::string systemTimes = api.GetSystemTimesAsText();
  EXPECT_EQ(std::count(systemTimes.begin(), systemTimes.end(), ','), 2) << systemTimes;
  EXPECT_EQ(api.GetACP(), 1251u);
  EXPECT_EQ(api.GetOEMCP(), 866u);
  EXPECT_FALSE(api.SetPriorityClass(self, 12345));
}

TEST(WinApiProcesses, OnlyTheOpenVerbExists) {
  std::uint32_t instance = 0, process = 0;
  EXPECT_FALSE(WinApi()->ShellExecuteEx(kNoCloseProcess, 0, "print", "sleep", "0", "", 1, instance, process));
  EXPECT_EQ(LastOsError(), ENOTSUP);
  EXPECT_EQ(process, 0u);
}

TEST(WinApiProcesses, ExecuteProcessRunsTheNamedProgramWithoutAShell) {
  TTempFolder folder;
  const std::string program = folder.File("a;touch x");
  // The script writes its first argument to a file beside itself and exits with 3, so both the
  // argument splitting and the exit code can be seen. A shell given the program's name would split
  // it at the semicolon and create x.
  folder.Write("a;touch x", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/ran\"\nexit 3\n");
  ::chmod(program.c_str(), 0700);
  const std::string previous = std::filesystem::current_path();
  // A stray x would land in the current folder, so that is moved to where the check looks and put
  // back right after the call.
  std::filesystem::current_path(folder.Path());
  EXPECT_EQ(ExecuteProcess(program, "'one two'", 0), 3);
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadFileBytes(folder.File("ran")), "one two\n");
  EXPECT_FALSE(std::filesystem::exists(folder.File("x")));

  try {
    ExecuteProcess("/no/such/program", "", 0);
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    // The doubled quotes are part of the expected message; 2 is ENOENT.
    EXPECT_STREQ(e.what(), "Failed to execute \"\"/no/such/program\"\", error code: 2");
  }
}

TEST(WinApiProcesses, WinExecStartsACommandLine) {
  // WinExec signals success by a result above 31; smaller ones are error codes.
  EXPECT_GT(WinApi()->WinExec("true", 1), 31u);
  EXPECT_EQ(WinApi()->WinExec("/no/such/program", 1), 2u);
  EXPECT_EQ(LastOsError(), ENOENT);
}

}  // namespace
