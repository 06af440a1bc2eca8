#include "platform/link/simple_ipc_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/link/ipc_error.h"
#include "platform/link/link_deadline.h"
#include "platform/link/link_frame.h"
#include "platform/link/link_path.h"
#include "platform/link/link_socket.h"

namespace {

// What a queued message costs besides its text, so that a flood of empty
// messages counts too.
constexpr std::size_t kQueueEntryCost = sizeof(std::pair<std::uint64_t, std::string>);

// The servers a waiting sender serves: every active one of the process.
std::vector<TSimpleIPCServer*>& activeServers() {
  static std::vector<TSimpleIPCServer*> servers;
  return servers;
}

// Held while a server checks for a stale socket and puts its own in place, so
// two processes starting the same identifier cannot both take it (one could
// otherwise remove the other's socket between its bind and its listen).
class TFolderLock {
 public:
  explicit TFolderLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throw EIPCError("Cannot open the message link folder \"" + folder + "\": " + std::strerror(errno));
    const TLinkDeadline deadline(2000);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.Passed()) {
        ::close(fd_);
        throw EIPCError("The message link folder \"" + folder + "\" stays locked");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~TFolderLock() { ::close(fd_); }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  int fd_;
};

// Clears the way for a new socket at path: a live server there is an error, a
// socket nobody listens on is left over from a server that ended without
// cleaning up and is removed.
void removeStaleSocket(const std::string& path, const std::string& id) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (!S_ISSOCK(st.st_mode)) throw EIPCError("\"" + path + "\" is in the way of the message link server");
  const int fd = LinkConnect(path);
  if (fd >= 0) {
    ::close(fd);
    throw EIPCError("A message link server \"" + id + "\" is already running");
  }
  ::unlink(path.c_str());
}

}  // namespace

TSimpleIPCServer::~TSimpleIPCServer() { StopServer(); }

void TSimpleIPCServer::StartServer() {
  if (Active()) return;
  const std::string path = LinkSocketPath(ServerID, true);
  {
    const TFolderLock lock(path.substr(0, path.rfind('/')));
    removeStaleSocket(path, ServerID);
    listenAt(path);
  }
  pollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;  // connections count from 1
  if (pollFd_ < 0 || ::epoll_ctl(pollFd_, EPOLL_CTL_ADD, listenFd_, &ev) != 0) {
    const int err = errno;
    StopServer();
    throw EIPCError(std::string("Cannot watch the message link server: ") + std::strerror(err));
  }
  activeServers().push_back(this);
}

void TSimpleIPCServer::listenAt(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw EIPCError(std::string("Cannot create the message link socket: ") + std::strerror(errno));
  struct stat st;
  // The socket file comes to life with the umask's bits; it is narrowed to
  // 0600 before anyone may connect (the folder keeps others out meanwhile).
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(fd);
    throw EIPCError("Cannot listen at \"" + path + "\": " + std::strerror(err));
  }
  listenFd_ = fd;
  path_ = path;
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

void TSimpleIPCServer::StopServer() {
  auto& servers = activeServers();
  servers.erase(std::remove(servers.begin(), servers.end(), this), servers.end());
  for (auto& [id, connection] : connections_) ::close(connection.fd);
  connections_.clear();
  queue_.clear();
  queuedBytes_ = 0;
  if (pollFd_ >= 0) ::close(pollFd_);
  pollFd_ = -1;
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  listenFd_ = -1;
  // Only our own socket: another server may have taken the name since ours
  // was removed from under us.
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
}

bool TSimpleIPCServer::PeekMessage(int TimeOut, bool DoReadMessage) {
  if (!Active()) return false;
  const TLinkDeadline deadline(std::max(TimeOut, 0));
  while (queue_.empty()) {
    pump(deadline.Remaining());
    if (deadline.Passed()) break;
  }
  if (queue_.empty()) return false;
  if (DoReadMessage) ReadMessage();
  return true;
}

