#include "tools/script_cases/child_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace {

// The pipe to the parent, in a child that RunInChild started.
int parentPipe = -1;

void writeAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void runChild(int fd, const std::function<std::string()>& Work) {
  // Nothing may unwind past this point: the child would go on running the
  // parent's code.
  parentPipe = fd;
  try {
    writeAll(fd, Work());
  } catch (...) {
    std::exit(kChildWorkRaised);
  }
  close(fd);
  // A normal exit, so the sanitizers' leak check runs in the child too.
  std::exit(0);
}

// Reads until the child closes its end or the deadline passes; false on timeout.
bool readUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& out) {
  char buffer[65536];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;  // a failed poll ends the child like a timeout
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

// Forks; the child gets the pipe's write end and never returns. The parent
// collects the output and how the child ended.
TChildResult collectChild(const std::function<void(int fd)>& Child, std::chrono::milliseconds Limit) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // Buffered output would otherwise be written twice, once by each process.
  std::cout.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    close(fds[0]);
    Child(fds[1]);
  }
  close(fds[1]);
  TChildResult result;
  bool finished = readUntil(fds[0], std::chrono::steady_clock::now() + Limit, result.Output);
  close(fds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished) {
    result.End = TChildResult::ceTimedOut;
  } else if (WIFSIGNALED(status)) {
    result.End = TChildResult::ceSignalled;
    result.Code = WTERMSIG(status);
  } else {
    result.Code = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace

TChildResult RunInChild(const std::function<std::string()>& Work, std::chrono::milliseconds Limit) {
  return collectChild([&](int fd) { runChild(fd, Work); }, Limit);
}

void SendToParent(std::string_view Text) {
  if (parentPipe >= 0) writeAll(parentPipe, Text);
}

TChildResult RunProgram(const std::vector<std::string>& Argv, std::chrono::milliseconds Limit) {
  std::vector<char*> args;
  for (const std::string& arg : Argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return collectChild(
      [&](int fd) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
        execv(args[0], args.data());
        _exit(127);
      },
      Limit);
}

std::string DescribeChildEnd(const TChildResult& Result, std::chrono::milliseconds Limit) {
  switch (Result.End) {
    case TChildResult::ceTimedOut: return "timed out after " + std::to_string(Limit.count() / 1000) + " s";
    case TChildResult::ceSignalled: return "ended by signal " + std::to_string(Result.Code);
    case TChildResult::ceExited: break;
  }
  if (Result.Code == kChildWorkRaised) return "ended by an exception";
  return Result.Code == 0 ? std::string() : "exited with code " + std::to_string(Result.Code);
}
