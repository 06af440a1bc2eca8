/*
 * Scans SQL text without a full parser: it cuts a statement at its ":name" parameters, finds the
 * table after FROM, and splits a script into statements. The scanning loops share one pattern:
 * SkipSqlQuoted returns a later position when a quoted text or comment starts at the current one,
 * and the same position otherwise. Colons, keywords and delimiters inside such stretches are
 * therefore passed over unread.
 */
#include "platform/db/multi/sql_text.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/db/sql_scanner.h"

namespace {

// Bytes with the top bit set count as name characters, so names with non-ASCII letters in UTF-8
// stay whole.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c & 0x80; }

// The first words of a statement in upper case, past blanks and comments.
std::vector<std::string> leadingWords(std::string_view Sql, std::size_t Count) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < Sql.size() && words.size() < Count) {
    std::size_t skipped = SkipSqlQuoted(Sql, i);
    // Only comments are skipped here. A quoted text also moves the position, but it falls through
    // to the break below, as does a digit or a bracket, and ends the search.
    if (skipped != i && (Sql[i] == '-' || Sql[i] == '/')) {
      i = skipped;
    } else if (std::isspace(static_cast<unsigned char>(Sql[i]))) {
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(Sql[i]))) {
      std::string word;
      for (; i < Sql.size() && isNameChar(Sql[i]); ++i) word += char(std::toupper(static_cast<unsigned char>(Sql[i])));
      words.push_back(word);
    } else {
      break;
    }
  }
  return words;
}

// Whether the statement holds a routine body (a procedure, trigger, function
// or package body, or EXECUTE BLOCK), whose ":name" are its own variables.
bool holdsRoutineBody(std::string_view Sql) {
  // Four words are enough for the longest form recognised, CREATE OR ALTER PROCEDURE.
  std::vector<std::string> w = leadingWords(Sql, 4);
  if (w.size() >= 2 && w[0] == "EXECUTE" && w[1] == "BLOCK") return true;
  std::size_t kind = 1;
  if (w.empty() || (w[0] != "CREATE" && w[0] != "RECREATE" && w[0] != "ALTER")) return false;
  // The object kind is normally the second word, index 1, as in CREATE TRIGGER; OR ALTER moves it
  // to index 3.
  if (w.size() >= 3 && w[1] == "OR" && w[2] == "ALTER") kind = 3;
  if (kind >= w.size()) return false;
  return w[kind] == "PROCEDURE" || w[kind] == "TRIGGER" || w[kind] == "FUNCTION" || w[kind] == "PACKAGE";
}

}  // namespace

// Pieces holds one entry more than Names, so a placeholder fits between neighbours: "a = :x and b
// = :y" gives the pieces "a = ", " and b = " and an empty one, with the names x and y. A name used
// twice is listed twice. A statement with a routine body comes back as a single piece without
// names.
TSqlParamText SplitSqlParams(std::string_view Sql) {
  TSqlParamText result;
  if (holdsRoutineBody(Sql)) {
    result.Pieces.emplace_back(Sql);
    return result;
  }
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
      // Drops both quotes: for :"a b" at position 0, start is 1 and end is 6, so three characters
      // are taken from position 2.
      name = std::string(Sql.substr(start + 1, end - start - 2));
    } else {
      while (end < Sql.size() && (isNameChar(Sql[end]) || Sql[end] == '.')) ++end;
      name = std::string(Sql.substr(start, end - start));
    }
    // A colon with no name after it is ordinary text; the scan resumes right behind it.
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

