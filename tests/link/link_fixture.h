// Shared set-up of the link tests: a private socket folder per test (through
// XDG_RUNTIME_DIR), fresh server identifiers, and forked peers whose every
// wait is bounded.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/link/simple_ipc_client.h"
#include "platform/rtl/guid.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velko-link-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = old != nullptr;
    if (old) oldRuntime_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntime_)
      ::setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }

  std::string Folder() const { return runtime_ + "/velko-link"; }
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
      if (Idle)
        Idle();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
  std::string runtime_;
  std::string oldRuntime_;
  bool hadRuntime_ = false;
};
