// What the network tests talk to: a plain echo server of their own (POSIX
// sockets, one thread per connection) and the real peers scripts/test-servers
// starts, found through the environment.
#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

class TEchoPeer {
 public:
  // Listens on Address (127.0.0.1 or ::1) at a free port; each connection gets
  // back what it sends, passed through Reply (identity by default).
  explicit TEchoPeer(const std::string& Address = "127.0.0.1",
                     std::function<std::string(const std::string&)> Reply = nullptr);
  ~TEchoPeer();
  bool Listening() const { return listener_ >= 0; }
  std::string Port() const { return std::to_string(port_); }

 private:
  void serve(int Connection);
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::function<std::string(const std::string&)> reply_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

// A port on 127.0.0.1 where nothing listens.
std::string ClosedPort();

// The value of a variable scripts/test-servers writes, or "" when that peer
// is absent.
std::string PeerSetting(const char* Name);

// The first of Names that is unset, or "" when all are set.
std::string MissingSetting(std::initializer_list<const char*> Names);

// Skips the test, naming the peer, when one of its settings is missing.
#define NEED_PEER(Peer, ...)                                                       \
  if (const std::string missing = MissingSetting({__VA_ARGS__}); !missing.empty()) \
  GTEST_SKIP() << Peer << " is not running (" << missing << " unset; scripts/test-servers starts it)"
