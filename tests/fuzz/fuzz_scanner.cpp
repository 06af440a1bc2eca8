// Feeds arbitrary bytes to the scanner in every dialect and keyword setting and
// checks what the parser relies on: the list ends in one end token, positions
// only move forward, and every reported problem names a token of the list.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/scanner.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void scanOnce(std::string_view text, TZoLanguage lang, bool russian) {
  TVpParser p(russian, lang);
  p.SetText(text);
  auto list = p.Tokenize();
  if (text.empty()) {
    check(list->Count() == 0);
    return;
  }
  check(list->Count() > 0);
  for (std::int32_t i = 0; i < list->Count(); ++i) {
    const TTokenRec& t = list->Get(i);
    check((t.Code == tcEOF) == (i == list->Count() - 1));
    check(t.Line >= 0 && t.Col >= 0 && t.Code >= 0 && t.Code <= tcUnknown);
    if (i > 0) {
      const TTokenRec& prev = list->Get(i - 1);
      check(t.Line > prev.Line || (t.Line == prev.Line && t.Col >= prev.Col));
    }
    const bool word = t.Code == tcIdentifier ||
                      (t.Code >= tcAnd && t.Code <= tcTrue && t.Text != "<<" && t.Text != ">>");
    check((t.Hash != 0) == word);
  }
  for (const TScanProblem& pr : list->Problems) check(pr.Index >= 0 && pr.Index < list->Count());
  for (int i = 0; i < list->Count() + 3; ++i) list->Next();
  check(list->Current().Code == tcEOF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int mode = 0; mode < 4; ++mode) scanOnce(text, mode & 1 ? slPascal : slPPlus, (mode & 2) != 0);
  return 0;
}
