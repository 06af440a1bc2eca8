// The core table's dialogs, exceptions, system and desktop routines, with
// Linux in place of Windows: the desktop's opener for documents, programs
// started without a shell, the kernel's version, the monotonic clock, and the
// local message link for telling whether an instance already runs.
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "builtins/desktop_launch.h"
#include "builtins/keyboard_layout.h"
#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/screen.h"
#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "platform/rtl/guid.h"
#include "platform/rtl/parse_url.h"

namespace {

// The program's command line: the program as started, then its arguments.
std::vector<std::string> CommandLine() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> words;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    words.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return words;
}

std::string ProgramPath() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The servers started by InstanceRunning, alive until the program ends.
std::vector<std::unique_ptr<TSimpleIPCServer>>& InstanceServers() {
  static std::vector<std::unique_ptr<TSimpleIPCServer>> servers;
  return servers;
}

// Windows' GetSystemMetrics indices that have a meaning here; style sizes are
// those of the widget style in use.
int SystemMetric(int Index) {
  switch (Index) {
    case 0:
    case 16:
    case 78: return Screen ? Screen->Width() : 0;  // screen, full-screen client, virtual screen
    case 1:
    case 17:
    case 79: return Screen ? Screen->Height() : 0;
    case 2:
    case 3:
    case 9:
    case 10:
    case 20:
    case 21: return 16;  // scroll bars and their thumbs
    case 4:
    case 30:
    case 31: return 23;  // caption and its buttons
    case 5:
    case 6: return 1;  // border
    case 7:
    case 8: return 3;  // dialog frame
    case 11:
    case 12:
    case 13:
    case 14: return 32;   // icon, cursor
    case 15: return 19;   // menu bar
    case 28: return 112;  // smallest window
    case 29: return 27;
    case 32:
    case 33: return 4;  // sizing frame
    case 49:
    case 50: return 16;  // small icon
    case 80: return 1;   // monitors
    default: return 0;
  }
}

constexpr char kOleNotSupported[] = "COM automation objects are not supported on this platform";

}  // namespace

// The thread sleeps; no messages are handled meanwhile.
Variant TMethods::Call_Sleep(TObject*, Variant& Params) {
  std::this_thread::sleep_for(std::chrono::milliseconds(CardinalArg(Params, 0)));
  return Variant();
}

Variant TMethods::Call_ShowMessage(TObject*, Variant& Params) {
  ShowMessage(TextArg(Params, 0));
  return Variant();
}
Variant TMethods::Call_Inputbox(TObject*, Variant& Params) {
  return InputBox(TextArg(Params, 0), TextArg(Params, 1), TextArg(Params, 2));
}
Variant TMethods::Call_RaiseException(TObject*, Variant& Params) { throw Exception(TextArg(Params, 0)); }
void TMethods::Direct_RaiseException(std::span<const Variant* const> Args, Variant&) {
  throw Exception(Args[0]->toString());
}
Exception* TMethods::Raised_RaiseException(std::span<const Variant* const> Args) {
  return new Exception(Args[0]->toString());
}
Variant TMethods::Call_MessageBox(TObject*, Variant& Params) {
  return MessageBoxFlags(TextArg(Params, 0), TextArg(Params, 1), IntArg(Params, 2));
}

Variant TMethods::Call_CreateOleObject(TObject*, Variant&) { throw ENotSupportedException(kOleNotSupported); }
Variant TMethods::Call_GetActiveOleObject(TObject*, Variant&) { throw ENotSupportedException(kOleNotSupported); }

// A program named by FileName starts with the parameters; an address, or a
// document or folder that exists, goes to the desktop's opener. The result
// follows Windows: above 32 on success, 2 (file not found) on failure.
Variant TMethods::Call_ShellExecute(TObject*, Variant& Params) {
  const std::string file = TextArg(Params, 2), parameters = TextArg(Params, 3), folder = TextArg(Params, 4);
  bool started = false;
  if (IsProgram(file)) started = StartProgram(file, parameters, folder);
  else if (IsAddress(file)) started = OpenWithDesktop(file);
  else started = OpenDocumentWithDesktop(file);
  return static_cast<unsigned>(started ? 42 : 2);
}

