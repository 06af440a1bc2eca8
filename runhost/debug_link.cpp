#include "runhost/debug_link.h"

#include <utility>

#include "platform/gui/application.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/guid.h"

namespace {

// How often the message loop looks for commands while the program runs; a
// sending environment waits at most this long for its answer.
constexpr int kWatchInterval = 25;

}  // namespace

TDebugLink::TDebugLink(const std::string& IdeServerId, std::function<void(const std::string& Command)> OnCommand) {
  server_.ServerID = GUIDToString(CreateGUID());
  server_.OnMessage = std::move(OnCommand);
  server_.StartServer();
  client_.ServerID = IdeServerId;
  client_.Connect();
  Send("0:" + server_.ServerID);
  watch_ = WidgetSet().StartTimer(kWatchInterval, [this] { Serve(0); });
}

TDebugLink::~TDebugLink() {
  if (watch_ >= 0) WidgetSet().StopTimer(watch_);
  server_.OnMessage = nullptr;
  if (client_.Active()) {
    Send("9:");
    client_.Disconnect();
  }
  server_.StopServer();
  if (Application) Application->ProcessMessages();
}

bool TDebugLink::Send(const std::string& Text) {
  if (!client_.Active()) return false;
  return client_.SendStringMessage(Text);
}

void TDebugLink::Serve(int TimeOut) {
  if (!server_.PeekMessage(TimeOut, true)) return;
  while (server_.PeekMessage(0, true)) {
  }
}
