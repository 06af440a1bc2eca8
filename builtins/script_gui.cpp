/*
 * Keeps one process-wide set of GUI callbacks, filled at first use with answers that need no
 * screen. Callers can therefore invoke any member before a host has replaced it.
 */
#include "builtins/script_gui.h"

#include <array>
#include <vector>

namespace {

constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// The buttons of each button set, in the order they are shown.
const std::array<std::vector<int>, 6> kButtonSets{{
    {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL},
}};

}  // namespace

int DefaultMessageBoxAnswer(int Flags) {
  // Flags 0x103 pick set 3 (Yes, No, Cancel) and button number 1, so the answer is IDNO.
  const std::size_t set = static_cast<std::size_t>(Flags & 0xF);
  if (set >= kButtonSets.size()) return IDOK;
  const std::vector<int>& buttons = kButtonSets[set];
  const std::size_t number = static_cast<std::size_t>((Flags >> 8) & 3);
  // A number past the end of the set means its first button.
  return buttons[number < buttons.size() ? number : 0];
}

TScriptGui& ScriptGui() {
  static TScriptGui gui{
      [](const std::string&) {},
      [](const std::string&, const std::string&, const std::string& ADefault) { return ADefault; },
      [](const std::string&, const std::string&, int Flags) { return DefaultMessageBoxAnswer(Flags); },
      [] { return 0; },
      [] { return 0; },
      [](int) {},
  };
  return gui;
}
