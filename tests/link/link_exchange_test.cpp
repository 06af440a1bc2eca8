// Both ends in one process: a sender's wait serves the process's own servers,
// so everything below runs without a message loop.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/link/ipc_error.h"
#include "platform/link/link_path.h"
#include "platform/link/link_socket.h"
#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "tests/link/link_fixture.h"

namespace {

// Bounds a send, so that a lost answer fails the test instead of hanging it.
constexpr int kTimeOut = 5000;

// A started server that records what it receives.
struct TRecordingServer {
  // The handler captures this, so the object must stay where it was built. It is set before the
  // server starts, so no message can arrive unrecorded.
  explicit TRecordingServer(const std::string& id) {
    server.ServerID = id;
    server.OnMessage = [this](const std::string& msg) { received.push_back(msg); };
    server.StartServer();
  }
  TSimpleIPCServer server;
  std::vector<std::string> received;
};

// Writes Bytes to a raw connection, letting the server read between the pieces;
// false once the server has closed it.
bool feed(int raw, std::string_view bytes, TSimpleIPCServer& server) {
  // A send may take only part of the bytes, so the accepted prefix is dropped and the rest tried
  // again. EAGAIN means the socket's buffer is full: the PeekMessage below drains it, and without
  // that turn the loop would never get on, as both ends share this thread.
  while (!bytes.empty()) {
    const ssize_t n = LinkSend(raw, bytes.data(), bytes.size());
    if (n > 0) bytes.remove_prefix(std::size_t(n));
    else if (errno != EAGAIN) return false;
    server.PeekMessage(0, false);
  }
  // One more turn for the server to read what is left. Passing false takes bytes in without
  // running OnMessage.
  server.PeekMessage(0, false);
  return true;
}

// Whether the server has closed the connection (nothing unread is waiting).
bool closedByServer(int raw) {
  char byte;
  // Zero is an orderly end of the stream; ECONNRESET can come instead when the server closed with
  // bytes of ours still unread. Any other error, such as EAGAIN on an open but silent connection,
  // counts as not closed.
  const ssize_t n = LinkRecv(raw, &byte, 1);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

}  // namespace

TEST_F(LinkTest, TextsArriveWhole) {
  TRecordingServer receiver(NewID());
  TSimpleIPCClient client;
  client.ServerID = receiver.server.ServerID;
  client.Connect();
  std::string big(1 << 20, '\0');
  // The repeating alphabet makes a lost or misplaced piece of the large text show up in the
  // comparison, which a run of one letter would hide.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
  // The explicit length 3 keeps the NUL inside the text; built from the literal alone it would end
  // after "a". With the empty text it shows that neither a NUL nor a zero length ends or loses a
  // message.
  const std::vector<std::string> texts = {"", "5:Main=3,12", "1:Компиляция модуля «Главный»", std::string("a\0b", 3),
                                          big};
  for (const std::string& text : texts) ASSERT_TRUE(client.SendStringMessage(text, kTimeOut)) << text.size();
  EXPECT_EQ(receiver.received, texts);
  EXPECT_TRUE(client.Active());
}

TEST_F(LinkTest, SendReturnsAfterTheHandlerRan) {
  TSimpleIPCServer server;
  server.ServerID = NewID();
  std::vector<std::string> log;
  server.OnMessage = [&](const std::string& msg) { log.push_back("handled " + msg); };
  server.StartServer();
  TSimpleIPCClient client;
  client.ServerID = server.ServerID;
  client.Connect();
  // If a send returned on mere delivery, "returned 8:" could be logged before "handled 8:".
  for (const char* msg : {"8:", "9:"}) {
    ASSERT_TRUE(client.SendStringMessage(msg, kTimeOut));
    log.push_back(std::string("returned ") + msg);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"handled 8:", "returned 8:", "handled 9:", "returned 9:"}));
}

