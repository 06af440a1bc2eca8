#include "platform/link/simple_ipc_client.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/link/ipc_error.h"
#include "platform/link/link_deadline.h"
#include "platform/link/link_frame.h"
#include "platform/link/link_path.h"
#include "platform/link/link_socket.h"
#include "platform/link/simple_ipc_server.h"

TSimpleIPCClient::~TSimpleIPCClient() { Disconnect(); }

void TSimpleIPCClient::Connect() {
  Disconnect();
  const int fd = LinkConnect(LinkSocketPath(ServerID, false));
  if (fd < 0) {
    if (errno == ENOENT || errno == ECONNREFUSED)
      throw EIPCError("The message link server \"" + ServerID + "\" is not running");
    throw EIPCError("Cannot connect to the message link server \"" + ServerID + "\": " + std::strerror(errno));
  }
  fd_ = fd;
  ++generation_;
}

void TSimpleIPCClient::Disconnect() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ++generation_;
}

bool TSimpleIPCClient::ServerRunning() const {
  const int fd = LinkConnect(LinkSocketPath(ServerID, false));
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool TSimpleIPCClient::PeerClosed() const {
  if (fd_ < 0) return true;
  // The server writes nothing but answers, so between sends any readable
  // state is the end of the connection.
  pollfd fd{fd_, POLLIN | POLLRDHUP, 0};
  return ::poll(&fd, 1, 0) > 0 && fd.revents != 0;
}

bool TSimpleIPCClient::SendStringMessage(const std::string& Msg, int TimeOut) {
  if (!Active()) throw EIPCError("The message link client is not connected");
  const std::string frame = LinkFrame(Msg);
  const std::uint64_t generation = generation_;
  const TLinkDeadline deadline(TimeOut);
  std::exception_ptr failure;
  std::size_t sent = 0;
  bool answered = false;
  for (;;) {
    if (sent < frame.size()) {
      const ssize_t n = LinkSend(fd_, frame.data() + sent, frame.size() - sent);
      if (n > 0) sent += std::size_t(n);
      else if (errno != EAGAIN) break;
    }
    // While the frame is still going out the server may need this very loop
    // to read it (a server of our own process).
    const short events = sent < frame.size() ? POLLIN | POLLOUT : POLLIN;
    const short revents = TSimpleIPCServer::WaitServing(fd_, events, deadline.Remaining(), failure);
    if (generation_ != generation) break;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      char answer;
      const ssize_t n = LinkRecv(fd_, &answer, 1);
      if (n == 1) {
        answered = answer == LinkAck && sent == frame.size();
        break;
      }
      if (n == 0 || errno != EAGAIN) break;
    }
    if (deadline.Passed()) break;
  }
  // Without its answer the connection is out of step for any later message.
  if (!answered && generation_ == generation) Disconnect();
  if (failure) std::rethrow_exception(failure);
  return answered;
}
