#include "platform/db/sql_scanner.h"

#include <cctype>

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c & 0x80; }

std::size_t skipTo(std::string_view Sql, std::size_t From, std::string_view End) {
  std::size_t at = Sql.find(End, From);
  return at == std::string_view::npos ? Sql.size() : at + End.size();
}

}  // namespace

std::size_t SkipSqlQuoted(std::string_view Sql, std::size_t Pos, TSqlDialect Dialect) {
  char c = Sql[Pos];
  char next = Pos + 1 < Sql.size() ? Sql[Pos + 1] : '\0';
  if (c == '\'' || c == '"' || (c == '`' && Dialect.Backticks)) {
    // A doubled quote stays inside.
    std::size_t i = Pos + 1;
    while (i < Sql.size()) {
      if (Sql[i] == c) {
        if (i + 1 < Sql.size() && Sql[i + 1] == c) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    return Sql.size();
  }
  if (c == '-' && next == '-') return skipTo(Sql, Pos, "\n");
  if (c == '/' && next == '*') return skipTo(Sql, Pos + 2, "*/");
  if (c == '$' && Dialect.DollarQuotes && (Pos == 0 || !isNameChar(Sql[Pos - 1]))) {
    // "$1" is a placeholder, not the start of a tag.
    if (std::isdigit(static_cast<unsigned char>(next))) return Pos;
    std::size_t close = Pos + 1;
    while (close < Sql.size() && isNameChar(Sql[close])) ++close;
    if (close < Sql.size() && Sql[close] == '$') {
      std::string_view tag = Sql.substr(Pos, close - Pos + 1);
      return skipTo(Sql, close + 1, tag);
    }
  }
  return Pos;
}
