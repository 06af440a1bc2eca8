/*
 * Gives each registered language driver id a name and, for most, a 256-byte table of sort weights,
 * and compares keys by those weights. BuildTable sorts the 256 byte values of a code page by a
 * composite key and stores each byte's position as its weight. The registry is built once, on the
 * first lookup, and lets the ids of one group share a table. CollateCompare takes such a table, or
 * null to compare the raw bytes.
 */
#include "dbf/collations.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "dbf/language_drivers.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/utf8.h"

namespace {

// The national sort orders are built from each driver's code page: letters
// sort by their base letter, then by accent, capital before small; all other
// bytes keep their order and come before the letters. A language may give some
// letters places of their own after a base letter.
struct TLetterPlace {
  char16_t Letter;  // capital form
  char16_t After;   // the base letter it follows
  int Rank;         // order among the letters following the same base
};

struct TLanguage {
  const char* Name;
  std::vector<TLetterPlace> Places;
};

// Latin letters with accents and their base letters (capital forms).
constexpr std::u16string_view kAccented =
    u"ÀÁÂÃÄÅĀĂĄÇĆĈĊČĎĐÈÉÊËĒĔĖĘĚĜĞĠĢĤĦÌÍÎÏĨĪĬĮİĴĶĹĻĽĿŁÑŃŅŇÒÓÔÕÖØŌŎŐŔŖŘŚŜŞŠŢŤŦÙÚÛÜŨŪŬŮŰŲŴÝŸŶŹŻŽÆŒÐÞ";
constexpr std::u16string_view kBases =
    u"AAAAAAAAACCCCCDDEEEEEEEEEGGGGHHIIIIIIIIIJKLLLLLNNNNOOOOOOOOORRRSSSSTTTUUUUUUUUUUWYYYZZZAODT";

// The two strings run in parallel: Å at index 5 finds the A at index 5. A letter added to one
// needs its base at the same index in the other. A capital that is not listed is its own base.
char16_t BaseOf(char16_t capital) {
  std::size_t at = kAccented.find(capital);
  return at == std::u16string_view::npos ? capital : kBases[at];
}

// A letter is a character with a distinct capital or small form, so digits, signs and letters
// without case fall into the group that sorts first.
bool IsLetter(char16_t c) { return UnicodeToUpper(c) != c || UnicodeToLower(c) != c; }

// Tuples compare from left to right, so an accent matters only between equal base letters and case
// only between equal accents. The byte comes last and makes every key unique, so the weights are 0
// to 255, each used once.
TCollationTable BuildTable(int CodePage, const std::vector<TLetterPlace>& Places) {
  const char16_t* high = CodePageHighTable(CodePage);
  using TKey = std::tuple<int, int, int, int, int>;  // group, primary, place, case, byte
  std::vector<std::pair<TKey, int>> keys;
  for (int b = 0; b < 256; ++b) {
    // Without a high table, bytes from 0x80 up become 0 and are handled as non-letters, in byte
    // order.
    char16_t c = b < 0x80 ? char16_t(b) : high ? high[b - 0x80] : 0;
    if (!c || !IsLetter(c)) {
      keys.push_back({{0, 0, 0, 0, b}, b});
      continue;
    }
    char16_t capital = char16_t(UnicodeToUpper(c));
    int small = capital != c ? 1 : 0;
    char16_t base = BaseOf(capital);
    int place = capital == base ? 0 : 1;
    auto own = std::find_if(Places.begin(), Places.end(), [&](const TLetterPlace& p) { return p.Letter == capital; });
    // A listed letter sorts after its base and before the base's unlisted accented forms. Spanish
    // Ñ gets the primary of N and place 2 + 1 = 3, so Ñ and ñ follow both N and n and precede O.
    if (own != Places.end()) {
      base = own->After;
      place = 2 + own->Rank;
    } else if (place) {
      // À (192) gets place 294 and Á (193) gets 295, which is above the places the language lists
      // use.
      place = 2 + 100 + capital;  // accented forms after the plain letter, in code order
    }
    // Z gives 90, while Cyrillic А (1040) gives 2040.
    int primary = base <= 'Z' ? base : 1000 + base;  // other alphabets after Latin
    keys.push_back({{1, primary, place, small, b}, b});
  }
  std::sort(keys.begin(), keys.end());
  TCollationTable table{};
  for (std::size_t i = 0; i < keys.size(); ++i) table[std::size_t(keys[i].second)] = std::uint8_t(i);
  return table;
}

TCollationTable IdentityTable() {
  TCollationTable t{};
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(i);
  return t;
}

const std::vector<TLetterPlace> kNone;
// Letters with equal rank, such as Ä and Æ, tie on place; case and then byte value decide, so both
// capitals come before both small forms.
const std::vector<TLetterPlace> kSwedish = {{u'Å', u'Z', 1},
                                            {u'Ä', u'Z', 2},
                                            {u'Æ', u'Z', 2},
                                            {u'Ö', u'Z', 3},
                                            {u'Ø', u'Z', 3}};
const std::vector<TLetterPlace> kNorwegian = {{u'Æ', u'Z', 1},
                                              {u'Ä', u'Z', 1},
                                              {u'Ø', u'Z', 2},
                                              {u'Ö', u'Z', 2},
                                              {u'Å', u'Z', 3}};
const std::vector<TLetterPlace> kSpanish = {{u'Ñ', u'N', 1}};
const std::vector<TLetterPlace> kCzech = {{u'Č', u'C', 1}, {u'Ř', u'R', 1}, {u'Š', u'S', 1}, {u'Ž', u'Z', 1}};
const std::vector<TLetterPlace> kPolish = {{u'Ą', u'A', 1}, {u'Ć', u'C', 1}, {u'Ę', u'E', 1},
                                           {u'Ł', u'L', 1}, {u'Ń', u'N', 1}, {u'Ó', u'O', 1},
                                           {u'Ś', u'S', 1}, {u'Ź', u'Z', 1}, {u'Ż', u'Z', 2}};
const std::vector<TLetterPlace> kTurkish = {{u'Ç', u'C', 1},
                                            {u'Ğ', u'G', 1},
                                            {u'Ö', u'O', 1},
                                            {u'Ş', u'S', 1},
                                            {u'Ü', u'U', 1}};

struct TRegistration {
  int Id;
  const char* Name;
  // The first row of a group decides the table, from its own code page and Places; those of later
  // rows in the group are not consulted.
  int Group;  // ids of one group share one table; 0 for a table of its own
  const std::vector<TLetterPlace>* Places;
};

// Groups: 1 identity weights, 2.. shared national tables.
const TRegistration kRegistrations[] = {
    {27, "DB437US0", 1, &kNone},      {55, "DB850US0", 1, &kNone},      {38, "db866ru0", 1, &kNone},
    {133, "dbHebrew", 1, &kNone},     {89, "DBWINES0", 2, &kNone},      {88, "DBWINWE0", 2, &kNone},
    {13, "DB437FR0", 3, &kNone},      {17, "DB437IT0", 3, &kNone},      {9, "DB437NL0", 3, &kNone},
    {25, "DB437UK0", 3, &kNone},      {20, "DB850ES0", 4, &kNone},      {14, "DB850FR0", 4, &kNone},
    {18, "DB850IT1", 4, &kNone},      {10, "DB850NL0", 4, &kNone},      {26, "DB850UK0", 4, &kNone},
    {8, "DB865DA0", 5, &kNorwegian},  {23, "DB865NO0", 5, &kNorwegian}, {77, "DB936CN0", 6, &kNone},
    {78, "DB949KO0", 6, &kNone},      {79, "DB950TW0", 6, &kNone},      {15, "DB437DE0", 0, &kNone},
    {24, "DB437ES1", 0, &kSpanish},   {11, "DB437FI0", 0, &kSwedish},   {134, "db437gr0", 0, &kNone},
    {21, "DB437SV0", 0, &kSwedish},   {29, "DB850CF0", 0, &kNone},      {16, "DB850DE0", 0, &kNone},
    {37, "DB850PT0", 0, &kNone},      {22, "DB850SV1", 0, &kSwedish},   {31, "DB852CZ0", 0, &kCzech},
    {34, "db852hdc", 0, &kNone},      {35, "db852po0", 0, &kPolish},    {135, "db852sl0", 0, &kCzech},
    {136, "DB857TR0", 0, &kTurkish},  {36, "DB860PT0", 0, &kNone},      {28, "DB863CF1", 0, &kNone},
    {32, "DB867CZ0", 0, &kCzech},     {80, "db874th0", 0, &kNone},      {86, "DB932JP1", 0, &kNone},
    {104, "FOXCZ895", 0, &kCzech},    {155, "FOXCZWIN", 0, &kCzech},    {94, "FOXDE437", 0, &kNone},
    {97, "FOXDEWIN", 0, &kNone},      {95, "FOXNO437", 0, &kNorwegian}, {96, "FOXNO850", 0, &kNorwegian},
    {98, "FOXNOWIN", 0, &kNorwegian},
};

struct TRegistry {
  std::array<std::string, 256> Names;
  std::array<const TCollationTable*, 256> Tables{};
  // Tables holds plain pointers into these objects. Each table is allocated separately, so its
  // address stays valid while the vector grows.
  std::vector<std::unique_ptr<TCollationTable>> Owned;

