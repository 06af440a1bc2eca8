// Plays the development environment against the real lumorun, offscreen, over
// the real link: the test runs the environment's server, answers "0:" with its
// breakpoints and "4:", and then reads what LumoRun reports and sends it
// commands. Every wait has a limit; a lumorun still running at the end of a
// test is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "platform/rtl/guid.h"
#include "project/app_document.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: lumorun is a sanitizer build on a shared machine.
constexpr auto kMessageLimit = 60s;
constexpr int kSendLimit = 30000;

// The document as the environment writes it: the main program Program, and
// Unit1 when given, with the designed form of TForm1 when Form1 is given.
std::string AppDocument(const std::string& Program, const std::string& Unit1 = "", const std::string& Form1 = "") {
  TProjectNodes nodes;
  auto add = [&](const std::string& Name, const std::string& Code, const std::string& Form) {
    auto node = std::make_unique<TProjectNode>();
    node->Text = Name;
    node->ImageIndex = Form.empty() ? niCodeModule : niDesignedModule;
    node->Data = std::make_unique<TNodeObject>();
    node->Data->Code = Code;
    node->Data->Object = Form;
    if (!Form.empty()) node->Data->ClassName = "TForm1";
    nodes.push_back(std::move(node));
  };
  add("Steps", Program, "");
  if (!Unit1.empty()) add("Unit1", Unit1, Form1);
  return WriteProjectDocument("object ProjOption: TProjectOptions\nend\n", nodes);
}

// Lines are counted from 1 in these comments as LumoRun reports them.
const char kProgram[] =
    "program Steps;\n"                       // 1
    "uses Unit1;\n"                          // 2
    "var I, S: Integer;\n"                   // 3
    "begin\n"                                // 4
    "  S := 0;\n"                            // 5
    "  for I := 1 to 3 do\n"                 // 6
    "    S := S + Twice(I);\n"               // 7
    "  DebugValue('S = ' + IntToStr(S));\n"  // 8
    "  DebugValue(2.5);\n"                   // 9
    "end.\n";                                // 10

const char kUnit1[] =
    "unit Unit1;\n"                           // 1
    "interface\n"                             // 2
    "function Twice(N: Integer): Integer;\n"  // 3
    "implementation\n"                        // 4
    "function Twice(N: Integer): Integer;\n"  // 5
    "begin\n"                                 // 6
    "  Result := N * 2;\n"                    // 7
    "end;\n"                                  // 8
    "end.\n";                                 // 9

