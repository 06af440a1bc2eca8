/*
 * Starts a child process with posix_spawn and tracks it until waitpid has collected it. Execute
 * prepares arguments, environment and pipes, starts the child and keeps its pid_ with running_
 * set; the parent's pipe ends become input_, output_ and stderr_. Running polls and WaitOnExit
 * blocks, and both hand the wait status to reap, which sets exitStatus_ and clears running_. pid_
 * may be signalled only while running_ is set, because the system can reuse the number once the
 * child is collected.
 */
#include "platform/classes/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"

extern char** environ;

VELKO_CLASS_DEFINE(EProcess, Exception, [] { return static_cast<TObject*>(new EProcess); })
VELKO_CLASS_DEFINE(TProcess, TComponent, nullptr)

namespace {
constexpr const char* kProcessOptionNames[] = {
    "poRunSuspended", "poWaitOnExit",       "poUsePipes",        "poStderrToOutPut", "poNoConsole",
    "poNewConsole",   "poDefaultErrorMode", "poNewProcessGroup", "poDebugProcess",   "poDebugOnlyThisProcess",
    "poDetached",     "poPassInput",        "poRunIdle"};
constexpr const char* kShowWindowNames[] = {
    "swoNone",   "swoHIDE",           "swoMaximize",      "swoMinimize",      "swoRestore",
    "swoShow",   "swoShowDefault",    "swoShowMaximized", "swoShowMinimized", "swoshowMinNOActive",
    "swoShowNA", "swoShowNoActivate", "swoShowNormal"};
constexpr const char* kStartupOptionNames[] = {"suoUseShowWindow", "suoUseSize", "suoUsePosition", "suoUseCountChars",
                                               "suoUseFillAttribute"};
constexpr const char* kPriorityNames[] = {"ppHigh",     "ppIdle",        "ppNormal",
                                          "ppRealTime", "ppBelowNormal", "ppAboveNormal"};
}  // namespace

constinit const TTypeInfo TI_TProcessOption = EnumTypeInfo("TProcessOption", kProcessOptionNames);
constinit const TTypeInfo TI_TProcessOptions = SetTypeInfo("TProcessOptions", &TI_TProcessOption);
constinit const TTypeInfo TI_TShowWindowOptions = EnumTypeInfo("TShowWindowOptions", kShowWindowNames);
constinit const TTypeInfo TI_TStartupOption = EnumTypeInfo("TStartupOption", kStartupOptionNames);
constinit const TTypeInfo TI_TStartupOptions = SetTypeInfo("TStartupOptions", &TI_TStartupOption);
constinit const TTypeInfo TI_TProcessPriority = EnumTypeInfo("TProcessPriority", kPriorityNames);

VELKO_PUBLISH(TProcess) {
  using C = TProcess;
  P.Field("PipeBufferSize", &TI_LongWord, &C::PipeBufferSize).Default = 1024;
  P.Property("Active", &TI_Boolean, &C::Active, &C::SetActive);
  P.Field("ApplicationName", &TI_AnsiString, &C::ApplicationName);
  P.Property("CommandLine", &TI_AnsiString, &C::CommandLine, &C::SetCommandLine);
  P.Field("Executable", &TI_AnsiString, &C::Executable);
  P.Property("Parameters", ClassTypeInfo(TStrings::StaticClass()), &C::Parameters, &C::SetParameters);
  P.Field("ConsoleTitle", &TI_AnsiString, &C::ConsoleTitle);
  P.Field("CurrentDirectory", &TI_AnsiString, &C::CurrentDirectory);
  P.Field("Desktop", &TI_AnsiString, &C::Desktop);
  P.Property("Environment", ClassTypeInfo(TStrings::StaticClass()), &C::Environment, &C::SetEnvironment);
  P.Field("Options", &TI_TProcessOptions, &C::Options);
  P.Field("Priority", &TI_TProcessPriority, &C::Priority);
  P.Field("StartupOptions", &TI_TStartupOptions, &C::StartupOptions);
  P.Property("Running", &TI_Boolean, &C::Running);
  P.Field("ShowWindow", &TI_TShowWindowOptions, &C::ShowWindow);
  P.Field("WindowColumns", &TI_LongWord, &C::WindowColumns);
  P.Field("WindowHeight", &TI_LongWord, &C::WindowHeight);
  P.Field("WindowLeft", &TI_LongWord, &C::WindowLeft);
  P.Field("WindowRows", &TI_LongWord, &C::WindowRows);
  P.Field("WindowTop", &TI_LongWord, &C::WindowTop);
  P.Field("WindowWidth", &TI_LongWord, &C::WindowWidth);
  P.Field("FillAttribute", &TI_LongWord, &C::FillAttribute);
  P.Field("XTermProgram", &TI_AnsiString, &C::XTermProgram);
}

