/*
 * Passes events posted in the database to OnEventAlert on the main thread. RegisterEvents splits
 * the names into blocks, starts a thread for each and queues a wait; the client library then calls
 * onEventReport, which stores the counts and wakes the block's thread, and that thread has deliver
 * run on the main thread. A wait reports once, so deliver queues it again with the new counts.
 * Reported and Signalled pass between threads under the block's Lock, and a global set of live
 * blocks tells whether a late report may still touch its block.
 */
#include "platform/db/fb/ibevents.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/classes/thread.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/ib_errors.h"
#include "platform/db/fb/ibdatabase.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TIBEvents, TComponent, [] { return static_cast<TObject*>(new TIBEvents(nullptr)); })

namespace {
constexpr TParamInfo eventAlertParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {0, "EventName", "AnsiString", &TI_AnsiString},
                                           {0, "EventCount", "LongInt", &TI_LongInt},
                                           {pfVar, "CancelAlerts", "Boolean", &TI_Boolean}};
// The server takes at most this many names in one wait.
constexpr std::size_t namesPerBlock = 15;
constexpr unsigned char eventBlockVersion = 1;
}  // namespace

constinit const TTypeInfo TI_TEventAlert = MethodTypeInfo("TEventAlert", mkProcedure, eventAlertParams);

using namespace Published;

VELKO_PUBLISH(TIBEvents) {
  using C = TIBEvents;
  P.List({
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Events", ClassTypeInfo(TStrings::StaticClass()), &C::Events, &C::SetEvents),
      Field("DeferredRegister", &TI_Boolean, &C::DeferredRegister),
      Property("Registered", &TI_Boolean, &C::Registered, &C::SetRegistered),
      Event("OnEventAlert", &C::OnEventAlert),
  });
}

// One wait on the server: up to 15 names, the counts as last seen (Seen) and
// as the client library last reported them (Reported).
struct TIBEvents::TBlock {
  // Valid only until Stop is set; the block itself can outlive the component.
  TIBEvents* Owner = nullptr;
  std::vector<std::string> Names;
  std::vector<unsigned char> Seen;
  // Filled in when the wait is queued and needed again to cancel it.
  ISC_LONG EventId = 0;
  // True from a successful queue until its report is taken up by deliver; only then is there a
  // wait to cancel.
  bool Queued = false;
  // The first report only gives the counts so far.
  bool First = true;
  // Guards what the client library's callback and the waiting thread share: Reported, Signalled
  // and the setting of Stop.
  std::mutex Lock;
  std::condition_variable Wake;
  std::vector<unsigned char> Reported;
  bool Signalled = false;
  bool Stop = false;
  TWaiter* Waiter = nullptr;
};

namespace {

// The blocks a report may still reach: the client library may call back once
// more while a wait is being cancelled.
std::mutex liveBlocksLock;
std::unordered_set<const void*> liveBlocks;

// Lays out the names as the client library expects: a version byte, then for each name a length
// byte, its characters and a four-byte count starting at 0. The single name AB gives 1, 2, 'A',
// 'B', 0, 0, 0, 0.
std::vector<unsigned char> eventBuffer(const std::vector<std::string>& Names) {
  std::vector<unsigned char> buffer{eventBlockVersion};
  for (const std::string& name : Names) {
    buffer.push_back(static_cast<unsigned char>(name.size()));
    buffer.insert(buffer.end(), name.begin(), name.end());
    buffer.insert(buffer.end(), 4, 0);
  }
  return buffer;
}

// The count stored after name number Index of an event buffer.
std::uint32_t countAt(const std::vector<unsigned char>& Buffer, std::size_t Index) {
  // Entries vary in length, so they are walked from the start. For the single name AB, at goes
  // from 1 to 1 + 1 + 2 = 4, where the count lies, low byte first: 5, 1, 0, 0 reads as 261. An
  // index past the end gives 0.
  std::size_t at = 1;
  for (std::size_t i = 0;; ++i) {
    if (at >= Buffer.size()) return 0;
    at += 1 + Buffer[at];
    if (at + 4 > Buffer.size()) return 0;
    if (i == Index)
      return std::uint32_t(Buffer[at]) | std::uint32_t(Buffer[at + 1]) << 8 | std::uint32_t(Buffer[at + 2]) << 16 |
             std::uint32_t(Buffer[at + 3]) << 24;
    at += 4;
  }
}

}  // namespace

// Waits for the client library's report on one block and hands it to the GUI thread.
class TIBEvents::TWaiter : public TThread {
 public:
  // The thread is created suspended and runs only from Start. Its shared pointer keeps the block
  // alive after the component has dropped it.
  explicit TWaiter(std::shared_ptr<TBlock> ABlock) : TThread(true), keep_(std::move(ABlock)), block_(*keep_) {}

