/*
 * Copies listed files into the program folder over http, ftp or from a local folder.
 * UpdateProgramFiles picks the kind of source from the first line, has TUpdate filter the names
 * once, and passes only the accepted ones to the loop for that source. Each loop holds a whole
 * file in memory before it writes. One flag, shared by the filter and the loops, starts true and
 * is only ever cleared, so a single refused name or failed file withholds the success message and
 * makes the answer false.
 */
#include "manager/program_update.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "manager/kestal_files.h"
#include "project/url_fetch.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFileMode = 0644;

// An empty folder stays empty; adding the slash would turn it into the file system's root.
std::string withSlash(std::string Folder) {
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  return Folder;
}

// Compares whole path parts, not characters: "/opt/app2/x" is not inside "/opt/app". Folder itself
// does not count as inside, since at least one more part must follow. Folder must come without a
// trailing slash, which would add an empty last part that matches nothing.
bool isInside(const fs::path& Folder, const fs::path& Path) {
  auto [folderEnd, pathAt] = std::mismatch(Folder.begin(), Folder.end(), Path.begin(), Path.end());
  return folderEnd == Folder.end() && pathAt != Path.end();
}

// Writes one fetched or read file; false (after saying so) when it cannot.
bool writeTarget(const std::string& Target, const std::string& Bytes, mode_t NewMode, const TUpdateMessage& Say) {
  try {
    ReplaceFileBytes(Target, Bytes, FileModeOr(Target, NewMode));
    return true;
  } catch (const Exception& e) {
    Say(e.Message);
    return false;
  }
}

// Bytes changes only on success. An empty file counts as read: inserting nothing sets the fail bit
// on the string stream, while only the input stream is tested.
bool readFile(const std::string& FileName, std::string& Bytes) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  Bytes = std::move(all).str();
  return true;
}

class TUpdate {
 public:
  TUpdate(const std::string& ProgramFolder, const TUpdateMessage& Say)
      : folder_(withSlash(ProgramFolder)), say_(Say) {}

  // Every name that may be written; reports the others.
  std::vector<std::string> AcceptedNames(const std::vector<std::string>& Lines) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < Lines.size(); ++i) {
      if (Lines[i].empty()) continue;
      if (StaysInFolder(folder_, Lines[i])) {
        names.push_back(Lines[i]);
      } else {
        say_("Недопустимое имя файла: " + Lines[i]);
        allWritten_ = false;
      }
    }
    return names;
  }

  void FromHttp(const std::string& Source, const std::vector<std::string>& Names) {
    for (const std::string& name : Names) fetchInto(Source + "/" + name, name);
  }

  void FromFtp(const std::string& Source, const std::vector<std::string>& Names) {
    bool loggedIn = false;
    try {
      loggedIn = FtpFolderExists(Source);
    } catch (const EFetchError&) {
    }
    // One probe up front gives a single message for an unreachable server instead of one for each
    // name; an exception and a plain "no" are treated alike.
    if (!loggedIn) {
      say_("Не удалось подключиться по ftp протоколу");
      allWritten_ = false;
      return;
    }
    for (const std::string& name : Names) fetchInto(FtpEntryURL(Source, name), name);
  }

  void FromFolder(const std::string& Source, const std::vector<std::string>& Names) {
    for (const std::string& name : Names) {
      std::string from = withSlash(Source) + name;
      std::error_code error;
      // A missing file is reported and skipped, whereas a failed copy below ends the loop.
      if (!fs::is_regular_file(from, error)) {
        say_(from + " не существует");
        allWritten_ = false;
        continue;
      }
      std::string bytes;
      // The silent callback swallows writeTarget's own message, so the user sees only the one
      // below.
      if (!readFile(from, bytes) || !writeTarget(folder_ + name, bytes, FileModeOr(from, kNewFileMode), ignore_)) {
        say_("Не могу скопировать файл" + from + "\r\nОбновление остановлено");
        allWritten_ = false;
        return;
      }
    }
  }

  bool AllWritten() const { return allWritten_; }

 private:
  void fetchInto(const std::string& URL, const std::string& Name) {
    std::string bytes;
    try {
      bytes = FetchURL(URL);
    } catch (const EFetchError&) {
      say_("Не удалось получить файл: " + Name);
      allWritten_ = false;
      return;
    }
    if (!writeTarget(folder_ + Name, bytes, kNewFileMode, say_)) allWritten_ = false;
  }

  std::string folder_;
  // Held by reference, so the callback must outlive this object.
  const TUpdateMessage& say_;
  TUpdateMessage ignore_ = [](const std::string&) {};
  bool allWritten_ = true;
};

}  // namespace

bool StaysInFolder(const std::string& Folder, const std::string& Name) {
  fs::path name(Name);
  if (name.empty() || name.is_absolute()) return false;
  for (const fs::path& part : name)
    if (part == "..") return false;
  // Symbolic links on the way (and a link in the file's place) resolve to
  // where a write would really go.
  std::error_code error;
  // A program folder that does not exist cannot be resolved, so every name is then refused.
  fs::path root = fs::canonical(Folder, error);
  if (error) return false;
  // The weak form accepts a file that is not there yet: it resolves the part that exists and
  // appends the rest. A name of "." resolves to the root itself, which isInside refuses.
  fs::path target = fs::weakly_canonical(root / name, error);
  return !error && isInside(root, target);
}

bool UpdateProgramFiles(const std::vector<std::string>& Lines, const std::string& ProgramFolder,
                        const TUpdateMessage& Say) {
  if (Lines.empty() || Lines[0].empty()) return false;
  const std::string& source = Lines[0];
  std::error_code error;
  // The URL tests come first, so a URL is never looked up as a folder on disk.
  bool fromFolder = !IsHttpURL(source) && !IsFtpURL(source) && fs::is_directory(source, error);
  if (!IsHttpURL(source) && !IsFtpURL(source) && !fromFolder) return false;
  TUpdate update(ProgramFolder, Say);
  std::vector<std::string> names = update.AcceptedNames(Lines);
  if (IsHttpURL(source)) update.FromHttp(source, names);
  else if (IsFtpURL(source)) update.FromFtp(source, names);
  else update.FromFolder(source, names);
  if (update.AllWritten()) Say(UpdateSuccessText);
  return update.AllWritten();
}