  TRegistry() {
    std::array<const TCollationTable*, 8> groups{};
    for (const TRegistration& r : kRegistrations) {
      // The group number indexes an array of 8, so it must stay below 8. Slot 0 is never filled,
      // which gives every row of group 0 a table of its own.
      const TCollationTable*& shared = groups[std::size_t(r.Group)];
      const TCollationTable* table = r.Group ? shared : nullptr;
      if (!table) {
        Owned.push_back(std::make_unique<TCollationTable>(
            r.Group == 1 ? IdentityTable() : BuildTable(LangIdToCodePage[std::size_t(r.Id)], *r.Places)));
        table = Owned.back().get();
        if (r.Group) shared = table;
      }
      Names[std::size_t(r.Id)] = r.Name;
      Tables[std::size_t(r.Id)] = table;
    }
    // The two binary drivers are registered by name only.
    Names[87] = "DBWINUS0";
    Names[19] = "DB932JP0";
  }
};

// The static object lives until the program ends, so table pointers handed out stay valid and
// callers must not free them.
const TRegistry& Registry() {
  static const TRegistry registry;
  return registry;
}

}  // namespace

// Null means an id outside 0 to 255 or one without a table, such as 87 and 19, which have only a
// name. CollateCompare accepts that null.
const TCollationTable* CollationForLangId(int Id) {
  if (Id < 0 || Id > 255) return nullptr;
  return Registry().Tables[std::size_t(Id)];
}

std::string CollationName(int Id) {
  if (Id < 0 || Id > 255) return std::string();
  return Registry().Names[std::size_t(Id)];
}

// Returns 1 when A sorts first, 2 when the keys are equal and 3 when B sorts first, not a
// negative, zero or positive number. Both lengths stand between the two key pointers.
int CollateCompare(const TCollationTable* Collation, const std::uint8_t* KeyA, int LengthA, int LengthB,
                   const std::uint8_t* KeyB) {
  int n = std::min(LengthA, LengthB);
  for (int i = 0; i < n; ++i) {
    std::uint8_t a = Collation ? (*Collation)[KeyA[i]] : KeyA[i];
    std::uint8_t b = Collation ? (*Collation)[KeyB[i]] : KeyB[i];
    if (a != b) return a < b ? 1 : 3;
  }
  // When the common part is equal, the shorter key sorts first: lengths 2 and 3 give 1. Two empty
  // keys give 2.
  return LengthA < LengthB ? 1 : LengthA > LengthB ? 3 : 2;
}
