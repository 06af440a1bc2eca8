/*
 * Translates between language id bytes, code pages, locales, regions and driver names. One list of
 * rows is spread over three tables of 256 entries, so an id byte indexes them without a range
 * check. The way back goes through LangIdFind, which searches a table for a value. A name is
 * written from the id found for a code page and locale, and read by cutting out its code page and
 * region and searching for that pair.
 */
#include "dbf/language_drivers.h"

#include <charconv>

#include "platform/rtl/sysutils_exceptions.h"

namespace {

struct LangRow {
  int id;
  std::uint16_t codePage;
  std::uint32_t locale;
  std::uint32_t region;
};

// Packed text fills only the low 24 bits, so no region in a row can equal the two special values,
// whose top byte is FF.
constexpr std::uint32_t R(std::string_view s) { return PackRegion(s); }

// The language ids in use; every other id has no code page, locale 0 and an
// empty region.
constexpr LangRow kRows[] = {
    {1, 437, 0x0409, R("US0")},
    {2, 850, 0x0809, R("UK0")},
    {3, 1252, 0x0809, R("UK0")},
    {4, 10000, 0x0809, R("UK0")},
    {8, 865, 0x0406, R("DA0")},
    {9, 437, 0x0413, R("NL0")},
    {10, 850, 0x0413, R("NL0")},
    {11, 437, 0x040B, R("FI0")},
    {12, 850, 0x040B, R("FI0")},
    {13, 437, 0x040C, R("FR0")},
    {14, 850, 0x040C, R("FR0")},
    {15, 437, 0x0407, R("DE0")},
    {16, 850, 0x0407, R("DE0")},
    {17, 437, 0x0410, R("IT0")},
    {18, 850, 0x0410, R("IT1")},
    {19, 932, 0x0411, R("JP0")},
    {20, 850, 0x040A, R("ES0")},
    {21, 437, 0x041D, R("SV0")},
    {22, 850, 0x041D, R("SV1")},
    {23, 865, 0x0414, R("NO0")},
    {24, 437, 0x040A, R("ES1")},
    {25, 437, 0x0809, R("UK0")},
    {26, 850, 0x0809, R("UK0")},
    {27, 437, 0x0409, R("US0")},
    {28, 863, 0x0C0C, R("CF1")},
    {29, 850, 0x0C0C, R("CF1")},
    {31, 852, 0x0405, R("CZ0")},
    {32, 867, 0x0405, R("CZ0")},
    {34, 852, 0x040E, R("HDC")},
    {35, 852, 0x0415, R("PO0")},
    {36, 860, 0x0416, R("PT0")},
    {37, 850, 0x0416, R("PT0")},
    {38, 866, 0x0419, R("RU0")},
    {55, 850, 0x0409, R("US0")},
    {77, 936, 0x0804, R("CN0")},
    {78, 949, 0x0412, R("KO0")},
    {79, 950, 0x0404, R("TW0")},
    {80, 874, 0x041E, R("TH0")},
    {86, 932, 0x0411, R("JP1")},
    {87, 1252, 0, R("US0")},
    {88, 1252, 0x0809, R("WE0")},
    {89, 1252, 0x040A, R("ES0")},
    {94, 437, 0x0407, R("DE")},
    {95, 437, 0x0414, R("NO")},
    {96, 850, 0x0414, R("NO")},
    {97, 1252, 0x0407, R("DE")},
    {98, 1252, 0x0414, R("NO")},
    {100, 852, 0x0405, R("CZ0")},
    {101, 866, 0x0419, R("RU0")},
    {102, 865, 0x0414, R("NO")},
    {103, 861, 0x040F, R("IC0")},
    {104, 895, 0x0405, R("CZ0")},
    {105, 620, 0x0415, R("PO1")},
    {106, 737, 0x0408, R("GR0")},
    {107, 857, 0x041F, R("TR0")},
    {120, 950, 0x0C04, R("CH0")},
    {121, 949, 0x0412, R("KO0")},
    {122, 936, 0x21004, R("CS0")},
    {123, 932, 0x0411, R("JP0")},
    {124, 874, 0x041E, R("TH0")},
    {125, 1255, 0x040D, R("REW")},
    {126, 1256, 0x0401, R("AR0")},
    {133, 862, 0x040D, R("REW")},
    {134, 437, 0x0408, R("GR0")},
    {135, 852, 0x041B, R("SL0")},
    {136, 857, 0x041F, R("TR0")},
    {142, 868, 0x0402, LangRegionWholeName},
    {150, 10007, 0x0419, R("RU0")},
    {151, 10029, 0x0405, R("CZ0")},
    {152, 10006, 0x0408, R("GR0")},
    {155, 1250, 0x0405, R("")},
    {156, 850, 0x0405, R("")},
    {200, 1250, 0x0405, R("CZ0")},
    {201, 1251, 0x0419, R("RU0")},
    {202, 1254, 0x041F, R("TR0")},
    {203, 1253, 0x0408, R("GR0")},
};

template <class T, class Get>
constexpr std::array<T, 256> Build(T unused, T forIdZero, Get get) {
  std::array<T, 256> a{};
  a.fill(unused);
  a[0] = forIdZero;
  // Rows are written last and replace the filler; if an id stood in two rows, the later one would
  // win.
  for (const LangRow& row : kRows) a[row.id] = get(row);
  return a;
}

// The code-page part of a driver name: "WIN" is 1252, anything else a decimal number.
int CodePageOfPart(std::string_view part, std::string_view name) {
  if (part == "WIN") return 1252;
  int value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars stops at the first character that is no digit and still reports success, so "43x"
  // is caught only by the test of end.
  if (part.empty() || ec != std::errc() || end != part.data() + part.size())
    throw EConvertError("\"" + std::string(part) + "\" is an invalid integer (language driver \"" + std::string(name) +
                        "\")");
  return value;
}

bool IsDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

std::string_view Part(std::string_view s, std::size_t from, std::size_t count) {
  // substr raises out_of_range when it starts beyond the end; a name cut short gives an empty part
  // instead.
  return from < s.size() ? s.substr(from, count) : std::string_view();
}

}  // namespace

