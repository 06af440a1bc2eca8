/*
 * Runs real programs on a private Xvfb display and drives them as a user would, with fake mouse
 * and key events, window lookups and screen grabs. A session starts the display first, then
 * programs whose output goes to log files in a temporary home folder. Tests find a window, send
 * input and poll until a condition holds, since the programs answer in their own time. At the end
 * the programs are stopped before the display connection is closed, and Xvfb goes last. The test
 * fixture wraps one session around each test and reports the screen and logs when the test fails.
 */
#include "tests/e2e/harness/e2e_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr auto kClickHold = 80ms;
constexpr auto kKeyHold = 15ms;
constexpr auto kPoll = 50ms;
// How long a process may take to end after SIGTERM before endProcess sends SIGKILL.
constexpr auto kEndGrace = 3s;

void Sleep(std::chrono::milliseconds Time) { std::this_thread::sleep_for(Time); }

// Windows vanish between being listed and being asked about: such errors
// are expected and answered with empty results.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Empty entries in PATH are skipped, and without a PATH the two usual system folders are searched.
bool OnPath(const std::string& Program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((folder + "/" + Program).c_str(), X_OK) == 0) return true;
  return false;
}

// The pointers lead into Texts, so the caller must keep that vector alive and unchanged until the
// spawn call returns. The closing null marks the end of the list for posix_spawn.
std::vector<char*> CStrings(std::vector<std::string>& Texts) {
  std::vector<char*> out;
  for (std::string& text : Texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

std::string NameOf(const std::string& Entry) { return Entry.substr(0, Entry.find('=')); }

// The environment of a started program: this one's, with the session's
// display and folders in place of the caller's desktop.
std::vector<std::string> ProgramEnvironment(const std::map<std::string, std::string>& Replaced) {
  // These names tie a program to the caller's desktop session. One of them can still be set
  // through Replaced, as DISPLAY is.
  static const std::set<std::string> kDropped = {
      "DISPLAY",         "WAYLAND_DISPLAY",          "QT_QPA_PLATFORM", "XAUTHORITY",
      "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME",   "XDG_CACHE_HOME",
      "XDG_STATE_HOME",  "XDG_CURRENT_DESKTOP"};
  std::vector<std::string> out;
  for (char** entry = environ; *entry; ++entry) {
    const std::string name = NameOf(*entry);
    // Replaced names are left out here and added below, so a name does not appear twice.
    if (kDropped.count(name) || Replaced.count(name)) continue;
    out.emplace_back(*entry);
  }
  // An empty value removes the variable from the program's environment instead of setting it to
  // nothing.
  for (const auto& [name, value] : Replaced)
    if (!value.empty()) out.push_back(name + "=" + value);
  return out;
}

// The parent of every process now running.
std::map<pid_t, pid_t> ParentsOfProcesses() {
  std::map<pid_t, pid_t> parents;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process can end between being listed and being read, and is then left out.
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold blanks and ")".
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[std::stoi(name)] = parent;
  }
  return parents;
}

// Walks the tree down from Root, which is not part of the result. A parent is listed before its
// own children. The answer is only as fresh as the Parents snapshot.
std::vector<pid_t> Descendants(pid_t Root, const std::map<pid_t, pid_t>& Parents) {
  std::vector<pid_t> out;
  std::vector<pid_t> queue{Root};
  while (!queue.empty()) {
    const pid_t parent = queue.back();
    queue.pop_back();
    for (const auto& [pid, ppid] : Parents)
      if (ppid == parent) {
        out.push_back(pid);
        queue.push_back(pid);
      }
  }
  return out;
}

std::string CommandLine(pid_t Pid) {
  // The kernel separates the arguments with NUL bytes. They become blanks, so an argument that
  // holds a blank can no longer be told from two. A process that is gone gives an empty text.
  std::string text = TE2ESession::ReadFile("/proc/" + std::to_string(Pid) + "/cmdline");
  std::replace(text.begin(), text.end(), '\0', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool ProcessGone(pid_t Pid) {
  // A child of ours (the session is the reaper of its programs' orphans)
  // is gone once reaped; any other process once /proc forgets it.
  int status = 0;
  // This call also reaps the child, so its exit status is no longer there for
  // TE2EProgram::Running(). endPrograms allows for that by setting the final state itself.
  const pid_t reaped = ::waitpid(Pid, &status, WNOHANG);
  if (reaped == Pid) return true;
  // Signal 0 sends nothing and just asks whether the process exists.
  if (reaped < 0 && errno == ECHILD) return ::kill(Pid, 0) != 0;
  return false;
}

// Follows the shell's convention for signals: a program ended by SIGTERM, signal 15, gives 143.
int ExitStatusOf(int WaitStatus) {
  if (WIFEXITED(WaitStatus)) return WEXITSTATUS(WaitStatus);
  if (WIFSIGNALED(WaitStatus)) return 128 + WTERMSIG(WaitStatus);
  return -1;
}

// Decodes UTF-8 and expects well-formed text, since stray bytes are not rejected.
std::vector<char32_t> CodePoints(const std::string& Text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < Text.size();) {
    const auto lead = static_cast<unsigned char>(Text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For the bytes C3 A9 the length is 2, so C3
    // & 1F gives 3, and the loop makes 3 << 6 | 29 = E9, which is "é".
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k < length && i + k < Text.size(); ++k) cp = cp << 6 | (Text[i + k] & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

unsigned long KeysymOfCodePoint(char32_t Cp) {
  if (Cp == '\n') return XK_Return;
  if (Cp == '\t') return XK_Tab;
  // In the printable Latin-1 ranges a keysym equals its character code. Other characters use X's
  // Unicode keysyms, so U+20AC becomes 0x10020AC.
  if ((Cp >= 0x20 && Cp < 0x7F) || (Cp >= 0xA0 && Cp <= 0xFF)) return Cp;
  return 0x1000000 | Cp;
}

unsigned long KeysymOfName(const std::string& Name) {
  static const std::map<std::string, unsigned long> kAliases = {
      {"ctrl", XK_Control_L}, {"control", XK_Control_L}, {"shift", XK_Shift_L}, {"alt", XK_Alt_L},
      {"super", XK_Super_L},  {"enter", XK_Return},      {"esc", XK_Escape},    {"del", XK_Delete}};
  std::string lower = Name;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  // Aliases are tried first and in any case, then X's own names, where case matters, and last a
  // single character. "+" takes the last way, because X calls that key "plus".
  if (auto alias = kAliases.find(lower); alias != kAliases.end()) return alias->second;
  if (const KeySym named = XStringToKeysym(Name.c_str()); named != NoSymbol) return named;
  const std::vector<char32_t> cps = CodePoints(Name);
  if (cps.size() == 1) return KeysymOfCodePoint(cps[0]);
  throw std::invalid_argument("unknown key name: " + Name);
}

// Keeps the end of the text, where a failing program's last messages stand. The cut is made by
// bytes and may fall inside a UTF-8 character.
std::string Tail(const std::string& Text, std::size_t Bytes) {
  return Text.size() <= Bytes ? Text : "..." + Text.substr(Text.size() - Bytes);
}

}  // namespace

// The distance is the largest difference in a single channel, not a sum: channels 10, 20, 30
// against 12, 20, 25 give 5. A tolerance therefore limits each channel by itself.
int E2EDistance(TE2EColor A, TE2EColor B) {
  return std::max(
      {std::abs(E2ERed(A) - E2ERed(B)), std::abs(E2EGreen(A) - E2EGreen(B)), std::abs(E2EBlue(A) - E2EBlue(B))});
}

bool E2EDark(TE2EColor C) { return E2ERed(C) < 100 && E2EGreen(C) < 100 && E2EBlue(C) < 100; }

namespace {

// The centres of the runs of true in Hits that are split by at least Gap falses.
std::vector<int> BandCentres(const std::vector<bool>& Hits, int Origin, int Gap) {
  std::vector<int> centres;
  int first = -1, last = -1;
  // The loop runs one step past the end so that a run reaching the last element is closed too.
  // With hits 0 1 1 0 0 1, Gap 2 and Origin 100, the first run closes at index 4 with centre 101,
  // and the second at the end with 105.
  for (int i = 0; i <= int(Hits.size()); ++i) {
    const bool hit = i < int(Hits.size()) && Hits[std::size_t(i)];
    if (hit) {
      if (first < 0) first = i;
      last = i;
    } else if (first >= 0 && (i - last >= Gap || i == int(Hits.size()))) {
      centres.push_back(Origin + (first + last) / 2);
      first = -1;
    }
  }
  return centres;
}

}  // namespace

// ---- TE2EImage

TE2EColor TE2EImage::Pixel(int X, int Y) const {
  // X and Y are screen coordinates, also for an image of just a part of the screen. A point
  // outside gives 0, which cannot be told from black.
  if (!area_.Contains(X, Y)) return 0;
  return pixels_[std::size_t(Y - area_.Top) * area_.Width + (X - area_.Left)];
}

int TE2EImage::Count(const TE2ERect& Rect, const std::function<bool(TE2EColor)>& Match) const {
  // The rectangle is clipped to the image, so the parts outside it are not counted as black
  // pixels. A rectangle wholly outside gives 0.
  const int left = std::max(Rect.Left, area_.Left), right = std::min(Rect.Right(), area_.Right());
  const int top = std::max(Rect.Top, area_.Top), bottom = std::min(Rect.Bottom(), area_.Bottom());
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (Match(Pixel(x, y))) ++count;
  return count;
}

int TE2EImage::CountNear(const TE2ERect& Rect, TE2EColor Color, int Tolerance) const {
  return Count(Rect, [&](TE2EColor c) { return E2EDistance(c, Color) <= Tolerance; });
}

TE2EColor TE2EImage::Dominant(const TE2ERect& Rect) const {
  std::map<TE2EColor, int> counts;
  // Count serves as the pixel loop here. The tally grows as a side effect, and the comparison is
  // false, so the returned count means nothing.
  Count(Rect, [&](TE2EColor c) { return ++counts[c] < 0; });
  TE2EColor best = 0;
  int most = -1;
  for (const auto& [color, n] : counts)
    if (n > most) {
      best = color;
      most = n;
    }
  return best;
}

int TE2EImage::ColorCount(const TE2ERect& Rect) const {
  std::set<TE2EColor> colors;
  // Uses Count as a loop again: the set collects the colors while the predicate stays false.
  Count(Rect, [&](TE2EColor c) { return colors.insert(c).second && false; });
  return int(colors.size());
}

// A row counts as hit when at least one of its pixels matches. Hits less than Gap rows apart merge
// into one band, so the gaps inside a line of text need not split it. The centres are screen
// coordinates.
std::vector<int> TE2EImage::RowBands(const TE2ERect& Rect, const std::function<bool(TE2EColor)>& Match,
                                     int Gap) const {
  std::vector<bool> hits(std::size_t(std::max(Rect.Height, 0)));
  for (int y = 0; y < Rect.Height; ++y)
    hits[std::size_t(y)] = Count({Rect.Left, Rect.Top + y, Rect.Width, 1}, Match) > 0;
  return BandCentres(hits, Rect.Top, Gap);
}

std::vector<int> TE2EImage::ColumnBands(const TE2ERect& Rect, const std::function<bool(TE2EColor)>& Match,
                                        int Gap) const {
  // A negative width is taken as zero and gives no bands.
  std::vector<bool> hits(std::size_t(std::max(Rect.Width, 0)));
  for (int x = 0; x < Rect.Width; ++x)
    hits[std::size_t(x)] = Count({Rect.Left + x, Rect.Top, 1, Rect.Height}, Match) > 0;
  return BandCentres(hits, Rect.Left, Gap);
}

// ---- TE2EProgram

bool TE2EProgram::Running() {
  // Once the process has been reaped its number may belong to another process, so it must not be
  // waited for again.
  if (ended_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    ended_ = true;
    status_ = ExitStatusOf(status);
  }
  return !ended_;
}

// Returns -1 if the program is still running at the deadline. Otherwise it returns the exit
// status, with 128 added to the number of a signal that ended it.
int TE2EProgram::WaitForExit(std::chrono::milliseconds Timeout) {
  const auto deadline = TClock::now() + Timeout;
  while (Running() && TClock::now() < deadline) Sleep(kPoll);
  return ended_ ? status_ : -1;
}

// Reads the log afresh on each call, so for a running program this is what it has written so far.
std::string TE2EProgram::Output() const { return TE2ESession::ReadFile(logFile_); }

// ---- TE2ESession

struct TE2ESession::TDisplayHandle {
  Display* display = nullptr;
  ~TDisplayHandle() {
    if (display) XCloseDisplay(display);
  }
};

TE2ESession::TE2ESession(int Width, int Height) : width_(Width), height_(Height), x_(new TDisplayHandle) {
  // Orphans of the programs (a program LumoStudio started, whose parent was
  // ended first) come back to this process, so that they are ended too.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::filesystem::create_directories(home_.Path() / ".config");
  // The runtime folder gets mode 0700 next, because the XDG rules require that only its owner can
  // access it.
  std::filesystem::create_directories(home_.Path() / "runtime");
  ::chmod((home_.Path() / "runtime").c_str(), 0700);
  startDisplay();
}

TE2ESession::~TE2ESession() {
  // The order matters. Programs end while their display still exists, and the connection closes
  // before Xvfb stops: Xlib's default answer to a lost server is to exit the whole process, which
  // would be the test run.
  endPrograms();
  x_.reset();
  if (xvfb_) endProcess(xvfb_);
}

std::string TE2ESession::ConfigFolder() const { return (home_.Path() / ".config").string(); }

// The environment variable takes the place of the built-in folder; an empty value counts as unset.
std::string TE2ESession::ProgramFolder() {
  const char* other = std::getenv("VELKO_E2E_PROGRAMS");
  return other && *other ? other : VELKO_E2E_PROGRAMS;
}

void TE2ESession::startDisplay() {
  // Xvfb inherits the write end and gets its number through -displayfd. The read end is marked
  // close-on-exec so that it stays in this process.
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("no pipe for Xvfb");
  ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> args = {
      "Xvfb",      "-displayfd", std::to_string(ready[1]),
      "-screen",   "0",          std::to_string(width_) + "x" + std::to_string(height_) + "x24",
      "-nolisten", "tcp"};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string log = home_.File("xvfb.log");
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::vector<char*> argv = CStrings(args);
  const int failed = ::posix_spawnp(&xvfb_, "Xvfb", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  ::close(ready[1]);
  if (failed) {
    ::close(ready[0]);
    xvfb_ = 0;
    throw std::runtime_error("Xvfb could not be started");
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  const auto deadline = TClock::now() + 30s;
  // The number may arrive in pieces, so reading goes on to the newline. The short poll timeout
  // lets the deadline be checked even when nothing comes.
  while (TClock::now() < deadline && number.find('\n') == std::string::npos) {
    if (::poll(&wait, 1, 200) <= 0) continue;
    char chunk[16];
    const ssize_t n = ::read(ready[0], chunk, sizeof chunk);
    // This process has closed its own write end, so if Xvfb dies the read meets the end of the
    // pipe at once and the wait is cut short.
    if (n <= 0) break;
    number.append(chunk, std::size_t(n));
  }
  ::close(ready[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start: " + ReadFile(log));
  displayNumber_ = std::stoi(number);
  // The handler applies to the whole process, not to one display connection.
  XSetErrorHandler(IgnoreXError);
  x_->display = XOpenDisplay(DisplayName().c_str());
  if (!x_->display) throw std::runtime_error("cannot open display " + DisplayName());
  int event = 0, error = 0, major = 0, minor = 0;
  // All mouse and key input below goes through XTEST, so a server without it is refused at the
  // start.
  if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor))
    throw std::runtime_error("the X server has no XTEST extension");
}

TE2EProgram& TE2ESession::Start(const std::string& Program, const std::vector<std::string>& Arguments,
                                const std::vector<std::string>& Environment) {
  auto program = std::make_unique<TE2EProgram>();
  program->name_ = Program;
  // The running number gives each start its own log, even when the same program is started twice.
  program->logFile_ = home_.File(Program + "-" + std::to_string(programs_.size() + 1) + ".log");
  const std::string file = ProgramFolder() + "/" + Program;
  std::map<std::string, std::string> replaced = {
      {"DISPLAY", DisplayName()},
      {"HOME", home_.Path().string()},
      {"XDG_CONFIG_HOME", ConfigFolder()},
      {"XDG_RUNTIME_DIR", home_.File("runtime")},
      // The X libraries keep memory of their own until a program ends.
      {"ASAN_OPTIONS",
       std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0"},
  };
  if (!std::getenv("LANG")) replaced["LANG"] = "C.UTF-8";
  // The caller's entries come last and win over the defaults above. Each must hold an "=", and
  // "NAME=" removes the variable.
  for (const std::string& entry : Environment) replaced[NameOf(entry)] = entry.substr(NameOf(entry).size() + 1);
  std::vector<std::string> env = ProgramEnvironment(replaced);
  std::vector<std::string> args = {file};
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, program->logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  // The program's working folder is the temporary home, so files it writes by relative path land
  // there.
  posix_spawn_file_actions_addchdir_np(&files, home_.Path().c_str());
  std::vector<char*> argv = CStrings(args), envp = CStrings(env);
  const int failed = ::posix_spawn(&program->pid_, file.c_str(), &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failed) throw std::runtime_error("cannot start " + file + ": " + std::strerror(failed));
  // The program is listed only after it has started. The list holds pointers, so the returned
  // reference stays valid when later starts make the list grow.
  programs_.push_back(std::move(program));
  return *programs_.back();
}

void TE2ESession::endProcess(pid_t Pid) {
  ::kill(Pid, SIGTERM);
  const auto deadline = TClock::now() + kEndGrace;
  while (!ProcessGone(Pid)) {
    // A process that ignores SIGTERM is killed after the grace time. The wait that follows reaps
    // it if it is a child and returns at once if it is not.
    if (TClock::now() > deadline) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
      return;
    }
    Sleep(20ms);
  }
}

void TE2ESession::endPrograms() {
  // Every process below this one except the display: the programs, what they
  // started, and orphans handed back to the session.
  const std::map<pid_t, pid_t> parents = ParentsOfProcesses();
  // Xvfb is a child of this process as well, so it and its descendants are taken out. The programs
  // need their display while they shut down.
  std::vector<pid_t> display = Descendants(xvfb_, parents);
  display.push_back(xvfb_);
  std::vector<pid_t> started;
  for (pid_t pid : Descendants(::getpid(), parents))
    if (std::find(display.begin(), display.end(), pid) == display.end()) started.push_back(pid);
  // All are signalled before the first is waited for, so they shut down side by side and their
  // grace times overlap.
  for (pid_t pid : started) ::kill(pid, SIGTERM);
  for (pid_t pid : started) endProcess(pid);
  // endProcess may already have reaped these programs, which leaves no status to collect. One
  // whose end had not been seen by Running() is recorded as 143.
  for (auto& program : programs_)
    if (!program->ended_) {
      program->ended_ = true;
      program->status_ = 128 + SIGTERM;
    }
}

// Lists the visible children of the root window in stacking order, bottom first, as XQueryTree
// delivers them. FindWindow and Report rely on that order.
std::vector<TE2EWindow> TE2ESession::Windows() {
  Display* d = x_->display;
  std::vector<TE2EWindow> out;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return out;
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom netPid = XInternAtom(d, "_NET_WM_PID", False);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // This fails for a window that vanished after the listing, and the window is skipped.
    if (!XGetWindowAttributes(d, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) continue;
    TE2EWindow window;
    window.Id = children[i];
    window.Left = attributes.x;
    window.Top = attributes.y;
    window.Width = attributes.width;
    window.Height = attributes.height;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The UTF-8 title is preferred, and the older window name is used when a window does not have
    // one.
    if (XGetWindowProperty(d, children[i], netName, 0, 4096, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      window.Title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    } else if (char* name = nullptr; XFetchName(d, children[i], &name) && name) {
      window.Title = name;
      XFree(name);
    }
    data = nullptr;
    if (XGetWindowProperty(d, children[i], netPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      // Xlib hands out 32-bit properties as an array of long, also where long has 64 bits, hence
      // the cast.
      if (items == 1) window.Pid = pid_t(*reinterpret_cast<unsigned long*>(data));
      XFree(data);
    }
    out.push_back(window);
  }
  if (children) XFree(children);
  return out;
}

TE2EWindow TE2ESession::FindWindow(const std::string& Title, pid_t Pid) {
  const std::vector<TE2EWindow> windows = Windows();
  // Goes from top to bottom, so of several matching windows the topmost is returned. Title may be
  // any part of the window's title, and Pid 0 accepts every process.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (it->Title.find(Title) != std::string::npos && (Pid == 0 || it->Pid == Pid)) return *it;
  return {};
}

TE2EWindow TE2ESession::WaitForWindow(const std::string& Title, std::chrono::milliseconds Timeout, pid_t Pid) {
  TE2EWindow found;
  // The assignment inside the condition keeps the window of the last try. After a timeout that is
  // an empty window, which tests as false.
  WaitUntil([&] { return bool(found = FindWindow(Title, Pid)); }, Timeout);
  return found;
}

bool TE2ESession::WaitForWindowGone(const std::string& Title, std::chrono::milliseconds Timeout) {
  return WaitUntil([&] { return !FindWindow(Title); }, Timeout);
}

TE2EWindow TE2ESession::Refresh(const TE2EWindow& Window) {
  // Looks the window up by its id to get its present place and title. A window that is closed or
  // no longer visible gives an empty one.
  for (const TE2EWindow& window : Windows())
    if (window.Id == Window.Id) return window;
  return {};
}

bool TE2ESession::WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout) {
  const auto deadline = TClock::now() + Timeout;
  for (;;) {
    // The condition is checked before the deadline, so it is tried at least once even with a zero
    // timeout.
    if (Condition()) return true;
    if (TClock::now() > deadline) return false;
    Sleep(kPoll);
  }
}

void TE2ESession::Settle(std::chrono::milliseconds Pause) {
  // XSync waits until the server has handled the requests, but not until a program has reacted to
  // them. The pause gives the program time for that.
  XSync(x_->display, False);
  Sleep(Pause);
}

void TE2ESession::Focus(const TE2EWindow& Window) {
  XRaiseWindow(x_->display, Window.Id);
  // The session starts no window manager, so raising and focusing are done here directly.
  XSetInputFocus(x_->display, Window.Id, RevertToPointerRoot, CurrentTime);
  Settle(150ms);
}

void TE2ESession::MoveTo(int X, int Y) {
  XTestFakeMotionEvent(x_->display, DefaultScreen(x_->display), X, Y, CurrentTime);
  XSync(x_->display, False);
  Sleep(30ms);
}

void TE2ESession::Click(int X, int Y, int Button) {
  MoveTo(X, Y);
  XTestFakeButtonEvent(x_->display, unsigned(Button), True, CurrentTime);
  XSync(x_->display, False);
  Sleep(kClickHold);
  XTestFakeButtonEvent(x_->display, unsigned(Button), False, CurrentTime);
  XSync(x_->display, False);
  Sleep(30ms);
}

void TE2ESession::DoubleClick(int X, int Y) {
  MoveTo(X, Y);
  // The presses follow each other after about 80 ms. Two calls of Click would add its longer hold
  // and pauses, about 140 ms from press to press.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(x_->display, 1, True, CurrentTime);
    XSync(x_->display, False);
    Sleep(40ms);
    XTestFakeButtonEvent(x_->display, 1, False, CurrentTime);
    XSync(x_->display, False);
    Sleep(40ms);
  }
}

void TE2ESession::Drag(int FromX, int FromY, int ToX, int ToY) {
  MoveTo(FromX, FromY);
  XTestFakeButtonEvent(x_->display, 1, True, CurrentTime);
  XSync(x_->display, False);
  Sleep(kClickHold);
  constexpr int kSteps = 8;
  // Moves in eight steps, so the program sees a movement and not one jump. Multiplying before
  // dividing makes the last step land exactly on the target: from 0 to 100 the steps are 12, 25,
  // 37 and so on up to 100.
  for (int i = 1; i <= kSteps; ++i) MoveTo(FromX + (ToX - FromX) * i / kSteps, FromY + (ToY - FromY) * i / kSteps);
  XTestFakeButtonEvent(x_->display, 1, False, CurrentTime);
  XSync(x_->display, False);
  Sleep(30ms);
}

unsigned TE2ESession::keycodeFor(unsigned long Keysym, bool& NeedsShift) {
  Display* d = x_->display;
  NeedsShift = false;
  if (const KeyCode code = XKeysymToKeycode(d, Keysym)) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(d, code, 1, &per);
    // X may find the symbol in a column that needs another modifier. Only the first two columns,
    // plain and with Shift, are usable here; otherwise the character goes on a spare key.
    const bool plain = per > 0 && syms[0] == Keysym, shifted = per > 1 && syms[1] == Keysym;
    XFree(syms);
    if (plain || shifted) {
      NeedsShift = !plain;
      return code;
    }
  }
  // A character the keyboard lacks goes on one of a few keys without
  // symbols, taken in turn, so a key is not remapped while a program may
  // still be reading its last press.
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &per);
  std::vector<unsigned> spare;
  // Besides empty keys this accepts keys that hold one Unicode symbol in both columns, as this
  // function leaves them. Without that the spare keys would run out after a few characters.
  for (int code = high; code >= low && spare.size() < 8; --code) {
    const KeySym* syms = map + (code - low) * per;
    if (std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol; }) ||
        (syms[0] >= 0x1000000 && syms[0] == syms[1]))
      spare.push_back(unsigned(code));
  }
  XFree(map);
  if (spare.empty()) throw std::runtime_error("no free key for a character");
  const unsigned code = spare[std::size_t(spareKeycodeTurn_++) % spare.size()];
  // The symbol goes in both columns, so it comes out the same with or without Shift, and
  // NeedsShift stays false.
  KeySym pair[2] = {KeySym(Keysym), KeySym(Keysym)};
  XChangeKeyboardMapping(d, int(code), 2, pair, 1);
  XSync(d, False);
  // Gives the programs time to take in the changed keyboard map before the key is pressed.
  Sleep(40ms);
  return code;
}

void TE2ESession::pressKeysym(unsigned long Keysym, const std::vector<unsigned long>& Modifiers) {
  Display* d = x_->display;
  bool shift = false;
  // All key codes are looked up before the first press, because a lookup may change the keyboard
  // map and pause.
  const unsigned code = keycodeFor(Keysym, shift);
  std::vector<unsigned> held;
  for (unsigned long modifier : Modifiers) {
    bool ignored = false;
    held.push_back(keycodeFor(modifier, ignored));
  }
  // Shift is added for a symbol in the shifted column unless the chord already holds it.
  if (shift && std::find(Modifiers.begin(), Modifiers.end(), XK_Shift_L) == Modifiers.end()) {
    bool ignored = false;
    held.push_back(keycodeFor(XK_Shift_L, ignored));
  }
  for (unsigned key : held) XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XSync(d, False);
  Sleep(kKeyHold);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  // Modifiers are released in the reverse order of their presses, and after the key itself.
  for (auto key = held.rbegin(); key != held.rend(); ++key) XTestFakeKeyEvent(d, *key, False, CurrentTime);
  XSync(d, False);
  Sleep(kKeyHold);
}

void TE2ESession::Key(const std::string& Chord) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // A lone "+" (or one at the end, "ctrl++") is the key itself.
  for (std::size_t plus; (plus = Chord.find('+', start + 1)) != std::string::npos; start = plus + 1)
    names.push_back(Chord.substr(start, plus - start));
  names.push_back(Chord.substr(start));
  std::vector<unsigned long> modifiers;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) modifiers.push_back(KeysymOfName(names[i]));
  pressKeysym(KeysymOfName(names.back()), modifiers);
}

