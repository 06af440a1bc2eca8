// Finding the parts of an SQL text that are not code: strings, quoted names
// and comments, and, in the dialects that have them, backquoted names and
// dollar-quoted bodies. Everything that reads an SQL text without running it
// (parameters, delimiters, clauses) skips these parts through SkipSqlQuoted.
#pragma once

#include <cstddef>
#include <string_view>

// The quoting a server's SQL knows beyond 'strings', "names", -- and /* */
// comments (each of which doubles its quote to hold it).
struct TSqlDialect {
  bool Backticks = true;     // `name`
  bool DollarQuotes = true;  // $tag$ body $tag$ ("$1" stays a placeholder)
};

// Any server's text: every kind of quoting is skipped.
inline constexpr TSqlDialect AnySqlDialect{};
// Firebird has neither backquotes nor dollar quoting; "$" is part of its names.
inline constexpr TSqlDialect FirebirdSqlDialect{false, false};

// Where the token that starts at Pos ends when it is a string, a quoted name,
// a comment or a dollar-quoted body; Pos itself when it is none of those. An
// unterminated one runs to the end of the text.
std::size_t SkipSqlQuoted(std::string_view Sql, std::size_t Pos, TSqlDialect Dialect = AnySqlDialect);
