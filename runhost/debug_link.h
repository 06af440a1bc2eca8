// LumoRun's end of the debug link to the development environment: a server
// of its own for the environment's commands and a client to the environment's
// server. Both are served on the GUI thread, from the message loop and from
// wherever the program waits while stopped.
#pragma once

#include <functional>
#include <string>

#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"

class TDebugLink {
 public:
  // Starts the own server under a new identifier, connects to the
  // environment's server IdeServerId and announces the own one with "0:";
  // the environment answers with its breakpoints and "4:", which reach
  // OnCommand before this returns. EIPCError when the environment's server
  // cannot be reached.
  TDebugLink(const std::string& IdeServerId, std::function<void(const std::string& Command)> OnCommand);
  // Says "9:" when still connected and closes both ends.
  ~TDebugLink();
  TDebugLink(const TDebugLink&) = delete;
  TDebugLink& operator=(const TDebugLink&) = delete;

  bool Connected() const { return client_.Active(); }
  // Sends Text and waits until the environment has handled it; false (and
  // disconnected from then on) when the environment has gone.
  bool Send(const std::string& Text);
  // Handles the commands that arrive within TimeOut milliseconds.
  void Serve(int TimeOut);
  // Whether the environment has closed the connection: it ended or was killed.
  bool PeerGone() const { return client_.PeerClosed(); }
  void Disconnect() { client_.Disconnect(); }

 private:
  TSimpleIPCServer server_;
  TSimpleIPCClient client_;
  // The message-loop timer that takes commands while the program runs.
  int watch_ = -1;
};
