// LumoRun's application-wide exception handler, installed in every run: an
// exception that a script event routine left unhandled reaches the message
// loop and is shown here in a message box with the application's title. The
// routine that raised it has ended; the loop goes on.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/object.h"

class Exception;

// The text the box shows for E: its message as UTF-8; of a Firebird user
// exception only the user's own text (the third line), not the lines the
// server puts around it.
std::string ErrorBoxText(const Exception& E);

class TLumoErrorHandler : public TObject {
 public:
  // OnShow, when set, gets every message before its box is shown (the
  // debugger passes it on to the development environment).
  explicit TLumoErrorHandler(std::function<void(const std::string& Message)> OnShow);
  ~TLumoErrorHandler() override;
  TLumoErrorHandler(const TLumoErrorHandler&) = delete;
  TLumoErrorHandler& operator=(const TLumoErrorHandler&) = delete;

 private:
  void show(const Exception& E);
  std::function<void(const std::string&)> onShow_;
};
