// End-to-end tests: the real programs of the program folder, each test on a
// virtual X display of its own, driven by real X input and judged by what a
// user would see.
//
// Writing a test (one test program per area: tests/e2e/<area>/, made with
// velko_e2e_test(<area>) in its CMakeLists.txt, one CTest test per case):
//
//   #include "tests/e2e/harness/e2e_session.h"
//
//   TEST_F(TE2ETest, TheMainWindowOpens) {
//     TE2ESession& s = Session();        // its own Xvfb, fresh HOME and XDG folders
//     s.Home().Write("app/a.lm9", text); // files the program will read
//     s.Start("lumostudio", {s.Home().File("app/a.lm9")});
//     TE2EWindow main = s.WaitForWindow("Велко-Паскаль");
//     ASSERT_TRUE(main) << s.Report();   // Report(): windows on screen, program output
//     s.Focus(main);                     // there is no window manager: focus explicitly
//     s.Click(main.Left + 40, main.Top + 10);
//     s.Key("ctrl+shift+s");             // key names as X knows them, joined by "+"
//     s.Type("Привет");                  // any text, letters outside the keyboard included
//     EXPECT_TRUE(s.WaitUntil([&] { return s.Grab().CountNear(rect, kRed, 40) > 20; }));
//     s.SaveScreen("after_check");       // a picture for a person, in the build folder
//   }
//
// Everything the session starts (the display, the programs and whatever they
// start in turn) is ended by its process id when the test ends. A failed test
// leaves a picture of the screen and prints the programs' output. Time-outs
// are generous for the sanitizer build; a passing test waits only as long as
// the program takes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

struct TE2ERect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool Contains(int X, int Y) const { return X >= Left && X < Right() && Y >= Top && Y < Bottom(); }
};

// A colour as 0xRRGGBB.
using TE2EColor = std::uint32_t;
constexpr TE2EColor E2ERgb(int R, int G, int B) { return TE2EColor(R << 16 | G << 8 | B); }
inline int E2ERed(TE2EColor C) { return C >> 16 & 0xFF; }
inline int E2EGreen(TE2EColor C) { return C >> 8 & 0xFF; }
inline int E2EBlue(TE2EColor C) { return C & 0xFF; }
// The largest difference of one channel.
int E2EDistance(TE2EColor A, TE2EColor B);
// Text-like: every channel below 100.
bool E2EDark(TE2EColor C);

// A top-level window on the display, with its place in screen coordinates.
struct TE2EWindow : TE2ERect {
  unsigned long Id = 0;
  std::string Title;
  pid_t Pid = 0;  // the process that made it, 0 when it does not say
  explicit operator bool() const { return Id != 0; }
  // A point of the window, relative to its top left corner.
  int X(int Dx) const { return Left + Dx; }
  int Y(int Dy) const { return Top + Dy; }
};

// The pixels of the screen (or of a part of it) at one moment.
class TE2EImage {
 public:
  TE2EImage() = default;
  TE2EImage(TE2ERect Area, std::vector<TE2EColor> Pixels) : area_(Area), pixels_(std::move(Pixels)) {}
  const TE2ERect& Area() const { return area_; }
  // X and Y in screen coordinates; outside the image: 0.
  TE2EColor Pixel(int X, int Y) const;
  // Pixels of Rect (screen coordinates, cut to the image) that Match accepts.
  int Count(const TE2ERect& Rect, const std::function<bool(TE2EColor)>& Match) const;
  // Pixels of Rect within Tolerance (per channel) of Color.
  int CountNear(const TE2ERect& Rect, TE2EColor Color, int Tolerance = 0) const;
  // The colour most pixels of Rect have.
  TE2EColor Dominant(const TE2ERect& Rect) const;
  // Distinct colours in Rect.
  int ColorCount(const TE2ERect& Rect) const;
  // The bands of rows (or columns) of Rect that hold pixels Match accepts,
  // split where at least Gap rows (columns) hold none: each band's centre,
  // in screen coordinates, from the top (the left). Lines of a list or a
  // tree, the titles of a menu bar.
  std::vector<int> RowBands(const TE2ERect& Rect, const std::function<bool(TE2EColor)>& Match, int Gap = 1) const;
  std::vector<int> ColumnBands(const TE2ERect& Rect, const std::function<bool(TE2EColor)>& Match, int Gap = 1) const;

 private:
  TE2ERect area_;
  std::vector<TE2EColor> pixels_;
};

// A program the session started.
class TE2EProgram {
 public:
  pid_t Pid() const { return pid_; }
  const std::string& Name() const { return name_; }
  bool Running();
  // Waits for the program to end by itself; its exit status (the code it
  // exited with, 128 + the signal that ended it), or -1 when it still runs.
  int WaitForExit(std::chrono::milliseconds Timeout = std::chrono::seconds(30));
  // What it wrote to its standard output and error output so far.
  std::string Output() const;

