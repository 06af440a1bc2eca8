// Language drivers of dBase and FoxPro tables: the language id byte a table
// header stores, the code page and Windows locale it stands for, and the
// language-driver names dBase VII writes ("DB866RU0", "FOXDE437").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Indexed by the language id byte. LangIdToCodePage is 0 for an id without a
// code page; LangIdToLocale 0 where none (id 0 holds 0x10000, which no locale has).
extern const std::array<std::uint16_t, 256> LangIdToCodePage;
extern const std::array<std::uint32_t, 256> LangIdToLocale;

// The region part of a driver name ("US0", "RU0", "DE", or "" for none), packed
// by PackRegion. Two special values: LangRegionNone for id 0 (no region at all)
// and LangRegionWholeName for id 142, whose whole name is "BGDB868".
extern const std::array<std::uint32_t, 256> LangIdToRegion;
constexpr std::uint32_t LangRegionNone = 0xFFFFFFFFu;
constexpr std::uint32_t LangRegionWholeName = 0xFFFFFFFEu;
constexpr std::uint32_t PackRegion(std::string_view region) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < region.size() && i < 3; ++i) v |= std::uint32_t(std::uint8_t(region[i])) << (8 * i);
  return v;
}
std::string UnpackRegion(std::uint32_t packed);

// Ids 0 and 5..93 are dBase ids, 1..4 and 94..255 FoxPro ids.
constexpr bool IsDbaseLangId(int id) { return id == 0 || (id >= 5 && id <= 93); }

// The last dBase id (unless PreferFoxPro and a FoxPro id matched) or else the
// last FoxPro id whose code page is CodePage (any when 0) and whose Table entry
// equals Value; 0 when none.
std::uint8_t LangIdFind(int CodePage, std::uint32_t Value, const std::array<std::uint32_t, 256>& Table,
                        bool PreferFoxPro);
std::uint8_t LangIdForCodePage(int CodePage, std::uint32_t Locale, bool PreferFoxPro);
std::string LangDriverName(int CodePage, std::uint32_t Locale, bool IsFoxPro);
// Raises EConvertError when the code-page part of the name is no number; the
// Bulgarian name "BGDB868" and the Hebrew names ("…HEBREW…") map to their ids,
// and a dBase name may carry a four-digit code page ("DB1251RU0").
std::uint8_t LangIdFromDriverName(std::string_view Name);
