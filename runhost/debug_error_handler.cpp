#include "runhost/debug_error_handler.h"

#include <utility>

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

}  // namespace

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
  const std::string message = MessageAsUTF8(E.Message);
  if (onShow_) onShow_(message);
  Application->MessageBox(message, Application->Title(), MB_ICONERROR | MB_OK);
}