 protected:
  void Execute() override {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(block_.Lock);
        // The condition is tested under the lock, so a report that came before the wait began is
        // not missed and a stray wake-up does nothing.
        block_.Wake.wait(lock, [this] { return block_.Signalled || block_.Stop; });
        // Stop wins over a report that is still pending, so nothing is handed over once the block
        // is being taken down.
        if (block_.Stop) return;
        block_.Signalled = false;
      }
      // The lock is already released here: deliver takes the same lock on the main thread while
      // this thread waits for it, and holding it would block both.
      try {
        // Stop is set on the GUI thread before the owner goes away.
        Synchronize([this] {
          if (!block_.Stop) block_.Owner->deliver(block_);
        });
      } catch (...) {
        // The alert routine failed on the GUI thread; the wait goes on.
      }
    }
  }

 private:
  std::shared_ptr<TBlock> keep_;
  TBlock& block_;
};

// Called by the client library, outside the main thread, so it only copies the counts and wakes
// the waiter.
void TIBEvents::onEventReport(void* Argument, unsigned short Length, const unsigned char* Updated) {
  // Held for the whole call, so UnRegisterEvents cannot remove the block and let it go while it is
  // being written.
  std::lock_guard<std::mutex> live(liveBlocksLock);
  if (!liveBlocks.count(Argument) || Length == 0 || !Updated) return;
  auto* block = static_cast<TIBEvents::TBlock*>(Argument);
  std::lock_guard<std::mutex> lock(block->Lock);
  block->Reported.assign(Updated, Updated + std::min<std::size_t>(Length, block->Seen.size()));
  block->Signalled = true;
  block->Wake.notify_all();
}

TIBEvents::TIBEvents(TComponent* AOwner) : TComponent(AOwner), events_(std::make_unique<TStringList>()) {}

TIBEvents::~TIBEvents() {
  try {
    UnRegisterEvents();
  } catch (...) {
    // A destructor cannot report a failed cancel; the waits are gone either way.
  }
  // Also takes back the detach handler and the free notification, so the database does not call
  // into a destroyed component.
  SetDatabase(nullptr);
}

void TIBEvents::SetDatabase(TIBDatabase* Value) {
  if (Value == database_) return;
  // The waits are cancelled while database_ still points to the connection they were queued on.
  UnRegisterEvents();
  if (database_) {
    database_->RemoveDetachClient(this);
    database_->RemoveFreeNotification(this);
  }
  database_ = Value;
  if (database_) {
    database_->FreeNotification(this);
    // When the database detaches, the waits are taken down through this handler.
    database_->AddDetachClient(this, [this] { UnRegisterEvents(); });
  }
}

void TIBEvents::SetEvents(TStrings* Value) {
  const bool wasRegistered = registered_;
  // Each block holds its own copy of the names, so a new list takes effect only by registering
  // again.
  UnRegisterEvents();
  events_->Assign(Value);
  if (wasRegistered) RegisterEvents();
}

void TIBEvents::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == database_) {
    UnRegisterEvents();
    database_ = nullptr;
  }
}

void TIBEvents::Loaded() {
  TComponent::Loaded();
  // Registering waits until loading is complete, because the Database and Events properties may be
  // read after Registered.
  if (streamedRegistered_ && !DeferredRegister) RegisterEvents();
}

void TIBEvents::SetRegistered(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    streamedRegistered_ = Value;
    return;
  }
  if (Value) {
    // With DeferredRegister set, a missing connection leaves the component unregistered instead of
    // raising an error.
    if (DeferredRegister && (!database_ || !database_->Connected())) return;
    RegisterEvents();
  } else {
    UnRegisterEvents();
  }
}

void TIBEvents::RegisterEvents() {
  if (registered_) return;
  if (!database_) throw EIBError("Database not assigned");
  database_->CheckActive();
  // With no names there is nothing to wait for, and registered_ stays false.
  if (events_->Count() == 0) return;
  std::vector<std::string> names;
  for (int i = 0; i < events_->Count(); ++i) {
    const std::string name = events_->Get(i);
    // The length is stored in one byte of the event buffer, hence the limit of 255.
    if (name.empty() || name.size() > 255) throw EIBError("Invalid event name: \"" + name + "\"");
    names.push_back(name);
  }
  // For 32 names this makes blocks of 15, 15 and 2, each with its own thread and wait.
  for (std::size_t first = 0; first < names.size(); first += namesPerBlock) {
    auto block = std::make_shared<TBlock>();
    block->Owner = this;
    block->Names.assign(names.begin() + std::ptrdiff_t(first),
                        names.begin() + std::ptrdiff_t(std::min(names.size(), first + namesPerBlock)));
    block->Seen = eventBuffer(block->Names);
    {
      // The block must be known as live before its wait is queued, since the first report can
      // arrive at once and would otherwise be ignored.
      std::lock_guard<std::mutex> live(liveBlocksLock);
      liveBlocks.insert(block.get());
    }
    block->Waiter = new TWaiter(block);
    blocks_.push_back(std::move(block));
    blocks_.back()->Waiter->Start();
  }
  // Set before queueing because deliver drops reports while it is false.
  registered_ = true;
  // If the server refuses one block, the waits already queued and all the threads are taken down
  // again.
  TScopeExit unregisterOnFailure([&] { UnRegisterEvents(); });
  for (auto& block : blocks_) queue(*block);
  unregisterOnFailure.Dismiss();
}

