/*
 * Reports events posted in a Firebird database to the OnEventAlert handler. RegisterEvents checks
 * the names, opens a second attachment from the connection's settings and starts a listener thread
 * on it. The client library's callback copies the server's counts under a mutex and wakes that
 * thread, which compares them with the previous counts, queues a call of alert() for the main
 * thread and registers again, because one registration is answered once. registered_ decides
 * whether a queued alert still reaches the handler, and UnRegisterEvents ends the thread before
 * the attachment goes.
 */
#include "platform/db/multi/zibeventalerter.h"

#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/classes/thread.h"
#include "platform/db/db_error.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/ib_errors.h"
#include "platform/db/fb/ibdatabase.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"
#include "platform/db/multi/zconnection.h"
#include "platform/rtl/utf8.h"

namespace {
constexpr TParamInfo alertParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                      {0, "EventName", "AnsiString", &TI_AnsiString},
                                      {0, "EventCount", "LongInt", &TI_LongInt},
                                      {pfVar, "CancelAlerts", "Boolean", &TI_Boolean}};
// How long the thread waits for the server before it looks at Terminated.
constexpr int waitSliceMs = 100;
constexpr ISC_UCHAR eventBlockVersion = 1;
// How long RegisterEvents waits for the server's first answer.
constexpr int baselineWaitMs = 5000;
// One registration carries at most this many names.
constexpr int maxEvents = 15;

// The event entry points the client layer does not look up.
struct TFbEventApi {
  decltype(&::isc_que_events) queEvents;
  decltype(&::isc_cancel_events) cancelEvents;
  TFbEventApi() : library_({"libfbclient.so.2", "libfbclient.so"}) {
    library_.Bind(queEvents, "isc_que_events");
    library_.Bind(cancelEvents, "isc_cancel_events");
  }

 private:
  TSqlClientLibrary library_;
};

TFbEventApi& fbEvents() {
  static TFbEventApi api;
  return api;
}

// An event parameter block: a version byte, then per name its length, the
// name and a four-byte little-endian count.
std::vector<ISC_UCHAR> eventBlock(const std::vector<std::string>& Names) {
  std::vector<ISC_UCHAR> block{eventBlockVersion};
  for (const std::string& name : Names) {
    // The length takes one byte, which is why RegisterEvents refuses names over 255 bytes. The
    // name "ab" becomes 1, 2, 'a', 'b', 0, 0, 0, 0.
    block.push_back(ISC_UCHAR(name.size()));
    block.insert(block.end(), name.begin(), name.end());
    block.insert(block.end(), 4, 0);
  }
  return block;
}

// Each byte is widened to unsigned before the shift, so the top one cannot run into a sign bit;
// bytes 2, 1, 0, 0 give 258.
std::uint32_t countAt(const std::vector<ISC_UCHAR>& Block, std::size_t At) {
  return std::uint32_t(Block[At]) | std::uint32_t(Block[At + 1]) << 8 | std::uint32_t(Block[At + 2]) << 16 |
         std::uint32_t(Block[At + 3]) << 24;
}
}  // namespace

constinit const TTypeInfo TI_TZEventAlert = MethodTypeInfo("TEventAlert", mkProcedure, alertParams);

// Queues the registration on the alerter's own attachment and, each time the
// server answers, the events whose counts grew for the main thread. The
// server's first answer only gives the counts to start from; WaitBaseline
// waits for it, so that every event posted afterwards is reported.
class TZIBEventThread : public TThread {
 public:
  TZIBEventThread(TZIBEventAlerter* Alerter, std::unique_ptr<TIBDatabase> Database,
                  const std::vector<std::string>& Names)
      : TThread(true), alerter_(Alerter), database_(std::move(Database)), names_(Names), block_(eventBlock(Names)) {}
  ~TZIBEventThread() override {
    // Order matters: once the thread has ended it can queue no further alert, so the removal
    // catches what is left, and those calls hold a bare pointer to the alerter. The explicit Close
    // comes while mutex_ and answer_ still exist, since the callback may write to them until the
    // attachment is gone.
    Terminate();
    WaitFor();
    RemoveQueuedEvents(this);
    // Detaching ends any answer still on its way.
    try {
      database_->Close();
    } catch (...) {
    }
  }

