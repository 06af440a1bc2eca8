// The protocol clients against peers that never end their answers: an endless
// header line, endless header lines, a body far larger than memory, a body
// that trickles, and mail and file-transfer replies that do the same. Each
// request fails with a clear text within its time-out, having kept a bounded
// amount of what arrived.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/classes/streams.h"
#include "platform/net/ftp_send.h"
#include "platform/net/http_send.h"
#include "platform/net/imap_send.h"
#include "platform/net/pop3_send.h"
#include "platform/net/smtp_send.h"

namespace {

using namespace std::chrono_literals;

// A peer on a loopback port that answers one connection with Talk: Talk gets
// a function that sends bytes and answers false once the client has gone or
// the test is over.
class THostilePeer {
 public:
  using TSend = std::function<bool(const std::string&)>;
  explicit THostilePeer(std::function<void(const TSend&)> Talk) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, Talk = std::move(Talk)] {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 10000) <= 0) return;
      const int peer = ::accept(listener_, nullptr, nullptr);
      if (peer < 0) return;
      Talk([&](const std::string& Bytes) {
        if (over_) return false;
        return ::send(peer, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == ssize_t(Bytes.size());
      });
      ::close(peer);
    });
  }
  ~THostilePeer() {
    over_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  THostilePeer(const THostilePeer&) = delete;
  THostilePeer& operator=(const THostilePeer&) = delete;
  std::string Port() const { return std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> over_{false};
  std::thread thread_;
};

// Sends Piece again and again, every Pause, until the client goes.
std::function<void(const THostilePeer::TSend&)> endless(std::string Head, std::string Piece,
                                                        std::chrono::milliseconds Pause = 0ms) {
  return [=](const THostilePeer::TSend& Send) {
    if (!Send(Head)) return;
    while (Send(Piece))
      if (Pause.count() > 0) std::this_thread::sleep_for(Pause);
  };
}

TEST(HostilePeers, HttpAnswersPastTheirBoundsFailWithAClearText) {
  const struct {
    const char* What;
    std::function<void(const THostilePeer::TSend&)> Talk;
    const char* Result;
  } cases[] = {
      {"one endless header line", endless("HTTP/1.1 200 OK\r\nX-Long: ", std::string(65536, 'a')),
       "an answer line is longer than 65536 bytes"},
      {"endless header lines", endless("HTTP/1.1 200 OK\r\n", "X-More: " + std::string(60000, 'b') + "\r\n"),
       "the answer's header lines are longer than 1048576 bytes"},
      {"a body of 10 GB", endless("HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n", std::string(65536, 'c')),
       "the answer's body is longer than 1073741824 bytes"},
      {"a body that trickles", endless("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", "d", 50ms),
       "no complete answer within 1500 ms"},
      {"header lines that trickle", endless("HTTP/1.1 200 OK\r\n", "X-Slow: e\r\n", 50ms),
       "no complete answer within 1500 ms"},
      {"a body until close that trickles", endless("HTTP/1.1 200 OK\r\n\r\n", "f", 50ms),
       "no complete answer within 1500 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    THostilePeer peer(c.Talk);
    THTTPSend http;
    http.Timeout = 1500;
    EXPECT_FALSE(http.HTTPMethod("GET", "http://127.0.0.1:" + peer.Port() + "/"));
    EXPECT_EQ(http.ResultString(), c.Result);
    EXPECT_LE(http.Document()->GetSize(), std::int64_t(1) << 30);
  }
}

// Logs a client of kind TClient in to a peer that talks as Talk, with a time-out of 1.5 s.
template <class TClient>
bool logsIn(const std::function<void(const THostilePeer::TSend&)>& Talk) {
  THostilePeer peer(Talk);
  TClient client;
  client.TargetHost = "127.0.0.1";
  client.TargetPort = peer.Port();
  client.Timeout = 1500;
  return client.Login();
}

// A greeting that never ends: one endless line, endless continuation lines,
// continuation lines that trickle, and an IMAP literal announced too large.
TEST(HostilePeers, MailAndFileTransferRepliesAreBounded) {
  const auto greetings = {
      endless("220-", std::string(65536, 'a')),
      endless("220-hello\r\n", "220-more\r\n"),
      endless("220-hello\r\n", "220-slow\r\n", 50ms),
  };
  for (const auto& greeting : greetings) {
    EXPECT_FALSE(logsIn<TFTPSend>(greeting));
    EXPECT_FALSE(logsIn<TSMTPSend>(greeting));
  }
  EXPECT_FALSE(logsIn<TPOP3Send>(endless("+OK hello\r\n", std::string(65536, 'p'))));
  EXPECT_FALSE(logsIn<TIMAPSend>([](const THostilePeer::TSend& Send) {
    if (!Send("* OK hello\r\n")) return;
    // Whatever the client asks first is answered with a literal of 3 GB.
    while (Send("* 1 FETCH (BODY[] {3000000000}\r\n" + std::string(65536, 'i'))) std::this_thread::sleep_for(1ms);
  }));
}

}  // namespace
