#include "platform/db/fb/fb_events.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "platform/classes/thread.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr unsigned char eventBlockVersion = 1;
// How long a new wait waits for the server's first report.
constexpr auto firstReportWait = std::chrono::seconds(5);

}  // namespace

struct TFbEventWait::TState {
  // An event parameter block: a version byte, then per name its length, the
  // name and a four-byte little-endian count. The client library reports new
  // counts in a block of the same shape.
  class TBlock {
   public:
    explicit TBlock(const std::vector<std::string>& Names) : bytes_{eventBlockVersion} {
      for (const std::string& name : Names) {
        bytes_.push_back(static_cast<unsigned char>(name.size()));
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        countsAt_.push_back(bytes_.size());
        bytes_.insert(bytes_.end(), 4, 0);
      }
    }
    std::vector<unsigned char>& Bytes() { return bytes_; }
    // Takes a report on the same names as the block's counts; answers how much
    // each count grew (a report of another shape changes nothing).
    std::vector<std::uint32_t> Take(const std::vector<unsigned char>& Reported) {
      std::vector<std::uint32_t> grown(countsAt_.size(), 0);
      if (Reported.size() != bytes_.size()) return grown;
      for (std::size_t i = 0; i < countsAt_.size(); ++i) {
        const std::uint32_t before = countAt(bytes_, countsAt_[i]), now = countAt(Reported, countsAt_[i]);
        grown[i] = now > before ? now - before : 0;
      }
      bytes_ = Reported;
      return grown;
    }

   private:
    static std::uint32_t countAt(const std::vector<unsigned char>& Bytes, std::size_t At) {
      return std::uint32_t(Bytes[At]) | std::uint32_t(Bytes[At + 1]) << 8 | std::uint32_t(Bytes[At + 2]) << 16 |
             std::uint32_t(Bytes[At + 3]) << 24;
    }
    std::vector<unsigned char> bytes_;
    std::vector<std::size_t> countsAt_;
  };

  TState(const TFbClient& AClient, isc_db_handle* AHandle, std::vector<std::string> ANames, TAlert AAlert)
      : Client(AClient),
        Handle(AHandle),
        Names(std::move(ANames)),
        Alert(std::move(AAlert)),
        Block(Names),
        Size(Block.Bytes().size()) {}
  const TFbClient& Client;
  isc_db_handle* Handle;
  const std::vector<std::string> Names;
  const TAlert Alert;
  // The counts as last taken; the waiting thread's own after the first queue.
  TBlock Block;
  const std::size_t Size;
  // What the client library's reports are addressed to; never used twice, so
  // a late report of a cancelled wait finds nothing.
  std::uintptr_t Token = 0;

  // Queueing and cancelling; never held by a report coming in, so that a
  // cancel waiting for a report under way cannot wait on this.
  std::mutex QueueLock;
  ISC_LONG EventId = 0;
  bool Queued = false;
  std::atomic<bool> Stop = false;

  // The client library's last report and whether the first one was taken.
  std::mutex ReportLock;
  std::condition_variable Wake;
  std::vector<unsigned char> Report;
  bool Reported = false;
  bool FirstTaken = false;

  // On the main thread: an alert of this wait is running.
  bool Delivering = false;
  std::atomic<bool> Cancelled = false;

  // Queues the block with the server unless the wait was cancelled; answers
  // the client's status.
  bool Queue(ISC_STATUS* Status);
  // Runs on the client library's thread when the server reports on a wait.
  static void OnReport(void* Argument, ISC_USHORT Length, const ISC_UCHAR* Updated);

  // The waits a report may still reach, by token: the client library may
  // call back once more while a wait is being cancelled.
  static inline std::mutex LiveLock;
  static inline std::unordered_map<std::uintptr_t, TState*> Live;
  static inline std::uintptr_t LastToken = 0;
};

void TFbEventWait::TState::OnReport(void* Argument, ISC_USHORT Length, const ISC_UCHAR* Updated) {
  std::lock_guard liveGuard(LiveLock);
  const auto found = Live.find(reinterpret_cast<std::uintptr_t>(Argument));
  // Nothing reported: a cancelled wait.
  if (found == Live.end() || Length == 0 || !Updated) return;
  TState& state = *found->second;
  std::lock_guard guard(state.ReportLock);
  state.Report.assign(Updated, Updated + std::min<std::size_t>(Length, state.Size));
  state.Reported = true;
  state.Wake.notify_all();
}

bool TFbEventWait::TState::Queue(ISC_STATUS* Status) {
  std::lock_guard guard(QueueLock);
  if (Stop) return false;
  Client.que_events(Status, Handle, &EventId, short(Size), Block.Bytes().data(), &OnReport,
                    reinterpret_cast<void*>(Token));
  Queued = Status[0] != 1 || Status[1] == 0;
  return Queued;
}

