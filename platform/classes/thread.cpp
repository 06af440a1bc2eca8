/*
 * Runs an object's Execute on its own thread and passes work back to the main thread. Start
 * launches run(), which records the thread id, calls Execute, has OnTerminate called through
 * Synchronize and only then sets finished_. Work for the main thread goes through one shared queue
 * that CheckSynchronize empties. WaitFor and the destructor empty it too when they wait on the
 * main thread, because the ending thread may itself be waiting there for OnTerminate.
 */
#include "platform/classes/thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(EThread, Exception, [] { return static_cast<TObject*>(new EThread); })
VELKO_CLASS_DEFINE(TThread, TObject, nullptr)
VELKO_PUBLISH(TThread) {}

namespace {
constexpr const char* kPriorityNames[] = {"tpIdle",   "tpLowest",  "tpLower",       "tpNormal",
                                          "tpHigher", "tpHighest", "tpTimeCritical"};
}  // namespace
constinit const TTypeInfo TI_TThreadPriority = EnumTypeInfo("TThreadPriority", kPriorityNames);

std::function<void()> WakeMainThread;

namespace {
// Static initialisation runs on the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

thread_local TThread* currentThread = nullptr;

// Work handed to the main thread. A synchronized item is waited for by its
// caller, who also receives its exception; a queued one is not.
struct SyncItem {
  SyncItem(TThread* t, TThreadMethod m, bool w) : thread(t), method(std::move(m)), waited(w) {}
  TThread* thread;
  TThreadMethod method;
  bool waited;
  bool done = false;
  // Set together with done under the queue's lock, so the waiting caller reads it only after the
  // method has ended.
  std::exception_ptr error;
};

struct SyncQueue {
  // Guards items, and the done and error of items already taken from it.
  std::mutex lock;
  std::condition_variable arrived;
  std::condition_variable finished;
  std::deque<std::shared_ptr<SyncItem>> items;
};
SyncQueue& syncQueue() {
  static SyncQueue* q = new SyncQueue;  // threads may still use it during exit
  return *q;
}

void enqueue(const std::shared_ptr<SyncItem>& item) {
  SyncQueue& q = syncQueue();
  {
    std::lock_guard g(q.lock);
    q.items.push_back(item);
  }
  q.arrived.notify_all();
  // Called with the lock released, so the hook may use the queue itself.
  if (WakeMainThread) WakeMainThread();
}

int niceOf(TThreadPriority p) {
  // Indexed by the enum's order: tpNormal is 3 and gives 0. A lower nice value means a larger
  // share of the processor.
  static const int nice[] = {19, 10, 5, 0, -5, -10, -20};
  return nice[p];
}

TThreadID currentTid() { return TThreadID(::gettid()); }
}  // namespace

// The object CurrentThread answers on a thread we did not start.
struct TThread::External : TThread {
  External() : TThread(false, true) {}
  void Execute() override {}
};

// Built on the thread it stands for, so currentTid() is the right id. started_ is true from the
// outset, which makes Start do nothing, and thread_ stays empty, so the destructor has nothing to
// join.
TThread::TThread(bool, bool External) : started_(true), external_(External), threadID_(currentTid()) {}

