/*
 * Maps keywords to token codes and codes back to the text that generated code writes, both from
 * one table. KeywordCode looks words up in hash indexes built from the scanned columns on first
 * use, and it knows both languages whatever the settings say. KeywordText goes straight to the row
 * by code and picks the text column by the current LangID. IdentifierText does the same choice for
 * a few identifiers that are not keywords.
 */
#include "studio/editor/ide_keywords.h"

#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/ident_hash.h"
#include "platform/rtl/utf8.h"
#include "studio/editor/editor_settings.h"

namespace {

// One row per code from 35 to 109: the words the tokenizer recognises (null:
// none) and what generated code writes (null: nothing).
struct TKeywordRow {
  // Must equal the row's position plus 35, since the lookup of the text never reads it.
  int Code;
  const char* ScannedEnglish;
  const char* ScannedRussian;
  const char* TextEnglish;
  const char* TextRussian;
};

// The scanned and written columns are independent. Code 40 is written "деление_цел" in Russian but
// is scanned only as "div", and code 57 is scanned in both languages but has no text to write.
constexpr TKeywordRow kKeywords[] = {
    {35, "and", "и", "and", "и"},
    {36, "array", "массив", "array", "массив"},
    {37, "begin", "начало", "begin", "начало"},
    {38, "case", "выбор", "case", "выбор"},
    {39, "const", "конст", "const", "конст"},
    {40, "div", nullptr, "div", "деление_цел"},
    {41, "do", "выполнять", "do", "выполнять"},
    {42, "downto", "вниздо", "downto", "вниздо"},
    {43, "else", "иначе", "else", "иначе"},
    {44, "elseif", "иначеесли", "elseif", "иначеесли"},
    {45, "end", "конец", "end", "конец"},
    {46, "for", "для", "for", "для"},
    {47, "function", "функция", "function", "функция"},
    {48, "if", "если", "if", "если"},
    {49, "in", "естьв", "in", "естьв"},
    {50, "mod", "делениеост", "mod", "делениеост"},
    {51, "not", "не", "not", "не"},
    {52, "of", "из", "of", "из"},
    {53, "or", "или", "or", "или"},
    {54, "procedure", "процедура", "procedure", "процедура"},
    {55, "method", "метод", "method", "метод"},
    {56, "program", "программа", "program", "программа"},
    {57, "read", "читать", nullptr, nullptr},
    {58, "repeat", "повторять", "repeat", "повторять"},
    {59, nullptr, nullptr, "record", "запись"},
    {60, "set", "множество", "set", "множество"},
    {61, "shl", nullptr, "shl", "сдвигвлево"},
    {62, "shr", nullptr, "shr", "сдвигвправо"},
    {63, "then", "тогда", "then", "тогда"},
    {64, "to", "до", "to", "до"},
    {65, "type", "тип", "type", "тип"},
    {66, "until", "повтордо", "until", "повтордо"},
    {67, "break", "прервать", "break", "прервать"},
    {68, "continue", "продолжить", "continue", "продолжить"},
    {69, "exit", "выход", "Exit", "выход"},
    {70, "uses", "подключить", "uses", "подключить"},
    {71, "var", "перем", "var", "перем"},
    {72, "while", "пока", "while", "пока"},
    {73, "with", "вместе_с", "with", "вместе_с"},
    {74, "write", "писать", nullptr, nullptr},
    {75, "xor", nullptr, "xor", "и_или"},
    {76, "class", "класс", "class", "класс"},
    {77, "constructor", "конструктор", "constructor", "конструктор"},
    {78, "destructor", "деструктор", "destructor", "деструктор"},
    {79, "inherited", "родительский", "inherited", "родительский"},
    {80, "private", "закрытые", "private", "закрытые"},
    {81, "public", "открытые", "public", "открытые"},
    {82, "published", nullptr, "published", "опубликованные"},
    {83, "protected", "защищенные", "protected", "защищенные"},
    {84, "property", "свойство", "property", "свойство"},
    {85, "virtual", nullptr, "virtual", "виртуальный"},
    {86, "override", nullptr, "override", "переопределен"},
    {87, "overload", nullptr, "overload", "перегружен"},
    {88, "as", "как", "as", "как"},
    {89, "is", "есть", "is", "есть"},
    {90, "unit", "модуль", "unit", "модуль"},
    {91, "try", "проба", "try", "проба"},
    {92, "except", "исключ", "except", "исключ"},
    {93, "on", "в", "on", "в"},
    {94, "finally", "завершить", "finally", "завершить"},
    {95, "external", nullptr, "external", "внешний"},
    {96, "forward", "опережающее", "forward", "опережающее"},
    {97, "export", nullptr, "export", "экспорт"},
    {98, "label", nullptr, "label", "метка"},
    {99, nullptr, nullptr, "goto", nullptr},
    {100, "chr", nullptr, "chr", "символ"},
    {101, "ord", nullptr, nullptr, nullptr},
    {102, "interface", "интерфейс", "interface", "интерфейс"},
    {103, "implementation", "реализация", "implementation", "реализация"},
    {104, "initialization", "инициализация", "initialization", "инициализация"},
    {105, "finalization", "завершение", "finalization", "завершение"},
    {106, "out", nullptr, "out", "возвр"},
    {107, "nil", "пустой", "nil", "пустой"},
    {108, "false", "ложь", "False", "ложь"},
    {109, "true", "правда", "True", "правда"},
};
constexpr int kFirstCode = 35;
constexpr int kLastCode = 109;

// Needs both checks: a swapped or missing row in the middle breaks the numbering, while a row
// dropped from the end leaves the numbering intact and shows only in the count, which must be 109
// - 35 + 1 = 75.
constexpr bool rowsFollowTheCodes() {
  for (int i = 0; i < int(std::size(kKeywords)); ++i)
    if (kKeywords[i].Code != kFirstCode + i) return false;
  return int(std::size(kKeywords)) == kLastCode - kFirstCode + 1;
}
static_assert(rowsFollowTheCodes(), "KeywordText indexes the rows by code");

// Scanned words by name hash; the text is compared only within one hash.
class TKeywordIndex {
 public:
  // Words whose hashes collide share one list, in the order they were added.
  void add(std::string_view word, int code) { byHash_[NameHash(word)].push_back({std::string(word), code}); }
  // Answers 0 for an unknown word, which cannot be mistaken for a table code because those start
  // at 35. The hash must come from NameHash on the same word, or the wrong list is searched.
  int find(std::string_view lowerWord, std::uint32_t hash) const {
    const auto it = byHash_.find(hash);
    if (it == byHash_.end()) return 0;
    for (const auto& [word, code] : it->second)
      if (word == lowerWord) return code;
    return 0;
  }

