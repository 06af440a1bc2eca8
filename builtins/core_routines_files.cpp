// The core table's file and folder routines. Names are UTF-8 and reach the
// system as they are; the name-splitting routines take "/" and "\" alike as
// delimiters and new paths are built with "/".
#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/string_utils.h"

namespace {

bool StatOf(const std::string& Name, struct stat& Info) { return !Name.empty() && ::stat(Name.c_str(), &Info) == 0; }

bool IsFile(const std::string& Name) {
  struct stat info;
  return StatOf(Name, info) && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string& Name) {
  struct stat info;
  return StatOf(Name, info) && S_ISDIR(info.st_mode);
}

// Two names of one file (the same name, a link, another spelling of the path).
bool SameFile(const std::string& A, const std::string& B) {
  struct stat a, b;
  return StatOf(A, a) && StatOf(B, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Appends the names in Folder that match Pattern and are (or are not) folders,
// in the order the system lists them. Folders are searched for with the
// directory filter alone, which leaves out hidden ones (a leading "." on Unix)
// and so "." and ".." too; files are searched for with every attribute.
void ListFolder(const std::string& Folder, const std::string& Pattern, bool Folders, TStrings* List) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Folder.c_str()), ::closedir);
  if (!dir || !List) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (::fnmatch(Pattern.c_str(), name.c_str(), 0) != 0) continue;
    const bool folder = IsFolder(Folder + PathDelim + name);
    if (folder != Folders || (folder && name[0] == '.')) continue;
    List->Add(name);
  }
}

// The overwrite question: false when the user refuses, after telling him so.
bool OverwriteAllowed(const std::string& NewName) {
  static const std::string caption = "Копирование файла";
  if (MessageBoxFlags("Файл " + NewName + " существует, перезаписать?", caption, MB_YESNO | MB_ICONQUESTION) != IDNO)
    return true;
  MessageBoxFlags("Операция отменена", caption, MB_ICONINFORMATION);
  return false;
}

}  // namespace

Variant TMethods::Call_FileExists(TObject*, Variant& Params) { return IsFile(TextArg(Params, 0)); }
Variant TMethods::Call_DirectoryExists(TObject*, Variant& Params) { return IsFolder(TextArg(Params, 0)); }
Variant TMethods::Call_ExtractFilePath(TObject*, Variant& Params) { return ExtractFilePath(TextArg(Params, 0)); }
Variant TMethods::Call_ExtractFileExt(TObject*, Variant& Params) { return ExtractFileExt(TextArg(Params, 0)); }
Variant TMethods::Call_ExtractFileDir(TObject*, Variant& Params) { return ExtractFileDir(TextArg(Params, 0)); }
Variant TMethods::Call_ExtractFileName(TObject*, Variant& Params) { return ExtractFileName(TextArg(Params, 0)); }
Variant TMethods::Call_ExtractFileDrive(TObject*, Variant& Params) { return ExtractFileDrive(TextArg(Params, 0)); }
Variant TMethods::Call_CreateDir(TObject*, Variant& Params) { return ::mkdir(TextArg(Params, 0).c_str(), 0777) == 0; }
Variant TMethods::Call_DeleteFile(TObject*, Variant& Params) { return ::unlink(TextArg(Params, 0).c_str()) == 0; }

Variant TMethods::Call_CopyFile(TObject*, Variant& Params) {
  const std::string source = TextArg(Params, 0), target = TextArg(Params, 1);
  const bool ask = BoolArg(Params, 2);
  if (source.empty() || target.empty()) return false;
  if (!IsFile(source)) throw Exception("Файл " + source + " не найден");
  if (ask && IsFile(target) && !OverwriteAllowed(target)) return false;
  // Creating the target would empty the source before it is read.
  if (SameFile(source, target)) return true;
  TFileStream input(source, fmOpenRead);
  TFileStream output(target, fmCreate);
  output.CopyFrom(&input, 0);
  return true;
}

Variant TMethods::Call_RenameFile(TObject*, Variant& Params) {
  return std::rename(TextArg(Params, 0).c_str(), TextArg(Params, 1).c_str()) == 0;
}
Variant TMethods::Call_RemoveDir(TObject*, Variant& Params) { return ::rmdir(TextArg(Params, 0).c_str()) == 0; }

// An absolute Unix path already brings the slash that starts the URL's path.
Variant TMethods::Call_FilenameToURL(TObject*, Variant& Params) {
  std::string url = StringReplace(TextArg(Params, 0), "\\", "/", rfReplaceAll);
  if (url.empty()) return url;
  return (url[0] == '/' ? "file://" : "file:///") + url;
}

Variant TMethods::Call_GetDirList(TObject*, Variant& Params) {
  ListFolder(TextArg(Params, 0), "*", true, ObjectParam<TStrings>(Params, 1));
  return Variant();
}

Variant TMethods::Call_GetFileList(TObject*, Variant& Params) {
  const std::string mask = TextArg(Params, 1);
  if (!mask.empty()) ListFolder(TextArg(Params, 0), mask, false, ObjectParam<TStrings>(Params, 2));
  return Variant();
}

// The cut is at the last dot of the whole text, folders included.
Variant TMethods::Call_ReplaceFileExt(TObject*, Variant& Params) {
  std::string name = TextArg(Params, 0);
  const std::string extension = TextArg(Params, 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (!extension.empty() && extension != ".") name += (extension[0] == '.' ? "" : ".") + extension;
  return name;
}

Variant TMethods::Call_GetCurrentDir(TObject*, Variant&) {
  std::unique_ptr<char, void (*)(void*)> path(::getcwd(nullptr, 0), std::free);
  return path ? std::string(path.get()) : std::string();
}

// With its trailing delimiter, as the platform gives it.
Variant TMethods::Call_GetUserDir(TObject*, Variant&) {
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  return IncludeTrailingPathDelimiter(home ? home : "");
}
