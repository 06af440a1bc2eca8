// The process side of TWinApi on Linux: lists from /proc, a table of pidfds
// behind the handles, priority classes over nice values, and programs started
// with posix_spawn (never through a shell).
#include <dirent.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "builtins/desktop_launch.h"
#include "builtins/extra_text.h"
#include "builtins/last_os_error.h"
#include "builtins/process_environment.h"
#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/rtl/format.h"
#include "platform/rtl/core_shared.h"

// Answers Windows-style process calls from what Linux offers. Most operations take a numeric
// handle, turn it into a pid through pidOf and then ask /proc or a system call about that pid;
// waiting and terminating go through the handle's pidfd instead. Programs started here pass
// through spawn, which records each child in a second table, where reapChildren later stores the
// exit status that GetExitCodeProcess reads. Failures are reported by a zero, false or empty
// result, with the error number kept through KeepOsError. Both tables are function-local statics
// without a lock, so calls that use them must not overlap.
extern char** environ;

namespace {

// Recognised by value in pidOf and TerminateProcess and has no entry in the handle table, so
// operations that look only in the table treat it as unknown.
constexpr std::uint32_t kCurrentProcess = 0xFFFFFFFF;  // the pseudo-handle of this process
constexpr std::uint32_t kStillActive = 259;
constexpr std::uint32_t kWaitTimeout = 258, kWaitFailed = 0xFFFFFFFF, kInfinite = 0xFFFFFFFF;

// Windows' priority classes and the nice value that stands for each.
struct TPriorityClass {
  std::uint32_t Class;
  int Nice;          // the value set for the class
  // The ranges are contiguous: -20 to -16, -15 to -8, -7 to -1, 0 alone, 1 to 14, and 15 upwards.
  // Each Nice lies inside its own range, so a class that was set reads back as the same class.
  int LowestNice;    // nice values from here up to the next class's belong to it
  int BasePriority;  // what the process list shows
};
// Rows must stay in ascending order of LowestNice, because classOfNice keeps the last row that the
// value reaches.
const TPriorityClass kPriorityClasses[] = {
    {0x100, -20, -20, 24},  // realtime
    {0x80, -10, -15, 13},   // high
    {0x8000, -5, -7, 10},   // above normal
    {0x20, 0, 0, 8},        // normal
    {0x4000, 10, 1, 6},     // below normal
    {0x40, 19, 15, 4},      // idle
};

// Walks the whole table and lets later rows replace earlier ones. For a nice value of 5 the rows
// starting at -20, -15, -7, 0 and 1 all match in turn, 15 does not, and below normal remains.
// Starting from the first row means there is a result for any input.
const TPriorityClass& classOfNice(int Nice) {
  const TPriorityClass* found = &kPriorityClasses[0];
  for (const TPriorityClass& c : kPriorityClasses)
    if (Nice >= c.LowestNice) found = &c;
  return *found;
}

// A process we started, until its exit status has been collected.
struct TChild {
  bool Ended = false;
  // The raw status from waitpid, meaningful once Ended is true; it has to be taken apart with
  // WIFEXITED and its companions.
  int Status = 0;
};
// Keyed by pid. An entry outlives the process itself, because the kernel gives out an exit status
// once and later questions must be answered from here.
std::map<pid_t, TChild>& children() {
  static std::map<pid_t, TChild> started;
  return started;
}

// Collects the status of every child of ours that has ended, so none stays a
// zombie and its exit code can still be read through a handle.
void reapChildren() {
  // Each pid is waited for by name rather than with -1, so children started elsewhere in the
  // program keep their status for whoever waits for them. WNOHANG makes waitpid return 0 for a
  // child that is still running, which leaves its entry unchanged.
  for (auto& [pid, child] : children())
    if (!child.Ended && ::waitpid(pid, &child.Status, WNOHANG) == pid) child.Ended = true;
}

struct TProcessHandle {
  pid_t Pid;
  // Owned by the table entry and closed in CloseHandle. It keeps referring to the same process
  // even if the pid is later given to another one.
  int PidFd;
};

struct THandleTable {
  std::map<std::uint32_t, TProcessHandle> Handles;
  // The number given out last; 0 is left to mean failure.
  std::uint32_t LastHandle = 0;
};
THandleTable& handles() {
  static THandleTable table;
  return table;
}

// Opens a pidfd first, so a pid that does not exist fails here with the kernel's error and uses up
// no number. Each call makes a new entry with its own descriptor, even for a process that already
// has a handle, and each needs its own CloseHandle.
std::uint32_t addHandle(pid_t Pid) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
  if (fd < 0) {
    KeepOsError(errno);
    return 0;
  }
  THandleTable& table = handles();
  // After 0xFFFFFFFE the counter would reach the pseudo-handle's value, so it goes back to 1. That
  // step also keeps it from wrapping to 0.
  if (++table.LastHandle == kCurrentProcess) table.LastHandle = 1;
  table.Handles[table.LastHandle] = {Pid, fd};
  return table.LastHandle;
}

