/*
 * These tests run real programs through TProcess and check its pipes, exit codes, environment,
 * command line splitting and errors. The usual path is to set the executable, parameters and
 * options, call Execute, wait, then read what the pipes still hold. They need a Unix system with
 * sh, cat, sleep and echo.
 */
#include <gtest/gtest.h>

#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "test_util.h"

namespace {
std::unique_ptr<TProcess> shell(const std::string& script) {
  auto p = std::make_unique<TProcess>(nullptr);
  p->Executable = "sh";  // found in PATH
  p->Parameters()->Add("-c");
  p->Parameters()->Add(script);
  return p;
}
}  // namespace

TEST(ProcessTest, OutputAndExitCodeThroughPipes) {
  auto p = shell("echo out; echo err >&2; exit 3");
  p->Options = {poUsePipes};
  p->Execute();
  // The few bytes written fit into the pipes, so the child can end before anyone reads them.
  EXPECT_TRUE(p->WaitOnExit());
  EXPECT_FALSE(p->Running());
  EXPECT_EQ(p->ExitStatus(), 3);
  EXPECT_EQ(p->Output()->ReadAll(), "out\n");
  EXPECT_EQ(p->Stderr()->ReadAll(), "err\n");
  EXPECT_TRUE(p->WaitOnExit());  // already ended: true at once

  auto merged = shell("echo one; echo two >&2");
  merged->Options = {poUsePipes, poStderrToOutPut, poWaitOnExit};
  merged->Execute();
  EXPECT_EQ(merged->Stderr(), nullptr);
  EXPECT_EQ(merged->Output()->ReadAll(), "one\ntwo\n");
}

TEST(ProcessTest, InputEnvironmentAndFolder) {
  TProcess cat(nullptr);
  cat.Executable = "/bin/cat";
  cat.Options = {poUsePipes};
  cat.Execute();
  EXPECT_EQ(cat.Output()->NumBytesAvailable(), 0u);  // nothing written yet, and no waiting
  cat.Input()->WriteBytes("piped");
  // cat runs until its input ends; without this call the wait below would hang.
  cat.CloseInput();
  EXPECT_EQ(cat.Input(), nullptr);
  EXPECT_TRUE(cat.WaitOnExit());
  EXPECT_EQ(cat.Output()->NumBytesAvailable(), 5u);
  EXPECT_EQ(cat.Output()->ReadAll(), "piped");

  auto env = shell("echo \"$FOO/$HOME\"; pwd");
  env->Executable = "/bin/sh";
  env->Environment()->Add("FOO=bar");
  env->CurrentDirectory = "/tmp";
  env->Options = {poUsePipes, poWaitOnExit};
  env->Execute();
  // A filled Environment replaces the inherited one, so HOME is empty in the child.
  EXPECT_EQ(env->Output()->ReadAll(), "bar/\n/tmp\n");
}

TEST(ProcessTest, TerminateGivesTheRequestedCode) {
  TProcess p(nullptr);
  EXPECT_TRUE(p.WaitOnExit());  // never ran
  EXPECT_FALSE(p.Running());
  EXPECT_FALSE(p.Terminate(1));
  p.Executable = "sleep";
  p.Parameters()->Add("10");
  p.Execute();
  EXPECT_GT(p.ProcessID(), 0);
  EXPECT_EQ(p.Handle(), p.ProcessHandle());
  EXPECT_TRUE(p.Running());
  EXPECT_EQ(p.Suspend(), 0);
  // Terminate must also end a suspended child, and the code asked for is reported instead of the
  // signal.
  EXPECT_TRUE(p.Terminate(7));
  EXPECT_TRUE(p.WaitOnExit());
  EXPECT_EQ(p.ExitStatus(), 7);

  auto killed = shell("kill -9 $$");
  killed->Execute();
  killed->WaitOnExit();
  // Death by a signal shows as the negative signal number.
  EXPECT_EQ(killed->ExitStatus(), -9);
}

TEST(ProcessTest, CommandLineAndErrors) {
  TProcess p(nullptr);
  p.SetCommandLine("/bin/echo a \"b c\" 'd e' f\\ g \"h\"\"i\" x\"y z\"");
  EXPECT_EQ(p.Executable, "/bin/echo");
  EXPECT_EQ(Lines(*p.Parameters()), (std::vector<std::string>{"a", "b c", "d e", "f\\", "g", "h\"i", "xy z"}));
  p.Options = {poUsePipes, poWaitOnExit};
  p.Execute();
  EXPECT_EQ(p.Output()->ReadAll(), "a b c d e f\\ g h\"i xy z\n");

  TProcess missing(nullptr);
  missing.Executable = "/nonexistent/x";
  try {
    missing.Execute();
    FAIL();
  } catch (const EProcess& e) {
    EXPECT_STREQ(e.what(), "Executable not found: \"/nonexistent/x\"");
  }
  // A child reading nothing from a closed pipe does not bring us down.
  auto quitter = shell("exit 0");
  quitter->Options = {poUsePipes, poWaitOnExit};
  // Execute returns after the child has ended, so the pipe has no reader and the write must fail
  // with an exception, not a fatal SIGPIPE.
  quitter->Execute();
  std::string big(1 << 20, 'x');
  EXPECT_THROW(quitter->Input()->WriteBytes(big), EWriteError);
}
