// Shared set-up of the link tests: a private socket folder per test (through
// XDG_RUNTIME_DIR), fresh server identifiers, and forked peers whose every
// wait is bounded.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/link/simple_ipc_client.h"
#include "platform/rtl/guid.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

class LinkTest : public ::testing::Test {
 protected:
  std::string Folder() const { return runtime_.File("velko-link"); }
  static std::string NewID() { return GUIDToString(CreateGUID()); }

  // Runs Body in a child process; its result is the child's exit code (99
  // when it throws). The child never returns into the test framework.
  static pid_t Fork(const std::function<int()>& Body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 99;
      try {
        code = Body();
      } catch (...) {
      }
      ::_exit(code);
    }
    return pid;
  }

  // The child's exit code, its signal as a negative number, or -1000 when it
  // did not end in time (it is killed then). Idle runs between checks, so the
  // parent can serve the child meanwhile.
  static int WaitChild(pid_t pid, const std::function<void()>& Idle = {}, int TimeOut = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1000;
      }
      if (Idle) Idle();
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // Polls until a server of ID accepts connections.
  static bool AwaitServer(const std::string& ID, int TimeOut = 5000) {
    TSimpleIPCClient probe;
    probe.ServerID = ID;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut);
    while (!probe.ServerRunning()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  const TTempFolder runtime_;
  const TScopedEnvironment runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path().string()};
};
