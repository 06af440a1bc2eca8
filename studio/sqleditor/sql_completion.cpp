/*
 * Works out completion rows from the text and the caret, keeping no state between calls.
 * ScanSQLForCompletion tokenizes the text, reads the word left of the caret and then walks the
 * tokens again from the start to collect names. It matches short token patterns and does not parse
 * the grammar, so a half-written statement still gives a result. CollectSQLCompletion turns that
 * result into rows: a resolved qualifier narrows them to one table's fields, otherwise several
 * sources are added in a fixed order. Names are compared in lower case throughout.
 */
#include "studio/sqleditor/sql_completion.h"

#include "platform/rtl/utf8.h"
#include "studio/editor/sql_tokenizer.h"

namespace {

bool sameName(const std::string& A, const std::string& B) { return UTF8LowerCase(A) == UTF8LowerCase(B); }

bool isText(const TSQLToken& Token, const char* Lower) { return UTF8LowerCase(Token.Text) == Lower; }

bool isWord(const TSQLToken& Token) { return Token.Code == sqtWord; }

// Finds the token left of the caret and reads the prefix and qualifier.
void scanCaret(TSQLTokens& Tokens, TTextPoint Caret, TSQLCompletionScan& Scan) {
  const int column = Caret.X - 1;  // the character left of the caret, 1-based
  for (Tokens.First(); Tokens.Current().Code != sqtEnd; Tokens.Step()) {
    const TSQLToken& token = Tokens.Current();
    // Token lines and columns count from 0, the caret from 1. With the caret at X = 12 after
    // "select a.na", column is 11 and the token "na" starts at Col 9, so it covers the character.
    // At X = 1 column is 0, no token matches and the scan stays empty.
    if (token.Line + 1 != Caret.Y || token.Col + 1 > column || column > token.EndCol) continue;
    if (token.Code == sqtColon) {
      // One character assigned as a count: g++ 12 misreads the literal copy as overlapping.
      Scan.Prefix.assign(1, ':');
      return;
    }
    if (token.Code == sqtWord) {
      // Cuts the word at the caret: in that example 11 - 9 keeps two characters, "na". One place
      // further left the prefix would be "n", although the token is longer.
      Scan.Prefix = UTF8Copy(token.Text, 1, column - token.Col);
      Tokens.Prev();
    } else if (token.Code != sqtPeriod) {
      return;
    }
    // Right after "alias." the period itself is under the caret.
    if (Tokens.Current().Code != sqtPeriod) return;
    Tokens.Prev();
    if (isWord(Tokens.Current())) Scan.Qualifier = Tokens.Current().Text;
    return;
  }
}

// From a name, skips it and its type: one token, "precision" or "varying", a
// parenthesised part.
void skipType(TSQLTokens& Tokens) {
  Tokens.Next();
  Tokens.Next();
  if (isText(Tokens.Current(), "precision") || isText(Tokens.Current(), "varying")) Tokens.Next();
  // The parenthesised part goes as a whole, so the comma in NUMERIC(10, 2) is not taken for the
  // one before the next name. An unclosed parenthesis stops at the end token.
  if (Tokens.Current().Code == sqtOpenParen) {
    while (Tokens.Current().Code != sqtEnd && Tokens.Current().Code != sqtCloseParen) Tokens.Next();
    Tokens.Next();
  }
}

// Reads "table [alias], ..." after FROM, UPDATE or JOIN; answers whether the
// qualifier named one of the tables.
bool readTableRun(TSQLTokens& Tokens, TSQLCompletionScan& Scan) {
  for (;;) {
    if (!isWord(Tokens.Current())) return false;
    const std::string table = Tokens.Current().Text;
    Scan.Tables.push_back(table);
    Tokens.Next();
    // An empty qualifier skips both comparisons, so the run then just collects tables and answers
    // false.
    if (!Scan.Qualifier.empty() && sameName(table, Scan.Qualifier)) {
      Scan.TargetTable = table;
      return true;
    }
    // A word right after the table is taken as its alias. For "from CLIENTS C" and the qualifier
    // "c", TargetTable becomes CLIENTS.
    if (isWord(Tokens.Current())) {
      if (!Scan.Qualifier.empty() && sameName(Tokens.Current().Text, Scan.Qualifier)) {
        Scan.TargetTable = table;
        return true;
      }
      Tokens.Next();
    }
    // The token that ends the run stays current, so scanStatement examines it next and can find a
    // new clause there.
    if (Tokens.Current().Code != sqtComma) return false;
    Tokens.Next();
  }
}

// A parenthesised list of "name type": the RETURNS of a block, or, with
// Inputs, its EXECUTE BLOCK inputs, each followed by "= ?" or "= :name".
void readDeclaredNames(TSQLTokens& Tokens, std::vector<std::string>& Names, bool Inputs) {
  while (isWord(Tokens.Current())) {
    Names.push_back(Tokens.Current().Text);
    // Leaves the token after the type current. In "(A INTEGER = ?, B VARCHAR(10) = :X)" that is
    // "=" both times; the value is then stepped over and the comma leads to the next name.
    skipType(Tokens);
    if (Inputs) {
      if (Tokens.Current().Code != sqtEqual) return;
      Tokens.Next();
      if (Tokens.Current().Code == sqtQuestion) {
        Tokens.Next();
      } else if (Tokens.Current().Code == sqtColon) {
        Tokens.Next();
        if (isWord(Tokens.Current())) Tokens.Next();
      }
    }
    if (Tokens.Current().Code != sqtComma) return;
    Tokens.Next();
  }
}

// At "left", "right" or "full": steps over "[outer | inner] join" and answers
// true, or stops at the first token that breaks the pattern.
bool startsJoin(TSQLTokens& Tokens) {
  Tokens.Next();
  if (isText(Tokens.Current(), "outer") || isText(Tokens.Current(), "inner")) Tokens.Next();
  if (!isText(Tokens.Current(), "join")) return false;
  Tokens.Next();
  return true;
}

// Returns as soon as the qualifier is resolved: names further on are not needed, since
// CollectSQLCompletion then offers that table's fields alone. Every branch moves at least one
// token on, which is what ends the loop.
void scanStatement(TSQLTokens& Tokens, TSQLCompletionScan& Scan) {
  Tokens.First();
  while (Tokens.Current().Code != sqtEnd) {
    const TSQLToken& token = Tokens.Current();
    if (isText(token, "from") || isText(token, "update")) {
      Tokens.Next();
      if (readTableRun(Tokens, Scan)) return;
    } else if (isText(token, "left") || isText(token, "right") || isText(token, "full")) {
      if (startsJoin(Tokens) && readTableRun(Tokens, Scan)) return;
    } else if (isText(token, "declare")) {
      Tokens.Next();
      if (isText(Tokens.Current(), "variable")) Tokens.Next();
      if (isWord(Tokens.Current())) Scan.Variables.push_back(Tokens.Current().Text);
    } else if (isText(token, "execute") && isText(Tokens.Following(), "block")) {
      Tokens.Next();
      Tokens.Next();
      if (Tokens.Current().Code == sqtOpenParen) {
        Tokens.Next();
        readDeclaredNames(Tokens, Scan.InputParams, true);
      }
    } else if (isText(token, "returns") && Tokens.Following().Code == sqtOpenParen) {
      Tokens.Next();
      Tokens.Next();
      readDeclaredNames(Tokens, Scan.Returned, false);
    } else {
      Tokens.Next();
    }
  }
}

// The first match wins. The pointer leads into Objects and holds only while that vector is
// unchanged.
const TSQLObjectInfo* findObject(const std::vector<TSQLObjectInfo>& Objects, const std::string& Name) {
  for (const TSQLObjectInfo& object : Objects)
    if (sameName(object.Name, Name)) return &object;
  return nullptr;
}

int rootKind(int Image) {
  switch (Image) {
    case imgTable: return sckTable;
    case imgView: return sckView;
    case imgProcedure: return sckProcedure;
    default: return sckOther;
  }
}

}  // namespace

