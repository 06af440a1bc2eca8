/*
 * Connects to a Unix-domain socket and moves bytes over it without blocking; results and errno are
 * those of the system calls, with EINTR retried inside.
 */
#include "platform/link/link_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int LinkConnect(const std::string& Path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (Path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // Copies the closing zero too; the size check above leaves room for it.
  std::memcpy(address.sun_path, Path.c_str(), Path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A Unix-domain connect never waits: it succeeds, or fails at once (EAGAIN
  // when the server's backlog is full).
  int rc;
  do rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // close may change errno, which the caller reads to tell a missing server from other failures.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

ssize_t LinkSend(int Fd, const char* Data, std::size_t Size) {
  ssize_t n;
  do n = ::send(Fd, Data, Size, MSG_NOSIGNAL | MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t LinkRecv(int Fd, char* Data, std::size_t Size) {
  ssize_t n;
  do n = ::recv(Fd, Data, Size, MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  return n;
}