// One lumorun with its standard and error output in a file.
class TLumoRunProcess {
 public:
  TLumoRunProcess(const std::vector<std::string>& Args, const std::string& OutputFile) : output_(OutputFile) {
    std::vector<std::string> args{LUMORUN_PROGRAM};
    args.insert(args.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TLumoRunProcess() {
    if (Running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return false;
  }
  // The exit code, minus the signal that ended it; -1000 when it had to be
  // killed after Limit.
  int WaitEnd(std::chrono::milliseconds Limit = 60s) {
    const auto end = Clock::now() + Limit;
    while (Running()) {
      if (Clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
        return code_ = -1000;
      }
      std::this_thread::sleep_for(10ms);
    }
    return code_;
  }
  std::string Output() const {
    std::error_code ignored;
    if (!std::filesystem::exists(output_, ignored)) return {};
    return ReadFileBytes(output_);
  }

 private:
  std::string output_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = 0;
};

// The development environment's side of the link: its server, its client to
// LumoRun's server (connected while "0:" is handled, as the environment does)
// and the messages LumoRun sent that the test has not read yet.
class TIdeSide {
 public:
  explicit TIdeSide(std::vector<std::string> Breakpoints = {}) : breakpoints_(std::move(Breakpoints)) {
    server_.ServerID = GUIDToString(CreateGUID());
    server_.OnMessage = [this](const std::string& Msg) { receive(Msg); };
    server_.StartServer();
  }
  const std::string& ID() const { return server_.ServerID; }

  // The next message LumoRun sent, passing over progress lines ("1:") unless
  // WithProgress; empty when none came in time or LumoRun ended without one.
  std::string Next(TLumoRunProcess& Run, bool WithProgress = false) {
    const auto end = Clock::now() + kMessageLimit;
    for (;;) {
      while (!queue_.empty()) {
        std::string msg = std::move(queue_.front());
        queue_.pop_front();
        if (WithProgress || !msg.starts_with("1:")) return msg;
      }
      if (Clock::now() > end) return {};
      const bool running = Run.Running();
      server_.PeekMessage(running ? 20 : 0, true);
      if (!running && queue_.empty()) return {};
    }
  }

  // Every message up to LumoRun's end, progress lines included.
  std::vector<std::string> Rest(TLumoRunProcess& Run) {
    std::vector<std::string> rest;
    for (std::string msg = Next(Run, true); !msg.empty(); msg = Next(Run, true)) rest.push_back(msg);
    return rest;
  }

  void Send(const std::string& Text) {
    ASSERT_TRUE(client_.Active()) << "LumoRun has not announced its server";
    EXPECT_TRUE(client_.SendStringMessage(Text, kSendLimit)) << Text;
  }

  std::vector<std::string> Progress;  // the "1:" texts, in order

 private:
  void receive(const std::string& Msg) {
    if (Msg.starts_with("1:")) Progress.push_back(Msg.substr(2));
    if (Msg.starts_with("0:")) {
      client_.ServerID = Msg.substr(2);
      client_.Connect();
      for (const std::string& entry : breakpoints_) client_.SendStringMessage("5:" + entry, kSendLimit);
      client_.SendStringMessage("4:", kSendLimit);
    }
    queue_.push_back(Msg);
  }

  std::vector<std::string> breakpoints_;
  TSimpleIPCServer server_;
  TSimpleIPCClient client_;
  std::deque<std::string> queue_;
};

class LumoRunDebug : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = std::make_unique<TTempFolder>();
    std::filesystem::permissions(runtime_->Path(), std::filesystem::perms::owner_all);
    // LumoRun and the test meet in a socket folder of their own.
    setenv("XDG_RUNTIME_DIR", runtime_->Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELKO_ECHO_DIALOGS", "1", 1);
  }
  static void TearDownTestSuite() { runtime_.reset(); }

  std::unique_ptr<TLumoRunProcess> Start(const TIdeSide& Ide, const std::string& Mode, const std::string& Program,
                                         const std::string& Unit1 = "", const std::string& Form1 = "") {
    docs_.Write("app.lm9", AppDocument(Program, Unit1, Form1));
    auto run = std::make_unique<TLumoRunProcess>(std::vector<std::string>{docs_.File("app.lm9"), Mode, Ide.ID()},
                                                 docs_.File("output.txt"));
    EXPECT_TRUE(run->Started());
    return run;
  }

  // LumoRun ended on its own with code 0 and without a sanitizer report.
  static void ExpectCleanEnd(TLumoRunProcess& Run) {
    EXPECT_EQ(Run.WaitEnd(), 0) << Run.Output();
    EXPECT_EQ(Run.Output().find("Sanitizer"), std::string::npos) << Run.Output();
    EXPECT_EQ(Run.Output().find("runtime error"), std::string::npos) << Run.Output();
  }

  TTempFolder docs_;

 private:
  static std::unique_ptr<TTempFolder> runtime_;
};

std::unique_ptr<TTempFolder> LumoRunDebug::runtime_;

TEST_F(LumoRunDebug, RunReportsProgressAndValuesAndEnds) {
  TIdeSide ide;
  auto run = Start(ide, "D", kProgram, kUnit1);
  std::vector<std::string> rest = ide.Rest(*run);
  ExpectCleanEnd(*run);
  ASSERT_GE(rest.size(), 4u);
  EXPECT_TRUE(rest.front().starts_with("0:{")) << rest.front();
  // The values, then the end; no stops without breakpoints.
  EXPECT_EQ(std::vector<std::string>(rest.end() - 3, rest.end()),
            (std::vector<std::string>{"11:S = 12", "11:2.5", "9:"}));
  for (const std::string& msg : rest) EXPECT_FALSE(msg.starts_with("5:")) << msg;
  // Compiler progress, an unused module and the start lines.
  const std::vector<std::string>& progress = ide.Progress;
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), "Подготовка к компиляции");
  auto has = [&](const std::string& Start) {
    for (const std::string& line : progress)
      if (line.starts_with(Start)) return true;
    return false;
  };
  EXPECT_TRUE(has("Steps: Компиляция завершена успешно"));
  EXPECT_TRUE(has("Steps: Старт"));
  EXPECT_TRUE(has("Steps: Общее время запуска приложения: "));
  EXPECT_FALSE(has("Модуль Unit1"));
}

