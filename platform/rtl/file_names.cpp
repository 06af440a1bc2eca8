/*
 * Splits, rebuilds and resolves file names, mostly as plain text work. The Extract functions and
 * ChangeFileExt rest on two helpers that find the last delimiter and the extension's dot, so they
 * agree on where a name is cut. The file system is consulted only by FileSearch, which tests
 * candidates with stat, and by ExpandFileName, which asks for the current folder when a path is
 * not absolute.
 */
#include "platform/rtl/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::size_t lastDelimiter(std::string_view name) {
  // i stands one past the character tested, so the unsigned index can stop at 0 without wrapping.
  for (std::size_t i = name.size(); i > 0; --i)
    if (IsPathDelimiter(name[i - 1])) return i - 1;
  return std::string_view::npos;
}

// Position of the extension's dot, or npos.
std::size_t extensionDot(std::string_view name) {
  const std::size_t slash = lastDelimiter(name);
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  // A dot before start belongs to a folder, as in "conf.d/name", and a dot exactly at start begins
  // a dot file; neither opens an extension.
  return dot != std::string_view::npos && dot > start ? dot : std::string_view::npos;
}

bool isFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a folder is refused, while a device or pipe passes
  // as a file.
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string currentFolder() {
  std::vector<char> buf(4096);
  // Any getcwd failure is answered by doubling the buffer, not just a lack of room, so the size
  // limit is what ends the loop when the folder cannot be read at all.
  while (!getcwd(buf.data(), buf.size())) {
    if (buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace

bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }

std::string ExtractFilePath(std::string_view name) {
  const std::size_t slash = lastDelimiter(name);
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view name) {
  std::string dir = ExtractFilePath(name);
  // The delimiter is kept when it is the whole text or follows another one, so "/" and "//"
  // survive while "/usr/" becomes "/usr".
  if (dir.size() > 1 && !IsPathDelimiter(dir[dir.size() - 2])) dir.pop_back();
  return dir;
}

std::string ExtractFileName(std::string_view name) {
  const std::size_t slash = lastDelimiter(name);
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view name) {
  const std::size_t dot = extensionDot(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string ExtractFileDrive(std::string_view name) {
  if (name.size() < 2 || !IsPathDelimiter(name[0]) || !IsPathDelimiter(name[1])) return {};
  // "//server/share": up to the delimiter after the share name.
  std::size_t i = 2;
  // The scan starts after the leading pair and stops at the second delimiter from there:
  // "//server/share/f" is cut at index 14. With fewer delimiters the whole name is returned.
  for (int parts = 0; i < name.size(); ++i)
    if (IsPathDelimiter(name[i]) && ++parts == 2) break;
  return std::string(name.substr(0, i));
}

std::string ChangeFileExt(std::string_view name, std::string_view extension) {
  const std::size_t dot = extensionDot(name);
  std::string out(dot == std::string_view::npos ? name : name.substr(0, dot));
  // The extension is appended as given, so it must bring its own dot; an empty one just removes
  // the old extension.
  out.append(extension);
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || !IsPathDelimiter(out.back())) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  // Just one delimiter goes, and "/" becomes empty, unlike in ExtractFileDir.
  if (!out.empty() && IsPathDelimiter(out.back())) out.pop_back();
  return out;
}

std::string ExpandFileName(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  // Only "~" alone or before "/" is replaced; "~name" is treated as an ordinary relative name.
  if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
    const char* home = std::getenv("HOME");
    path = std::string(home ? home : "") + path.substr(1);
  }
  // This must follow the "~" step, which can leave an empty or relative path. Afterwards path is
  // never empty, so back() below is valid.
  if (path.empty() || path[0] != '/') path = currentFolder() + "/" + path;
  const bool trailing = path.back() == '/';
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::string part = path.substr(i, j - i);
    if (part == "..") {
      // ".." at the root has nothing to remove and is ignored. Parts are dropped by text alone,
      // without looking at links: "/a/./b//../c" gives "/a/c".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  // A closing delimiter in the input is kept, and a path with no parts left becomes "/".
  if (out.empty() || trailing) out += "/";
  return out;
}

std::string FileSearch(std::string_view name, std::string_view dirList, bool implicitCurrDir) {
  const std::string file(name);
  if (implicitCurrDir && isFile(file)) return file;
  std::size_t i = 0;
  while (i < dirList.size()) {
    std::size_t j = dirList.find(';', i);
    if (j == std::string_view::npos) j = dirList.size();
    const std::string_view folder = dirList.substr(i, j - i);
    // An empty entry is skipped because IncludeTrailingPathDelimiter would turn it into "/" and
    // the search would look in the root folder.
    if (!folder.empty()) {
      const std::string candidate = IncludeTrailingPathDelimiter(folder) + file;
      if (isFile(candidate)) return candidate;
    }
    i = j + 1;
  }
  return {};
}
