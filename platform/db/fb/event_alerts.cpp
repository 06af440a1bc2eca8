/*
 * Turns a list of event names into waits on the server and passes their reports to OnEventAlert.
 * RegisterEvents makes one TFbEventWait per block of names, and alert receives what those waits
 * report. registered_ decides whether an alert still goes out. Changing the database or the names,
 * losing the database and destruction all go through UnRegisterEvents first.
 */
#include "platform/db/fb/event_alerts.h"

#include <algorithm>
#include <exception>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/fb_events.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TIBEvents, TComponent, [] { return static_cast<TObject*>(new TIBEvents(nullptr)); })

namespace {
constexpr TParamInfo eventAlertParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {0, "EventName", "AnsiString", &TI_AnsiString},
                                           {0, "EventCount", "LongInt", &TI_LongInt},
                                           {pfVar, "CancelAlerts", "Boolean", &TI_Boolean}};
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

TIBEvents::TIBEvents(TComponent* AOwner) : TComponent(AOwner), events_(std::make_unique<TStringList>()) {}

TIBEvents::~TIBEvents() {
  try {
    UnRegisterEvents();
  } catch (...) {
    // A destructor cannot report a failed cancel; the waits are gone either way.
  }
  // waits_ is empty by now even after a failed cancel, so the UnRegisterEvents inside SetDatabase
  // has nothing left to throw.
  SetDatabase(nullptr);
}

void TIBEvents::SetDatabase(TIBDatabase* Value) {
  if (Value == database_) return;
  // The waits use the old database's handle, so they end while database_ still points to it.
  // Registration does not resume on the new database.
  UnRegisterEvents();
  if (database_) {
    database_->RemoveDetachClient(this);
    database_->RemoveFreeNotification(this);
  }
  database_ = Value;
  if (database_) {
    database_->FreeNotification(this);
    database_->AddDetachClient(this, [this] { UnRegisterEvents(); });
  }
}

void TIBEvents::SetEvents(TStrings* Value) {
  const bool wasRegistered = registered_;
  UnRegisterEvents();
  events_->Assign(Value);
  // The waits hold copies of the names, so new names need new waits; an empty list leaves the
  // component unregistered.
  if (wasRegistered) RegisterEvents();
}

void TIBEvents::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == database_) {
    // Comes before the pointer is cleared, because it asks the database whether the waits can
    // still be cancelled on the server.
    UnRegisterEvents();
    database_ = nullptr;
  }
}

void TIBEvents::Loaded() {
  TComponent::Loaded();
  if (streamedRegistered_ && !DeferredRegister) RegisterEvents();
}

void TIBEvents::SetRegistered(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    // While loading, Database and Events may not be set yet; Loaded acts on the kept value.
    streamedRegistered_ = Value;
    return;
  }
  if (Value) {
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
  if (events_->Count() == 0) return;
  std::vector<std::string> names;
  for (int i = 0; i < events_->Count(); ++i) {
    const std::string name = events_->Get(i);
    // The event block stores a name's length in one byte, so 256 would be written as 0. Checking
    // all names first means a bad one leaves no wait behind.
    if (name.empty() || name.size() > 255) throw EIBError("Invalid event name: \"" + name + "\"");
    names.push_back(name);
  }
  registered_ = true;
  TScopeExit unregisterOnFailure([&] { UnRegisterEvents(); });
  // With blocks of 15, 32 names give waits of 15, 15 and 2.
  for (std::size_t first = 0; first < names.size(); first += FbEventsPerWait) {
    std::vector<std::string> some(names.begin() + std::ptrdiff_t(first),
                                  names.begin() + std::ptrdiff_t(std::min(names.size(), first + FbEventsPerWait)));
    waits_.push_back(std::make_unique<TFbEventWait>(
        database_->Client(), database_->Handle(), std::move(some),
        [this](const std::string& Name, std::int32_t Count) { return alert(Name, Count); }));
  }
  unregisterOnFailure.Dismiss();
}

void TIBEvents::UnRegisterEvents() {
  registered_ = false;
  // A closed attachment took its waits with it.
  const bool attached = database_ && database_->Connected();
  // Keeps the first failure so that the remaining waits are still cancelled; it is rethrown only
  // once the list is empty.
  std::exception_ptr failure;
  for (auto& wait : waits_) {
    try {
      wait->Cancel(attached);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  waits_.clear();
  if (failure) std::rethrow_exception(failure);
}

bool TIBEvents::alert(const std::string& EventName, std::int32_t Count) {
  // UnRegisterEvents clears the flag before it cancels the waits one by one, so a report from a
  // wait not yet stopped is dropped here, and the false ends that wait.
  if (!registered_) return false;
  bool cancel = false;
  // The routine may unregister or free this component: nothing of it is
  // touched afterwards.
  OnEventAlert(this, EventName, Count, cancel);
  return !cancel;
}
