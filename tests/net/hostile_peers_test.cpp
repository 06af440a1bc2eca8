// The protocol clients against peers that never end their answers: an endless
// header line, endless header lines, bodies and chunks far larger than memory
// or than 64 bits can count, bodies that trickle or stop, mail and
// file-transfer replies that do the same, and FTP data connections that never
// close. Each request fails with a clear text, having kept a bounded amount
// of what arrived; downloads that keep arriving for longer than the time-out
// complete.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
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

// One body that ends and is the answer's own; anything longer, announced or
// sent, fails.
std::function<void(const THostilePeer::TSend&)> chunked(std::string SizeLine) {
  return endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n" + SizeLine + "\r\n",
                 std::string(65536, 'c'));
}

TEST(HostilePeers, HttpAnswersPastTheirBoundsFailWithAClearText) {
  const std::string body = "the answer's body is longer than 1073741824 bytes";
  const std::string slow = "the answer came slower than 1024 bytes a second for 500 ms";
  const struct {
    const char* What;
    std::function<void(const THostilePeer::TSend&)> Talk;
    std::string Result;
  } cases[] = {
      {"one endless header line", endless("HTTP/1.1 200 OK\r\nX-Long: ", std::string(65536, 'a')),
       "an answer line is longer than 65536 bytes"},
      {"endless header lines", endless("HTTP/1.1 200 OK\r\n", "X-More: " + std::string(60000, 'b') + "\r\n"),
       "the answer's header lines are longer than 1048576 bytes"},
      {"a body of 10 GB", endless("HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n", std::string(65536, 'c')),
       body},
      {"a length past 64 bits", endless("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", "c", 10ms),
       body},
      {"a negative length", endless("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", "c", 10ms),
       "the answer's Content-Length is not a number: -1"},
      {"chunk size 7fffffffffffffff", chunked("7fffffffffffffff"), body},
      {"chunk size ffffffffffffffffff", chunked("ffffffffffffffffff"), body},
      {"chunk size 8000000000000000", chunked("8000000000000000"), body},
      {"chunk size -1", chunked("-1"), "the answer has a bad chunk size: -1"},
      {"a body that trickles", endless("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", "d", 50ms), slow},
      {"header lines that trickle", endless("HTTP/1.1 200 OK\r\n", "X-Slow: e\r\n", 50ms), slow},
      {"a body until close that trickles", endless("HTTP/1.1 200 OK\r\n\r\n", "f", 50ms), slow},
      {"a body that stops", endless("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "", 50ms),
       "no answer for 500 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    THostilePeer peer(c.Talk);
    THTTPSend http;
    http.Timeout = 500;
    EXPECT_FALSE(http.HTTPMethod("GET", "http://127.0.0.1:" + peer.Port() + "/"));
    EXPECT_EQ(http.ResultString(), c.Result);
    EXPECT_LE(http.Document()->GetSize(), std::int64_t(1) << 30);
  }
}

// The time-out bounds each wait, not the download: a body that keeps coming
// for several time-outs arrives whole, in one length and in chunks, whether
// it pauses for most of a time-out or comes at twice the least rate (beside
// the trickles above, which fail).
TEST(HostilePeers, DownloadsLongerThanTheTimeoutComplete) {
  // Pieces of Size bytes, 50 ms apart (Pause before the middle one).
  const auto slowly = [](std::size_t Size, int Pieces, std::chrono::milliseconds Pause, bool Chunked) {
    return [=](const THostilePeer::TSend& Send) {
      const std::string piece(Size, 'p');
      std::ostringstream size;
      size << std::hex << Size;
      if (!Send(Chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                        : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Size * Pieces) + "\r\n\r\n"))
        return;
      for (int i = 0; i < Pieces; ++i) {
        std::this_thread::sleep_for(i == Pieces / 2 ? Pause : 50ms);
        if (!Send(Chunked ? size.str() + "\r\n" + piece + "\r\n" : piece)) return;
      }
      Send(Chunked ? "0\r\n\r\n" : "");
      while (Send("")) std::this_thread::sleep_for(50ms);
    };
  };
  const struct {
    const char* What;
    std::size_t Size;
    int Pieces;
    std::chrono::milliseconds Pause;
    bool Chunked;
  } cases[] = {
      {"a length, pausing", 8192, 20, 300ms, false},
      {"chunks, pausing", 8192, 20, 300ms, true},
      {"a length at 2 KB a second", 100, 30, 50ms, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    THostilePeer peer(slowly(c.Size, c.Pieces, c.Pause, c.Chunked));
    THTTPSend http;
    http.Timeout = 500;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(http.HTTPMethod("GET", "http://127.0.0.1:" + peer.Port() + "/")) << http.ResultString();
    EXPECT_GT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(http.Document()->GetSize(), std::int64_t(c.Size * c.Pieces));
  }
}

// Logs a client of kind TClient in to a peer that talks as Talk, with a time-out of 0.5 s.
template <class TClient>
bool logsIn(const std::function<void(const THostilePeer::TSend&)>& Talk) {
  THostilePeer peer(Talk);
  TClient client;
  client.TargetHost = "127.0.0.1";
  client.TargetPort = peer.Port();
  client.Timeout = 500;
  return client.Login();
}

// A greeting that never ends: one endless line, endless continuation lines,
// continuation lines that trickle, and IMAP literals announced too large.
TEST(HostilePeers, MailAndFileTransferRepliesAreBounded) {
  const auto greetings = {
      endless("220-", std::string(65536, 'a')),
      endless("220-hello\r\n", "220-" + std::string(100, 'm') + "\r\n"),
      endless("220-hello\r\n", "220-slow\r\n", 50ms),
  };
  for (const auto& greeting : greetings) {
    EXPECT_FALSE(logsIn<TFTPSend>(greeting));
    EXPECT_FALSE(logsIn<TSMTPSend>(greeting));
  }
  EXPECT_FALSE(logsIn<TPOP3Send>(endless("+OK hello\r\n", std::string(65536, 'p'))));
  for (const std::string size : {"3000000000", "99999999999999999999999"})
    EXPECT_FALSE(logsIn<TIMAPSend>([size](const THostilePeer::TSend& Send) {
      if (!Send("* OK hello\r\n")) return;
      // Whatever the client asks first is answered with a literal of that size.
      while (Send("* 1 FETCH (BODY[] {" + size + "}\r\n" + std::string(65536, 'i'))) std::this_thread::sleep_for(1ms);
    })) << size;
}

// An EHLO reply cut at its bound fails the login even when the reply's last
// line would have said yes; one just within the bound logs in.
TEST(HostilePeers, SmtpReplyCutAtItsBoundIsAFailure) {
  const auto ehloReply = [](int Lines) {
    return [Lines](const THostilePeer::TSend& Send) {
      std::string reply = "220 hello\r\n";
      for (int i = 0; i < Lines; ++i) reply += "250-" + std::string(65530, 'x') + "\r\n";
      if (!Send(reply + "250 OK\r\n")) return;
      while (Send("")) std::this_thread::sleep_for(20ms);
    };
  };
  EXPECT_TRUE(logsIn<TSMTPSend>(ehloReply(15)));
  EXPECT_FALSE(logsIn<TSMTPSend>(ehloReply(17)));
}

// An FTP server of the test's own on loopback: it logs anyone in, answers
// EPSV with a data port and LIST or RETR with Data on the data connection,
// then "226" once Data has returned.
class TFakeFtp {
 public:
  explicit TFakeFtp(std::function<void(const THostilePeer::TSend&)> Data) : data_(std::move(Data)) {
    control_ = listenOn(controlPort_);
    dataListener_ = listenOn(dataPort_);
    thread_ = std::thread([this] { serve(); });
  }
  ~TFakeFtp() {
    over_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(control_);
    ::close(dataListener_);
  }
  TFakeFtp(const TFakeFtp&) = delete;
  TFakeFtp& operator=(const TFakeFtp&) = delete;
  std::string Port() const { return std::to_string(controlPort_); }

 private:
  static int listenOn(int& Port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener, 1) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      Port = ntohs(address.sin_port);
    return listener;
  }
  // The next connection to Listener, or -1 once the test is over.
  int accept(int Listener) {
    for (pollfd waiting{Listener, POLLIN, 0}; !over_; waiting.revents = 0)
      if (::poll(&waiting, 1, 50) > 0) return ::accept(Listener, nullptr, nullptr);
    return -1;
  }
  static bool send(int Peer, const std::string& Bytes) {
    return ::send(Peer, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == ssize_t(Bytes.size());
  }
  // The next command line, or "" once the client or the test has gone.
  std::string command(int Peer, std::string& Buffer) {
    for (std::size_t end; (end = Buffer.find("\r\n")) == std::string::npos;) {
      pollfd waiting{Peer, POLLIN, 0};
      if (over_) return "";
      if (::poll(&waiting, 1, 50) <= 0) continue;
      char bytes[4096];
      const ssize_t n = ::recv(Peer, bytes, sizeof bytes, 0);
      if (n <= 0) return "";
      Buffer.append(bytes, std::size_t(n));
    }
    const std::string line = Buffer.substr(0, Buffer.find("\r\n"));
    Buffer.erase(0, line.size() + 2);
    return line;
  }
  void serve() {
    const int peer = accept(control_);
    if (peer < 0) return;
    std::string buffer;
    send(peer, "220 ready\r\n");
    for (std::string line; !(line = command(peer, buffer)).empty();) {
      const std::string verb = line.substr(0, line.find(' '));
      if (verb == "USER") send(peer, "331 password\r\n");
      else if (verb == "PASS") send(peer, "230 in\r\n");
      else if (verb == "EPSV") send(peer, "229 here (|||" + std::to_string(dataPort_) + "|)\r\n");
      else if (verb == "LIST" || verb == "RETR") transfer(peer);
      else if (verb == "QUIT") send(peer, "221 bye\r\n");
      else if (verb == "REST") send(peer, "502 no\r\n");
      else send(peer, "200 ok\r\n");
    }
    ::close(peer);
  }
  void transfer(int Peer) {
    send(Peer, "150 data\r\n");
    const int data = accept(dataListener_);
    if (data < 0) return;
    data_([&](const std::string& Bytes) {
      if (over_) return false;
      // The client closing its end is seen before anything more is sent.
      pollfd closed{data, POLLIN, 0};
      if (::poll(&closed, 1, 0) > 0) return false;
      return Bytes.empty() || send(data, Bytes);
    });
    ::close(data);
    send(Peer, "226 done\r\n");
  }

  std::function<void(const THostilePeer::TSend&)> data_;
  int control_ = -1, dataListener_ = -1;
  int controlPort_ = 0, dataPort_ = 0;
  std::atomic<bool> over_{false};
  std::thread thread_;
};

// Sends Total bytes of listing lines in pieces, Pause apart, then returns
// (the server closes the data connection and reports the transfer done).
std::function<void(const THostilePeer::TSend&)> listing(std::int64_t Total, std::chrono::milliseconds Pause = 0ms) {
  return [=](const THostilePeer::TSend& Send) {
    const std::string line = "-rw-r--r-- 1 u g 10 Jan 01 2020 " + std::string(62, 'f') + "\r\n";
    std::string piece;
    while (piece.size() < 65536) piece += line;
    for (std::int64_t left = Total; left > 0; left -= std::int64_t(piece.size())) {
      if (!Send(piece.substr(0, std::size_t(std::min<std::int64_t>(left, std::int64_t(piece.size())))))) return;
      if (Pause.count() > 0) std::this_thread::sleep_for(Pause);
    }
  };
}

// Ftp logged in to Server with a time-out of 0.5 s, keeping at most MaxData bytes in memory.
bool logsInto(TFTPSend& Ftp, const TFakeFtp& Server, std::int64_t MaxData) {
  Ftp.TargetHost = "127.0.0.1";
  Ftp.TargetPort = Server.Port();
  Ftp.Timeout = 500;
  Ftp.MaxDataSize = MaxData;
  return Ftp.Login();
}

// The data connection is bounded like the control connection: each wait by
// the time-out, its pace by the rate of an exchange, a listing or a
// retrieval into memory by MaxDataSize; the largest honest listing and a
// retrieval longer than the time-out still arrive.
TEST(HostilePeers, FtpDataChannelIsBounded) {
  constexpr std::int64_t kMax = 1 << 20;
  const struct {
    const char* What;
    std::function<void(const THostilePeer::TSend&)> Data;
    bool Listed;
    const char* Result;
  } cases[] = {
      {"a listing of the most bytes kept", listing(kMax), true, "226 done"},
      {"an endless listing", listing(INT64_MAX), false, "the data is longer than 1048576 bytes"},
      {"a listing that never closes", endless("-rw-r--r-- 1 u g 10 Jan 01 2020 a\r\n", "", 50ms), false,
       "no data for 500 ms"},
      {"a listing that trickles", endless("", "-", 50ms), false,
       "the data came slower than 1024 bytes a second for 500 ms"},
      {"a listing longer than the time-out", listing(600000, 80ms), true, "226 done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeFtp server(c.Data);
    TFTPSend ftp;
    ASSERT_TRUE(logsInto(ftp, server, kMax));
    EXPECT_EQ(ftp.List("", false), c.Listed);
    EXPECT_EQ(ftp.ResultString(), c.Result);
    EXPECT_LE(ftp.DataStream()->GetSize(), kMax);
  }
  // A retrieval into memory has the same bound.
  TFakeFtp server(listing(kMax + 1));
  TFTPSend ftp;
  ASSERT_TRUE(logsInto(ftp, server, kMax));
  EXPECT_FALSE(ftp.RetrieveFile("f", false));
  EXPECT_EQ(ftp.ResultString(), "the data is longer than 1048576 bytes");
}

}  // namespace