TEST_F(LumoRunDebug, RunReportsUnusedModulesAndCompileErrors) {
  TIdeSide ide;
  auto run = Start(ide, "D", "program Steps;\nbegin\n  DebugValue(1);\nend.\n", kUnit1);
  std::vector<std::string> rest = ide.Rest(*run);
  ExpectCleanEnd(*run);
  EXPECT_EQ(rest.back(), "9:");
  EXPECT_NE(std::find(ide.Progress.begin(), ide.Progress.end(), "Модуль Unit1 ни где не используется"),
            ide.Progress.end());

  TIdeSide failing;
  run = Start(failing, "D", "program Steps;\nbegin\n  Unknown := 1;\nend.\n");
  rest = failing.Rest(*run);
  ExpectCleanEnd(*run);
  std::vector<std::string> errors;
  for (const std::string& msg : rest)
    if (msg.starts_with("2:")) errors.push_back(msg);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("2:[Ошибка] ")) << errors[0];
  EXPECT_NE(errors[0].find("Unknown"), std::string::npos) << errors[0];
  EXPECT_EQ(rest.back(), "9:");
  // Nothing of it reaches the program's own output.
  EXPECT_EQ(run->Output(), "");
}

// An error the program does not handle ends the run: the environment gets it
// as an error line at the failing instruction, before the end, in a call too;
// the process fails.
TEST_F(LumoRunDebug, ARunTimeErrorIsAnErrorLineBeforeTheEnd) {
  const struct {
    const char* Program;
    const char* Place;
  } cases[] = {
      {"program Steps;\nvar I, Z: Integer;\nbegin\n  Z := 0;\n  I := 10 div Z;\nend.\n", "Steps(5,3): "},
      {"program Steps;\nuses Unit1;\nbegin\n  Fail;\nend.\n", "Unit1(8,3): "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    TIdeSide ide;
    auto run = Start(ide, "D", c.Program,
                     "unit Unit1;\ninterface\nprocedure Fail;\nimplementation\nprocedure Fail;\nvar I: Integer;\n"
                     "begin\n  I := StrToInt('сбой');\nend;\nend.\n");
    std::vector<std::string> rest = ide.Rest(*run);
    EXPECT_NE(run->WaitEnd(), 0) << run->Output();
    ASSERT_GE(rest.size(), 2u);
    EXPECT_EQ(rest.back(), "9:");
    const std::string& error = rest[rest.size() - 2];
    EXPECT_TRUE(error.starts_with(std::string("2:[Ошибка] ") + c.Place)) << error;
  }
}

TEST_F(LumoRunDebug, LinkOnlyWithModeLetterAndServer) {
  // Without a server identifier, or with a mode letter in lower case, the
  // program runs without a link and DebugValue shows nothing.
  TIdeSide ide;
  docs_.Write("app.lm9", AppDocument(kProgram, kUnit1));
  for (const char* mode : {"D", "d"}) {
    const std::string server = mode == std::string("D") ? "" : ide.ID();
    TLumoRunProcess run({docs_.File("app.lm9"), mode, server}, docs_.File("output.txt"));
    EXPECT_EQ(ide.Rest(run), std::vector<std::string>{}) << mode;
    ExpectCleanEnd(run);
    EXPECT_EQ(run.Output(), "");
  }
  // A server that is not there ends start-up with the link's error.
  TLumoRunProcess run({docs_.File("app.lm9"), "T", "{00000000-0000-0000-0000-000000000000}"},
                      docs_.File("output.txt"));
  EXPECT_EQ(run.WaitEnd(), 1);
  EXPECT_NE(run.Output().find("is not running"), std::string::npos) << run.Output();
}

TEST_F(LumoRunDebug, StepModeStopsBeforeTheFirstInstructionAndSteps) {
  TIdeSide ide;
  auto run = Start(ide, "T", kProgram, kUnit1);
  EXPECT_TRUE(ide.Next(*run).starts_with("0:"));
  // Unit1's initialisation runs first and has no instruction to stop at.
  EXPECT_EQ(ide.Next(*run), "7:");
  EXPECT_EQ(ide.Next(*run), "5:Steps=3,5");
  ide.Send("8:");
  EXPECT_EQ(ide.Next(*run), "5:Steps=3,6");
  ide.Send("8:");
  EXPECT_EQ(ide.Next(*run), "5:Steps=5,7");
  // Into the routine of the other module, and "7:" once it has returned.
  ide.Send("8:");
  EXPECT_EQ(ide.Next(*run), "5:Unit1=3,7");
  ide.Send("8:");
  EXPECT_EQ(ide.Next(*run), "7:");
  EXPECT_EQ(ide.Next(*run), "5:Steps=5,7");
  // Continuing runs to the end: no more stops and no more "7:".
  ide.Send("9:");
  EXPECT_EQ(ide.Rest(*run), (std::vector<std::string>{"11:S = 12", "11:2.5", "9:"}));
  ExpectCleanEnd(*run);
}

TEST_F(LumoRunDebug, BreakpointsSetBeforeAndDuringTheRun) {
  // Zero-based lines as the environment sends them; the module name in any
  // letter case; garbled entries and removing one never set change nothing.
  TIdeSide ide({"STEPS=6", "Steps=oops", "garbled", "Steps="});
  auto run = Start(ide, "D", kProgram, kUnit1);
  EXPECT_TRUE(ide.Next(*run).starts_with("0:"));
  EXPECT_EQ(ide.Next(*run), "5:Steps=5,7");
  ide.Send("6:Steps=2");
  ide.Send("5:unit1=6");
  ide.Send("9:");
  EXPECT_EQ(ide.Next(*run), "5:Unit1=3,7");
  ide.Send("9:");
  EXPECT_EQ(ide.Next(*run), "5:Steps=5,7");
  // Removing the breakpoint of the loop: the next stop is in the routine.
  ide.Send("6:Steps=6");
  ide.Send("9:");
  EXPECT_EQ(ide.Next(*run), "5:Unit1=3,7");
  ide.Send("6:UNIT1=6");
  ide.Send("9:");
  EXPECT_EQ(ide.Rest(*run), (std::vector<std::string>{"11:S = 12", "11:2.5", "9:"}));
  ExpectCleanEnd(*run);
}

TEST_F(LumoRunDebug, BreakpointSetWhileTheProgramRunsFreely) {
  // The program handles its messages until the test lets it go on; the
  // breakpoint arrives meanwhile through its message loop.
  const std::string flag = docs_.File("go");
  const std::string program =
      "program Steps;\n"     // 1
      "var Flag: String;\n"  // 2
      "begin\n"              // 3
      "  Flag := '" +
      flag +
      "';\n"                                // 4
      "  DebugValue('ready');\n"            // 5
      "  while not FileExists(Flag) do\n"   // 6
      "    Application.ProcessMessages;\n"  // 7
      "  DebugValue('after');\n"            // 8
      "end.\n";                             // 9
  TIdeSide ide;
  auto run = Start(ide, "D", program);
  EXPECT_TRUE(ide.Next(*run).starts_with("0:"));
  EXPECT_EQ(ide.Next(*run), "11:ready");
  // A step asked for while nothing is stopped changes nothing.
  ide.Send("8:");
  ide.Send("5:Steps=7");
  docs_.Write("go", "");
  EXPECT_EQ(ide.Next(*run), "5:Steps=3,8");
  ide.Send("9:");
  EXPECT_EQ(ide.Rest(*run), (std::vector<std::string>{"11:after", "9:"}));
  ExpectCleanEnd(*run);
}

TEST_F(LumoRunDebug, ExceptionOfAnEventRoutineWhileStoppedIsReported) {
  const char program[] =
      "program Steps;\n"                           // 1
      "var F: TForm;\n"                            // 2
      "\n"                                         // 3
      "procedure Boom(Sender: TObject);\n"         // 4
      "begin\n"                                    // 5
      "  RaiseException('Сбой в обработчике');\n"  // 6
      "end;\n"                                     // 7
      "\n"                                         // 8
      "begin\n"                                    // 9
      "  F := TForm.Create(nil);\n"                // 10
      "  F.OnPaint := @Boom;\n"                    // 11
      "  F.Show;\n"                                // 12
      "  DebugValue('shown');\n"                   // 13
      "  F.Free;\n"                                // 14
      "end.\n";                                    // 15
  TIdeSide ide({"Steps=12"});
  auto run = Start(ide, "D", program);
  EXPECT_TRUE(ide.Next(*run).starts_with("0:"));
  EXPECT_EQ(ide.Next(*run), "5:Steps=3,13");
  // Left waiting there, the program paints its form: the paint routine stops
  // in its turn and, stepped on, raises.
  EXPECT_EQ(ide.Next(*run), "5:Steps=3,6");
  ide.Send("8:");
  EXPECT_EQ(ide.Next(*run), "3:Сбой в обработчике");
  // The step released the stop in the main program as well.
  EXPECT_EQ(ide.Next(*run), "11:shown");
  EXPECT_EQ(ide.Next(*run), "5:Steps=3,14");
  ide.Send("9:");
  EXPECT_EQ(ide.Rest(*run), std::vector<std::string>{"9:"});
  ExpectCleanEnd(*run);
  // The error box was shown too (answered by the echo).
  EXPECT_NE(run->Output().find("Dialog: Сбой в обработчике"), std::string::npos) << run->Output();
}

TEST_F(LumoRunDebug, ClosingTheMainFormEndsTheRun) {
  // The first paint closes the form; its OnDestroy routine still may send.
  const std::string form = "object Form1: TForm1\n  OnPaint = FormPaint\n  OnDestroy = FormDestroy\nend\n";
  const std::string unit =
      "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n"
      "    procedure FormPaint(Sender: TObject);\n    procedure FormDestroy(Sender: TObject);\n  end;\n"
      "implementation\n"
      "procedure TForm1.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n  DebugValue('painted');\n"
      "  Close;\nend;\n"
      "procedure TForm1.FormDestroy(Sender: TObject);\nbegin\n  DebugValue('destroyed');\nend;\n"
      "end.\n";
  TIdeSide ide;
  auto run = Start(ide, "D", "program Steps;\nuses Unit1;\nvar F: TForm1;\nbegin\n  F := TForm1.Create(nil);\nend.\n",
                   unit, form);
  EXPECT_TRUE(ide.Next(*run).starts_with("0:"));
  EXPECT_EQ(ide.Next(*run), "11:painted");
  std::vector<std::string> rest = ide.Rest(*run);
  ExpectCleanEnd(*run);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), "9:");
}

