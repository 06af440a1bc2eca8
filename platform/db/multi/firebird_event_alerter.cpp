/*
 * Turns a list of event names into a live wait on a second Firebird attachment, opened with the
 * settings of the assigned connection. Registering checks the connection, protocol and names,
 * attaches, then builds the wait, whose callback leads to the user's handler. Changing the
 * connection or the names tears the registration down first, so a wait never outlives the settings
 * it was built from. Teardown runs in the opposite order to registration and may be repeated
 * freely.
 */
#include "platform/db/multi/firebird_event_alerter.h"

#include <memory>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/fb/fb_events.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/connection.h"
#include "platform/rtl/utf8.h"

namespace {
constexpr TParamInfo alertParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                      {0, "EventName", "AnsiString", &TI_AnsiString},
                                      {0, "EventCount", "LongInt", &TI_LongInt},
                                      {pfVar, "CancelAlerts", "Boolean", &TI_Boolean}};
}  // namespace

constinit const TTypeInfo TI_TZEventAlert = MethodTypeInfo("TEventAlert", mkProcedure, alertParams);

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
  UnRegisterEvents();
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = Value;
  if (connection_) connection_->FreeNotification(this);
  if (connection_ && AutoRegister && events_->Count() > 0) RegisterEvents();
}

void TZIBEventAlerter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == connection_) {
    // The attachment was opened from this connection's settings, so the registration ends with it.
    // The pointer is cleared directly, as the component is already on its way out.
    UnRegisterEvents();
    connection_ = nullptr;
  }
}

void TZIBEventAlerter::SetEvents(TStringList* Value) {
  // Remembered before the teardown clears it, so a registration made by hand also survives a
  // change of names.
  bool wasRegistered = registered_;
  UnRegisterEvents();
  events_->Assign(Value);
  if (wasRegistered || (AutoRegister && connection_)) RegisterEvents();
}

void TZIBEventAlerter::SetRegistered(bool Value) { Value ? RegisterEvents() : UnRegisterEvents(); }

// The wait exists whenever registered_ is true, so it can be asked without a null check.
bool TZIBEventAlerter::Registered() const { return registered_ && !wait_->Cancelled(); }

void TZIBEventAlerter::RegisterEvents() {
  if (Registered()) return;
  UnRegisterEvents();  // a registration a handler cancelled
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  // Only the start of the name counts, in any case: "Firebird-3.0" passes.
  std::string protocol = UTF8LowerCase(connection_->Protocol);
  if (protocol.rfind("firebird", 0) != 0 && protocol.rfind("interbase", 0) != 0)
    DatabaseError("Event alerts need a Firebird connection", this);
  std::vector<std::string> names;
  for (int i = 0; i < events_->Count(); ++i)
    if (!events_->Get(i).empty()) names.push_back(events_->Get(i));
  if (names.empty()) return;
  if (names.size() > FbEventsPerWait) DatabaseError("At most 15 events can be registered at once", this);
  // Firebird's event block stores a name's length in one byte, hence 255.
  for (const std::string& name : names)
    if (name.size() > 255) DatabaseError("Event name is too long: " + name.substr(0, 40) + "...", this);
  // Held locally until attached: if attaching raises, database_ stays empty.
  auto database = std::make_unique<TIBDatabase>();
  AttachFirebirdDatabase(*database, connection_->ConnectSettings());
  database_ = std::move(database);
  try {
    wait_ = std::make_unique<TFbEventWait>(
        database_->Client(), database_->Handle(), names,
        [this](const std::string& Name, std::int32_t Count) { return alert(Name, Count); });
  } catch (const EIBError&) {
    UnRegisterEvents();
    DatabaseError("The server refused the event registration", this);
  }
  // Set last, once wait_ exists, because Registered() reads through it.
  registered_ = true;
}

void TZIBEventAlerter::UnRegisterEvents() {
  registered_ = false;
  // The wait goes before the attachment, since it was built on that attachment's client and
  // handle.
  wait_.reset();
  // Detaching ends any report still on its way.
  if (database_) {
    try {
      database_->Close();
    } catch (...) {
      // The attachment is left either way; nothing waits on it any more.
    }
    database_.reset();
  }
}

bool TZIBEventAlerter::alert(const std::string& EventName, std::int32_t Count) {
  // A report that arrives after the registration ended is dropped, and the answer asks for no
  // more.
  if (!registered_) return false;
  bool cancel = false;
  // The routine may unregister or free this alerter: nothing of it is
  // touched afterwards.
  OnEventAlert(this, EventName, Count, cancel);
  return !cancel;
}
