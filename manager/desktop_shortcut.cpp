#include "manager/desktop_shortcut.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "manager/kestal_files.h"
#include "platform/rtl/file_names.h"

namespace {

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string withSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

// The value of XDG_DESKTOP_DIR in the user dirs file: a quoted path that may
// begin with $HOME; empty when the file has none.
std::string desktopFolderFromUserDirs() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string file = (config && *config ? std::string(config) : homeFolder() + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) value = homeFolder() + value.substr(5);
    else if (!value.starts_with("/")) continue;  // only absolute paths count
    return value;
  }
  return {};
}

// The escapes every string value of a Desktop Entry file takes.
std::string escapeValue(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// One Exec argument in double quotes, with the characters that are special
// inside them escaped and "%" doubled (field codes start with it).
std::string quoteExecArgument(const std::string& Argument) {
  std::string out = "\"";
  for (char c : Argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string UserDesktopFolder() {
  std::string folder = desktopFolderFromUserDirs();
  return withSlash(folder.empty() ? homeFolder() + "/Desktop" : folder);
}

std::string ShortcutFileName(const std::string& Name) {
  std::string out;
  for (char c : Name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7f) continue;
    if (c == '.' && out.empty()) continue;
    out += c;
  }
  return out.empty() ? "Приложение" : out;
}

std::string DesktopExecValue(const std::string& Program, const std::string& Argument) {
  return quoteExecArgument(Program) + " " + quoteExecArgument(Argument);
}

std::string DesktopEntryText(const std::string& Target, const std::string& Arguments, const std::string& WorkingFolder,
                             const std::string& Name, const std::string& Description) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         escapeValue(Name) + "\nComment=" + escapeValue(Description) +
         "\nExec=" + escapeValue(DesktopExecValue(Target, Arguments)) + "\nPath=" + escapeValue(WorkingFolder) +
         "\nTerminal=false\n";
}

void CreateDesktopShortcut(const std::string& Target, const std::string& Arguments, const std::string& WorkingFolder,
                           const std::string& ShortcutFile, const std::string& Description) {
  std::string name = ChangeFileExt(ExtractFileName(ShortcutFile), "");
  // A new user's desktop folder may not exist yet; when it cannot be made,
  // writing the file reports why.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(ShortcutFile).parent_path(), ignored);
  // Desktops start only launchers that may be run.
  ReplaceFileBytes(ShortcutFile, DesktopEntryText(Target, Arguments, WorkingFolder, name, Description), 0755);
}