// Takes each report, hands the grown counts to the main thread and queues
// the wait again, until the wait is cancelled.
class TFbEventWait::TWaiter : public TThread {
 public:
  explicit TWaiter(std::shared_ptr<TState> AState) : TThread(true), keep_(std::move(AState)), state_(*keep_) {}

 protected:
  void Execute() override {
    for (;;) {
      std::vector<unsigned char> report;
      {
        std::unique_lock lock(state_.ReportLock);
        state_.Wake.wait(lock, [this] { return state_.Reported || state_.Stop; });
        if (state_.Stop) return;
        state_.Reported = false;
        report.swap(state_.Report);
      }
      {
        std::lock_guard guard(state_.QueueLock);
        state_.Queued = false;
      }
      const std::vector<std::uint32_t> grown = state_.Block.Take(report);
      // The first report only gives the counts so far.
      if (!takeFirst() && std::any_of(grown.begin(), grown.end(), [](std::uint32_t n) { return n > 0; }))
        deliver(grown);
      if (state_.Cancelled || !queue()) return;
    }
  }

 private:
  // Answers whether this was the first report, and tells the one waiting for it.
  bool takeFirst() {
    std::lock_guard lock(state_.ReportLock);
    if (state_.FirstTaken) return false;
    state_.FirstTaken = true;
    state_.Wake.notify_all();
    return true;
  }
  bool queue() {
    ISC_STATUS_ARRAY status{};
    return state_.Queue(status);
  }
  void deliver(const std::vector<std::uint32_t>& Grown) {
    try {
      // Stop is set on the main thread before the wait's owner goes away.
      Synchronize([&] {
        TScopedValue<bool> delivering(state_.Delivering, true);
        for (std::size_t i = 0; i < Grown.size() && !state_.Stop; ++i)
          if (Grown[i] > 0 && !state_.Alert(state_.Names[i], std::int32_t(Grown[i]))) {
            state_.Cancelled = true;
            return;
          }
      });
    } catch (...) {
      // An alert failed: the failure goes to the main thread, where the
      // program reports errors, and the wait goes on.
      TThread::Queue(nullptr, [failure = std::current_exception()] { std::rethrow_exception(failure); });
    }
  }

  std::shared_ptr<TState> keep_;
  TState& state_;
};

TFbEventWait::TFbEventWait(const TFbClient& Client, isc_db_handle* Handle, std::vector<std::string> Names,
                           TAlert Alert)
    : state_(std::make_shared<TState>(Client, Handle, std::move(Names), std::move(Alert))) {
  {
    std::lock_guard guard(TState::LiveLock);
    state_->Token = ++TState::LastToken;
    TState::Live.emplace(state_->Token, state_.get());
  }
  waiter_ = new TWaiter(state_);
  waiter_->Start();
  TScopeExit cancelOnFailure([&] { Cancel(false); });
  ISC_STATUS_ARRAY status{};
  if (!state_->Queue(status)) IBCheck(Client, status);
  {
    std::unique_lock lock(state_->ReportLock);
    state_->Wake.wait_for(lock, firstReportWait, [this] { return state_->FirstTaken; });
  }
  cancelOnFailure.Dismiss();
}

TFbEventWait::~TFbEventWait() {
  try {
    Cancel();
  } catch (...) {
    // A destructor cannot report a failed cancel; the thread has stopped.
  }
}

void TFbEventWait::Cancel(bool Attached) {
  if (!waiter_) return;
  ISC_STATUS_ARRAY status{};
  bool cancelled = true;
  {
    std::lock_guard guard(state_->QueueLock);
    state_->Stop = true;
    if (state_->Queued && Attached) {
      state_->Client.cancel_events(status, state_->Handle, &state_->EventId);
      cancelled = status[0] != 1 || status[1] == 0;
    }
    state_->Queued = false;
  }
  {
    std::lock_guard guard(TState::LiveLock);
    TState::Live.erase(state_->Token);
  }
  {
    std::lock_guard lock(state_->ReportLock);
    state_->Wake.notify_all();
  }
  waiter_->Terminate();
  if (state_->Delivering) {
    // Called from one of its alerts: the thread ends by itself once the
    // hand-over it waits in is done.
    waiter_->FreeOnTerminate = true;
  } else {
    waiter_->WaitFor();
    delete waiter_;  // the state is shared with the thread, so it cannot own it; the thread ends here
  }
  waiter_ = nullptr;
  if (!cancelled) IBCheck(state_->Client, status);
}

bool TFbEventWait::Cancelled() const { return state_->Cancelled; }