Variant TMethods::Call_FindDefaultBrowser(TObject*, Variant& Params) {
  const std::string browser = DefaultBrowser();
  SetArg(Params, 0, browser);
  SetArg(Params, 1, browser.empty() ? "" : "%s");
  return !browser.empty();
}

Variant TMethods::Call_OpenURL(TObject*, Variant& Params) { return OpenWithDesktop(TextArg(Params, 0)); }
Variant TMethods::Call_OpenDocument(TObject*, Variant& Params) { return OpenDocumentWithDesktop(TextArg(Params, 0)); }

Variant TMethods::Call_GetTickCount(TObject*, Variant&) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ms = std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000;
  return static_cast<unsigned>(ms);
}

// "ru" and "en", in any case of the ASCII letters; other texts do nothing.
Variant TMethods::Call_SetKeyboardLayot(TObject*, Variant& Params) {
  std::string code = TextArg(Params, 0);
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (code == "ru") ActivateKeyboardLayout(0x04190419);
  else if (code == "en") ActivateKeyboardLayout(0x04090409);
  return Variant();
}

// The result is dropped: the routine is a procedure.
Variant TMethods::Call_ActivateKeyboardLayot(TObject*, Variant& Params) {
  ActivateKeyboardLayout(CardinalArg(Params, 0));
  return Variant();
}

Variant TMethods::Call_GetSystemMetrics(TObject*, Variant& Params) { return SystemMetric(IntArg(Params, 0)); }

// Fonts made from now on get the quality, and so does the hint font; a value
// that names no quality changes nothing.
Variant TMethods::Call_SetFontQuality(TObject*, Variant& Params) {
  const std::int32_t value = IntArg(Params, 0);
  if (value < fqDefault || value > fqCleartypeNatural) return Variant();
  const auto quality = static_cast<TFontQuality>(value);
  DefFontData.Quality = quality;
  if (Screen) Screen->HintFont()->SetQuality(quality);
  return Variant();
}

// "Linux-" with the kernel's major and minor version.
Variant TMethods::Call_GetOSVersion(TObject*, Variant&) {
  utsname name{};
  int major = 0, minor = 0;
  if (::uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return "Linux";
  return "Linux-" + std::to_string(major) + "-" + std::to_string(minor);
}

// A server left behind by a process that has gone does not answer, so it does
// not count; starting ours replaces its socket.
Variant TMethods::Call_InstanceRunning(TObject*, Variant& Params) {
  const std::string identifier = TextArg(Params, 0);
  TSimpleIPCClient client;
  client.ServerID = identifier;
  if (client.ServerRunning()) return true;
  auto server = std::make_unique<TSimpleIPCServer>();
  server->ServerID = identifier;
  server->StartServer();
  InstanceServers().push_back(std::move(server));
  return false;
}

Variant TMethods::Call_ParamStr(TObject*, Variant& Params) {
  const std::int32_t index = IntArg(Params, 0);
  if (index == 0) return ProgramPath();
  const std::vector<std::string> words = CommandLine();
  return index > 0 && index < static_cast<std::int32_t>(words.size()) ? words[std::size_t(index)] : std::string();
}

Variant TMethods::Call_ParamCount(TObject*, Variant&) {
  const std::size_t words = CommandLine().size();
  return static_cast<std::int32_t>(words > 0 ? words - 1 : 0);
}

Variant TMethods::Call_ParseURL(TObject*, Variant& Params) {
  TURLParts parts;
  const std::string result = ParseURL(TextArg(Params, 0), parts);
  const std::string* values[] = {&parts.Prot, &parts.User, &parts.Pass, &parts.Host,
                                 &parts.Port, &parts.Path, &parts.Para};
  for (int i = 0; i < 7; ++i) SetArg(Params, i + 1, *values[i]);
  return result;
}

// The registry form without its braces.
Variant TMethods::Call_CreateStrGUID(TObject*, Variant&) {
  const std::string text = GUIDToString(CreateGUID());
  return text.substr(1, text.size() - 2);
}