// Takes the first FROM that stands as a whole word, in upper or lower case, and returns the name
// behind it with its qualifiers and quotes kept: "select * from db.items x" gives "db.items". The
// result is empty when there is no FROM or when a bracket follows it, as with a subquery.
std::string SelectTableName(std::string_view Sql) {
  std::size_t i = 0;
  while (i < Sql.size()) {
    std::size_t skipped = SkipSqlQuoted(Sql, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    bool wordStart = i == 0 || !isNameChar(Sql[i - 1]);
    // Setting bit 0x20 turns ASCII capitals into small letters, so one comparison covers both
    // cases.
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

namespace {

std::string trimmedText(std::string_view Text) {
  std::size_t first = 0, last = Text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(Text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(Text[last - 1]))) --last;
  return std::string(Text.substr(first, last - first));
}

// Word must be given in capitals, since only Text is converted. Blank space or the end must
// follow, so "SET" matches "set term" but not "settings".
bool startsWithWord(std::string_view Text, std::string_view Word) {
  if (Text.size() < Word.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(Text[i])) != Word[i]) return false;
  return Text.size() == Word.size() || std::isspace(static_cast<unsigned char>(Text[Word.size()]));
}

// Whether the text holds anything but blanks and comments.
bool hasStatement(std::string_view Text) {
  for (std::size_t i = 0; i < Text.size();) {
    if (std::isspace(static_cast<unsigned char>(Text[i]))) {
      ++i;
      continue;
    }
    bool comment = Text.substr(i, 2) == "--" || Text.substr(i, 2) == "/*";
    if (!comment) return true;
    i = SkipSqlQuoted(Text, i);
  }
  return false;
}

// The rest of the line from Pos (without its line break).
std::string_view lineFrom(std::string_view Text, std::size_t Pos) {
  // A carriage return before the line break stays in the result; callers trim it before they
  // compare.
  std::size_t end = Text.find('\n', Pos);
  return Text.substr(Pos, (end == std::string_view::npos ? Text.size() : end) - Pos);
}

// Blanks and tabs before Pos are ignored, so indented command lines are recognised too.
bool atLineStart(std::string_view Text, std::size_t Pos) {
  while (Pos > 0 && (Text[Pos - 1] == ' ' || Text[Pos - 1] == '\t')) --Pos;
  return Pos == 0 || Text[Pos - 1] == '\n';
}

}  // namespace

std::vector<std::string> SplitSqlScript(std::string_view Script, TSqlScriptEnd End, std::string Delimiter) {
  std::vector<std::string> statements;
  std::string current;
  auto finish = [&] {
    // A stretch holding just blanks or comments is dropped, so ";;" yields no statement. Comments
    // in front of a real statement stay with it.
    if (hasStatement(current)) statements.push_back(trimmedText(current));
    current.clear();
  };
  std::size_t i = 0;
  while (i < Script.size()) {
    std::size_t skipped = SkipSqlQuoted(Script, i);
    if (skipped != i) {
      current.append(Script.substr(i, skipped - i));
      i = skipped;
      continue;
    }
    // Command lines count only between statements. Without the second test, the second line of an
    // UPDATE reading "SET term = 1" would be taken for a SET TERM command.
    if (atLineStart(Script, i) && !hasStatement(current)) {
      std::string line = trimmedText(lineFrom(Script, i));
      // SET TERM new old: the old delimiter ends the command itself.
      if (startsWithWord(line, "SET") && startsWithWord(trimmedText(std::string_view(line).substr(3)), "TERM")) {
        // With ";" in force, "SET TERM ^ ;" leaves "^ ;", and cutting the old delimiter gives "^".
        // Later "SET TERM ; ^" restores ";" the same way.
        std::string rest = trimmedText(trimmedText(std::string_view(line).substr(3)).substr(4));
        if (rest.size() >= Delimiter.size() &&
            rest.compare(rest.size() - Delimiter.size(), Delimiter.size(), Delimiter) == 0)
          rest = trimmedText(std::string_view(rest).substr(0, rest.size() - Delimiter.size()));
        if (!rest.empty()) Delimiter = rest;
        current.clear();
        // Stops at the line break, which the loop then handles like other text.
        i += lineFrom(Script, i).size();
        continue;
      }
      if (startsWithWord(line, "DELIMITER")) {
        std::string next = trimmedText(std::string_view(line).substr(9));
        if (!next.empty()) Delimiter = next;
        current.clear();
        i += lineFrom(Script, i).size();
        continue;
      }
    }
    if (End == TSqlScriptEnd::Go && atLineStart(Script, i)) {
      std::string line = trimmedText(lineFrom(Script, i));
      // GO must stand alone on its line; "GO 5" remains part of the statement.
      if (line.size() == 2 && startsWithWord(line, "GO")) {
        finish();
        i += lineFrom(Script, i).size();
        continue;
      }
    }
    // A line break separates statements when the next line is blank; one that ends the script does
    // not, as the last finish covers that text.
    if (End == TSqlScriptEnd::EmptyLine && Script[i] == '\n' && trimmedText(lineFrom(Script, i + 1)).empty() &&
        i + 1 < Script.size()) {
      finish();
      // Lands on the break that ends the blank line, so a run of blank lines matches again and
      // adds nothing.
      i += 1 + lineFrom(Script, i + 1).size();
      continue;
    }
    if (End == TSqlScriptEnd::Delimiter && Script.substr(i, Delimiter.size()) == Delimiter) {
      finish();
      i += Delimiter.size();
      continue;
    }
    current += Script[i++];
  }
  // The last statement needs no delimiter after it.
  finish();
  return statements;
}
