/*
 * Derives the engine's defaults from the selected code pages and the process environment. The
 * TDbfGlobals constructor combines them once, at the first DbfGlobals() call, so a code page
 * selected later leaves the stored defaults as they are. SystemAnsiCodePage, SystemOemCodePage and
 * UserDefaultLocale, by contrast, work out their answer afresh at each call.
 */
#include "dbf/engine_settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "dbf/language_drivers.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/core_shared.h"

namespace {

struct LanguageLocale {
  const char* language;
  std::uint32_t locale;
};

// The languages of the locales the language ids name.
constexpr LanguageLocale kLanguages[] = {
    {"ar", 0x0401}, {"bg", 0x0402}, {"cs", 0x0405}, {"da", 0x0406}, {"de", 0x0407}, {"el", 0x0408}, {"en", 0x0409},
    {"es", 0x040A}, {"fi", 0x040B}, {"fr", 0x040C}, {"he", 0x040D}, {"hu", 0x040E}, {"is", 0x040F}, {"it", 0x0410},
    {"ja", 0x0411}, {"ko", 0x0412}, {"nl", 0x0413}, {"nb", 0x0414}, {"no", 0x0414}, {"pl", 0x0415}, {"pt", 0x0416},
    {"ru", 0x0419}, {"sk", 0x041B}, {"sv", 0x041D}, {"th", 0x041E}, {"tr", 0x041F}, {"zh", 0x0804},
};

std::string_view LanguageOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the next one is tried.
    if (v && *v) return std::string_view(v);
  }
  return {};
}

}  // namespace

int SystemAnsiCodePage() { return AnsiFunctionCodePage(SelectedAnsiFunction); }
int SystemOemCodePage() { return DOSFunctionCodePage(SelectedDosFunction); }

std::uint32_t UserDefaultLocale() {
  // Two letters are enough: "de_DE.UTF-8" gives "de" and so 0x0407, while "C" matches no entry and
  // leads to the search by code page.
  std::string_view lang = LanguageOfEnvironment().substr(0, 2);
  for (const LanguageLocale& l : kLanguages)
    if (lang == l.language) return l.locale;
  int cp = SystemAnsiCodePage();
  for (int id = 1; id < 256; ++id)
    if (LangIdToCodePage[std::size_t(id)] == cp && LangIdToLocale[std::size_t(id)] != 0)
      return LangIdToLocale[std::size_t(id)];
  return 0x0409;
}

VELKO_CLASS_DEFINE(TDbfGlobals, TObject, nullptr)

TDbfGlobals::TDbfGlobals() {
  for (int cp : {437, 850, 852, 866, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258})
    if (IsSupportedCodePage(cp)) CodePages.push_back(cp);
  DefaultOpenCodePage = SystemAnsiCodePage();
  DefaultCreateLangId = LangIdForCodePage(DefaultOpenCodePage, UserDefaultLocale(), false);
  // The array starts zeroed and its last byte is withheld from gethostname, so a name cut to fit
  // still ends in a zero.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  UserName = std::string(host).substr(0, 15);
  UserNameLen = int(UserName.size());
}

int TDbfGlobals::DefaultCreateCodePage() const { return LangIdToCodePage[DefaultCreateLangId]; }

void TDbfGlobals::SetDefaultCreateCodePage(int CodePage) {
  DefaultCreateLangId = LangIdForCodePage(CodePage, UserDefaultLocale(), false);
}

bool TDbfGlobals::CodePageInstalled(int CodePage) const {
  return std::find(CodePages.begin(), CodePages.end(), CodePage) != CodePages.end();
}

namespace {
// Stays null until DbfGlobals() runs, which lets DbfGlobalsIfMade look without creating the
// instance.
TDbfGlobals* madeGlobals = nullptr;
}

TDbfGlobals& DbfGlobals() {
  static TDbfGlobals globals;
  madeGlobals = &globals;
  return globals;
}

TDbfGlobals* DbfGlobalsIfMade() { return madeGlobals; }
