// TIBEvents: alerts for events the database posts (POST_EVENT). The names are
// queued with the server in blocks of 15; for each block a waiting thread
// wakes when the client library reports a change and hands the alert to the
// GUI thread, where OnEventAlert runs once per event that was posted, with the
// number of posts. The component re-queues its wait after each alert unless
// the handler cancels further alerts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

class TFbEventWait;
class TIBDatabase;
class TStringList;
class TStrings;

extern const TTypeInfo TI_TEventAlert;

class TIBEvents : public TComponent {
  VELKO_CLASS_DECLARE(TIBEvents)
 public:
  // Inside the class: the multi-database alerter has an event type of the
  // same name, and a file may include both.
  using TEventAlert = TEvent<&TI_TEventAlert, void(TObject* Sender, const std::string& EventName,
                                                   std::int32_t EventCount, bool& CancelAlerts)>;
  explicit TIBEvents(TComponent* AOwner = nullptr);
  // Cancels the wait first, so no alert reaches a freed component.
  ~TIBEvents() override;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* Value);
  TStringList* Events() const { return events_.get(); }
  void SetEvents(TStrings* Value);
  // With DeferredRegister, Registered set before the database connects waits
  // for RegisterEvents; otherwise registering needs a connected database.
  bool DeferredRegister = false;
  bool Registered() const { return registered_; }
  void SetRegistered(bool Value);
  void RegisterEvents();
  void UnRegisterEvents();
  TEventAlert OnEventAlert;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  // On the main thread: one alert; answers whether further alerts are wanted.
  bool alert(const std::string& EventName, std::int32_t Count);

  TIBDatabase* database_ = nullptr;
  std::unique_ptr<TStringList> events_;
  bool registered_ = false;
  bool streamedRegistered_ = false;
  // One wait per FbEventsPerWait names.
  std::vector<std::unique_ptr<TFbEventWait>> waits_;
};
