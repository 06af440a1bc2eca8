#include "tests/net/net_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

TEchoPeer::TEchoPeer(const std::string& Address, std::function<std::string(const std::string&)> Reply)
    : reply_(std::move(Reply)) {
  const bool v6 = Address.find(':') != std::string::npos;
  sockaddr_storage sin{};
  socklen_t length;
  if (v6) {
    auto& a = reinterpret_cast<sockaddr_in6&>(sin);
    a.sin6_family = AF_INET6;
    inet_pton(AF_INET6, Address.c_str(), &a.sin6_addr);
    length = sizeof a;
  } else {
    auto& a = reinterpret_cast<sockaddr_in&>(sin);
    a.sin_family = AF_INET;
    inet_pton(AF_INET, Address.c_str(), &a.sin_addr);
    length = sizeof a;
  }
  const int fd = ::socket(sin.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sin), length) != 0 || ::listen(fd, 64) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &length);
  port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(sin).sin6_port : reinterpret_cast<sockaddr_in&>(sin).sin_port);
  listener_ = fd;
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection >= 0) connections_.emplace_back([this, connection] { serve(connection); });
    }
  });
}

TEchoPeer::~TEchoPeer() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& t : connections_) t.join();
  if (listener_ >= 0) ::close(listener_);
}

void TEchoPeer::serve(int Connection) {
  char buffer[65536];
  while (!stopping_) {
    pollfd p{Connection, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(Connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    std::string data(buffer, std::size_t(n));
    if (reply_) data = reply_(data);
    if (::send(Connection, data.data(), data.size(), MSG_NOSIGNAL) < 0) break;
  }
  ::close(Connection);
}

std::string ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return std::to_string(ntohs(a.sin_port));
}

std::string PeerSetting(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

std::string MissingSetting(std::initializer_list<const char*> Names) {
  for (const char* name : Names)
    if (PeerSetting(name).empty()) return name;
  return "";
}
