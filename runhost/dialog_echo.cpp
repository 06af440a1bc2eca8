/*
 * Installs a dialog responder that prints the request and fills in its default answer.
 */
#include "runhost/dialog_echo.h"

#include <cstdio>

#include "builtins/process_environment.h"
#include "platform/gui/dialogs.h"

void EchoDialogsToOutput() {
  SetDialogResponder([](const TDialogRequest& Request, TDialogAnswer& Answer) {
    std::printf("Dialog: %s\n", Request.Text.c_str());
    // Flushed at once, so a waiting reader sees the text without delay.
    std::fflush(stdout);
    Answer = DefaultDialogAnswer(Request);
    return true;
  });
}

bool EchoDialogsWhenAsked() {
  if (GetEnvironmentVariable("VELKO_ECHO_DIALOGS").empty()) return false;
  EchoDialogsToOutput();
  return true;
}