void TE2ESession::Type(const std::string& Text) {
  for (char32_t cp : CodePoints(Text)) pressKeysym(KeysymOfCodePoint(cp), {});
}

// Sends the message a window manager sends for its close button. The program may ask first or
// refuse, and this call does not wait for the window to go.
void TE2ESession::Close(const TE2EWindow& Window) {
  Display* d = x_->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window.Id;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, Window.Id, False, NoEventMask, &event);
  XSync(d, False);
}

TE2EImage TE2ESession::Grab() { return Grab({0, 0, width_, height_}); }

TE2EImage TE2ESession::Grab(const TE2ERect& Rect) {
  Display* d = x_->display;
  XSync(d, False);
  XImage* image = XGetImage(d, DefaultRootWindow(d), Rect.Left, Rect.Top, unsigned(Rect.Width), unsigned(Rect.Height),
                            AllPlanes, ZPixmap);
  // A rectangle that reaches outside the screen makes the request fail. The error handler swallows
  // the error, and the caller gets an empty image.
  if (!image) return {};
  std::vector<TE2EColor> pixels(std::size_t(Rect.Width) * Rect.Height);
  // In this common layout a pixel can be read as one 32-bit word. Other layouts go through
  // XGetPixel, which is slower. Either way the mask drops the bits above the 24 of the color.
  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                      image->blue_mask == 0xFF && image->byte_order == LSBFirst;
  for (int y = 0; y < Rect.Height; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line);
    for (int x = 0; x < Rect.Width; ++x)
      pixels[std::size_t(y) * Rect.Width + x] = (direct ? row[x] : TE2EColor(XGetPixel(image, x, y))) & 0xFFFFFF;
  }
  XDestroyImage(image);
  return TE2EImage(Rect, std::move(pixels));
}

