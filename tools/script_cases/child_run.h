// Running a piece of work in a child process with a time limit, so that a
// script that hangs or crashes costs one case, not the whole run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TChildResult {
  enum TEnd { ceExited, ceSignalled, ceTimedOut };
  TEnd End = ceExited;
  int Code = 0;        // the exit code, or the signal that ended the child
  std::string Output;  // what the work returned (partial when it did not finish)
};

// The exit code of a child whose work raised an exception.
constexpr int kChildWorkRaised = 70;

// Forks; the child runs Work, sends its text back and exits. A child still
// running after Limit is killed.
TChildResult RunInChild(const std::function<std::string()>& Work, std::chrono::milliseconds Limit);

// Inside Work: sends Text to the parent at once, ahead of Work's result, so it
// arrives also when the child hangs or crashes later.
void SendToParent(std::string_view Text);

// Runs a program (Argv[0] is its path) with its standard output captured, under
// the same limit.
TChildResult RunProgram(const std::vector<std::string>& Argv, std::chrono::milliseconds Limit);

// "timed out after 30 s", "ended by signal 11", "exited with code 1"; empty
// for a clean exit.
std::string DescribeChildEnd(const TChildResult& Result, std::chrono::milliseconds Limit);
