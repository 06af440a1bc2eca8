/*
 * Starting the alerter opens a session, sends one LISTEN for each non-empty name in the list, and
 * gives the session to a worker thread that polls it and queues a call for each notification.
 * Whether listener_ exists is the whole active state, so there is no separate flag to keep in
 * step. Anything that changes the connection or the names destroys the thread first, which ends
 * the polling and drops the calls still queued.
 */
#include "platform/db/multi/postgres_event_alerter.h"

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/classes/thread.h"
#include "platform/db/db_error.h"
#include "platform/db/multi/connection.h"
#include "platform/rtl/utf8.h"

namespace {
// The entries stand in the order of the parameters in TZPgNotifyEvent's signature; change both
// together.
constexpr TParamInfo notifyParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {pfConst, "Event", "AnsiString", &TI_AnsiString},
                                       {0, "ProcessID", "LongInt", &TI_LongInt},
                                       {pfConst, "Payload", "AnsiString", &TI_AnsiString}};
// How long the thread waits for a notification before it looks at Terminated.
constexpr int waitSliceMs = 100;
}  // namespace

constinit const TTypeInfo TI_TZPgNotifyEvent = MethodTypeInfo("TZPgNotifyEvent", mkProcedure, notifyParams);

// Waits on the alerter's own session and queues every notification for the
// main thread; the alerter stops it before the session goes.
class TZPgListenThread : public TThread {
 public:
  TZPgListenThread(TZPgEventAlerter* Alerter, std::unique_ptr<TSqlSession> Session)
      : TThread(true), alerter_(Alerter), session_(std::move(Session)) {}
  ~TZPgListenThread() override {
    // The order matters. The wait can last until the current WaitNotification slice ends; only
    // then can nothing more be queued, so removing the queued calls catches them all. They hold a
    // plain pointer to the alerter. The session, a member, goes after this body.
    Terminate();
    WaitFor();
    RemoveQueuedEvents(this);
  }

 protected:
  void Execute() override {
    TSqlNotification n;
    while (!Terminated()) {
      if (!session_->WaitNotification(waitSliceMs, n)) continue;
      // n is captured by value because the next wait fills the same variable while this call may
      // still be queued.
      Queue([alerter = alerter_, n] { alerter->OnNotify(alerter, n.Channel, n.ProcessId, n.Payload); });
    }
  }

 private:
  TZPgEventAlerter* alerter_;
  std::unique_ptr<TSqlSession> session_;
};

VELKO_CLASS_DEFINE(TZPgEventAlerter, TComponent, nullptr)

VELKO_PUBLISH(TZPgEventAlerter) {
  P.Property("Connection", ClassTypeInfo(TZAbstractConnection::StaticClass()), &TZPgEventAlerter::Connection,
             &TZPgEventAlerter::SetConnection);
  P.Property("Events", ClassTypeInfo(TStringList::StaticClass()), &TZPgEventAlerter::Events,
             &TZPgEventAlerter::SetEvents);
  P.Property("Active", &TI_Boolean, &TZPgEventAlerter::Active, &TZPgEventAlerter::SetActive).Default = 0;
  P.Event("OnNotify", &TZPgEventAlerter::OnNotify);
}

TZPgEventAlerter::TZPgEventAlerter(TComponent* AOwner)
    : TComponent(AOwner), events_(std::make_unique<TStringList>()) {}

TZPgEventAlerter::~TZPgEventAlerter() {
  stop();
  SetConnection(nullptr);
}

// The running listener uses a session opened from the old connection, so it stops before the
// switch. It is not started again here: the alerter stays inactive until SetActive(true).
void TZPgEventAlerter::SetConnection(TZAbstractConnection* Value) {
  if (Value == connection_) return;
  stop();
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = Value;
  if (connection_) connection_->FreeNotification(this);
}

void TZPgEventAlerter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The connection is being destroyed, so the listener's session goes first and the pointer is
  // cleared without unregistering.
  if (Operation == opRemove && AComponent == connection_) {
    stop();
    connection_ = nullptr;
  }
}

// The names are read only in start(), so a running listener is stopped and started again to listen
// on the new list.
void TZPgEventAlerter::SetEvents(TStringList* Value) {
  bool wasActive = Active();
  stop();
  events_->Assign(Value);
  if (wasActive) start();
}

void TZPgEventAlerter::SetActive(bool Value) {
  if (Value == Active()) return;
  Value ? start() : stop();
}

void TZPgEventAlerter::start() {
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  if (UTF8LowerCase(connection_->Protocol).rfind("postgresql", 0) != 0)
    DatabaseError("Event notifications need a PostgreSQL connection", this);
  // Opening the session and listening happen on the caller's thread, so a failure raises out of
  // SetActive or SetEvents with listener_ still null.
  std::unique_ptr<TSqlSession> session = connection_->OpenSession();
  // A channel is a name, so it is quoted, never bound or pasted as it is.
  for (int i = 0; i < events_->Count(); ++i)
    if (!events_->Get(i).empty()) session->Execute("LISTEN " + session->QuoteName(events_->Get(i)), {});
  listener_ = std::make_unique<TZPgListenThread>(this, std::move(session));
  listener_->Start();
}

void TZPgEventAlerter::stop() { listener_.reset(); }
