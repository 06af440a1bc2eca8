// TCustomConnection: the base of database connections, with the connect and
// disconnect events and the datasets that use the connection.
#pragma once

#include <string>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

class TDataSet;

extern const TTypeInfo TI_TLoginEvent;
using TLoginEvent =
    TEvent<&TI_TLoginEvent, void(TObject* Sender, const std::string& Username, const std::string& Password)>;

class TCustomConnection : public TComponent {
  VELKO_CLASS_DECLARE(TCustomConnection)
 public:
  explicit TCustomConnection(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomConnection() override;

  bool Connected() { return GetConnected(); }
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool Value) { loginPrompt_ = Value; }
  // The datasets that work through this connection (none in the base).
  virtual int DataSetCount() { return 0; }
  virtual TDataSet* DataSets(int) { return nullptr; }

  TNotifyEvent AfterConnect, BeforeConnect, AfterDisconnect, BeforeDisconnect;
  // Runs before each connect while LoginPrompt is set, with the login the
  // connection is about to use.
  TLoginEvent OnLogin;

 protected:
  // The user name and password the connection will log in with (none in the base).
  virtual void GetLoginParams(std::string& /*Username*/, std::string& /*Password*/) {}
  // An implementation connects and disconnects here and answers its state.
  virtual void DoConnect() {}
  virtual void DoDisconnect() {}
  virtual bool GetConnected() { return false; }
  void Loaded() override;

 private:
  bool loginPrompt_ = false;
  bool streamedConnected_ = false;
};
