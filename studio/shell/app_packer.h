// The packed-application writer: an application document ".lm9" turned into
// its packed form ".sm9" beside it, which LumoRun runs as well.
#pragma once

#include <string>

class TOpenDialog;

// Packs FileName (extension exactly ".lm9", otherwise refused with a message)
// and says "Готово"; read and write errors propagate.
void EncodeApplicationFile(const std::string& FileName);
// Asks for the document with Dialog, then packs it; nothing when cancelled.
void ActSetShiftExecute(TOpenDialog* Dialog);
