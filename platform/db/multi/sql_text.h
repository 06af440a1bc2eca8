// Reading SQL texts without running them: the ":name" parameters of a
// statement (skipping strings, quoted names, comments, dollar-quoted bodies and
// "::" casts) and the table a plain SELECT reads from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A statement cut at its parameters: Pieces.size() == Names.size() + 1, and the
// text is Pieces[0] + param 1 + Pieces[1] + ... in order of appearance.
struct TSqlParamText {
  std::vector<std::string> Pieces;
  std::vector<std::string> Names;
};

TSqlParamText SplitSqlParams(std::string_view Sql);

// The table after the first FROM of a SELECT (as written, quotes kept), empty
// when there is none.
std::string SelectTableName(std::string_view Sql);

// How a script's statements end: at the delimiter (";" unless changed, also by
// "SET TERM new old" and "DELIMITER new" lines), at a line holding only GO, or
// at an empty line.
enum class TSqlScriptEnd { Delimiter, Go, EmptyLine };

// The statements of a script, trimmed, without their delimiters and without
// statements that hold only blanks and comments. Delimiters count only outside
// strings, quoted names, comments and dollar-quoted bodies.
std::vector<std::string> SplitSqlScript(std::string_view Script, TSqlScriptEnd End, std::string Delimiter = ";");
