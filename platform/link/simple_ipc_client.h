// TSimpleIPCClient: the sending end of the local message link. It connects to
// the server of ServerID and sends text messages over that one connection;
// each send waits until the server has handled the message, serving this
// process's own servers meanwhile, so two programs can send to each other at
// the same time without a deadlock.
#pragma once

#include <cstdint>
#include <string>

class TSimpleIPCClient {
 public:
  TSimpleIPCClient() = default;
  ~TSimpleIPCClient();
  TSimpleIPCClient(const TSimpleIPCClient&) = delete;
  TSimpleIPCClient& operator=(const TSimpleIPCClient&) = delete;

  // Connects to the server of ServerID, dropping an earlier connection;
  // EIPCError when no such server runs.
  void Connect();
  void Disconnect();
  bool Active() const { return fd_ >= 0; }
  // Whether a server of ServerID accepts connections now.
  bool ServerRunning() const;
  // Whether the server has closed this connection (it stopped or its program
  // ended). A client with nothing to send learns of that only by asking; a
  // disconnected client counts as closed.
  bool PeerClosed() const;

  // Sends Msg and waits until the server has handled it: true then. False when
  // the connection closes first (the peer stopped or ended) or TimeOut
  // milliseconds pass; either leaves the client disconnected. A negative
  // TimeOut waits as long as the peer lives, since its handler may show a
  // dialog. EIPCError when not connected.
  bool SendStringMessage(const std::string& Msg, int TimeOut = -1);

  std::string ServerID;

 private:
  int fd_ = -1;
  // Changes with every connect and disconnect, so a send notices when a
  // handler it served dropped the connection it was waiting on.
  std::uint64_t generation_ = 0;
};
