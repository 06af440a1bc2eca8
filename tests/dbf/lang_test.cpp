/*
 * Checks the lookups between language ids, code pages, locales, regions and driver names against
 * fixed rows. The tests share no state and need no order. The first indexes the tables directly by
 * id, the others go through the functions that choose an id or build and parse a name.
 */
#include <gtest/gtest.h>

#include "dbf/language_drivers.h"
#include "platform/rtl/sysutils_exceptions.h"

TEST(LangDrivers, TablesHoldTheListedRows) {
  EXPECT_EQ(LangIdToCodePage[38], 866);
  EXPECT_EQ(LangIdToCodePage[201], 1251);
  EXPECT_EQ(LangIdToCodePage[30], 0);
  EXPECT_EQ(LangIdToLocale[0], 0x10000u);
  EXPECT_EQ(LangIdToLocale[122], 0x21004u);
  EXPECT_EQ(UnpackRegion(LangIdToRegion[94]), "DE");
  EXPECT_EQ(LangIdToRegion[0], LangRegionNone);
  EXPECT_EQ(LangIdToRegion[142], LangRegionWholeName);
  EXPECT_EQ(UnpackRegion(LangIdToRegion[155]), "");
}

TEST(LangDrivers, IdsForCodePagesAndLocales) {
  EXPECT_EQ(LangIdForCodePage(866, 0x0419, false), 38);
  // The last argument prefers FoxPro ids: the same pair gives 38 without it and 101 with it.
  EXPECT_EQ(LangIdForCodePage(866, 0x0419, true), 101);
  // No dBase id has code page 1251, so the FoxPro id answers.
  EXPECT_EQ(LangIdForCodePage(1251, 0x0419, false), 201);
  // An unknown pairing falls back to any code page of the locale.
  EXPECT_EQ(LangIdForCodePage(1250, 0x0419, false), 38);
  EXPECT_EQ(LangIdForCodePage(1252, 0x0409, false), 55);
}

TEST(LangDrivers, DriverNames) {
  struct Case {
    int cp;
    unsigned locale;
    bool fox;
    const char* name;
  };
  const Case cases[] = {
      {866, 0x0419, false, "DB866RU0"}, {1252, 0x0409, false, "DBWINUS0"}, {1251, 0x0419, false, "DB1251RU0"},
      {437, 0x0407, true, "FOXDE437"},  {868, 0x0402, false, "BGDB868"},   {0, 0x9999, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LangDriverName(c.cp, c.locale, c.fox), c.name) << c.name;
}

TEST(LangDrivers, IdsFromDriverNames) {
  EXPECT_EQ(LangIdFromDriverName("FOXDE437"), 94);
  EXPECT_EQ(LangIdFromDriverName("DB866RU0"), 38);
  // Ids do not survive a round trip through names: code page 1252 with locale 0x0409 gives id 55
  // and the name DBWINUS0, yet that name gives 87.
  EXPECT_EQ(LangIdFromDriverName("DBWINUS0"), 87);
  EXPECT_EQ(LangIdFromDriverName("DB1251RU0"), 201);
  EXPECT_EQ(LangIdFromDriverName("BGDB868"), 142);
  EXPECT_EQ(LangIdFromDriverName("DBHEBREW"), 125);
  EXPECT_THROW(LangIdFromDriverName("DBXYZUS0"), EConvertError);
}
