// What the SQL editor's completion offers at the caret: the statement is
// tokenized, the word before the caret and its "alias." qualifier found, the
// statement's tables, declared variables and block parameters collected, and
// the rows chosen from the metadata tree, the keyword list and those names.
#pragma once

#include <string>
#include <vector>

#include "platform/editor/text_buffer.h"
#include "studio/sqleditor/sql_statements.h"

// Completion item kinds.
enum TSQLCompletionKind : int {
  sckKeyword = 0,
  sckTable = 1,
  sckView = 2,
  sckField = 3,
  sckProcedure = 4,
  sckVariable = 5,
  sckReturned = 6,
  sckInput = 7,
  sckType = 8,
  sckOther = 9,
};

// What the statement says about the caret.
struct TSQLCompletionScan {
  // The word part before the caret, or ":" right after a colon.
  std::string Prefix;
  // The word before "." ahead of the caret (an alias or a table name).
  std::string Qualifier;
  // The table the qualifier names, found in a FROM, UPDATE or JOIN clause.
  std::string TargetTable;
  std::vector<std::string> Tables;
  std::vector<std::string> Variables;    // DECLARE [VARIABLE] name
  std::vector<std::string> Returned;     // RETURNS (name type, ...)
  std::vector<std::string> InputParams;  // EXECUTE BLOCK (name type = :name, ...)
};

// Caret counts from 1 in characters.
TSQLCompletionScan ScanSQLForCompletion(const std::string& Text, TTextPoint Caret);

struct TSQLCompletionRow {
  std::string Text;
  int Kind = sckOther;
};

// The rows offered: Objects are the tree's root nodes, Keywords the
// highlighter's word list.
std::vector<TSQLCompletionRow> CollectSQLCompletion(const TSQLCompletionScan& Scan,
                                                    const std::vector<TSQLObjectInfo>& Objects,
                                                    const std::vector<std::string>& Keywords);

// The row text of a procedure: its name and its inputs, "P(:A, :B)".
std::string ProcedureCompletionText(const TSQLObjectInfo& Procedure);
// Whether Text starts with Prefix without regard to case (a leading ":" of the
// prefix is ignored).
bool SQLCompletionMatches(const std::string& Text, std::string Prefix);