// The start-up handshake of a debug run: the runner announces its server with
// "0:"; while handling it the studio connects back and sends its breakpoints
// and "4:", which the runner handles inside its own "0:" send.
TEST_F(LinkTest, WaitingSenderHandlesMessagesSentToIt) {
  TSimpleIPCServer studioServer, runServer;
  TSimpleIPCClient studioClient, runClient;
  std::vector<std::string> log;
  studioServer.ServerID = NewID();
  runServer.ServerID = NewID();
  runServer.OnMessage = [&](const std::string& msg) { log.push_back("run got " + msg); };
  // This runs inside runClient's send. Its own sends then wait in turn, and those waits serve
  // runServer, so three levels are nested on one stack. A wait that served nothing would block
  // here until the time limit.
  studioServer.OnMessage = [&](const std::string& msg) {
    log.push_back("studio got " + msg);
    ASSERT_EQ(msg.rfind("0:", 0), 0u);
    // What follows the two characters "0:" is the identifier of the runner's server, which is
    // where the answers must go.
    studioClient.ServerID = msg.substr(2);
    studioClient.Connect();
    for (const char* answer : {"5:main=3", "5:unit1=10", "4:"})
      ASSERT_TRUE(studioClient.SendStringMessage(answer, kTimeOut));
  };
  studioServer.StartServer();
  runServer.StartServer();
  runClient.ServerID = studioServer.ServerID;
  runClient.Connect();
  ASSERT_TRUE(runClient.SendStringMessage("0:" + runServer.ServerID, kTimeOut));
  log.push_back("0: returned");
  // "0: returned" must come last: the runner may rely on having all breakpoints and "4:" once its
  // announcement returns.
  EXPECT_EQ(log, (std::vector<std::string>{"studio got 0:" + runServer.ServerID, "run got 5:main=3",
                                           "run got 5:unit1=10", "run got 4:", "0: returned"}));
}

TEST_F(LinkTest, PeerClosingEndsTheWait) {
  TSimpleIPCServer server;
  server.ServerID = NewID();
  // The server stops from inside its own handler, before the message is answered, so the client
  // sees a closed connection in place of an answer.
  server.OnMessage = [&](const std::string&) { server.StopServer(); };
  server.StartServer();
  TSimpleIPCClient client;
  client.ServerID = server.ServerID;
  client.Connect();
  EXPECT_FALSE(client.SendStringMessage("9:"));  // no time limit: the close alone must end it
  EXPECT_FALSE(client.Active());
  // The failed send left the client disconnected. A send that loses its peer returns false, but
  // one without a connection throws.
  EXPECT_THROW(client.SendStringMessage("9:"), EIPCError);
}

TEST_F(LinkTest, StoppedServerIsNoticedWithoutSending) {
  TRecordingServer receiver(NewID());
  TSimpleIPCClient client;
  client.ServerID = receiver.server.ServerID;
  // A client that has never connected reports its peer as closed.
  EXPECT_TRUE(client.PeerClosed());
  client.Connect();
  EXPECT_FALSE(client.PeerClosed());
  ASSERT_TRUE(client.SendStringMessage("4:", kTimeOut));
  EXPECT_FALSE(client.PeerClosed());
  receiver.server.StopServer();
  EXPECT_TRUE(client.PeerClosed());
  // PeerClosed() only looks: the client stays Active after its peer has gone, until a send fails
  // or Disconnect is called.
  EXPECT_TRUE(client.Active());
}

TEST_F(LinkTest, SendToAStoppedServerFailsWithoutSignal) {
  TRecordingServer receiver(NewID());
  TSimpleIPCClient client;
  client.ServerID = receiver.server.ServerID;
  client.Connect();
  receiver.server.StopServer();
  // Writing to the closed connection must give EPIPE, not SIGPIPE.
  EXPECT_FALSE(client.SendStringMessage(std::string(1 << 20, 'x'), kTimeOut));
  EXPECT_FALSE(client.Active());
  // The failed send has dropped the connection, and the stopped server accepts no new one, so a
  // reconnection attempt throws.
  EXPECT_FALSE(client.ServerRunning());
  EXPECT_THROW(client.Connect(), EIPCError);
}

TEST_F(LinkTest, HandlerExceptionReachesTheSenderAfterTheAnswer) {
  TSimpleIPCServer server;
  server.ServerID = NewID();
  int calls = 0;
  server.OnMessage = [&](const std::string& msg) {
    ++calls;
    if (msg == "bad") throw std::runtime_error("handler failed");
  };
  server.StartServer();
  TSimpleIPCClient client;
  client.ServerID = server.ServerID;
  client.Connect();
  // The handler runs inside the client's wait, in this same process, so its exception comes out of
  // the send itself.
  EXPECT_THROW(client.SendStringMessage("bad", kTimeOut), std::runtime_error);
  EXPECT_TRUE(client.Active()) << "the message was answered, so the link stays in step";
  EXPECT_TRUE(client.SendStringMessage("good", kTimeOut));
  // Two calls for two sends: the message whose handler threw is not delivered again, and the
  // answer to "good" is not a leftover from "bad".
  EXPECT_EQ(calls, 2);
}

