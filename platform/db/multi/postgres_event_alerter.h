// TZPgEventAlerter: listens on PostgreSQL channels (LISTEN/NOTIFY) over a
// session of its own; a background thread waits for notifications and hands
// each to OnNotify on the main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

class TStringList;
class TZAbstractConnection;
class TSqlSession;
class TZPgListenThread;

extern const TTypeInfo TI_TZPgNotifyEvent;
using TZPgNotifyEvent = TEvent<&TI_TZPgNotifyEvent, void(TObject* Sender, const std::string& Event,
                                                         std::int32_t ProcessID, const std::string& Payload)>;

class TZPgEventAlerter : public TComponent {
  VELKO_CLASS_DECLARE(TZPgEventAlerter)
 public:
  explicit TZPgEventAlerter(TComponent* AOwner = nullptr);
  ~TZPgEventAlerter() override;

  TZAbstractConnection* Connection() const { return connection_; }
  void SetConnection(TZAbstractConnection* Value);
  // The channel names to listen on, one a line.
  TStringList* Events() const { return events_.get(); }
  void SetEvents(TStringList* Value);
  bool Active() const { return listener_ != nullptr; }
  void SetActive(bool Value);
  TZPgNotifyEvent OnNotify;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void start();
  void stop();

  TZAbstractConnection* connection_ = nullptr;
  std::unique_ptr<TStringList> events_;
  std::unique_ptr<TZPgListenThread> listener_;
};
