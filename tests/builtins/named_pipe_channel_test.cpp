/*
 * Exercises the named pipe channel through its EasyIpc_ calls, and in one test through TEasyPipe
 * directly. Init only sets a pipe up; opening, connecting and moving data happen in Poll, so the
 * tests poll by hand and read the state back with ctrl words and the log. A name without a host
 * makes a server, one with a host a client. The last test forks a child that plays the client,
 * since it needs a peer that can be killed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "builtins/named_pipe_channel.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// Every test gets its own socket folder.
class EasyIpc : public ::testing::Test {
 protected:
  TTempFolder folder_;
  TScopedEnvironment runtime_{"XDG_RUNTIME_DIR", folder_.Path().string()};
};

std::string ctrl(std::uint32_t H, const std::string& Request) { return EasyIpc_Ctrl(H, Request); }

// Polls H until Done says so, failing after a few seconds.
void pollUntil(std::uint32_t H, const std::function<bool()>& Done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done()) {
    // ASSERT_LT leaves only this helper, so after a timeout the calling test still runs on to its
    // later checks.
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << ctrl(H, "LogsTextCopy");
    EasyIpc_Poll(H);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool logHas(std::uint32_t H, const std::string& Text) {
  return ctrl(H, "LogsTextCopy").find(Text) != std::string::npos;
}

TEST_F(EasyIpc, NamesSizesAndControlsBeforeTheFirstPoll) {
  const std::uint32_t server = EasyIpc_Init("Work", "");
  EXPECT_EQ(ctrl(server, "FileName"), "\\\\.\\pipe\\Work");
  EXPECT_EQ(ctrl(server, "PipeName"), "Work");
  EXPECT_EQ(ctrl(server, "HostName"), "");
  EXPECT_EQ(ctrl(server, " isserver "), "1");
  EXPECT_EQ(ctrl(server, "RxBuffSize"), "65536");
  EXPECT_EQ(ctrl(server, "TimeOut"), "0");
  EXPECT_EQ(ctrl(server, "Handle"), "4294967295");
  EXPECT_EQ(ctrl(server, "Connected"), "0");
  EXPECT_EQ(ctrl(server, "rxfifolimit"), "4194304");
  EXPECT_EQ(ctrl(server, "LogsCount"), "0");
  EXPECT_EQ(ctrl(server, "NoSuchWord"), "");
  EXPECT_EQ(ctrl(server, "=1"), "");
  const std::string all = ctrl(server, "*");
  // 13 characters of the first line, 12 of the second and 9 of IsClient= make 34, so its value is
  // not compared.
  EXPECT_EQ(all.substr(0, 34), "Connected=0\r\nIsServer=1\r\nIsClient=");
  EXPECT_TRUE(all.ends_with("TxFifoLimit=4194304\r\n"));
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 21);

  // Blanks around host and name are dropped, a buffer size of 100 is raised to 1024 and the
  // unreadable TimeOut becomes 0. PipeName keeps the host, BaseName does not.
  const std::uint32_t client = EasyIpc_Init(" Host \\ Work ", "RxBuffSize= 100\nTimeOut=x\nLogsHistory=3");
  EXPECT_EQ(ctrl(client, "FileName"), "\\\\Host\\pipe\\Work");
  EXPECT_EQ(ctrl(client, "HostName"), "Host");
  EXPECT_EQ(ctrl(client, "PipeName"), "Host\\Work");
  EXPECT_EQ(ctrl(client, "BaseName"), "Work");
  EXPECT_EQ(ctrl(client, "IsClient"), "1");
  EXPECT_EQ(ctrl(client, "RxBuffSize"), "1024");
  EXPECT_EQ(ctrl(client, "TimeOut"), "0");
  EXPECT_EQ(ctrl(client, "LogsHistory"), "3");
  EXPECT_EQ(ctrl(client, "LogsCount"), "1");  // InitializeSecurity
  EXPECT_TRUE(EasyIpc_Free(server));
  EXPECT_TRUE(EasyIpc_Free(client));
}

TEST_F(EasyIpc, HandlesAreCheckedAndNeverReused) {
  const std::uint32_t h = EasyIpc_Init("Checked", "");
  EXPECT_TRUE(EasyIpc_Send(h, ""));
  EXPECT_EQ(EasyIpc_Recv(h, 0), "");
  EXPECT_TRUE(EasyIpc_Free(h));
  // Zero, a freed handle, a number far above it and the all-ones value: a call on them must fail
  // quietly instead of reaching another pipe.
  for (const std::uint32_t bad : {0u, h, h + 1000, 0xFFFFFFFFu}) {
    EXPECT_FALSE(EasyIpc_Send(bad, "x"));
    EXPECT_FALSE(EasyIpc_Poll(bad));
    EXPECT_FALSE(EasyIpc_Free(bad));
    EXPECT_EQ(EasyIpc_Recv(bad, 10), "");
    EXPECT_EQ(ctrl(bad, "Handle"), "");
  }
  const std::uint32_t next = EasyIpc_Init("Checked", "");
  EXPECT_NE(next, h);
  EasyIpc_Free(next);
}

TEST_F(EasyIpc, LogKeepsItsHistoryPlusOneAndClearResetsNamedItems) {
  TEasyPipe pipe("Logged", 2, 0, 0, 0);
  pipe.Log("One", 1);
  pipe.Log("Two", 2);
  // A history of 2 permits three lines, and two Log calls reach three because construction has
  // logged one already.
  EXPECT_EQ(pipe.Logs.size(), 3u);
  EXPECT_TRUE(pipe.Logs.back().ends_with(" => \\\\.\\pipe\\Logged Two Code 2")) << pipe.Logs.back();
  EXPECT_EQ(pipe.Logs.back()[4], '.');
  EXPECT_EQ(pipe.Logs.back()[10], '-');

  const std::uint32_t h = EasyIpc_Init("Cleared", "LogsHistory=2");
  EXPECT_EQ(ctrl(h, "LogsHistory=-5"), "0");
  EasyIpc_Poll(h);  // its event empties the log
  EXPECT_EQ(ctrl(h, "LogsCount"), "0");
  EasyIpc_Free(h);

  pipe.RxLost = pipe.TxLost = 7;
  // Names are split at commas without trimming, so the blank before TxLost keeps it from being
  // found; letter case does not matter, as the next call shows.
  pipe.ClearItems("RxLost, TxLost");
  EXPECT_EQ(pipe.RxLost, 0);
  EXPECT_EQ(pipe.TxLost, 7);
  pipe.ClearItems("rxlost,TXLOST,Logs");
  EXPECT_EQ(pipe.TxLost, 0);
  EXPECT_TRUE(pipe.Logs.empty());
}

TEST_F(EasyIpc, AnOverflowingTextIsDroppedWholeAndCounted) {
  const std::uint32_t h = EasyIpc_Init("Full", "LogsHistory=10");
  // The limit is 4194304, so 4 bytes stay free; the 6 bytes of the next text do not fit and are
  // lost as a whole, with none of the 4 places filled.
  EasyIpc_Send(h, std::string(4194300, 'x'));
  EasyIpc_Send(h, "123456");
  EXPECT_EQ(ctrl(h, "TxLength"), "4194300");
  EXPECT_EQ(ctrl(h, "TxLost"), "6");
  EXPECT_TRUE(logHas(h, "TxFifoOverflowDataLost Code 6"));
  EasyIpc_Free(h);
}

TEST_F(EasyIpc, ACrEndingOneSendAndAnLfStartingTheNextAreOneLineBreak) {
  const std::uint32_t h = EasyIpc_Init("Breaks", "");
  EasyIpc_Send(h, "a\r");
  // Taken alone, the leading LF would become a second CR LF and the length 9; the channel has to
  // remember the CR from the previous send.
  EasyIpc_Send(h, "\nb\nc");
  EXPECT_EQ(ctrl(h, "TxLength"), "7");  // a CR LF b CR LF c
  EasyIpc_Free(h);
}

TEST_F(EasyIpc, PipesOfOtherComputersNeverOpen) {
  const std::uint32_t h = EasyIpc_Init("elsewhere\\Remote", "LogsHistory=5");
  EasyIpc_Poll(h);
  EasyIpc_Poll(h);
  const std::string log = ctrl(h, "LogsTextCopy");
  // One InitializeSecurity line and a failed CreateFile for each of the two polls: a failed open
  // is tried again at the next poll.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_TRUE(log.ends_with("CreateFile Code " + std::to_string(EHOSTUNREACH) + "\r\n")) << log;
  EXPECT_EQ(ctrl(h, "Handle"), "4294967295");
  EasyIpc_Free(h);
}

TEST_F(EasyIpc, ALiveServerKeepsItsNameAndAListeningServerOnlyLogsItsCreation) {
  const std::uint32_t first = EasyIpc_Init("Owned", "LogsHistory=5");
  EasyIpc_Poll(first);
  EasyIpc_Poll(first);
  EXPECT_EQ(ctrl(first, "Connected"), "0");
  EXPECT_EQ(ctrl(first, "LogsCount"), "2");  // InitializeSecurity, CreateNamedPipe
  EXPECT_TRUE(logHas(first, "CreateNamedPipe Code 0"));
  const std::uint32_t second = EasyIpc_Init("Owned", "LogsHistory=5");
  EasyIpc_Poll(second);
  EXPECT_TRUE(logHas(second, "CreateNamedPipe Code " + std::to_string(EBUSY)));
  EasyIpc_Free(first);
  EasyIpc_Poll(second);  // the name is free now, the socket file left behind is replaced
  EXPECT_NE(ctrl(second, "Handle"), "4294967295");
  EasyIpc_Free(second);
}

// The client side run in a child process: connects, sends the text in chunks
// that split CR LF and a Cyrillic letter, then four more bytes, and waits to
// be killed.
[[noreturn]] void runClient() {
  const std::uint32_t h = EasyIpc_Init(".\\Talk", "");
  const std::string text = "Привет\r\nмир\r\n";
  // The text has 22 bytes. The first cut, after 3, halves the second letter; the next, after 13,
  // parts the CR at index 12 from its LF.
  const std::string chunks[] = {text.substr(0, 3), text.substr(3, 10), text.substr(13), "tail"};
  for (const std::string& chunk : chunks) {
    EasyIpc_Send(h, chunk);
    for (int i = 0; i < 50; ++i) {
      EasyIpc_Poll(h);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Returning would carry the child on into the parent's test code, so it polls until the kill.
  while (true) {
    EasyIpc_Poll(h);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_F(EasyIpc, TwoProcessesTalkAndALostClientIsCountedAndReplaced) {
  const std::uint32_t server = EasyIpc_Init("Talk", "LogsHistory=50");
  // Forked before the server opens, so the child holds no copy of its socket.
  const pid_t child = ::fork();
  if (child == 0) runClient();
  ASSERT_GT(child, 0);

  std::string received;
  pollUntil(server, [&] {
    // Asks for no more than is missing from 22, so that the four bytes of tail stay in the receive
    // buffer for the loss check below.
    received += EasyIpc_Recv(server, std::min<std::int32_t>(5, 22 - std::int32_t(received.size())));
    return received.size() >= 22;
  });
  EXPECT_EQ(received, "Привет\r\nмир\r\n");
  EXPECT_EQ(ctrl(server, "Connected"), "1");
  EXPECT_EQ(ctrl(server, "RxTotal"), "22");

  // While the first client is connected nobody listens.
  const std::uint32_t intruder = EasyIpc_Init(".\\Talk", "LogsHistory=5");
  EasyIpc_Poll(intruder);
  EXPECT_EQ(ctrl(intruder, "Handle"), "4294967295");
  EXPECT_TRUE(logHas(intruder, "CreateFile Code " + std::to_string(ECONNREFUSED))) << ctrl(intruder, "LogsTextCopy");
  EasyIpc_Free(intruder);

  // The kill waits until tail has arrived, or the loss count would depend on timing.
  pollUntil(server, [&] { return ctrl(server, "RxLength") == "4"; });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  pollUntil(server, [&] { return logHas(server, " Close Code "); });
  const std::string log = ctrl(server, "LogsTextCopy");
  EXPECT_TRUE(log.find("Close Code " + std::to_string(EPIPE)) != std::string::npos ||
              log.find("Close Code " + std::to_string(ECONNRESET)) != std::string::npos)
      << log;
  EXPECT_EQ(ctrl(server, "RxLost"), "4");
  EXPECT_EQ(ctrl(server, "RxLength"), "4");  // counted, and still there to be read
  EXPECT_EQ(ctrl(server, "Connected"), "0");
  EasyIpc_Poll(server);  // listens again
  EXPECT_NE(ctrl(server, "Handle"), "4294967295");
  const std::string after = ctrl(server, "LogsTextCopy");
  // The log already has a CreateNamedPipe line from the first opening, so only the part after the
  // last close counts.
  EXPECT_TRUE(after.substr(after.rfind(" Close Code ")).find("CreateNamedPipe Code 0") != std::string::npos) << after;
  EasyIpc_Free(server);
}

}  // namespace
