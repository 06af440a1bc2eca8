// What the editor tests share.
#pragma once

#include <string>

#include "studio/editor/editor_settings.h"

// Sets the keyword language of generated code for one scope.
class TScopedLangID {
 public:
  explicit TScopedLangID(int LangID) : saved_(EditorSettings().LangID) { EditorSettings().LangID = LangID; }
  ~TScopedLangID() { EditorSettings().LangID = saved_; }

 private:
  int saved_;
};