void TIBEvents::queue(TBlock& Block) {
  const TFbClient& client = database_->Client();
  ISC_STATUS_ARRAY status{};
  // The wait starts from the counts in Seen, so events posted between a report and this call still
  // show up as a difference.
  client.que_events(status, database_->Handle(), &Block.EventId, short(Block.Seen.size()), Block.Seen.data(),
                    &onEventReport, &Block);
  IBCheck(client, status);
  Block.Queued = true;
}

// Takes each block down in a fixed order: cancel on the server, remove it from the live set, set
// Stop, then end the thread.
void TIBEvents::UnRegisterEvents() {
  if (blocks_.empty()) {
    registered_ = false;
    return;
  }
  registered_ = false;
  std::exception_ptr failure;
  for (auto& block : blocks_) {
    if (block->Queued && database_ && database_->Connected()) {
      ISC_STATUS_ARRAY status{};
      database_->Client().cancel_events(status, database_->Handle(), &block->EventId);
      try {
        IBCheck(database_->Client(), status);
      } catch (...) {
        // The first error is kept and raised at the end, so a failed cancel does not leave the
        // remaining blocks running.
        if (!failure) failure = std::current_exception();
      }
    }
    block->Queued = false;
    {
      std::lock_guard<std::mutex> live(liveBlocksLock);
      // From here on a late report finds no entry and returns without touching the block.
      liveBlocks.erase(block.get());
    }
    {
      std::lock_guard<std::mutex> lock(block->Lock);
      block->Stop = true;
      block->Wake.notify_all();
    }
    block->Waiter->Terminate();
    // Waiting here would never end, since the thread is itself waiting for this call to return.
    if (delivering_) {
      // Called from an alert routine: the thread ends by itself once the
      // hand-over it waits in is done.
      block->Waiter->FreeOnTerminate = true;
    } else {
      block->Waiter->WaitFor();
      delete block->Waiter;  // the block is shared with the thread, so it cannot own it; the thread ends here
    }
  }
  // A block whose alert is running now lives on through its thread's shared pointer.
  blocks_.clear();
  if (failure) std::rethrow_exception(failure);
}

void TIBEvents::deliver(TBlock& Block) {
  // The component may have been unregistered between the report and this hand-over.
  if (!registered_ || Block.Stop) return;
  std::vector<unsigned char> reported;
  {
    std::lock_guard<std::mutex> lock(Block.Lock);
    reported = Block.Reported;
  }
  if (reported.size() != Block.Seen.size()) return;
  std::vector<std::uint32_t> counts;
  for (std::size_t i = 0; i < Block.Names.size(); ++i) {
    const std::uint32_t before = countAt(Block.Seen, i), now = countAt(reported, i);
    // Counts only grow, so the difference is the number of new posts: 3 before and 5 now gives 2.
    // A lower count gives 0 instead of wrapping round.
    counts.push_back(now > before ? now - before : 0);
  }
  // Updated before the alerts run, so the next wait starts from these counts and no post is
  // reported twice.
  Block.Seen = reported;
  // The report has used up the wait, so unregistering from an alert must not cancel it.
  Block.Queued = false;
  const bool first = Block.First;
  Block.First = false;
  bool cancel = false;
  if (!first) {
    // Tells UnRegisterEvents that an alert is on the stack. The guard below lowers it again even
    // when the alert raises.
    ++delivering_;
    struct TLeave {
      int& Count;
      ~TLeave() { --Count; }
    } leave{delivering_};
    // Names whose count did not grow are passed over, and setting CancelAlerts skips the rest of
    // the block.
    for (std::size_t i = 0; i < Block.Names.size() && !cancel; ++i)
      if (counts[i] > 0) OnEventAlert(this, Block.Names[i], std::int32_t(counts[i]), cancel);
  }
  // The routine may have unregistered, freed the database or cancelled.
  if (cancel || !registered_ || Block.Stop || !database_ || !database_->Connected()) return;
  // Without this call no further report would come for these names.
  queue(Block);
}