 private:
  struct TEntry {
    std::string word;
    int code;
  };
  std::unordered_map<std::uint32_t, std::vector<TEntry>> byHash_;
};

struct TKeywordIndexes {
  TKeywordIndex english, russian;
  TKeywordIndexes() {
    for (const TKeywordRow& row : kKeywords) {
      // A null column adds nothing, so the word stays an ordinary identifier in that language.
      if (row.ScannedEnglish) english.add(row.ScannedEnglish, row.Code);
      if (row.ScannedRussian) russian.add(row.ScannedRussian, row.Code);
    }
    // Makes "record" scan with the code icClass. Row 59 leaves its scanned words null, so this is
    // the only entry for the word; filled in there, it would be added earlier and found first.
    // Writing is unaffected: code 59 still gives "record".
    english.add("record", icClass);
  }
};

// Built once, on the first call, and constant from then on.
const TKeywordIndexes& keywordIndexes() {
  static const TKeywordIndexes indexes;
  return indexes;
}

// Read anew at each call, so a changed LangID applies to the next text asked for.
bool russianKeywords() { return EditorSettings().LangID != 0; }

}  // namespace

// Expects a word already in lower case: the final comparison is exact, so "Begin" answers 0 where
// "begin" answers 37. One hash serves both indexes, and the Russian one is searched only when the
// English one has no match.
int KeywordCode(std::string_view LowerWord) {
  const std::uint32_t hash = NameHash(LowerWord);
  const TKeywordIndexes& indexes = keywordIndexes();
  const int code = indexes.english.find(LowerWord, hash);
  return code != 0 ? code : indexes.russian.find(LowerWord, hash);
}

std::string KeywordText(int Code) {
  // This range check is what keeps the index below inside the table.
  if (Code < kFirstCode || Code > kLastCode) return {};
  // Code 69 reads row 34, which gives "Exit" or "выход".
  const TKeywordRow& row = kKeywords[Code - kFirstCode];
  const char* text = russianKeywords() ? row.TextRussian : row.TextEnglish;
  // A null text becomes an empty string, the same answer as for a code out of range.
  return text ? text : "";
}

// With English keywords the word comes back unchanged, in its own case. With Russian ones only
// three names have a form, matched without regard to case, so "Create" gives "Создать"; any other
// word gives an empty string, not the word itself, and callers must tell the two apart.
std::string IdentifierText(const std::string& Word) {
  if (!russianKeywords()) return Word;
  const std::string lower = UTF8LowerCase(Word);
  if (lower == "aowner") return "Владелец";
  if (lower == "create") return "Создать";
  if (lower == "destroy") return "Разрушить";
  return {};
}