 protected:
  void Execute() override {
    bool baseline = true;
    bool queued = queue();
    if (!queued) {
      // Both flags are set so that WaitBaseline returns at once instead of sitting out its
      // timeout.
      std::lock_guard lock(mutex_);
      refused_ = ready_ = true;
      answered_.notify_all();
    }
    while (queued && !Terminated()) {
      std::vector<ISC_UCHAR> answer;
      {
        std::unique_lock lock(mutex_);
        // A timeout goes back to the loop condition, so Terminate takes effect within about one
        // slice.
        if (!answered_.wait_for(lock, std::chrono::milliseconds(waitSliceMs), [&] { return fired_; })) continue;
        fired_ = false;
        answer = answer_;
      }
      if (answer.size() == block_.size()) {
        // Starts behind the version byte. For the names "ab" and "c" the counts lie at offsets 4
        // and 10 of a 14-byte block.
        std::size_t at = 1;
        for (const std::string& name : names_) {
          at += 1 + name.size();
          // Unsigned subtraction stays right when the server's counter wraps: from 4294967295 to 1
          // is 2 events.
          std::uint32_t grown = countAt(answer, at) - countAt(block_, at);
          if (!baseline && grown > 0)
            Queue([alerter = alerter_, name, grown] { alerter->alert(name, std::int32_t(grown)); });
          at += 4;
        }
        // The next registration carries these counts, so an event posted before queue() runs again
        // still makes the server answer.
        block_ = answer;
      }
      if (baseline) {
        std::lock_guard lock(mutex_);
        ready_ = true;
        answered_.notify_all();
      }
      baseline = false;
      queued = queue();
    }
    if (queued) {
      ISC_STATUS_ARRAY status{};
      fbEvents().cancelEvents(status, database_->Handle(), &eventId_);
    }
  }

 public:
  // False when the server refused the registration.
  bool WaitBaseline(int TimeoutMs) {
    // An expired wait also returns true, as refused_ is set solely by a failed first registration.
    std::unique_lock lock(mutex_);
    answered_.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return ready_; });
    return !refused_;
  }

 private:
  bool queue() {
    ISC_STATUS_ARRAY status{};
    fbEvents().queEvents(status, database_->Handle(), &eventId_, short(block_.size()), block_.data(), &answered, this);
    return status[0] != 1 || status[1] == 0;
  }
  // Called by the client library on a thread of its own, with the this pointer given to
  // isc_que_events. It just copies and signals; the comparing is left to Execute.
  static void answered(void* Self, ISC_USHORT Length, const ISC_UCHAR* Updated) {
    auto* self = static_cast<TZIBEventThread*>(Self);
    if (!Updated || Length == 0) return;  // a cancelled registration
    std::lock_guard lock(self->mutex_);
    self->answer_.assign(Updated, Updated + Length);
    self->fired_ = true;
    self->answered_.notify_all();
  }

  TZIBEventAlerter* alerter_;
  std::unique_ptr<TIBDatabase> database_;
  std::vector<std::string> names_;
  std::vector<ISC_UCHAR> block_;
  ISC_LONG eventId_ = 0;
  // Guards answer_, fired_, ready_ and refused_. block_ is left out because after construction it
  // is used only by the listener thread.
  std::mutex mutex_;
  std::condition_variable answered_;
  std::vector<ISC_UCHAR> answer_;
  bool fired_ = false;
  bool ready_ = false;  // the first answer is taken
  bool refused_ = false;
};

VELKO_CLASS_DEFINE(TZIBEventAlerter, TComponent, nullptr)

