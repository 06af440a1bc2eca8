/*
 * Starts programs and opens documents or addresses as detached child processes. StartProgram and
 * OpenWithDesktop each prepare a TProcess and pass it to Launch, which runs it and keeps it in the
 * list behind Started(). IsProgram and IsAddress let a caller choose the route first.
 */
#include "builtins/desktop_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/rtl/string_utils.h"

namespace {

const char kOpener[] = "xdg-open";

// The started processes, kept until they end so that none is left a zombie.
std::vector<std::unique_ptr<TProcess>>& Started() {
  static std::vector<std::unique_ptr<TProcess>> started;
  return started;
}

bool Launch(std::unique_ptr<TProcess> Process) {
  // Ended processes are dropped on the next launch, so the list is cleaned only when something new
  // starts.
  std::erase_if(Started(), [](const std::unique_ptr<TProcess>& p) { return !p->Running(); });
  Process->Options.Include(poDetached);
  try {
    Process->Execute();
  } catch (const EProcess&) {
    // Process still owns the object here, so a failed start frees it and the list stays unchanged.
    return false;
  }
  Started().push_back(std::move(Process));
  return true;
}

bool Runnable(const std::string& Path) {
  struct stat info;
  return ::stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

}  // namespace

bool IsProgram(const std::string& Name) {
  if (Name.empty()) return false;
  if (Name.find('/') != std::string::npos) return Runnable(Name);
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  // The <= lets a trailing empty entry count: for "/bin:" the second pass has start 5, equal to
  // the size, and looks in ".".
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (Runnable((folder.empty() ? "." : folder) + "/" + Name)) return true;
    start = end + 1;
  }
  return false;
}

bool StartProgram(const std::string& Program, const std::string& Parameters, const std::string& Directory) {
  auto process = std::make_unique<TProcess>(nullptr);
  // The splitting of a command line, with the program put in front.
  process->SetCommandLine(Parameters);
  // SetCommandLine takes the first word as the executable, so it goes back as an argument: "-a b"
  // becomes -a, b.
  if (!process->Executable.empty()) process->Parameters()->Insert(0, process->Executable);
  process->Executable = Program;
  process->CurrentDirectory = Directory;
  return Launch(std::move(process));
}

bool OpenWithDesktop(const std::string& Target) {
  if (Target.empty()) return false;
  auto process = std::make_unique<TProcess>(nullptr);
  process->Executable = kOpener;
  process->Parameters()->Add(Target);
  return Launch(std::move(process));
}

bool IsAddress(const std::string& Target) {
  const std::size_t colon = Target.find(':');
  // A scheme needs two characters or more, so "C:\x" with its colon at 1 is no address.
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(Target[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(Target[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return colon + 1 < Target.size();
}

bool OpenDocumentWithDesktop(const std::string& Path) {
  std::error_code error;
  return std::filesystem::exists(Path, error) && OpenWithDesktop(Path);
}

std::string DefaultBrowser() {
  if (const char* browsers = std::getenv("BROWSER")) {
    // Without a colon, find gives npos and substr keeps the whole value.
    const std::string first = Trim(std::string(browsers).substr(0, std::string(browsers).find(':')));
    if (IsProgram(first)) return first;
  }
  return IsProgram(kOpener) ? kOpener : "";
}
