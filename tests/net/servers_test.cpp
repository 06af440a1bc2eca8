// The socket-server threads with native handlers: the main thread runs every
// hand-over (as the GUI loop does) while clients talk from threads of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/classes/list.h"
#include "platform/net/socket_servers.h"
#include "tests/net/net_peers.h"

namespace {

// Runs hand-overs until Done is true or LimitMs have passed.
template <class F>
void pumpUntil(F Done, int LimitMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(LimitMs);
  while (!Done() && std::chrono::steady_clock::now() < end) CheckSynchronize(10);
}

// The server binds in its own thread: the first tries may find nothing there yet.
void connectWhenListening(TTCPBlockSocket& S, const std::string& Port) {
  for (int k = 0; k < 40; ++k) {
    S.Connect("127.0.0.1", Port);
    if (S.LastError() == 0) return;
    S.CloseSocket();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The message of the exception that ended Thread's run, "" when none did.
std::string fatalMessage(TThread* Thread) {
  if (!Thread->FatalException()) return "";
  try {
    std::rethrow_exception(Thread->FatalException());
  } catch (const Exception& e) {
    return e.Message;
  }
}

struct THandlers : TObject {
  std::atomic<int> Received = 0;
  std::atomic<int> NewThreads = 0;
  std::atomic<int> Terminated = 0;
  TObject* TerminatedSender = nullptr;
  bool WorkerStartedBeforeNotice = false;
  void Echo(TObject* ASocket, TObject*) {
    auto* s = static_cast<TTCPBlockSocket*>(ASocket);
    s->SendString(s->RecvPacket(1000));
    ++Received;
  }
  void NewThread(TObject* AThread) {
    WorkerStartedBeforeNotice = !static_cast<TThread*>(AThread)->Suspended();
    ++NewThreads;
  }
  void Ended(TObject* Sender) {
    TerminatedSender = Sender;
    ++Terminated;
  }
};

TTCPSockServer* startServer(THandlers& H, const std::string& Port) {
  auto* server = TThread::Create<TTCPSockServer>(true);
  server->Address = "127.0.0.1";
  server->Port = Port;
  server->OnReciveData = TOnReciveSockData::Of<&THandlers::Echo>(&H);
  server->OnNewTCPThread = TOnNewTCPThread::Of<&THandlers::NewThread>(&H);
  server->OnTerminate = TNotifyEvent::Of<&THandlers::Ended>(&H);
  server->Start();
  return server;
}

TEST(SockServer, EchoesThroughWorkersAndKeepsClosedOnes) {
  THandlers h;
  const std::string port = ClosedPort();
  auto* server = startServer(h, port);
  std::atomic<bool> done = false;
  std::string replies;
  std::thread client([&] {
    for (int i = 0; i < 3; ++i) {
      TTCPBlockSocket s;
      connectWhenListening(s, port);
      s.SendString("n" + std::to_string(i) + "\r\n");
      replies += s.RecvString(5000);
    }
    done = true;
  });
  pumpUntil([&] { return done.load(); });
  client.join();
  EXPECT_EQ(replies, "n0n1n2");
  EXPECT_EQ(h.NewThreads, 3);
  EXPECT_FALSE(h.WorkerStartedBeforeNotice);
  // The peers are gone; their workers stay listed and alive, and end nothing.
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(server->ThreadList()->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(static_cast<TThread*>(server->ThreadList()->Get(i))->Finished());
  EXPECT_EQ(h.Terminated, 0);
  delete server;
  // Destroying ends the server and its three workers, each reporting once.
  EXPECT_EQ(h.Terminated, 4);
}

TEST(SockServer, BindFailureEndsTheRun) {
  TTCPBlockSocket holder;
  holder.Bind("127.0.0.1", "0");
  holder.Listen();
  THandlers h;
  auto* server = startServer(h, std::to_string(holder.GetLocalSinPort()));
  pumpUntil([&] { return h.Terminated > 0; });
  EXPECT_EQ(h.Terminated, 1);
  EXPECT_EQ(h.TerminatedSender, server);
  EXPECT_EQ(fatalMessage(server), "Address already in use");
  delete server;
}

TEST(SockServer, ListenFailureEndsTheRunToo) {
  // While the server is between its bind and its listen (its HR_Bind report),
  // another socket takes the port with a listen of its own.
  struct TTaker : TObject {
    TTCPBlockSocket Other;
    void Status(TObject* Sender, THookSocketReason Reason, const std::string&) {
      if (Reason != HR_Bind) return;
      Other.EnableReuse(true);
      Other.Bind("127.0.0.1", std::to_string(static_cast<TBlockSocket*>(Sender)->GetLocalSinPort()));
      Other.Listen();
    }
  } taker;
  THandlers h;
  auto* server = TThread::Create<TTCPSockServer>(true);
  server->Address = "127.0.0.1";
  server->Port = ClosedPort();
  server->Socket()->EnableReuse(true);
  server->OnStatus = THookSocketStatus::Of<&TTaker::Status>(&taker);
  server->OnTerminate = TNotifyEvent::Of<&THandlers::Ended>(&h);
  server->Start();
  pumpUntil([&] { return h.Terminated > 0; });
  EXPECT_EQ(taker.Other.LastError(), 0) << taker.Other.LastErrorDesc();
  EXPECT_EQ(fatalMessage(server), "Address already in use");
  delete server;
}

TEST(SimpleTCPThread, ServesOneConnectionAtATime) {
  struct TSimple : TObject {
    int Calls = 0;
    void Data(TObject* ASocket) {
      auto* s = static_cast<TTCPBlockSocket*>(ASocket);
      s->SendString("re:" + s->RecvString(1000) + "\r\n");
      ++Calls;
    }
  } simple;
  auto* thread = TThread::Create<TSimpleTCPThread>(true);
  thread->Address = "127.0.0.1";
  thread->Port = ClosedPort();
  thread->OnReciveData = TOnReciveData::Of<&TSimple::Data>(&simple);
  thread->Start();
  std::atomic<bool> done = false;
  std::string reply, afterClose;
  std::thread client([&] {
    TTCPBlockSocket s;
    connectWhenListening(s, thread->Port);
    s.SendString("one\r\n");
    reply = s.RecvString(5000);
    afterClose = s.RecvString(2000);  // the thread closes the connection after the event
    done = true;
  });
  pumpUntil([&] { return done.load(); });
  client.join();
  EXPECT_EQ(reply, "re:one");
  EXPECT_EQ(afterClose, "");
  EXPECT_EQ(simple.Calls, 1);
  delete thread;
}

}  // namespace