// The process a handle names; 0 with EBADF kept for an unknown handle.
pid_t pidOf(std::uint32_t Handle) {
  if (Handle == kCurrentProcess) return ::getpid();
  const auto found = handles().Handles.find(Handle);
  if (found != handles().Handles.end()) return found->second.Pid;
  KeepOsError(EBADF);
  return 0;
}

// A file that cannot be opened gives an empty string, which callers meet as missing fields or
// lines. Reading to the end of the stream matters because files in /proc report a size of 0.
std::string readFile(const std::string& Path) {
  std::ifstream file(Path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The fields of /proc/PID/stat after the command name: field 3 (state) is [0].
std::vector<std::string> statFields(pid_t Pid, std::string* Comm = nullptr) {
  const std::string stat = readFile("/proc/" + std::to_string(Pid) + "/stat");
  // The command name may itself contain spaces and parentheses, so it runs from the first '(' to
  // the last ')'. For "7 (a) b) S 1" the name is "a) b" and the fields start with "S" and "1".
  const std::size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {};
  if (Comm) *Comm = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  // An index here is the field number in the proc manual minus 3: the parent pid, field 4, is [1],
  // the nice value, field 19, is [16], and the start time, field 22, is [19].
  return fields;
}

// Prefers the name from the exe link, since the kernel cuts the command name to 15 characters. The
// link cannot be read for kernel threads or, without the rights, for other users' processes; Comm
// serves then.
std::string exeName(pid_t Pid, const std::string& Comm) {
  char path[4096];
  const ssize_t length = ::readlink(("/proc/" + std::to_string(Pid) + "/exe").c_str(), path, sizeof path);
  if (length <= 0) return Comm;
  std::string exe(path, std::size_t(length));
  // The kernel appends these 10 characters to the link when the program file has been removed or
  // replaced while running.
  if (exe.ends_with(" (deleted)")) exe.resize(exe.size() - 10);
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole text is returned.
  return exe.substr(exe.rfind('/') + 1);
}


std::vector<pid_t> allProcesses() {
  std::vector<pid_t> pids;
  DIR* proc = ::opendir("/proc");
  if (!proc) return pids;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Accepts names that are numbers to the end; entries such as "self" or "meminfo" convert to 0
    // and drop out.
    if (pid > 0 && *end == '\0') pids.push_back(pid_t(pid));
  }
  ::closedir(proc);
  // Directory order is not guaranteed, so the sort gives scripts a stable list.
  std::sort(pids.begin(), pids.end());
  return pids;
}

// 100-nanosecond units from clock ticks.
std::uint64_t ticksToFileTime(std::uint64_t Ticks) {
  // Multiplies before dividing to keep fractions of a second: at 100 ticks per second, 250 ticks
  // become 25000000 units, which is 2.5 seconds.
  return Ticks * 10000000ULL / std::uint64_t(::sysconf(_SC_CLK_TCK));
}

std::uint64_t bootFileTime() {
  std::istringstream stat(readFile("/proc/stat"));
  constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
  // The btime line holds the boot moment in whole seconds since 1970; it is scaled to
  // 100-nanosecond units and moved to the Windows epoch.
  for (std::string line; std::getline(stat, line);)
    if (line.starts_with("btime ")) return std::stoull(line.substr(6)) * 10000000ULL + kUnixEpochAsFileTime;
  return 0;
}

// The command line split as TProcess splits it: the program, then its arguments.
std::vector<std::string> splitCommandLine(const std::string& CommandLine) {
  // A TProcess that is not run, used for its parser alone, so quoting follows the same rules here
  // as there. An empty command line gives no words, which spawn answers with ENOENT.
  TProcess splitter(nullptr);
  splitter.SetCommandLine(CommandLine);
  std::vector<std::string> words;
  if (!splitter.Executable.empty()) words.push_back(splitter.Executable);
  for (int i = 0; i < splitter.Parameters()->Count(); ++i) words.push_back(splitter.Parameters()->Get(i));
  return words;
}

// Starts Words[0] (looked up on PATH) with the rest as arguments in Directory;
// the child's pid, or 0 with the errno value in Error.
pid_t spawn(const std::vector<std::string>& Words, const std::string& Directory, int& Error) {
  Error = Words.empty() ? ENOENT : 0;
  if (Error) return 0;
  std::vector<char*> argv;
  // The pointers refer to the strings in Words, which must stay unchanged until posix_spawnp
  // returns. The const_cast satisfies the C signature; the call does not write to the arguments.
  for (const std::string& word : Words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The directory change happens in the child before the program is executed, so this process
  // keeps its own working directory.
  if (!Directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, Directory.c_str());
  pid_t pid = 0;
  // posix_spawnp returns the error number itself and need not set errno, so callers pass Error on
  // to KeepOsError.
  Error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (Error) return 0;
  // Runs before the new pid is entered. In the other order a program that ends at once could have
  // its status collected here, and the waitpid in ExecuteProcess would find no child.
  reapChildren();
  // Assigning a fresh TChild also clears an old entry when the kernel has reused the pid of an
  // ended child.
  children()[pid] = TChild{};
  return pid;
}

std::string lines(const std::vector<std::string>& Entries) {
  std::string text;
  for (const std::string& entry : Entries) text += entry + "\r\n";
  return text;
}

}  // namespace

// A zero PID or PPID or an empty Exe switches that filter off; the others must all match. An entry
// reads pid, parent pid, base priority and program name, such as "1234, 1, 8, bash" for a process
// with nice value 0.
std::string TWinApi::GetListOfProcesses(std::uint32_t PID, std::uint32_t PPID, const std::string& Exe) {
  std::vector<std::string> listed;
  for (const pid_t pid : allProcesses()) {
    if (PID != 0 && std::uint32_t(pid) != PID) continue;
    std::string comm;
    const std::vector<std::string> fields = statFields(pid, &comm);
    // A process can end between the directory scan and this read. The nice value at [16] is the
    // highest field used, hence 17.
    if (fields.size() < 17) continue;  // gone meanwhile
    const std::uint32_t parent = std::uint32_t(std::stoul(fields[1]));
    if (PPID != 0 && parent != PPID) continue;
    const std::string exe = exeName(pid, comm);
    if (!Exe.empty() && !SameAsciiText(Exe, exe)) continue;
    const int priority = classOfNice(std::stoi(fields[16])).BasePriority;
    listed.push_back(std::to_string(pid) + ", " + std::to_string(parent) + ", " + std::to_string(priority) + ", " +
                     exe);
  }
  return lines(listed);
}

std::string TWinApi::GetListOfModules(std::uint32_t PID) {
  // PID 0 stands for this process.
  const pid_t pid = PID == 0 ? ::getpid() : pid_t(PID);
  std::istringstream maps(readFile("/proc/" + std::to_string(pid) + "/maps"));
  std::vector<std::string> modules;
  for (std::string line; std::getline(maps, line);) {
    // Mappings of files carry an absolute path at the end of the line; anonymous memory and
    // entries such as [heap] have no slash and are skipped.
    const std::size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string module = line.substr(path);
    // One library usually appears several times, once for each mapped segment, so a path is kept
    // at its first appearance.
    if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
  }
  if (modules.empty()) KeepOsError(errno ? errno : ESRCH);
  return lines(modules);
}

std::uint32_t TWinApi::GetProcessId(std::uint32_t hProcess) { return std::uint32_t(pidOf(hProcess)); }
std::uint32_t TWinApi::GetCurrentProcess() { return kCurrentProcess; }
std::uint32_t TWinApi::GetCurrentProcessId() { return std::uint32_t(::getpid()); }

// Gives up the pidfd and the number but leaves the process running and its entry in children() in
// place.
bool TWinApi::CloseHandle(std::uint32_t hObject) {
  const auto found = handles().Handles.find(hObject);
  if (found == handles().Handles.end()) {
    KeepOsError(EBADF);
    return false;
  }
  ::close(found->second.PidFd);
  handles().Handles.erase(found);
  return true;
}

// The access rights and the inherit flag are ignored; what the handle may do is decided by the
// kernel at each later operation.
std::uint32_t TWinApi::OpenProcess(std::uint32_t, bool, std::uint32_t dwProcessId) {
  if (dwProcessId == 0) {
    KeepOsError(EINVAL);
    return 0;
  }
  return addHandle(pid_t(dwProcessId));
}

// Only our own children have an exit code to read; a process that is still
// running gives STILL_ACTIVE.
bool TWinApi::GetExitCodeProcess(std::uint32_t hProcess, std::uint32_t& lpExitCode) {
  // Set before any check, so a failed call leaves this value rather than the caller's old one.
  lpExitCode = 0xFFFFFFFF;
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return false;
  // Must come before the kill test below: an ended child that has not been collected still exists
  // as a zombie and would be reported as running.
  reapChildren();
  const auto child = children().find(pid);
  if (child != children().end() && child->second.Ended) {
    const int status = child->second.Status;
    // A child ended by a signal gets 128 plus the signal number, as shells report it, so SIGKILL,
    // 9, gives 137.
    lpExitCode = WIFEXITED(status) ? std::uint32_t(WEXITSTATUS(status)) : std::uint32_t(128 + WTERMSIG(status));
    return true;
  }
  // Signal 0 checks for existence without sending anything. EPERM also proves that the process
  // exists, though it belongs to someone else.
  if (::kill(pid, 0) == 0 || errno == EPERM) {
    lpExitCode = kStillActive;
    return true;
  }
  KeepOsError(ECHILD);
  return false;
}

std::string TWinApi::GetProcessImageFileName(std::uint32_t hProcess) {
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return {};
  char path[4096];
  const ssize_t length = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path);
  if (length <= 0) {
    KeepOsError(errno);
    return {};
  }
  // readlink does not terminate the text with a null, so the length has to be passed.
  return std::string(path, std::size_t(length));
}

