#include "project/app_error_handler.h"

#include <utility>

#include "platform/db/fb/firebird_errors.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/core_shared.h"

namespace {

// A message with a malformed UTF-8 sequence was written in the selected ANSI
// code page.
std::string MessageAsUTF8(const std::string& Message) {
  return HasMalformedUTF8(Message) ? AnsiCPToUTF8(Message) : Message;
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

bool HasMalformedUTF8(const std::string& Text) {
  const std::size_t size = Text.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char lead = static_cast<unsigned char>(Text[i]);
    if (lead < 0xC0 || lead > 0xF7) {
      ++i;
      continue;
    }
    const std::size_t more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (size - i <= more) return true;
    char32_t code = lead & (0x3F >> more);
    for (std::size_t k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(Text[i + k]);
      if ((next & 0xC0) != 0x80) return true;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kShortest[more] || code > 0x10FFFF) return true;
    i += more + 1;
  }
  return false;
}

std::string ErrorBoxText(const Exception& E) {
  std::string message = MessageAsUTF8(E.Message);
  auto* database = dynamic_cast<const EIBInterBaseError*>(&E);
  if (database && database->SQLCode == kUserExceptionSQLCode &&
      (database->IBErrorCode == kUserException || database->IBErrorCode == kUserExceptionWithText))
    message = UserExceptionText(message);
  return message;
}

TAppErrorHandler::TAppErrorHandler(std::function<void(const std::string&)> OnShow) : onShow_(std::move(OnShow)) {
  Application->AddOnExceptionHandler(this, [this](TObject*, TObject* E) {
    if (auto* e = dynamic_cast<Exception*>(E)) show(*e);
    return true;
  });
}

TAppErrorHandler::~TAppErrorHandler() {
  if (Application) Application->RemoveOnExceptionHandler(this);
}

void TAppErrorHandler::show(const Exception& E) {
  // A program on its way out shows no more errors.
  if (!Application || Application->Terminated()) return;
  // The idle handler stays quiet while the box is open, so a failing idle
  // routine cannot pile box upon box.
  TScopedValue<TIdleEvent> idleOff(Application->OnIdle, TIdleEvent());
  const std::string message = ErrorBoxText(E);
  if (onShow_) onShow_(message);
  Application->MessageBox(message, Application->Title(), MB_ICONERROR | MB_OK);
}
