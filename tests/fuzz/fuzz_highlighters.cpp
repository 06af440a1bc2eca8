// Feeds arbitrary text to the Pascal highlighters of both dialects, the SQL
// highlighter in every dialect and the SQL tokenizer, through the document
// driver, and checks what the editor relies on: every line's tokens cover it
// from start to end without gaps or overlaps, an edit rescans to the same
// ranges as a fresh scan, and the tokenizer's list ends in one end token.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/editor/highlighted_lines.h"
#include "studio/editor/sql_tokenizer.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "studio/editor/sql_highlighter.h"
#include "studio/editor/extended_dialect_highlighter.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\0') lines.back() += c;
  }
  return lines;
}

void checkDocument(TSynCustomHighlighter& highlighter, const std::vector<std::string>& lines) {
  TSynHighlightedLines document(highlighter);
  document.SetText(lines);
  for (int i = 0; i < document.Count(); ++i) {
    int end = 0;
    for (const TSynHighlightToken& token : document.Tokens(i)) {
      check(token.Pos == end && token.Length > 0);
      end += token.Length;
    }
    check(end == static_cast<int>(lines[static_cast<std::size_t>(i)].size()));
    document.FoldNodes(i);
  }
  // Taking the first line out and putting it back leaves every range as a
  // fresh scan gives it.
  std::vector<TSynRange> before;
  for (int i = 0; i < document.Count(); ++i) before.push_back(document.EndRange(i));
  document.Replace(0, 1, {});
  document.Replace(0, 0, {lines[0]});
  for (int i = 0; i < document.Count(); ++i) check(document.EndRange(i) == before[static_cast<std::size_t>(i)]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = linesOf(text);
  {
    TSynRPasSyn plain(nullptr);
    checkDocument(plain, lines);
    TSynVPasSyn extended(nullptr);
    checkDocument(extended, lines);
    TSynSQLSynEx sql(nullptr);
    for (TSQLDialect dialect : {sqlStandard, sqlMySQL, sqlOracle, sqlMSSQL7, sqlFirebird}) {
      sql.SetSQLDialect(dialect);
      checkDocument(sql, lines);
    }
  }
  TSQLParser parser;
  TSQLTokens tokens;
  parser.SetText(text);
  parser.Parse(tokens);
  check(tokens.Count() > 0 && tokens.Items(tokens.Count() - 1).Code == sqtEnd);
  for (int i = 0; i + 1 < tokens.Count(); ++i) check(tokens.Items(i).Code != sqtEnd);
  return 0;
}
