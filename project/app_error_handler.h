// The application-wide exception handler that LumoRun and LumoStudio install:
// an exception that reaches the message loop (an event routine left it
// unhandled, a document could not be read) is shown in a message box with the
// application's title and the error icon. The routine that raised it has
// ended; the loop goes on.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/object.h"

class Exception;

// Whether Text has a malformed UTF-8 sequence: a lead byte C0 to F7 without
// the continuation bytes it announces, a sequence cut off by the end, or an
// overlong or out-of-range form. Stray bytes 80 to BF and F8 to FF pass, so a
// UTF-8 text with one odd byte is not taken for an ANSI one.
bool HasMalformedUTF8(const std::string& Text);

// The text the box shows for E: its message as UTF-8 (converted from the
// selected ANSI code page when it is malformed UTF-8); of a Firebird user
// exception only the user's own text (the third line), not the lines the
// server puts around it.
std::string ErrorBoxText(const Exception& E);

class TAppErrorHandler : public TObject {
 public:
  // OnShow, when set, gets every message before its box is shown (LumoRun's
  // debugger passes it on to the development environment).
  explicit TAppErrorHandler(std::function<void(const std::string& Message)> OnShow = {});
  ~TAppErrorHandler() override;
  TAppErrorHandler(const TAppErrorHandler&) = delete;
  TAppErrorHandler& operator=(const TAppErrorHandler&) = delete;

 private:
  void show(const Exception& E);
  std::function<void(const std::string&)> onShow_;
};