const std::array<std::uint16_t, 256> LangIdToCodePage =
    Build<std::uint16_t>(0, 0, [](const LangRow& r) { return r.codePage; });
const std::array<std::uint32_t, 256> LangIdToLocale =
    Build<std::uint32_t>(0, 0x10000, [](const LangRow& r) { return r.locale; });
const std::array<std::uint32_t, 256> LangIdToRegion =
    Build<std::uint32_t>(0, LangRegionNone, [](const LangRow& r) { return r.region; });

std::string UnpackRegion(std::uint32_t packed) {
  if (packed == LangRegionNone) return std::string();
  if (packed == LangRegionWholeName) return "BGDB868";
  std::string s;
  // The first character lies in the lowest byte and a zero byte ends the text: 0x4544 gives "DE".
  for (int i = 0; i < 3 && (packed >> (8 * i)) & 0xFF; ++i) s += char((packed >> (8 * i)) & 0xFF);
  return s;
}

// Later matches overwrite earlier ones, so the highest id of each family wins. Code page 437 with
// locale 0x0409 matches id 1 (FoxPro) and id 27 (dBase): the answer is 27, or 1 with PreferFoxPro.
std::uint8_t LangIdFind(int CodePage, std::uint32_t Value, const std::array<std::uint32_t, 256>& Table,
                        bool PreferFoxPro) {
  int dbaseId = 0, foxId = 0;
  for (int id = 0; id < 256; ++id) {
    if ((LangIdToCodePage[id] == CodePage || CodePage == 0) && Table[id] == Value) {
      if (IsDbaseLangId(id)) dbaseId = id;
      else foxId = id;
    }
  }
  if (dbaseId != 0 && (!PreferFoxPro || foxId == 0)) return std::uint8_t(dbaseId);
  return std::uint8_t(foxId);
}

std::uint8_t LangIdForCodePage(int CodePage, std::uint32_t Locale, bool PreferFoxPro) {
  // The mask leaves 16 bits, so id 0 with its 0x10000 is never matched here.
  std::uint8_t id = LangIdFind(CodePage, Locale & 0xFFFF, LangIdToLocale, PreferFoxPro);
  // When no id has both, the locale alone decides: 1250 with 0x0415 has no row, so a dBase table
  // gets id 35, whose code page is 852.
  if (id == 0) id = LangIdFind(0, Locale & 0xFFFF, LangIdToLocale, PreferFoxPro);
  return id;
}

std::string LangDriverName(int CodePage, std::uint32_t Locale, bool IsFoxPro) {
  std::uint8_t id = LangIdForCodePage(CodePage, Locale, IsFoxPro);
  std::uint32_t region = LangIdToRegion[id];
  if (region == LangRegionNone) return std::string();
  // The name carries the code page asked for, even when the id was found by locale alone: 1250
  // with 0x0415 gives "DB1250PO0".
  std::string cp = CodePage == 1252 ? std::string("WIN") : std::to_string(CodePage);
  if (IsFoxPro) return "FOX" + UnpackRegion(region) + cp;
  if (region == LangRegionWholeName) return UnpackRegion(region);
  return "DB" + cp + UnpackRegion(region);
}

std::uint8_t LangIdFromDriverName(std::string_view Name) {
  // Names whose code-page part is no number: the Bulgarian name is a whole name
  // of its own, and the Hebrew names spell the language out.
  if (Name.substr(0, 7) == "BGDB868") return 142;
  if (Name.find("HEBREW") != std::string_view::npos) return 125;
  bool fox = Name.substr(0, 3) == "FOX";
  // "FOXDE437" has its region at 3 and its code page at 5; "DB866RU0" has its code page at 2 and
  // its region at 5.
  std::string_view cpPart = fox ? Part(Name, 5, 3) : Part(Name, 2, 3);
  std::string_view region = fox ? Part(Name, 3, 2) : Part(Name, 5, 3);
  // dBase names of four-digit code pages ("DB1251RU0", as LangDriverName writes
  // them) carry one digit more before the region.
  if (!fox && cpPart.size() == 3 && IsDigits(cpPart) && Name.size() > 5 && IsDigits(Name.substr(5, 1))) {
    // "DB1251RU0" was first cut into "125" and "1RU"; the digit at position 5 shows the longer
    // form, so the parts become "1251" and "RU0", which find id 201.
    cpPart = Part(Name, 2, 4);
    region = Part(Name, 6, 3);
  }
  // A part that is no number raises before the search; a valid pair that no id has gives 0.
  return LangIdFind(CodePageOfPart(cpPart, Name), PackRegion(region), LangIdToRegion, fox);
}