// The signal goes through the pidfd, so it cannot reach an unrelated process that has since
// received the same pid. The requested exit code is ignored: a child ended this way later reads as
// 137.
bool TWinApi::TerminateProcess(std::uint32_t hProcess, std::uint32_t) {
  const auto found = handles().Handles.find(hProcess);
  const bool sent = found != handles().Handles.end()
                        ? ::syscall(SYS_pidfd_send_signal, found->second.PidFd, SIGKILL, nullptr, 0) == 0
                        : hProcess == kCurrentProcess && ::kill(::getpid(), SIGKILL) == 0;
  if (!sent) KeepOsError(found == handles().Handles.end() ? EBADF : errno);
  return sent;
}

std::uint32_t TWinApi::GetPriorityClass(std::uint32_t hProcess) {
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return 0;
  // -1 is a valid nice value as well as the failure result, so only errno, cleared beforehand,
  // tells them apart.
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, id_t(pid));
  if (nice == -1 && errno != 0) {
    KeepOsError(errno);
    return 0;
  }
  return classOfNice(nice).Class;
}

// Lowering the nice value normally needs privileges; a refusal by the kernel comes back as false
// with its error kept. A class that is not in the table gives EINVAL.
bool TWinApi::SetPriorityClass(std::uint32_t hProcess, std::uint32_t dwPriorityClass) {
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return false;
  for (const TPriorityClass& c : kPriorityClasses) {
    if (c.Class != dwPriorityClass) continue;
    if (::setpriority(PRIO_PROCESS, id_t(pid), c.Nice) == 0) return true;
    KeepOsError(errno);
    return false;
  }
  KeepOsError(EINVAL);
  return false;
}