 private:
  friend class TE2ESession;
  std::string name_;
  std::string logFile_;
  pid_t pid_ = 0;
  int status_ = -1;
  bool ended_ = false;
};

class TE2ESession {
 public:
  // Starts Xvfb (a free display of Width x Height x 24) and makes the fresh
  // HOME with its XDG folders. Throws when the display does not come up.
  explicit TE2ESession(int Width = 1280, int Height = 1024);
  ~TE2ESession();
  TE2ESession(const TE2ESession&) = delete;
  TE2ESession& operator=(const TE2ESession&) = delete;

  // The fresh HOME; XDG_CONFIG_HOME is its ".config", XDG_RUNTIME_DIR its
  // "runtime". The program's settings folder is ConfigFolder() + "/VelkoPascal".
  const TTempFolder& Home() const { return home_; }
  std::string ConfigFolder() const;
  std::string DisplayName() const { return ":" + std::to_string(displayNumber_); }
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  // Starts a program of the program folder (the one this test program was
  // built with, or the folder VELKO_E2E_PROGRAMS names) the way scripts/run does: the file itself with Arguments, in
  // the session's HOME, on the session's display; Environment adds or
  // replaces NAME=VALUE entries.
  TE2EProgram& Start(const std::string& Program, const std::vector<std::string>& Arguments = {},
                     const std::vector<std::string>& Environment = {});
  static std::string ProgramFolder();

  // Windows shown now (mapped top-level windows, bottom to top).
  std::vector<TE2EWindow> Windows();
  // The topmost shown window whose title contains Title (empty: any title),
  // made by Pid when it is not 0; an empty window when there is none.
  TE2EWindow FindWindow(const std::string& Title, pid_t Pid = 0);
  TE2EWindow WaitForWindow(const std::string& Title, std::chrono::milliseconds Timeout = std::chrono::seconds(60),
                           pid_t Pid = 0);
  // True once no shown window's title contains Title.
  bool WaitForWindowGone(const std::string& Title, std::chrono::milliseconds Timeout = std::chrono::seconds(20));
  // The window as it is now (place and title); empty when it is gone.
  TE2EWindow Refresh(const TE2EWindow& Window);
  // Polls Condition every 50 ms until it holds; false after Timeout.
  bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout = std::chrono::seconds(20));
  // Lets the programs take in what was sent (a short fixed pause).
  void Settle(std::chrono::milliseconds Pause = std::chrono::milliseconds(300));

  // Input. There is no window manager: Focus gives a window the keyboard and
  // raises it. Clicks hold the button 80 ms; Button 1 left, 2 middle, 3 right.
  void Focus(const TE2EWindow& Window);
  void MoveTo(int X, int Y);
  void Click(int X, int Y, int Button = 1);
  void DoubleClick(int X, int Y);
  void Drag(int FromX, int FromY, int ToX, int ToY);
  // One chord of key names (X key names or single characters) joined by "+":
  // "F9", "Return", "ctrl+shift+t", "alt+F4".
  void Key(const std::string& Chord);
  // Types Text character by character (UTF-8; line feeds as Return).
  void Type(const std::string& Text);
  // Asks the window to close, as a window manager's close button does.
  void Close(const TE2EWindow& Window);

  // The screen's pixels now (Rect: part of it).
  TE2EImage Grab();
  TE2EImage Grab(const TE2ERect& Rect);
  // Keeps a picture of the whole screen for a person to look at:
  // <build>/tests/e2e/screens/<test suite>.<test>.<Name>.png; returns its path.
  std::string SaveScreen(const std::string& Name);

  // Files and processes.
  static std::string ReadFile(const std::string& Path);
  // Waits until the file exists and is not empty; its bytes (empty on time-out).
  std::string WaitForFile(const std::string& Path, std::chrono::milliseconds Timeout = std::chrono::seconds(20));
  // The processes Program started that still run (process ids and command lines).
  std::vector<std::pair<pid_t, std::string>> ProcessesStartedBy(const TE2EProgram& Program);

  // The windows on the screen and every program's output, for a failure message.
  std::string Report();

 private:
  struct TDisplayHandle;
  void startDisplay();
  void endPrograms();
  void endProcess(pid_t Pid);
  unsigned keycodeFor(unsigned long Keysym, bool& NeedsShift);
  void pressKeysym(unsigned long Keysym, const std::vector<unsigned long>& Modifiers);

  TTempFolder home_;
  int width_, height_;
  int displayNumber_ = -1;
  pid_t xvfb_ = 0;
  std::unique_ptr<TDisplayHandle> x_;
  std::vector<std::unique_ptr<TE2EProgram>> programs_;
  int spareKeycodeTurn_ = 0;
};

// The fixture of end-to-end tests: each test gets a session of its own; it
// skips when Xvfb is missing. On failure the screen
// is kept and the programs' output printed.
class TE2ETest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TE2ESession& Session();

 private:
  std::unique_ptr<TE2ESession> session_;
};