TEST_F(LinkTest, CorruptLengthDropsOnlyThatConnection) {
  TRecordingServer receiver(NewID());
  // A raw connection is used because the bytes sent must not be framed by the client.
  const int raw = LinkConnect(LinkSocketPath(receiver.server.ServerID, false));
  ASSERT_GE(raw, 0);
  const char hugeLength[] = {'\xFF', '\xFF', '\xFF', '\x7F', 'x'};
  ASSERT_EQ(LinkSend(raw, hugeLength, sizeof hugeLength), ssize_t(sizeof hugeLength));
  // The server must give up on the announced length at once, not wait for that many bytes; false
  // means that no message came of it.
  EXPECT_FALSE(receiver.server.PeekMessage(200, true));
  char byte;
  EXPECT_EQ(LinkRecv(raw, &byte, 1), 0) << "the server closed the corrupt connection";
  ::close(raw);

  TSimpleIPCClient client;
  client.ServerID = receiver.server.ServerID;
  client.Connect();
  EXPECT_TRUE(client.SendStringMessage("1:still serving", kTimeOut));
  EXPECT_EQ(receiver.received, std::vector<std::string>{"1:still serving"});
}

// Peers cannot make a server hold unbounded memory: connections past the limit
// are refused, and the connection whose unfinished message takes the server
// past its budget is dropped; the others are served on.
TEST_F(LinkTest, ConnectionsAndBufferedBytesAreBounded) {
  TRecordingServer receiver(NewID());
  const std::string path = LinkSocketPath(receiver.server.ServerID, false);
  std::vector<int> raws;
  // The <= opens one connection more than the limit. Even that one connects, because the kernel
  // completes it before the server accepts; the refusal shows only after the server has had a
  // turn.
  for (std::size_t i = 0; i <= LinkMaxConnections; ++i) {
    raws.push_back(LinkConnect(path));
    ASSERT_GE(raws.back(), 0);
  }
  receiver.server.PeekMessage(0, false);
  EXPECT_TRUE(closedByServer(raws.back())) << "one connection too many";
  for (int raw : raws) ::close(raw);
  // These turns let the server notice the closed connections and free their places, so that the
  // next two are not refused for the number of connections.
  for (int i = 0; i < 8; ++i) receiver.server.PeekMessage(0, false);

  const std::string largest = LinkFrame(std::string(LinkMaxMessage, 'x'));
  const int first = LinkConnect(path), second = LinkConnect(path);
  ASSERT_TRUE(first >= 0 && second >= 0);
  // Without its last byte the message is incomplete, so the server must go on holding nearly
  // LinkMaxMessage bytes for this connection.
  ASSERT_TRUE(feed(first, std::string_view(largest).substr(0, largest.size() - 1), receiver.server));
  // The result is ignored because the server may close this connection midway, which makes feed
  // return false.
  feed(second, largest, receiver.server);
  EXPECT_TRUE(closedByServer(second)) << "the budget is passed by the second message";
  ASSERT_TRUE(feed(first, std::string_view(largest).substr(largest.size() - 1), receiver.server));
  // The last byte has completed the first message, but feed passes false to PeekMessage, so the
  // handler has not run yet. The call below passes true and delivers it.
  ASSERT_EQ(receiver.received.size(), 0u);
  receiver.server.PeekMessage(kTimeOut, true);
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0].size(), LinkMaxMessage);
  ::close(first);
  ::close(second);

  TSimpleIPCClient client;
  client.ServerID = receiver.server.ServerID;
  client.Connect();
  EXPECT_TRUE(client.SendStringMessage("1:still serving", kTimeOut));
}

TEST_F(LinkTest, ClientStateAndErrors) {
  TSimpleIPCClient client;
  client.ServerID = NewID();
  EXPECT_FALSE(client.Active());
  EXPECT_FALSE(client.ServerRunning());
  EXPECT_THROW(client.Connect(), EIPCError);
  EXPECT_THROW(client.SendStringMessage("4:"), EIPCError);

  // The server takes the identifier the client already has, so the same client that failed above
  // can now connect unchanged.
  TRecordingServer receiver(client.ServerID);
  EXPECT_TRUE(receiver.server.Active());
  EXPECT_GE(receiver.server.Handle(), 0);
  client.Connect();
  EXPECT_TRUE(client.Active());
  client.Disconnect();
  EXPECT_FALSE(client.Active());
  receiver.server.StopServer();
  EXPECT_FALSE(receiver.server.Active());
  // A stopped server has no descriptor; poll ignores a negative one, so a message loop gets no
  // events for it.
  EXPECT_EQ(receiver.server.Handle(), -1);
}