std::string TWinApi::GetProcessTimesAsText(std::uint32_t hProcess) {
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return {};
  const std::vector<std::string> fields = statFields(pid);
  if (fields.size() < 20) {
    KeepOsError(ESRCH);
    return {};
  }
  // The start time is counted in ticks since boot, so the boot moment is added. The text holds
  // creation, exit, kernel and user time, the exit time being a fixed 0.
  const std::uint64_t creation = bootFileTime() + ticksToFileTime(std::stoull(fields[19]));
  const std::uint64_t kernel = ticksToFileTime(std::stoull(fields[12]));
  const std::uint64_t user = ticksToFileTime(std::stoull(fields[11]));
  return Format("%d, %d, %d, %d", {Variant(creation), Variant(0ULL), Variant(kernel), Variant(user)});
}

// Kernel time includes the idle time, as the platform counts it.
std::string TWinApi::GetSystemTimesAsText() {
  std::istringstream cpu(readFile("/proc/stat"));
  std::string label;
  std::uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
  // The first line of /proc/stat sums all processors and starts with plain "cpu"; the lines for
  // single processors follow it.
  if (!(cpu >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq) || label != "cpu") {
    KeepOsError(EIO);
    return {};
  }
  const std::uint64_t idleTime = ticksToFileTime(idle + iowait);
  // With 1000 idle ticks and 300 system ticks at 100 per second, idle is 100000000 and kernel
  // 130000000, so a reader subtracts idle from kernel to get the busy part.
  return Format("%d, %d, %d", {Variant(idleTime), Variant(idleTime + ticksToFileTime(system + irq + softirq)),
                               Variant(ticksToFileTime(user + nice))});
}

