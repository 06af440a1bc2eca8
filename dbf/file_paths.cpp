/*
 * Turns names written with either separator into "/" paths, completes them against a folder and
 * looks for file names on disk. The completing, free-name and companion functions normalize their
 * input first, so the private helpers that cut a path into folder, name and extension look for "/"
 * only. No state is kept between calls: the file system is asked anew each time, and an answer can
 * be outdated as soon as it is given.
 */
#include "dbf/file_paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <memory>

namespace {

// The folder keeps its trailing "/", so folder and name joined give the path again: "data/a.dbf"
// splits into "data/" and "a.dbf".
std::string_view FolderOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view NameOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Position of the extension's dot in the name part, or npos.
std::size_t ExtPos(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: in "v1.2/items" the dot at 2 precedes the
  // slash at 4, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string_view::npos;
  return dot;
}

// Needs one upper-case letter and no lower-case one: "DBF" and "DB4" pass, "Dbf", "123" and an
// empty text do not.
bool HasUpperLetters(std::string_view s) {
  bool upper = false;
  for (char c : s) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    if (std::isupper(static_cast<unsigned char>(c))) upper = true;
  }
  return upper;
}

std::string InCase(std::string_view s, bool upper) {
  std::string r(s);
  for (char& c : r)
    c = char(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

std::string DbfNormalizePath(std::string_view Path) {
  std::string r(Path);
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

bool DbfFileExists(const std::string& FileName) {
  struct stat st;
  return ::stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* DbfNonFileKind(const std::string& FileName) {
  struct stat st;
  if (::stat(FileName.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}

bool IsFullFilePath(std::string_view Name) { return !Name.empty() && (Name[0] == '/' || Name[0] == '\\'); }

std::string GetCompletePath(std::string_view Base, std::string_view Path) {
  std::string path = DbfNormalizePath(Path);
  std::string result;
  if (IsFullFilePath(path)) {
    result = path;
  } else {
    std::string base = DbfNormalizePath(Base);
    if (base.empty()) {
      char cwd[PATH_MAX];
      base = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    if (!base.empty() && base.back() != '/') base += '/';
    result = base + path;
  }
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string GetCompleteFileName(std::string_view Base, std::string_view FileName) {
  std::string name = DbfNormalizePath(FileName);
  std::string folder(FolderOf(name));
  // With Base "/db" and "memo\a.dbt" the folder "memo/" is completed to "/db/memo/", whose closing
  // "/" lets the name follow directly.
  return GetCompletePath(Base, folder) + std::string(NameOf(name));
}

std::string GetFreeFileName(std::string_view Name, int& Counter) {
  std::string name = DbfNormalizePath(Name);
  std::size_t dot = ExtPos(name);
  std::string stem = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string candidate;
  do {
    // Counting before the first try makes "a.dbf" with Counter 0 start at "a_1.dbf"; a later call
    // with the same Counter goes on behind the name found. Nothing is created here, so the name is
    // not reserved.
    ++Counter;
    candidate = stem + "_" + std::to_string(Counter) + ext;
  } while (::access(candidate.c_str(), F_OK) == 0);
  return candidate;
}

std::string FindCompanionFile(std::string_view FileName, std::string_view Ext) {
  std::string name = DbfNormalizePath(FileName);
  std::size_t dot = ExtPos(name);
  std::string stem = name.substr(0, dot);
  std::string ownExt = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  // "T.DBF" with ".dbt" asks for "T.DBT"; a mixed-case or absent extension asks for lower case.
  // The stem keeps its case.
  std::string preferred = stem + InCase(Ext, HasUpperLetters(ownExt));
  if (DbfFileExists(preferred)) return preferred;
  // Look for the name in any case among the files of the folder.
  std::string folder(FolderOf(preferred));
  std::string wanted(NameOf(preferred));
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (dir) {
    while (dirent* e = ::readdir(dir.get())) {
      if (::strcasecmp(e->d_name, wanted.c_str()) == 0 && DbfFileExists(folder + e->d_name)) return folder + e->d_name;
    }
  }
  return preferred;
}