// The environment is a process of its own here, so that it can be killed
// while LumoRun is stopped.
TEST_F(LumoRunDebug, StoppedProgramEndsWhenTheEnvironmentIsKilled) {
  int stopped[2];
  ASSERT_EQ(::pipe(stopped), 0);
  const std::string id = GUIDToString(CreateGUID());
  const pid_t ide = ::fork();
  ASSERT_GE(ide, 0);
  if (ide == 0) {
    ::close(stopped[0]);
    TSimpleIPCServer server;
    TSimpleIPCClient client;
    server.ServerID = id;
    server.OnMessage = [&](const std::string& Msg) {
      if (Msg.starts_with("0:")) {
        client.ServerID = Msg.substr(2);
        client.Connect();
        client.SendStringMessage("4:", kSendLimit);
      }
      if (Msg.starts_with("5:") && ::write(stopped[1], "s", 1) != 1) ::_exit(2);
    };
    server.StartServer();
    if (::write(stopped[1], "r", 1) != 1) ::_exit(2);
    for (const auto end = Clock::now() + kMessageLimit; Clock::now() < end;) server.PeekMessage(20, true);
    ::_exit(1);
  }
  ::close(stopped[1]);
  auto readMark = [&] {
    pollfd fd{stopped[0], POLLIN, 0};
    char mark = 0;
    if (::poll(&fd, 1, int(std::chrono::milliseconds(kMessageLimit).count())) <= 0 ||
        ::read(stopped[0], &mark, 1) != 1)
      return '?';
    return mark;
  };
  EXPECT_EQ(readMark(), 'r');
  docs_.Write("app.lm9", AppDocument("program Steps;\nbegin\n  while True do\n    DebugValue(1);\nend.\n"));
  TLumoRunProcess run({docs_.File("app.lm9"), "T", id}, docs_.File("output.txt"));
  EXPECT_EQ(readMark(), 's');
  ::kill(ide, SIGKILL);
  ::waitpid(ide, nullptr, 0);
  ::close(stopped[0]);
  ExpectCleanEnd(run);
}

}  // namespace
