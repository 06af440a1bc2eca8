// Answers every dialog without showing it: the dialog's text is written to the
// standard output as "Dialog: TEXT" and the default answer is taken. Script
// hosts run this way under tests and on machines without a desktop session
// that still need to see what a program asked.
#pragma once

void EchoDialogsToOutput();

// Installs the echo when the environment variable VELKO_ECHO_DIALOGS is set to
// a non-empty value; true when it did.
bool EchoDialogsWhenAsked();
