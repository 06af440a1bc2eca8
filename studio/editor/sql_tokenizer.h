// The SQL tokenizer behind the SQL statement editor's completion: it splits a
// statement into tokens with numeric codes, lines and character columns, so the
// completion can find the tables, aliases, variables and parameters in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One keyword of the tokenizer's list: the hash only shortens the search, a
// keyword matches when hash and lower-case name are both equal.
struct THashKeyWord {
  int Length = 0;
  std::string Name;
  std::uint32_t Hash = 0;
  int Code = 0;
};

class THashKeywordList {
 public:
  // Adds the keyword unless one of that name is listed already.
  void AddKeyword(const std::string& Name, int Code);
  // The first entry equal to the lower-cased name, or nullptr.
  const THashKeyWord* FindKeyword(std::string_view Name) const;
  void Clear() { words_.clear(); }
  int Count() const { return static_cast<int>(words_.size()); }

 private:
  std::vector<THashKeyWord> words_;
};

// One token: columns are 0-based and counted in characters of the UTF-8 text.
struct TSQLToken {
  std::string Text;
  int Code = 0;
  int Col = 0;
  int Line = 0;
  int EndCol = 0;
};

// Token codes of the tokenizer (the field Code of TSQLToken).
enum TSQLTokenCode : int {
  sqtEnd = 0,
  sqtComment = 4,
  sqtWord = 5,
  sqtSemicolon = 6,
  sqtComma = 7,
  sqtPeriod = 8,
  sqtColon = 9,
  sqtOpenParen = 10,
  sqtCloseParen = 11,
  sqtGreaterEqual = 12,
  sqtGreater = 13,
  sqtLess = 14,
  sqtLessEqual = 15,
  sqtOpenBracket = 16,
  sqtCloseBracket = 17,
  sqtNotEqual = 19,
  sqtEqual = 20,
  sqtPlus = 21,
  sqtMinus = 22,
  sqtStar = 23,
  sqtSlash = 24,
  sqtString = 25,
  sqtQuestion = 26,
  sqtOtherSymbol = 27,
  sqtFirstKeyword = 28,
  sqtDecimalNumber = 288,  // the code of the keyword "float"
  sqtIntegerNumber = 289,  // the code of the keyword "integer"
};

// The token list of one statement. It always ends with the end token, and a
// read at an index outside the list gives that last token.
class TSQLTokens {
 public:
  const TSQLToken& Current() const { return at(index_); }
  const TSQLToken& Following() const { return at(index_ + 1); }
  void First() { index_ = 0; }
  void Step() { ++index_; }
  // Moves one token on, then on over comment tokens.
  void Next();
  // Moves one token back, then back over comment tokens.
  void Prev();
  void Clear();
  void Add(TSQLToken Token) { items_.push_back(std::move(Token)); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TSQLToken& Items(int Index) const { return at(Index); }
  int Index() const { return index_; }

 private:
  const TSQLToken& at(int Index) const;

  std::vector<TSQLToken> items_;
  int index_ = 0;
};

// Raw kinds that NextToken answers.
enum TSQLRawKind : int {
  sqrEnd = 0,
  sqrSymbol = 1,
  sqrWord = 2,
  sqrInteger = 3,
  sqrHexNumber = 4,
  sqrDecimal = 5,
  sqrString = 6,
  sqrComment = 8,
};

class TSQLParser {
 public:
  TSQLParser();
  virtual ~TSQLParser() = default;

  void SetText(const std::string& SQL);
  // Reads the next token and answers its raw kind (TSQLRawKind).
  virtual int NextToken();
  // Splits the whole text into Tokens, ending with the end token.
  void Parse(TSQLTokens& Tokens);

  // The token NextToken read last.
  std::string_view TokenText() const;
  int TokenLine() const { return line_; }
  const THashKeywordList& Keywords() const { return keywords_; }

 private:
  int columnOf(std::size_t BytePos);
  int tokenCode(int RawKind) const;
  void scanBlockComment();

  std::string text_;  // the statement with a zero byte appended
  bool hasText_ = false;
  std::size_t tokenStart_ = 0;
  std::size_t position_ = 0;
  int line_ = 0;
  std::size_t lineStart_ = 0;
  bool inComment_ = false;
  // Running column count within the current line, so that columns of a long
  // line are counted once, not from the line start for every token.
  std::size_t columnBytePos_ = 0;
  int columnAtBytePos_ = 0;
  THashKeywordList keywords_;
};