namespace {
// Splits at blanks and control characters but keeps quoted text together, also inside a word: a"b
// c"d is the one word ab cd. An empty pair of quotes gives an empty word, and a backslash has no
// special meaning.
std::vector<std::string> splitCommandLine(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (true) {
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    // After an unclosed quote i stands one past the end, so this must be >= and not ==.
    if (i >= s.size()) break;
    std::string word;
    while (i < s.size() && static_cast<unsigned char>(s[i]) > ' ') {
      char q = s[i];
      if (q != '"' && q != '\'') {
        word += s[i++];
        continue;
      }
      // In double quotes a doubled quote stands for one: s[i++] keeps the first and the loop's ++i
      // passes the second. Single quotes have no such escape.
      for (++i; i < s.size(); ++i) {
        if (s[i] != q) word += s[i];
        else if (q == '"' && i + 1 < s.size() && s[i + 1] == '"') word += s[i++];
        else break;
      }
      ++i;  // the closing quote
    }
    out.push_back(word);
  }
  return out;
}

// The program to start: a name with a slash as it is, else found in PATH.
std::string findExecutable(const std::string& name) {
  // Directories can pass the X_OK test as well, so S_ISREG is needed. It also refuses an empty
  // name, for which the candidates are just the directories themselves.
  auto runnable = [](const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  // This is the PATH of the calling process; the Environment list plays no part in the search.
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  // p may equal the size so that an empty last entry counts: "/usr/bin:" tries /usr/bin and then
  // the current directory.
  for (std::size_t p = 0; p <= dirs.size();) {
    std::size_t q = dirs.find(':', p);
    if (q == std::string::npos) q = dirs.size();
    std::string dir = dirs.substr(p, q - p);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (runnable(candidate)) return candidate;
    p = q + 1;
  }
  return {};
}

// A child writing to a pipe we closed must give us an error, not end the program.
void ignoreBrokenPipes() {
  // This changes the signal for the whole program. Ignored signals stay ignored across exec, which
  // is why Execute resets SIGPIPE for the child.
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// Owns both descriptors until take hands one over and leaves -1 in its place, so the destructor
// closes just what is left, also when Execute throws.
struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void open() {
    if (::pipe2(fd, O_CLOEXEC) != 0) throw EProcess(std::string("Failed to create pipe: ") + std::strerror(errno));
  }
  int take(int end) { return std::exchange(fd[end], -1); }
};
}  // namespace

TProcess::TProcess(TComponent* AOwner)
    : TComponent(AOwner),
      parameters_(std::make_unique<TStringList>()),
      environment_(std::make_unique<TStringList>()) {}

TProcess::~TProcess() {
  // Closing the pipes gives a child reading its input an end of file. A child that is still
  // running is neither ended nor waited for.
  closePipes();
  if (running_) Running();  // reaps a child that has ended meanwhile
}

void TProcess::closePipes() {
  CloseInput();
  CloseOutput();
  CloseStderr();
}

// Replaces Executable and the whole parameter list, so either of them must be set after the
// command line to last. Empty text clears both.
void TProcess::SetCommandLine(const std::string& Value) {
  commandLine_ = Value;
  std::vector<std::string> words = splitCommandLine(Value);
  Executable = words.empty() ? std::string() : words.front();
  parameters_->Clear();
  for (std::size_t i = 1; i < words.size(); ++i) parameters_->Add(words[i]);
}

void TProcess::SetParameters(TStrings* Value) { parameters_->Assign(Value); }
void TProcess::SetEnvironment(TStrings* Value) { environment_->Assign(Value); }

void TProcess::SetActive(bool Value) {
  // Running() polls first, so a child that has ended by itself already counts as inactive.
  if (Value == Running()) return;
  if (Value) Execute();
  else Terminate(0);
}

void TProcess::Execute() {
  // running_ can be out of date; polling collects a child that has ended, so the same object can
  // start another.
  if (running_) Running();
  if (running_) throw EProcess("Process is already running");
  // Drops the streams of the previous run, with any output not yet read.
  closePipes();
  std::string program = Executable.empty() ? ApplicationName : Executable;
  std::string path = findExecutable(program);
  if (path.empty()) throw EProcess("Executable not found: \"" + program + "\"");
  ignoreBrokenPipes();

  // The child sees the program name as it was given in argv[0], not the path found for it.
  std::vector<std::string> args{program};
  for (int i = 0; i < parameters_->Count(); ++i) args.push_back(parameters_->Get(i));
  std::vector<char*> argv;
  // The pointers are taken only once args is full, because a growing vector moves its strings.
  // envStore below is filled first for the same reason.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  std::vector<char*> envp;
  for (int i = 0; i < environment_->Count(); ++i) envStore.push_back(environment_->Get(i));
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Frees both spawn objects on every way out, including the exceptions below.
  struct Cleanup {
    posix_spawn_file_actions_t* a;
    posix_spawnattr_t* b;
    ~Cleanup() {
      posix_spawn_file_actions_destroy(a);
      posix_spawnattr_destroy(b);
    }
  } cleanup{&actions, &attr};

  Pipe in, out, err;
  const bool pipes = Options.Contains(poUsePipes);
  const bool mergeErr = Options.Contains(poStderrToOutPut);
  if (pipes) {
    in.open();
    out.open();
    if (!mergeErr) err.open();
    // The copies made by dup2 lose the close-on-exec flag while the original pipe descriptors keep
    // it. The child thus holds no writing end of its own input, which would keep it from ever
    // seeing the end of that input.
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, mergeErr ? out.fd[1] : err.fd[1], 2);
  } else if (mergeErr) {
    // Without pipes, error output goes wherever the inherited standard output goes.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!CurrentDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, CurrentDirectory.c_str());
  // The child starts with default signal handling and nothing blocked.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (Options.Contains(poNewProcessGroup)) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 makes the child the leader of a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  if (Options.Contains(poDetached)) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  int rc =
      posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environment_->Count() > 0 ? envp.data() : environ);
  // posix_spawn returns the error number, so rc is used here and not errno.
  if (rc != 0) throw EProcess("Failed to execute \"" + program + "\": " + std::strerror(rc));
  // State changes only after a successful start; a failed one leaves the exit status of the run
  // before.
  pid_ = pid;
  running_ = true;
  terminated_ = false;
  exitStatus_ = 0;
  if (Options.Contains(poRunSuspended)) ::kill(pid, SIGSTOP);
  // Indexed by Priority in the order of kPriorityNames: ppHigh gives -10, ppIdle 19 and ppRealTime
  // -20. A lower number means more processor time.
  static const int nice[] = {-10, 19, 0, -20, 10, -5};
  if (Priority != ppNormal)
    ::setpriority(PRIO_PROCESS, id_t(pid), nice[Priority]);  // raising needs rights; best effort
  if (pipes) {
    // The parent takes the writing end of in and the reading ends of out and err. The child's ends
    // close when Execute returns; until then output_ could not reach its end, since this process
    // would still hold a writing end.
    input_ = std::make_unique<TOutputPipeStream>(in.take(1));
    output_ = std::make_unique<TInputPipeStream>(out.take(0));
    if (!mergeErr) stderr_ = std::make_unique<TInputPipeStream>(err.take(0));
  }
  if (Options.Contains(poWaitOnExit)) WaitOnExit();
}