VELKO_PUBLISH(TZIBEventAlerter) {
  P.Property("Connection", ClassTypeInfo(TZAbstractConnection::StaticClass()), &TZIBEventAlerter::Connection,
             &TZIBEventAlerter::SetConnection);
  P.Property("Events", ClassTypeInfo(TStringList::StaticClass()), &TZIBEventAlerter::Events,
             &TZIBEventAlerter::SetEvents);
  P.Field("AutoRegister", &TI_Boolean, &TZIBEventAlerter::AutoRegister).Default = 0;
  P.Property("Registered", &TI_Boolean, &TZIBEventAlerter::Registered, &TZIBEventAlerter::SetRegistered).Default = 0;
  P.Event("OnEventAlert", &TZIBEventAlerter::OnEventAlert);
}

TZIBEventAlerter::TZIBEventAlerter(TComponent* AOwner)
    : TComponent(AOwner), events_(std::make_unique<TStringList>()) {}

TZIBEventAlerter::~TZIBEventAlerter() {
  UnRegisterEvents();
  SetConnection(nullptr);
}

void TZIBEventAlerter::SetConnection(TZAbstractConnection* Value) {
  if (Value == connection_) return;
  // The listener was attached with the old connection's settings, so it ends before the pointer
  // changes. FreeNotification makes Notification clear the pointer if the connection is destroyed
  // first.
  UnRegisterEvents();
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = Value;
  if (connection_) connection_->FreeNotification(this);
  if (connection_ && AutoRegister && events_->Count() > 0) RegisterEvents();
}

void TZIBEventAlerter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == connection_) {
    UnRegisterEvents();
    connection_ = nullptr;
  }
}

void TZIBEventAlerter::SetEvents(TStringList* Value) {
  // Read before UnRegisterEvents clears it. The thread holds a copy of the names, so a new list
  // needs a new registration.
  bool wasRegistered = registered_;
  UnRegisterEvents();
  events_->Assign(Value);
  if (wasRegistered || (AutoRegister && connection_)) RegisterEvents();
}

void TZIBEventAlerter::SetRegistered(bool Value) { Value ? RegisterEvents() : UnRegisterEvents(); }

void TZIBEventAlerter::RegisterEvents() {
  if (registered_) return;
  UnRegisterEvents();  // a registration a handler cancelled
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  std::string protocol = UTF8LowerCase(connection_->Protocol);
  if (protocol.rfind("firebird", 0) != 0 && protocol.rfind("interbase", 0) != 0)
    DatabaseError("Event alerts need a Firebird connection", this);
  std::vector<std::string> names;
  for (int i = 0; i < events_->Count(); ++i)
    if (!events_->Get(i).empty()) names.push_back(events_->Get(i));
  if (names.empty()) return;
  if (int(names.size()) > maxEvents) DatabaseError("At most 15 events can be registered at once", this);
  for (const std::string& name : names)
    if (name.size() > 255) DatabaseError("Event name is too long: " + name.substr(0, 40) + "...", this);
  // A failed attach leaves the alerter unregistered, since listener_ and registered_ are set only
  // afterwards.
  auto database = std::make_unique<TIBDatabase>();
  AttachFirebirdDatabase(*database, connection_->ConnectSettings());
  fbEvents();  // a missing entry point raises here, not in the thread
  listener_ = std::make_unique<TZIBEventThread>(this, std::move(database), names);
  // Set before the thread starts, because alert() drops whatever arrives while it is false.
  registered_ = true;
  listener_->Start();
  if (!listener_->WaitBaseline(baselineWaitMs)) {
    UnRegisterEvents();
    DatabaseError("The server refused the event registration", this);
  }
}

void TZIBEventAlerter::UnRegisterEvents() {
  registered_ = false;
  listener_.reset();
}

void TZIBEventAlerter::alert(const std::string& EventName, std::int32_t Count) {
  if (!registered_) return;  // cancelled by an earlier alert
  bool cancel = false;
  OnEventAlert(this, EventName, Count, cancel);
  // The handler may have called UnRegisterEvents itself; then registered_ is false and listener_
  // is gone, so it must not be touched.
  if (cancel && registered_) {
    // The thread that queued this alert stops; it goes at the next registration.
    registered_ = false;
    listener_->Terminate();
  }
}
