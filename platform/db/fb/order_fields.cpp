/*
 * Rewrites the ORDER BY of a select statement by cutting its text, without parsing the grammar.
 * The statement is first reduced to its top-level words with their offsets; the words from the
 * first FROM on then show where the order begins and where a clause that must stay behind it
 * begins. The text before the order, the new order and the kept tail are joined again in their
 * original spelling.
 */
#include "platform/db/fb/order_fields.h"

#include <cctype>
#include <vector>

#include "platform/db/sql_scanner.h"

namespace {

// Upper serves comparison only; Start is an offset into the untouched statement, so the cuts keep
// the caller's spelling.
struct TWord {
  std::string Upper;
  std::size_t Start, End;
};

// "$" counts as part of a word, so a name such as RDB$ORDER is not taken for ORDER.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The words outside parentheses, quoted texts, quoted names and comments.
std::vector<TWord> topLevelWords(const std::string& text) {
  std::vector<TWord> words;
  int depth = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (const std::size_t skipped = SkipSqlQuoted(text, i, FirebirdSqlDialect); skipped != i) {
      i = skipped;
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      --depth;
      ++i;
    } else if (isWordChar(c)) {
      std::size_t end = i;
      while (end < n && isWordChar(text[end])) ++end;
      // Words in parentheses are stepped over but not kept, which hides the ORDER BY of a
      // subquery.
      if (depth == 0) {
        std::string upper = text.substr(i, end - i);
        for (char& u : upper) u = char(std::toupper(static_cast<unsigned char>(u)));
        words.push_back({upper, i, end});
      }
      i = end;
    } else {
      ++i;
    }
  }
  return words;
}

// FOR and WITH end the order only together with the word after them.
bool endsOrder(const std::vector<TWord>& words, std::size_t at) {
  const std::string& w = words[at].Upper;
  if (w == "ROWS" || w == "OFFSET" || w == "FETCH") return true;
  if (at + 1 >= words.size()) return false;
  return (w == "FOR" && words[at + 1].Upper == "UPDATE") || (w == "WITH" && words[at + 1].Upper == "LOCK");
}

}  // namespace

std::string ReplaceOrderBy(const std::string& SQL, const std::string& OrderFields) {
  const std::vector<TWord> words = topLevelWords(SQL);
  std::size_t from = words.size();
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i].Upper == "FROM") {
      from = i;
      break;
    }
  // words.size() stands for "not found" in both.
  std::size_t orderAt = words.size(), tailAt = words.size();
  for (std::size_t i = from; i < words.size(); ++i) {
    if (orderAt == words.size() && words[i].Upper == "ORDER" && i + 1 < words.size() && words[i + 1].Upper == "BY")
      orderAt = i;
    else if (endsOrder(words, i)) {
      tailAt = i;
      break;
    }
  }
  std::string head, tail;
  std::size_t textEnd = SQL.find_last_not_of(" \t\r\n;");
  textEnd = textEnd == std::string::npos ? 0 : textEnd + 1;
  // "select A from T order by A rows 5" with "B" gives the head "select A from T" and the tail
  // "rows 5", so the result is "select A from T ORDER BY B rows 5".
  const std::size_t tailStart = tailAt < words.size() ? words[tailAt].Start : textEnd;
  const std::size_t headEnd = orderAt < words.size() ? words[orderAt].Start : tailStart;
  head = SQL.substr(0, headEnd);
  while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.pop_back();
  tail = tailAt < words.size() ? SQL.substr(tailStart, textEnd - tailStart) : std::string();
  // After a line comment the order goes on a line of its own (a newline is
  // harmless where the "--" was inside a quoted text).
  const std::size_t lastLine = head.rfind('\n');
  const bool lineComment = head.find("--", lastLine == std::string::npos ? 0 : lastLine) != std::string::npos;
  std::string out = head;
  if (!OrderFields.empty()) out += (lineComment ? "\nORDER BY " : " ORDER BY ") + OrderFields;
  if (!tail.empty()) out += " " + tail;
  return out;
}