TSQLCompletionScan ScanSQLForCompletion(const std::string& Text, TTextPoint Caret) {
  TSQLParser parser;
  TSQLTokens tokens;
  parser.SetText(Text);
  parser.Parse(tokens);
  TSQLCompletionScan scan;
  // Must run before scanStatement, which compares table names and aliases with the qualifier found
  // here.
  scanCaret(tokens, Caret, scan);
  scanStatement(tokens, scan);
  return scan;
}

std::string ProcedureCompletionText(const TSQLObjectInfo& Procedure) {
  std::string params;
  // A procedure without inputs gives "P()".
  for (const std::string& param : Procedure.InputParams) params += (params.empty() ? ":" : ", :") + param;
  return Procedure.Name + "(" + params + ")";
}

bool SQLCompletionMatches(const std::string& Text, std::string Prefix) {
  if (!Prefix.empty() && Prefix[0] == ':') Prefix.erase(0, 1);
  const std::string prefix = UTF8LowerCase(Prefix);
  // A Text shorter than the prefix compares unequal, and an empty prefix matches every text.
  return UTF8LowerCase(Text).compare(0, prefix.size(), prefix) == 0;
}

std::vector<TSQLCompletionRow> CollectSQLCompletion(const TSQLCompletionScan& Scan,
                                                    const std::vector<TSQLObjectInfo>& Objects,
                                                    const std::vector<std::string>& Keywords) {
  std::vector<TSQLCompletionRow> rows;
  auto add = [&](const std::string& Text, int Kind) {
    if (SQLCompletionMatches(Text, Scan.Prefix)) rows.push_back({Text, Kind});
  };
  auto addNames = [&](const std::vector<std::string>& Names, int Kind) {
    for (const std::string& name : Names) add(name, Kind);
  };
  auto addFields = [&](const std::string& Table) {
    if (const TSQLObjectInfo* object = findObject(Objects, Table)) addNames(object->Fields, sckField);
  };
  // Returns even when the table is not among Objects; the list is then empty and does not fall
  // back to keywords.
  if (!Scan.TargetTable.empty()) {
    addFields(Scan.TargetTable);
    return rows;
  }
  // Right after a colon the fields of the statement's tables take the place of keywords and
  // objects. The filter drops the colon, so they all pass.
  if (Scan.Prefix == ":") {
    for (const std::string& table : Scan.Tables) addFields(table);
  } else {
    addNames(Keywords, sckKeyword);
    for (const TSQLObjectInfo& object : Objects)
      add(object.IsProcedure() ? ProcedureCompletionText(object) : object.Name, rootKind(object.Image));
  }
  addNames(Scan.Variables, sckVariable);
  addNames(Scan.Returned, sckReturned);
  addNames(Scan.InputParams, sckInput);
  return rows;
}