std::uint64_t TWinApi::GetProcessAffinityMask(std::uint32_t hProcess) {
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return 0;
  cpu_set_t set;
  if (::sched_getaffinity(pid, sizeof set, &set) != 0) {
    KeepOsError(errno);
    return 0;
  }
  std::uint64_t mask = 0;
  // The result has one bit per processor, so processors numbered 64 and above cannot be shown.
  for (int cpu = 0; cpu < 64; ++cpu)
    if (CPU_ISSET(cpu, &set)) mask |= 1ULL << cpu;
  return mask;
}

std::uint64_t TWinApi::GetSystemAffinityMask() {
  const long count = std::min(::sysconf(_SC_NPROCESSORS_CONF), 64L);
  // Shifting a 64-bit value by 64 is undefined in C++, so a full mask is written out; 8 processors
  // give 0xFF.
  return count >= 64 ? ~0ULL : (1ULL << count) - 1;
}

bool TWinApi::SetProcessAffinityMask(std::uint32_t hProcess, std::uint64_t Affinity) {
  const pid_t pid = pidOf(hProcess);
  if (pid == 0) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 32; ++cpu)
    if (Affinity & (1ULL << cpu)) CPU_SET(cpu, &set);
  if (::sched_setaffinity(pid, sizeof set, &set) == 0) return true;
  KeepOsError(errno);
  return false;
}

// Above 31 when the program started, as the platform answers; 2 (file not
// found) otherwise.
std::uint32_t TWinApi::WinExec(const std::string& lpCmdLine, std::uint32_t) {
  int error = 0;
  if (spawn(splitCommandLine(lpCmdLine), "", error) != 0) return 33;
  KeepOsError(error);
  return 2;
}