std::string TE2ESession::SaveScreen(const std::string& Name) {
  std::string test = "unnamed";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  const std::filesystem::path folder = VELKO_E2E_SCREENS;
  std::filesystem::create_directories(folder);
  const std::string file = (folder / (test + "." + Name + ".png")).string();
  XSync(x_->display, False);
  std::vector<std::string> args = {"import", "-display", DisplayName(), "-window", "root", file};
  std::vector<char*> argv = CStrings(args);
  pid_t pid = 0;
  // If the import program cannot be run or fails, nothing is reported, and the path is returned
  // even though there may be no file.
  if (::posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
  return file;
}

std::string TE2ESession::ReadFile(const std::string& Path) {
  // A file that is missing or cannot be opened gives an empty text, the same as an empty file.
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string TE2ESession::WaitForFile(const std::string& Path, std::chrono::milliseconds Timeout) {
  std::string bytes;
  // Waits for the first bytes, not for a finished file, so a file still being written may come
  // back in part.
  WaitUntil([&] { return !(bytes = ReadFile(Path)).empty(); }, Timeout);
  return bytes;
}

std::vector<std::pair<pid_t, std::string>> TE2ESession::ProcessesStartedBy(const TE2EProgram& Program) {
  std::vector<std::pair<pid_t, std::string>> out;
  // Follows the chain of parents, so a process whose own parent has ended, and which was handed to
  // the session, is not listed.
  for (pid_t pid : Descendants(Program.Pid(), ParentsOfProcesses())) out.emplace_back(pid, CommandLine(pid));
  return out;
}

std::string TE2ESession::Report() {
  std::ostringstream out;
  out << "windows on " << DisplayName() << " (bottom to top):\n";
  for (const TE2EWindow& w : Windows())
    out << "  \"" << w.Title << "\" at " << w.Left << "," << w.Top << " size " << w.Width << "x" << w.Height << " pid "
        << w.Pid << "\n";
  // Running() is asked before the status is read, since that call is what collects it.
  for (auto& program : programs_) {
    out << program->name_ << " (pid " << program->pid_ << ", "
        << (program->Running() ? "running" : "ended with " + std::to_string(program->status_)) << ") wrote:\n"
        << Tail(program->Output(), 6000) << "\n";
  }
  return out.str();
}

// ---- TE2ETest

void TE2ETest::SetUp() {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  session_ = std::make_unique<TE2ESession>();
}

void TE2ETest::TearDown() {
  // TearDown also runs after a skipped SetUp, and then there is no session.
  if (!session_) return;
  // The picture and the report need the live display and the logs, so they are taken before the
  // session is destroyed.
  if (HasFailure()) {
    const std::string picture = session_->SaveScreen("failed");
    std::cerr << "screen at the failure: " << picture << "\n" << session_->Report();
  }
  session_.reset();
}

TE2ESession& TE2ETest::Session() { return *session_; }
