#include "platform/report/report_hyphen.h"

#include <hyphen.h>
#include <iconv.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include "platform/report/report_expression.h"
#include "platform/rtl/runtime_library.h"
#include "platform/rtl/utf8.h"

namespace {

// libhyphen is opened at the first word hyphenated: a program that breaks no
// word starts without it.
#define HYPHEN_FUNCTIONS(X) X(hnj_hyphen_free) X(hnj_hyphen_hyphenate2) X(hnj_hyphen_load)
VELKO_RUNTIME_API(THyphenApi, HYPHEN_FUNCTIONS)

const THyphenApi& hyphen() { return RuntimeApi<THyphenApi, EReportError>("libhyphen.so.0"); }

constexpr const char* kDictionaryFolder = "/usr/share/hyphen/";

// A dictionary and the character set its patterns are written in (its first line).
struct TDictionary {
  HyphenDict* Patterns = nullptr;
  std::string Charset;
  ~TDictionary() {
    if (Patterns) hyphen().hnj_hyphen_free(Patterns);
  }
};

std::unique_ptr<TDictionary> loadDictionary(const std::string& fileName) {
  std::string path = kDictionaryFolder + fileName;
  std::ifstream file(path);
  auto dictionary = std::make_unique<TDictionary>();
  if (!file || !std::getline(file, dictionary->Charset)) return nullptr;
  while (!dictionary->Charset.empty() && (dictionary->Charset.back() == '\r' || dictionary->Charset.back() == ' '))
    dictionary->Charset.pop_back();
  dictionary->Patterns = hyphen().hnj_hyphen_load(path.c_str());
  if (!dictionary->Patterns) return nullptr;
  return dictionary;
}

// Each dictionary is read once, the first time a word needs it.
TDictionary* dictionaryFor(bool cyrillic) {
  static std::once_flag russianOnce, englishOnce;
  static std::unique_ptr<TDictionary> russian, english;
  if (cyrillic) {
    std::call_once(russianOnce, [] { russian = loadDictionary("hyph_ru_RU.dic"); });
    return russian.get();
  }
  std::call_once(englishOnce, [] { english = loadDictionary("hyph_en_US.dic"); });
  return english.get();
}

// Word in the dictionary's character set, one byte per character; empty when
// a character has no single-byte form there.
std::string inCharset(const std::string& word, const std::string& charset, std::size_t characters) {
  if (charset == "UTF-8") return word;
  iconv_t convert = iconv_open(charset.c_str(), "UTF-8");
  if (convert == iconv_t(-1)) return {};
  std::string out(word.size() * 4, '\0');
  char* in = const_cast<char*>(word.data());
  std::size_t inLeft = word.size(), outLeft = out.size();
  char* outAt = out.data();
  std::size_t result = iconv(convert, &in, &inLeft, &outAt, &outLeft);
  iconv_close(convert);
  if (result == std::size_t(-1) || inLeft != 0) return {};
  out.resize(out.size() - outLeft);
  return out.size() == characters ? out : std::string();
}

}  // namespace

std::vector<std::size_t> frHyphenationPoints(const std::string& Word) {
  std::vector<std::size_t> points;
  const std::size_t characters = UTF8Length(Word);
  if (characters < 4) return points;
  bool cyrillic = false;
  for (std::size_t i = 0; i < Word.size();) {
    UTF8Char c = UTF8Decode(Word, i);
    if (c.code >= 0x400 && c.code <= 0x4FF) cyrillic = true;
    i += c.length ? c.length : 1;
  }
  TDictionary* dictionary = dictionaryFor(cyrillic);
  if (!dictionary) return points;
  std::string spelled = inCharset(UTF8LowerCase(Word), dictionary->Charset, characters);
  // UTF-8 dictionaries count bytes; only words of single-byte characters fit them simply.
  if (spelled.size() != characters) return points;
  std::vector<char> hyphens(spelled.size() + 5);
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  if (hyphen().hnj_hyphen_hyphenate2(dictionary->Patterns, spelled.data(), int(spelled.size()), hyphens.data(),
                                     nullptr, &rep, &pos, &cut) == 0) {
    // A point after character i when hyphens[i] is odd; two letters at least stay on each side.
    for (std::size_t i = 1; i + 2 < spelled.size(); ++i)
      if ((hyphens[i] - '0') % 2 == 1 && !(rep && rep[i])) points.push_back(i + 1);
  }
  if (rep) {
    for (std::size_t i = 0; i < spelled.size(); ++i) std::free(rep[i]);
    std::free(rep);
  }
  std::free(pos);
  std::free(cut);
  return points;
}
