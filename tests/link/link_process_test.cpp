// The two ends in two processes, as the studio and the runner use them. The
// parent plays one side from a message loop of its own (polling Handle()),
// the forked child the other.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "tests/link/link_fixture.h"

namespace {

constexpr int kTimeOut = 5000;

// One turn of a GUI loop: wait briefly for the server's descriptor, then
// handle what has come.
void ServeOnce(TSimpleIPCServer& server) {
  pollfd fd{server.Handle(), POLLIN, 0};
  if (::poll(&fd, 1, 20) > 0)
    while (server.PeekMessage(0, true)) {
    }
}

std::string BigText() {
  std::string big;
  while (big.size() < (1u << 20)) big += "Строка номер " + std::to_string(big.size()) + "\n";
  return big;
}

}  // namespace

TEST_F(LinkTest, ChildMessagesArriveThroughTheLoop) {
  const std::string id = NewID();
  const std::vector<std::string> texts = {"", "2:[Ошибка] Главный(3,5): Ожидается ;", BigText(), "9:"};
  const pid_t child = Fork([&] {
    if (!AwaitServer(id)) return 1;
    TSimpleIPCClient client;
    client.ServerID = id;
    client.Connect();
    for (const std::string& text : texts)
      if (!client.SendStringMessage(text, kTimeOut)) return 2;
    return 0;
  });
  TSimpleIPCServer server;
  server.ServerID = id;
  std::vector<std::string> received;
  server.OnMessage = [&](const std::string& msg) { received.push_back(msg); };
  server.StartServer();
  EXPECT_EQ(WaitChild(child, [&] { ServeOnce(server); }), 0);
  EXPECT_EQ(received, texts);
}

// The child's handler leaves a mark in a pipe before it returns; the parent's
// send must not return before the mark is there.
TEST_F(LinkTest, SendReturnsAfterThePeersHandlerRan) {
  const std::string id = NewID();
  int marks[2];
  ASSERT_EQ(::pipe(marks), 0);
  const pid_t child = Fork([&] {
    TSimpleIPCServer server;
    server.ServerID = id;
    int handled = 0;
    server.OnMessage = [&](const std::string&) {
      ::usleep(100000);  // a slow handler makes an early return show
      if (::write(marks[1], "h", 1) != 1) ::_exit(3);
      ++handled;
    };
    server.StartServer();
    for (int i = 0; i < 500 && handled < 2; ++i) server.PeekMessage(20, true);
    return handled == 2 ? 0 : 1;
  });
  ::close(marks[1]);
  ASSERT_TRUE(AwaitServer(id));
  TSimpleIPCClient client;
  client.ServerID = id;
  client.Connect();
  for (const char* msg : {"8:", "9:"}) {
    ASSERT_TRUE(client.SendStringMessage(msg, kTimeOut));
    pollfd fd{marks[0], POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 0), 1) << msg << " returned before the handler ran";
    char mark;
    ASSERT_EQ(::read(marks[0], &mark, 1), 1);
  }
  EXPECT_EQ(WaitChild(child), 0);
  ::close(marks[0]);
}

// The start-up handshake across processes: the child, as the runner, sends
// "0:" and must hold the breakpoints and "4:" before that send returns.
TEST_F(LinkTest, HandshakeAcrossProcesses) {
  const std::string studioID = NewID();
  const pid_t child = Fork([&] {
    TSimpleIPCServer runServer;
    runServer.ServerID = NewID();
    std::vector<std::string> got;
    runServer.OnMessage = [&](const std::string& msg) { got.push_back(msg); };
    runServer.StartServer();
    if (!AwaitServer(studioID)) return 1;
    TSimpleIPCClient runClient;
    runClient.ServerID = studioID;
    runClient.Connect();
    if (!runClient.SendStringMessage("0:" + runServer.ServerID, kTimeOut)) return 2;
    if (got != std::vector<std::string>{"5:main=3", "4:"}) return 3;
    if (!runClient.SendStringMessage("9:", kTimeOut)) return 4;
    return 0;
  });
  TSimpleIPCServer studioServer;
  TSimpleIPCClient studioClient;
  std::vector<std::string> log;
  studioServer.ServerID = studioID;
  studioServer.OnMessage = [&](const std::string& msg) {
    log.push_back(msg.substr(0, 2));
    if (msg.rfind("0:", 0) != 0) return;
    studioClient.ServerID = msg.substr(2);
    studioClient.Connect();
    for (const char* answer : {"5:main=3", "4:"})
      if (!studioClient.SendStringMessage(answer, kTimeOut)) log.push_back(std::string("lost ") + answer);
  };
  studioServer.StartServer();
  EXPECT_EQ(WaitChild(child, [&] { ServeOnce(studioServer); }), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"0:", "9:"}));
}

// A killed peer closes its end: the waiting sender returns at once, without a
// time limit of its own.
TEST_F(LinkTest, KilledPeerEndsTheWait) {
  const std::string id = NewID();
  const pid_t child = Fork([&] {
    TSimpleIPCServer server;
    server.ServerID = id;
    server.OnMessage = [](const std::string&) { ::kill(::getpid(), SIGKILL); };
    server.StartServer();
    for (int i = 0; i < 500; ++i) server.PeekMessage(20, true);
    return 1;
  });
  ASSERT_TRUE(AwaitServer(id));
  TSimpleIPCClient client;
  client.ServerID = id;
  client.Connect();
  EXPECT_FALSE(client.SendStringMessage("5:Main=1,1"));
  EXPECT_FALSE(client.Active());
  EXPECT_EQ(WaitChild(child), -SIGKILL);
}

// A peer that never serves its server: a bounded send gives up and leaves
// the client disconnected, since a late answer would be taken for the next.
TEST_F(LinkTest, UnservedPeerTimesOut) {
  const std::string id = NewID();
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t child = Fork([&] {
    ::close(hold[1]);
    TSimpleIPCServer server;
    server.ServerID = id;
    server.StartServer();
    pollfd fd{hold[0], POLLIN, 0};
    ::poll(&fd, 1, 10000);  // until the parent closes its end
    return 0;
  });
  ::close(hold[0]);
  ASSERT_TRUE(AwaitServer(id));
  TSimpleIPCClient client;
  client.ServerID = id;
  client.Connect();
  EXPECT_FALSE(client.SendStringMessage("8:", 200));
  EXPECT_FALSE(client.Active());
  ::close(hold[1]);
  EXPECT_EQ(WaitChild(child), 0);
}