// "open" (or no verb) starts a program with its parameters, and hands a
// document or an address to the desktop's opener; no other verb exists here.
bool TWinApi::ShellExecuteEx(std::uint32_t fMask, std::uint32_t, const std::string& lpVerb, const std::string& lpFile,
                             const std::string& lpParameters, const std::string& lpDirectory, std::int32_t,
                             std::uint32_t& hInstApp, std::uint32_t& hProcess) {
  constexpr std::uint32_t kNoCloseProcess = 0x40;
  // Every early return and failed start leaves this 2; a start replaces it with 42, above the 32
  // that callers compare with.
  hInstApp = 2;
  hProcess = 0;
  if (!lpVerb.empty() && !SameAsciiText(lpVerb, "open")) {
    KeepOsError(ENOTSUP);
    return false;
  }
  bool started = false;
  if (IsProgram(lpFile)) {
    // The first parameter lands in the splitter's program slot and comes back as the first word,
    // so nothing is lost. lpFile is put in front unsplit and may therefore contain spaces.
    std::vector<std::string> words = splitCommandLine(lpParameters);
    words.insert(words.begin(), lpFile);
    int error = 0;
    const pid_t pid = spawn(words, lpDirectory, error);
    if (pid == 0) KeepOsError(error);
    else if (fMask & kNoCloseProcess) hProcess = addHandle(pid);
    started = pid != 0;
  } else {
    // The desktop's opener gives back no pid, so hProcess remains 0 on this path.
    started = IsAddress(lpFile) ? OpenWithDesktop(lpFile) : OpenDocumentWithDesktop(lpFile);
    if (!started) KeepOsError(ENOENT);
  }
  if (started) hInstApp = 42;
  return started;
}

std::uint32_t TWinApi::WaitForSingleObject(std::uint32_t hHandle, std::uint32_t dwMilliseconds) {
  const auto found = handles().Handles.find(hHandle);
  if (found == handles().Handles.end()) {
    KeepOsError(EBADF);
    return kWaitFailed;
  }
  pollfd watch{found->second.PidFd, POLLIN, 0};
  // poll takes a negative timeout as endless, so larger values are capped: 3000000000 becomes
  // 2147483647 instead of turning negative.
  const int timeout = dwMilliseconds == kInfinite ? -1 : int(std::min<std::uint32_t>(dwMilliseconds, INT32_MAX));
  int ready;
  // A signal handled during the wait ends poll with EINTR, which is no failure of the wait, so it
  // is repeated.
  do ready = ::poll(&watch, 1, timeout);
  while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    KeepOsError(errno);
    return kWaitFailed;
  }
  // A pidfd becomes readable when its process ends. The exit status is not collected here;
  // GetExitCodeProcess does that.
  return ready == 0 ? kWaitTimeout : 0;
}

std::uint32_t TWinApi::GetACP() { return std::uint32_t(AnsiFunctionCodePage(SelectedAnsiFunction)); }
std::uint32_t TWinApi::GetOEMCP() { return std::uint32_t(DOSFunctionCodePage(SelectedDosFunction)); }

// Blocks until the program ends and returns its exit code, or 128 plus the signal number. A
// program that cannot be started raises EOSError.
std::int32_t ExecuteProcess(const std::string& Path, const std::string& CmdLine, std::int32_t) {
  // A path without quotes is wrapped in them so that spaces do not split it; one that already has
  // a quote is taken as a ready command line.
  std::string commandLine = Path.find('"') != std::string::npos ? Path : "\"" + Path + "\"";
  if (!CmdLine.empty()) commandLine += " " + CmdLine;
  int error = 0;
  const pid_t pid = spawn(splitCommandLine(commandLine), "", error);
  if (pid == 0) {
    KeepOsError(error);
    throw EOSError(Format("Failed to execute \"%s\", error code: %d", {Variant(commandLine), Variant(error)}));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The status was consumed by the waitpid above, so reapChildren could no longer mark this entry
  // as ended.
  children().erase(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
