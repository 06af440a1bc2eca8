/*
 * Runs the connect and disconnect sequence around the steps that implementations override.
 * SetConnected compares the wanted state with GetConnected, then calls the Before event, the Do
 * method and the After event in that order; an exception on the way skips the rest. A connect
 * requested while the component is loading is remembered and carried out by Loaded.
 */
#include "platform/db/custom_connection.h"

#include "platform/classes/publish.h"

namespace {
constexpr TParamInfo loginParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                      {0, "Username", "AnsiString", &TI_AnsiString},
                                      {0, "Password", "AnsiString", &TI_AnsiString}};
}  // namespace

constinit const TTypeInfo TI_TLoginEvent = MethodTypeInfo("TLoginEvent", mkProcedure, loginParams);

VELKO_CLASS_DEFINE(TCustomConnection, TComponent, nullptr)

VELKO_PUBLISH(TCustomConnection) {
  P.Property("Connected", &TI_Boolean, &TCustomConnection::Connected, &TCustomConnection::SetConnected).Default = 0;
  P.Property("LoginPrompt", &TI_Boolean, &TCustomConnection::LoginPrompt, &TCustomConnection::SetLoginPrompt).Default =
      0;
  P.Event("AfterConnect", &TCustomConnection::AfterConnect);
  P.Event("AfterDisconnect", &TCustomConnection::AfterDisconnect);
  P.Event("BeforeConnect", &TCustomConnection::BeforeConnect);
  P.Event("BeforeDisconnect", &TCustomConnection::BeforeDisconnect);
  P.Event("OnLogin", &TCustomConnection::OnLogin);
}

// Implementations disconnect in their own destructors (virtual calls no longer
// reach them here).
TCustomConnection::~TCustomConnection() = default;

void TCustomConnection::SetConnected(bool Value) {
  if (Value && ComponentState().Contains(csLoading)) {
    // Connecting now could run before the remaining properties and events have been read.
    streamedConnected_ = true;
    return;
  }
  if (Value == GetConnected()) return;
  if (Value) {
    BeforeConnect(this);
    // The handler gets the login as const values, so it can look at them but not change them here.
    if (loginPrompt_ && OnLogin.Assigned()) {
      std::string username, password;
      GetLoginParams(username, password);
      OnLogin(this, username, password);
    }
    DoConnect();
    AfterConnect(this);
  } else {
    BeforeDisconnect(this);
    DoDisconnect();
    AfterDisconnect(this);
  }
}

void TCustomConnection::Loaded() {
  TComponent::Loaded();
  if (streamedConnected_) {
    // Cleared first, so a connect that raises is not left pending.
    streamedConnected_ = false;
    SetConnected(true);
  }
}