void TProcess::CloseInput() { input_ = nullptr; }

void TProcess::CloseOutput() { output_ = nullptr; }

void TProcess::CloseStderr() { stderr_ = nullptr; }

int TProcess::Resume() { return running_ && ::kill(pid_, SIGCONT) == 0 ? 0 : -1; }

int TProcess::Suspend() { return running_ && ::kill(pid_, SIGSTOP) == 0 ? 0 : -1; }

// True means the signal was sent, not that the child has ended; WaitOnExit waits for that. The
// code is kept for reap to report.
bool TProcess::Terminate(int AExitCode) {
  if (!Running()) return false;
  terminateCode_ = AExitCode;
  terminated_ = true;
  ::kill(pid_, SIGCONT);  // a stopped child must run to die
  if (::kill(pid_, SIGTERM) != 0) {
    terminated_ = false;
    return false;
  }
  return true;
}

// The code given to Terminate counts only if a signal ended the child. A child that catches
// SIGTERM and exits with 3 reports 3, and one killed by signal 9 without Terminate reports -9.
void TProcess::reap(int status) {
  running_ = false;
  if (terminated_ && WIFSIGNALED(status)) exitStatus_ = terminateCode_;
  else if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) exitStatus_ = -WTERMSIG(status);
}

bool TProcess::WaitOnExit() {
  if (!running_) return true;
  int status = 0;
  pid_t r;
  // A signal handled by this process can interrupt the wait, which is then started again.
  do r = ::waitpid(pid_, &status, 0);
  while (r < 0 && errno == EINTR);
  // On failure running_ stays set; a later call of Running clears it if waitpid fails there too.
  if (r != pid_) return false;
  reap(status);
  return true;
}

bool TProcess::Running() {
  if (!running_) return false;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child lives. Stops are not reported without
  // WUNTRACED, so a suspended child still counts as running. A negative result means there is no
  // child left to ask about, and exitStatus_ stays as it was.
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) reap(status);
  else if (r < 0) running_ = false;
  return running_;
}
