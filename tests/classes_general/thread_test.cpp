/*
 * Takes small thread classes through their life: created suspended or running, started, parked,
 * resumed, terminated, waited for and freed. The thread bodies leave what they saw in members,
 * which the tests read after WaitFor or poll through atomics. Work handed to the main thread runs
 * when that thread waits or calls CheckSynchronize, so a test has to do one of these before it
 * looks at the results.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/classes/thread.h"

namespace {
// Hands one value to the main thread through Synchronize and one through Queue.
class Worker : public TThread {
 public:
  explicit Worker(bool suspended) : TThread(suspended) {}
  std::vector<std::string> log;  // touched on the main thread only
  std::atomic<bool> wasMainInSync = false;
  bool syncErrorSeen = false;

 protected:
  void Execute() override {
    Synchronize([this] {
      wasMainInSync = TThread::IsMainThread();
      log.push_back("sync");
    });
    Queue([this] { log.push_back("queued"); });
    // What the function throws on the main thread comes back out of Synchronize in this thread.
    try {
      Synchronize([] { throw EAbort("from main"); });
    } catch (const EAbort&) {
      syncErrorSeen = true;
    }
    // Becomes the result of WaitFor.
    ReturnValue = 42;
  }
};

class Sleeper : public TThread {
 public:
  Sleeper() : TThread(true) {}
  std::atomic<int> rounds = 0;

 protected:
  void Execute() override {
    Suspend();  // waits for Resume
    while (!Terminated()) {
      ++rounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

class Failing : public TThread {
 public:
  Failing() : TThread(false) {}

 protected:
  void Execute() override { throw EConvertError("bad"); }
};

std::atomic<int> freedCount = 0;
class SelfFreeing : public TThread {
 public:
  SelfFreeing() : TThread(false) { FreeOnTerminate = true; }
  ~SelfFreeing() override { ++freedCount; }

 protected:
  void Execute() override {}
};
}  // namespace

TEST(ThreadTest, SynchronizeAndQueueRunOnTheMainThread) {
  Worker* w = TThread::Create<Worker>(true);
  EXPECT_TRUE(w->Suspended());
  w->Start();
  EXPECT_FALSE(w->Suspended());
  EXPECT_NE(w->ThreadID(), TThread::CurrentThread()->ThreadID());
  EXPECT_EQ(w->WaitFor(), 42);  // runs the synchronized work while waiting
  CheckSynchronize();           // queued work may still wait
  EXPECT_TRUE(w->Finished());
  EXPECT_TRUE(w->wasMainInSync);
  EXPECT_TRUE(w->syncErrorSeen);
  EXPECT_EQ(w->log, (std::vector<std::string>{"sync", "queued"}));
  delete w;
}

TEST(ThreadTest, SuspendResumeTerminate) {
  Sleeper s;
  s.Start();
  // Start only lets Execute begin; the pause gives the thread time to reach its own Suspend, so
  // rounds is still 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(s.Suspended());
  EXPECT_EQ(s.rounds, 0);
  EXPECT_THROW(s.Suspend(), EThread);  // only the thread itself may
  s.Resume();
  while (s.rounds < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  s.Terminate();
  EXPECT_TRUE(s.Terminated());
  s.WaitFor();
  EXPECT_TRUE(s.Finished());
}

TEST(ThreadTest, FailuresFreeingAndTheMainThread) {
  std::unique_ptr<Failing> f(TThread::Create<Failing>());
  // The exception that ended Execute does not leave WaitFor; it is kept in FatalException and
  // rethrown below to check its type.
  f->WaitFor();
  EXPECT_THROW(std::rethrow_exception(f->FatalException()), EConvertError);

  // The pointer is dropped because the thread deletes itself; the count raised in its destructor
  // is the sign that it did.
  TThread::Create<SelfFreeing>();
  while (freedCount == 0) CheckSynchronize(5);

  TThread* main = TThread::CurrentThread();
  EXPECT_TRUE(main->ExternalThread());
  EXPECT_EQ(main, TThread::CurrentThread());
  EXPECT_THROW(main->WaitFor(), EThread);
  EXPECT_GE(TThread::ProcessorCount(), 1u);
  EXPECT_EQ(TThread::IsSingleProcessor(), TThread::ProcessorCount() < 2);
  bool ran = false;
  TThread::Synchronize(nullptr, [&] { ran = true; });  // on the main thread: at once
  EXPECT_TRUE(ran);
}
