// The clipboard object scripts reach through Clipboard(). This layer only fixes
// its interface and keeps text inside the process; the GUI installs the object
// that talks to the desktop's clipboard with SetClipboard.
#pragma once

#include <string>

#include "platform/classes/persistent.h"

class VELKO_SHARED TClipboard : public TPersistent {
  VELKO_CLASS_DECLARE(TClipboard)
 public:
  virtual std::string AsText() = 0;
  virtual void SetAsText(const std::string& Value) = 0;
};

// The one shared clipboard object.
TClipboard* Clipboard();
// Installs NewClipboard as the shared object and answers the previous one (the
// caller frees it).
TClipboard* SetClipboard(TClipboard* NewClipboard);
