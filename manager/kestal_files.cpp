/*
 * Provides the settings folder and the replacement of whole files through a temporary file and a
 * rename.
 */
#include "manager/kestal_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/rtl/file_names.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/user_settings.h"

std::string KestalSettingsFolder() {
  std::string folder = UserSettingsFolder();
  // A folder that exists already is the usual case, not an error.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw EInOutError("Не удалось создать папку \"" + folder + "\": " + std::strerror(errno));
  return folder;
}

mode_t FileModeOr(const std::string& FileName, mode_t Default) {
  struct stat info {};
  return ::stat(FileName.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_mode & 07777 : Default;
}

namespace {

bool writeAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t n = ::write(Fd, Bytes.data(), Bytes.size());
    // A signal may interrupt the call before anything is written; it is then simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    Bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

void ReplaceFileBytes(const std::string& FileName, std::string_view Bytes, mode_t Mode) {
  std::string folder = ExtractFilePath(FileName);
  std::string pattern = (folder.empty() ? std::string("./") : folder) + ".kestal-XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  // mkstemp makes the file for its owner alone; the wanted mode is set before
  // any byte is written.
  int fd = ::mkstemp(temporary.data());
  auto fail = [&](int error) {
    throw EFCreateError("Не удалось записать файл \"" + FileName + "\": " + std::strerror(error));
  };
  if (fd < 0) fail(errno);
  // fsync comes before the rename, so that the new name does not end up on data that never reached
  // the disk.
  bool written = ::fchmod(fd, Mode) == 0 && writeAll(fd, Bytes) && ::fsync(fd) == 0;
  // errno is saved at once, because close and unlink can overwrite the cause to report.
  int error = errno;
  // A failure of close counts only if nothing failed earlier; the first error is the one reported.
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && std::rename(temporary.data(), FileName.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temporary.data());
    fail(error);
  }
}
