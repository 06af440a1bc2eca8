#include "platform/db/multi/sql_text.h"

#include <cctype>

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c & 0x80; }

std::size_t skipTo(std::string_view Sql, std::size_t From, std::string_view End) {
  std::size_t at = Sql.find(End, From);
  return at == std::string_view::npos ? Sql.size() : at + End.size();
}

}  // namespace

std::size_t SkipSqlQuoted(std::string_view Sql, std::size_t Pos) {
  char c = Sql[Pos];
  char next = Pos + 1 < Sql.size() ? Sql[Pos + 1] : '\0';
  if (c == '\'' || c == '"' || c == '`') {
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
  if (c == '$' && (Pos == 0 || !isNameChar(Sql[Pos - 1]))) {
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

TSqlParamText SplitSqlParams(std::string_view Sql) {
  TSqlParamText result;
  std::string piece;
  std::size_t i = 0;
  while (i < Sql.size()) {
    std::size_t skipped = SkipSqlQuoted(Sql, i);
    if (skipped != i) {
      piece.append(Sql.substr(i, skipped - i));
      i = skipped;
      continue;
    }
    char c = Sql[i];
    if (c != ':') {
      piece += c;
      ++i;
      continue;
    }
    // "::" is a cast and ":=" an assignment; both stay as they are.
    if (i + 1 < Sql.size() && (Sql[i + 1] == ':' || Sql[i + 1] == '=')) {
      piece.append(Sql.substr(i, 2));
      i += 2;
      continue;
    }
    std::size_t start = i + 1, end = start;
    std::string name;
    if (end < Sql.size() && Sql[end] == '"') {
      end = SkipSqlQuoted(Sql, end);
      name = std::string(Sql.substr(start + 1, end - start - 2));
    } else {
      while (end < Sql.size() && (isNameChar(Sql[end]) || Sql[end] == '.')) ++end;
      name = std::string(Sql.substr(start, end - start));
    }
    if (name.empty()) {
      piece += c;
      ++i;
      continue;
    }
    result.Pieces.push_back(std::move(piece));
    piece.clear();
    result.Names.push_back(std::move(name));
    i = end;
  }
  result.Pieces.push_back(std::move(piece));
  return result;
}

std::string SelectTableName(std::string_view Sql) {
  std::size_t i = 0;
  while (i < Sql.size()) {
    std::size_t skipped = SkipSqlQuoted(Sql, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    bool wordStart = i == 0 || !isNameChar(Sql[i - 1]);
    if (wordStart && i + 4 <= Sql.size() && (Sql[i] | 0x20) == 'f' && (Sql[i + 1] | 0x20) == 'r' &&
        (Sql[i + 2] | 0x20) == 'o' && (Sql[i + 3] | 0x20) == 'm' && (i + 4 == Sql.size() || !isNameChar(Sql[i + 4]))) {
      std::size_t start = i + 4;
      while (start < Sql.size() && std::isspace(static_cast<unsigned char>(Sql[start]))) ++start;
      std::size_t end = start;
      while (end < Sql.size()) {
        if (Sql[end] == '"' || Sql[end] == '`') end = SkipSqlQuoted(Sql, end);
        else if (isNameChar(Sql[end]) || Sql[end] == '.') ++end;
        else break;
      }
      return std::string(Sql.substr(start, end - start));
    }
    ++i;
  }
  return std::string();
}
