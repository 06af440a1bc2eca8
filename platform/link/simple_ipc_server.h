// TSimpleIPCServer: the receiving end of the local message link. It listens
// under its ServerID, takes any number of client connections and hands every
// whole message to OnMessage; the client's send returns once the handler has
// run. It has no thread of its own: the GUI message loop watches Handle() and
// calls PeekMessage(0, true) while it returns true, and a client waiting for
// its answer serves every active server of the process meanwhile. All of it
// runs on the GUI thread. What a server holds is bounded: a connection past
// LinkMaxConnections is closed at once, and one whose bytes would take the
// server past LinkMaxBuffered (unfinished and queued messages together) is
// dropped.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/link/link_frame.h"

inline constexpr std::size_t LinkMaxConnections = 32;
// Room for the largest message being handled while another one arrives.
inline constexpr std::size_t LinkMaxBuffered = 2 * std::size_t(LinkMaxMessage);

class TSimpleIPCServer {
 public:
  TSimpleIPCServer() = default;
  ~TSimpleIPCServer();
  TSimpleIPCServer(const TSimpleIPCServer&) = delete;
  TSimpleIPCServer& operator=(const TSimpleIPCServer&) = delete;

  // Starts listening under ServerID (nothing when already active). A socket
  // left by a server that has gone is replaced; EIPCError when the identifier
  // is served already, the folder is unsafe or the socket cannot be made.
  void StartServer();
  // Closes every connection (their senders' waits end with failure) and
  // removes the socket.
  void StopServer();
  bool Active() const { return listenFd_ >= 0; }
  // A descriptor that polls readable while connections or data wait; -1 when
  // not active.
  int Handle() const { return pollFd_; }

  // Waits up to TimeOut milliseconds (negative counts as 0) for a whole
  // message; true when one is queued. DoReadMessage then handles it.
  bool PeekMessage(int TimeOut, bool DoReadMessage);
  // Hands the oldest queued message to OnMessage and then answers its sender,
  // also when the handler throws. Nothing when no message is queued. The
  // handler may send, connect and stop this server, but not destroy it.
  void ReadMessage();

  // Waits up to TimeOut milliseconds (negative: no limit) for Events on Fd
  // while handling the messages that reach any active server of the process;
  // returns Fd's poll result. An exception of a handler does not cut the wait
  // short: the first one is kept in Failure for the waiting caller.
  static short WaitServing(int Fd, short Events, int TimeOut, std::exception_ptr& Failure);

  std::string ServerID;
  std::function<void(const std::string& Msg)> OnMessage;

 private:
  struct TConnection {
    int fd;
    std::string buffer;
  };
  void listenAt(const std::string& path);
  void pump(int timeOut);
  void acceptAll();
  void receive(std::uint64_t id);
  void drop(std::uint64_t id);
  void acknowledge(std::uint64_t id) noexcept;
  std::size_t bufferedBytes() const;

  int listenFd_ = -1;
  int pollFd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::map<std::uint64_t, TConnection> connections_;
  std::uint64_t nextConnection_ = 1;
  std::deque<std::pair<std::uint64_t, std::string>> queue_;
  // The queued texts with what each entry of the queue costs besides.
  std::size_t queuedBytes_ = 0;
};