TThread::~TThread() {
  if (!thread_.joinable()) return;
  Terminate();
  // After Terminate, so that an Execute that had suspended itself finds Terminated set when it
  // wakes.
  Resume();
  if (std::this_thread::get_id() == thread_.get_id()) {
    // A thread cannot join itself, and destroying a joinable std::thread ends the program.
    thread_.detach();
    return;
  }
  while (!finished_) {
    // A plain join here would deadlock if the thread were waiting for the main thread to run its
    // OnTerminate.
    if (IsMainThread()) CheckSynchronize(10);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
}

void TThread::Start() {
  std::unique_lock g(lock_);
  if (started_) return;
  started_ = true;
  // run() first blocks on lock_, which is held until the wait below releases it, so thread_ is
  // assigned before run() goes on.
  thread_ = std::thread([this] { run(); });
  // The thread tells its id before anyone can ask for it.
  wake_.wait(g, [this] { return threadID_ != 0; });
  startReturned_ = true;
  wake_.notify_all();
}

void TThread::run() {
  {
    std::lock_guard g(lock_);  // Start has stored thread_ once this is free
    threadID_ = currentTid();
  }
  wake_.notify_all();
  currentThread = this;
  // SetPriority before the start only stores the value; it takes effect here. Linux applies the
  // call to the single thread whose id is given.
  if (priority_ != tpNormal) ::setpriority(PRIO_PROCESS, id_t(threadID_), niceOf(priority_));
  try {
    Execute();
  } catch (...) {
    // An exception leaving a std::thread's function would end the program, so it is kept for
    // FatalException.
    fatal_ = std::current_exception();
  }
  if (OnTerminate.Assigned()) {
    try {
      // finished_ is still false here, so WaitFor cannot return before the handler has run.
      Synchronize(this, [this] { OnTerminate(this); });
    } catch (...) {
      // An exception from Execute takes precedence over one from the handler.
      if (!fatal_) fatal_ = std::current_exception();
    }
  }
  // Read after OnTerminate, so the handler can still change it.
  const bool freeSelf = FreeOnTerminate;
  {
    std::lock_guard g(lock_);
    finished_ = true;
  }
  wake_.notify_all();
  if (freeSelf) {
    {
      std::unique_lock g(lock_);
      wake_.wait(g, [this] { return startReturned_; });
    }
    // Detached first, so the destructor finds nothing to join and returns at once.
    thread_.detach();
    delete this;  // a FreeOnTerminate thread frees itself
  }
}

void TThread::Resume() {
  if (!started_) return Start();
  {
    std::lock_guard g(lock_);
    selfSuspended_ = false;
  }
  wake_.notify_all();
}

void TThread::Suspend() {
  if (currentThread != this || external_) throw EThread("A thread can only suspend itself");
  std::unique_lock g(lock_);
  selfSuspended_ = true;
  // wake_ also signals start and finish, hence the condition. Only Resume clears the flag;
  // Terminate alone leaves the thread asleep.
  wake_.wait(g, [this] { return !selfSuspended_; });
}

bool TThread::Suspended() const {
  std::lock_guard g(lock_);
  return !started_ || selfSuspended_;
}

void TThread::SetSuspended(bool Value) {
  if (Value) Suspend();
  else Resume();
}

void TThread::Terminate() { terminated_ = true; }

int TThread::WaitFor() {
  if (external_) throw EThread("Cannot wait for a thread that was not started by TThread");
  if (FreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  if (!started_) throw EThread("Cannot wait for a thread that was not started");
  if (currentThread == this) throw EThread("A thread cannot wait for itself");
  while (!finished_) {
    if (IsMainThread()) {
      // An exception from queued work can leave WaitFor through this call.
      CheckSynchronize(10);
    } else {
      std::unique_lock g(lock_);
      wake_.wait_for(g, std::chrono::milliseconds(50), [this] { return finished_.load(); });
    }
  }
  // Already joined on a second call, which then just answers ReturnValue again.
  if (thread_.joinable()) thread_.join();
  return ReturnValue;
}

void TThread::SetPriority(TThreadPriority Value) {
  priority_ = Value;
  if (started_ && threadID_ != 0) ::setpriority(PRIO_PROCESS, id_t(threadID_), niceOf(Value));  // best effort
}

TThread* TThread::CurrentThread() {
  if (!currentThread) {
    // Freed when the calling thread ends.
    thread_local std::unique_ptr<TThread> own(new External);
    currentThread = own.get();
  }
  return currentThread;
}

std::uint32_t TThread::ProcessorCount() {
  unsigned n = std::thread::hardware_concurrency();
  // The library answers 0 when it cannot tell the count.
  return n ? n : 1;
}

bool TThread::IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

void TThread::Synchronize(TThread* AThread, const TThreadMethod& Method) {
  // Waiting here would never end, since the main thread is the one that empties the queue.
  if (IsMainThread()) return Method();
  auto item = std::make_shared<SyncItem>(AThread, Method, true);
  enqueue(item);
  SyncQueue& q = syncQueue();
  std::unique_lock g(q.lock);
  // All synchronized callers share this condition, so each checks its own item.
  q.finished.wait(g, [&] { return item->done; });
  if (item->error) std::rethrow_exception(item->error);
}

void TThread::Queue(TThread* AThread, const TThreadMethod& Method) {
  if (IsMainThread()) return Method();
  enqueue(std::make_shared<SyncItem>(AThread, Method, false));
}

void TThread::RemoveQueuedEvents(TThread* AThread) {
  SyncQueue& q = syncQueue();
  std::lock_guard g(q.lock);
  // Waited items stay, or their callers would sleep forever. Work already taken into a running
  // batch is not affected.
  std::erase_if(q.items, [&](const std::shared_ptr<SyncItem>& i) { return !i->waited && i->thread == AThread; });
}

bool CheckSynchronize(int timeoutMs) {
  SyncQueue& q = syncQueue();
  std::deque<std::shared_ptr<SyncItem>> batch;
  {
    std::unique_lock g(q.lock);
    if (q.items.empty() && timeoutMs > 0)
      q.arrived.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return !q.items.empty(); });
    // Takes the whole queue so that methods run without the lock; work they queue from other
    // threads waits for a later call.
    batch.swap(q.items);
  }
  // Every item of the batch runs; the first exception of queued work is
  // raised afterwards (a synchronized caller gets its own).
  std::exception_ptr queuedError;
  for (const std::shared_ptr<SyncItem>& item : batch) {
    std::exception_ptr error;
    try {
      item->method();
    } catch (...) {
      error = std::current_exception();
    }
    if (item->waited) {
      std::lock_guard g(q.lock);
      item->error = error;
      item->done = true;
    } else if (error && !queuedError) {
      queuedError = error;
    }
  }
  q.finished.notify_all();
  // Raised only after the waiting callers have been notified, so a failure in queued work does not
  // hold them up.
  if (queuedError) std::rethrow_exception(queuedError);
  return !batch.empty();
}
