// TZIBEventAlerter: registers interest in Firebird events (POST_EVENT) over an
// attachment of its own; a background thread waits for them and hands each
// event that fired, with how often, to OnEventAlert on the main thread. A
// handler that sets CancelAlerts ends the registration.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

class TFbEventWait;
class TIBDatabase;
class TStringList;
class TZAbstractConnection;

extern const TTypeInfo TI_TZEventAlert;

class TZIBEventAlerter : public TComponent {
  VELKO_CLASS_DECLARE(TZIBEventAlerter)
 public:
  // Inside the class: the Firebird components have an event type of the same
  // name, and a file may include both.
  using TEventAlert = TEvent<&TI_TZEventAlert, void(TObject* Sender, const std::string& EventName,
                                                    std::int32_t EventCount, bool& CancelAlerts)>;
  explicit TZIBEventAlerter(TComponent* AOwner = nullptr);
  ~TZIBEventAlerter() override;

  TZAbstractConnection* Connection() const { return connection_; }
  void SetConnection(TZAbstractConnection* Value);
  // The event names, one a line (at most 15, as one registration carries).
  TStringList* Events() const { return events_.get(); }
  void SetEvents(TStringList* Value);
  // Registers when the connection is set and the events are given.
  bool AutoRegister = false;
  bool Registered() const;
  void SetRegistered(bool Value);
  void RegisterEvents();
  void UnRegisterEvents();
  TEventAlert OnEventAlert;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // On the main thread: one alert; answers whether further alerts are wanted.
  bool alert(const std::string& EventName, std::int32_t Count);

  TZAbstractConnection* connection_ = nullptr;
  std::unique_ptr<TStringList> events_;
  // The alerter's own attachment, and the wait on it.
  std::unique_ptr<TIBDatabase> database_;
  std::unique_ptr<TFbEventWait> wait_;
  bool registered_ = false;
};