void TSimpleIPCServer::ReadMessage() {
  if (queue_.empty()) return;
  auto [id, text] = std::move(queue_.front());
  queue_.pop_front();
  queuedBytes_ -= text.size() + kQueueEntryCost;
  struct TAnswer {
    TSimpleIPCServer* server;
    std::uint64_t id;
    ~TAnswer() { server->acknowledge(id); }
  } answer{this, id};
  if (OnMessage) OnMessage(text);
}

void TSimpleIPCServer::pump(int timeOut) {
  epoll_event events[16];
  const int n = ::epoll_wait(pollFd_, events, 16, timeOut);
  for (int i = 0; i < n; ++i) {
    if (events[i].data.u64 == 0) acceptAll();
    else receive(events[i].data.u64);
  }
}

void TSimpleIPCServer::acceptAll() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (connections_.size() >= LinkMaxConnections) {
      ::close(fd);  // refused: the peer sees the connection end
      continue;
    }
    const std::uint64_t id = nextConnection_++;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = id;
    if (::epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      continue;
    }
    connections_[id] = TConnection{fd, {}};
  }
}

void TSimpleIPCServer::receive(std::uint64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  TConnection& connection = it->second;
  char chunk[65536];
  for (;;) {
    const ssize_t n = LinkRecv(connection.fd, chunk, sizeof chunk);
    if (n > 0) {
      connection.buffer.append(chunk, std::size_t(n));
      if (bufferedBytes() > LinkMaxBuffered) {
        drop(id);
        return;
      }
      continue;
    }
    if (n == 0 || errno != EAGAIN) {
      // Whole messages already queued are still handled; their answers have
      // nowhere to go.
      drop(id);
      return;
    }
    break;
  }
  std::string text;
  for (;;) {
    switch (TakeLinkFrame(connection.buffer, text)) {
      case TLinkFrameState::Incomplete:
        // The room a large message took is given back once it is taken off.
        if (connection.buffer.capacity() > 2 * connection.buffer.size() + sizeof chunk)
          connection.buffer.shrink_to_fit();
        return;
      case TLinkFrameState::Corrupt: drop(id); return;
      case TLinkFrameState::Complete:
        queuedBytes_ += text.size() + kQueueEntryCost;
        queue_.emplace_back(id, std::move(text));
        break;
    }
  }
}

void TSimpleIPCServer::drop(std::uint64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  // Taken out of the set first: a forked child may still hold the socket, and
  // the set would go on reporting it after our close.
  ::epoll_ctl(pollFd_, EPOLL_CTL_DEL, it->second.fd, nullptr);
  ::close(it->second.fd);
  connections_.erase(it);
}

void TSimpleIPCServer::acknowledge(std::uint64_t id) noexcept {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  // A sender has nothing else unread from us, so the byte always fits; one
  // that does not is a peer out of step.
  if (LinkSend(it->second.fd, &LinkAck, 1) != 1) drop(id);
}

std::size_t TSimpleIPCServer::bufferedBytes() const {
  std::size_t total = queuedBytes_;
  for (const auto& [id, connection] : connections_) total += connection.buffer.size();
  return total;
}

short TSimpleIPCServer::WaitServing(int Fd, short Events, int TimeOut, std::exception_ptr& Failure) {
  std::vector<pollfd> fds{{Fd, Events, 0}};
  std::vector<TSimpleIPCServer*> polled;
  for (TSimpleIPCServer* server : activeServers()) {
    fds.push_back({server->Handle(), POLLIN, 0});
    polled.push_back(server);
  }
  if (::poll(fds.data(), fds.size(), TimeOut) > 0) {
    // No handler has run since the poll, so every polled server is alive.
    for (std::size_t i = 0; i < polled.size(); ++i)
      if (fds[i + 1].revents != 0) polled[i]->pump(0);
  }
  // A handler may start, stop or serve servers itself: look for the next
  // queued message afresh each time.
  for (;;) {
    auto& servers = activeServers();
    auto next = std::find_if(servers.begin(), servers.end(), [](TSimpleIPCServer* s) { return !s->queue_.empty(); });
    if (next == servers.end()) break;
    try {
      (*next)->ReadMessage();
    } catch (...) {
      if (!Failure) Failure = std::current_exception();
    }
  }
  return fds[0].revents;
}
