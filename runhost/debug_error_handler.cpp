#include "runhost/debug_error_handler.h"

#include <utility>

#include "platform/db/fb/ib_errors.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/vputils.h"

namespace {

// A message that is not UTF-8 was written in the selected ANSI code page.
std::string MessageAsUTF8(const std::string& Message) {
  return UTF8IsValid(Message) ? Message : AnsiCPToUTF8(Message);
}

// The server's codes of an exception raised by a procedure or trigger (with
// and without a message of the caller's).
constexpr int kUserExceptionSQLCode = -836;
constexpr int kUserException = 335544517;
constexpr int kUserExceptionWithText = 335544848;

std::string UserExceptionText(const std::string& Message) {
  std::size_t first = Message.find('\n');
  std::size_t second = first == std::string::npos ? first : Message.find('\n', first + 1);
  if (second == std::string::npos) return Message;
  std::size_t end = Message.find('\n', second + 1);
  std::string line = Message.substr(second + 1, end == std::string::npos ? end : end - second - 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string ErrorBoxText(const Exception& E) {
  std::string message = MessageAsUTF8(E.Message);
  auto* database = dynamic_cast<const EIBInterBaseError*>(&E);
  if (database && database->SQLCode == kUserExceptionSQLCode &&
      (database->IBErrorCode == kUserException || database->IBErrorCode == kUserExceptionWithText))
    message = UserExceptionText(message);
  return message;
}

TLumoErrorHandler::TLumoErrorHandler(std::function<void(const std::string&)> OnShow) : onShow_(std::move(OnShow)) {
  Application->AddOnExceptionHandler(this, [this](TObject*, TObject* E) {
    if (auto* e = dynamic_cast<Exception*>(E)) show(*e);
    return true;
  });
}

TLumoErrorHandler::~TLumoErrorHandler() {
  if (Application) Application->RemoveOnExceptionHandler(this);
}

void TLumoErrorHandler::show(const Exception& E) {
  // A program on its way out shows no more errors.
  if (!Application || Application->Terminated()) return;
  // The idle handler stays quiet while the box is open, so a failing idle
  // routine cannot pile box upon box.
  struct TIdleOff {
    TIdleEvent saved = Application->OnIdle;
    TIdleOff() { Application->OnIdle.Clear(); }
    ~TIdleOff() { Application->OnIdle = saved; }
  } idleOff;
  const std::string message = ErrorBoxText(E);
  if (onShow_) onShow_(message);
  Application->MessageBox(message, Application->Title(), MB_ICONERROR | MB_OK);
}
