// The engine's process-wide settings: the code pages it knows, the code page
// assumed for tables that declare none, the language id written into new tables
// and the computer name stamped into lock fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/object.h"

class TDbfGlobals : public TObject {
  VELKO_CLASS_DECLARE(TDbfGlobals)
 public:
  TDbfGlobals();

  std::vector<int> CodePages;
  bool CurrencyAsBCD = true;
  int DefaultOpenCodePage = 0;
  std::uint8_t DefaultCreateLangId = 0;
  std::string UserName;
  int UserNameLen = 0;

  int DefaultCreateCodePage() const;
  void SetDefaultCreateCodePage(int CodePage);
  bool CodePageInstalled(int CodePage) const;
};

// The one instance, made on first use and kept to the end of the process.
TDbfGlobals& DbfGlobals();
// The instance when it has been made (by the first TxDbf), else nullptr.
TDbfGlobals* DbfGlobalsIfMade();

// The platform's stand-ins for the system's ANSI and OEM code pages (the
// selected ANSI and DOS code pages, 1251 and 866 at start) and the user's
// default locale (from the language of LC_ALL, LC_MESSAGES or LANG; without
// one, the locale the language ids pair with the ANSI code page).
int SystemAnsiCodePage();
int SystemOemCodePage();
std::uint32_t UserDefaultLocale();
