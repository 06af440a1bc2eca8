#include "dbf/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/sysutils_exceptions.h"

namespace {

// The sharing bytes: an open with write access holds a shared lock on the first,
// an open that denies writing a shared lock on the second. An open conflicts
// with another when one of them has write access and the other denies it.
constexpr off_t kWriteAccessByte = off_t(0x4000000000000000LL);
constexpr off_t kDenyWriteByte = kWriteAccessByte + 1;

bool SetLock(int fd, short type, off_t start, off_t len, int cmd = F_OFD_SETLK) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  return fcntl(fd, cmd, &fl) == 0;
}

// True when another open holds a shared lock on the byte (a lock of this open
// never conflicts with itself).
bool OtherHolds(int fd, off_t byte) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

[[noreturn]] void RaiseOpen(const std::string& name, bool create, const std::string& reason) {
  if (create) throw EFCreateError("Unable to create file \"" + name + "\": " + reason);
  throw EFOpenError("Unable to open file \"" + name + "\": " + reason);
}

}  // namespace

int OsOpenShared(const std::string& FileName, bool Write, TOsShare Share, bool Create) {
  int flags = (Write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (Create) flags |= O_CREAT;
  int fd = ::open(FileName.c_str(), flags, 0666);
  if (fd < 0) RaiseOpen(FileName, Create, std::strerror(errno));
  // Take our own sharing bytes first and only then look at the others', so two
  // racing opens can both fail but never both succeed.
  bool ok = true;
  if (Write) ok = SetLock(fd, F_RDLCK, kWriteAccessByte, 1) && !OtherHolds(fd, kDenyWriteByte);
  if (ok && Share == TOsShare::DenyWrite)
    ok = SetLock(fd, F_RDLCK, kDenyWriteByte, 1) && !OtherHolds(fd, kWriteAccessByte);
  if (!ok) {
    ::close(fd);
    RaiseOpen(FileName, Create, "the file is in use by another process");
  }
  if (Create && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    RaiseOpen(FileName, Create, std::strerror(err));
  }
  return fd;
}

void OsClose(int Handle) {
  if (Handle >= 0) ::close(Handle);
}

TOsLockResult OsLockRange(int Handle, std::uint64_t Offset, std::uint64_t Length) {
  int access = fcntl(Handle, F_GETFL);
  short type = (access >= 0 && (access & O_ACCMODE) == O_RDONLY) ? F_RDLCK : F_WRLCK;
  if (SetLock(Handle, type, off_t(Offset), off_t(Length))) return TOsLockResult::Locked;
  return (errno == EAGAIN || errno == EACCES) ? TOsLockResult::Conflict : TOsLockResult::Failed;
}

bool OsUnlockRange(int Handle, std::uint64_t Offset, std::uint64_t Length) {
  return SetLock(Handle, F_UNLCK, off_t(Offset), off_t(Length));
}
