// The IDE tokenizer: module text as a flat list of tokens with the IDE's own
// codes (ide_keywords.h), which the code map and the code tools read. It keeps
// comments out, knows the English and Russian keywords of both dialects and
// marks the "end" that closes a routine body or an outer type declaration.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct TMemoToken {
  std::string Text;  // as written
  int Code = 0;      // IDETokenCode
  int Col = 0;       // 0-based, in characters
  int Line = 0;      // 0-based
  int EndCol = 0;    // column just after the token
  int Kind = 0;      // 0 word, number, string or end; 1 keyword; 2 symbol
  bool ClosesBlock = false;
};

// An owning token list with a cursor. Reads outside the list (negative or past
// the end) give the last token, the end token, so readers' loops stop there.
class TMemoTokens {
 public:
  int Count() const { return int(items_.size()); }
  void Clear();
  void Add(std::string Text, int Code, int Col, int Line, int EndCol, int Kind, bool ClosesBlock);

  const TMemoToken& Item(int Index) const;
  const TMemoToken& Current() const { return Item(cursor_); }
  const TMemoToken& PeekNext() const { return Item(cursor_ + 1); }
  int Position() const { return cursor_; }

  void Next() { ++cursor_; }
  void Advance() { ++cursor_; }
  const TMemoToken& Prev() {
    --cursor_;
    return Current();
  }
  void Back() { --cursor_; }
  void First() { cursor_ = 0; }
  void Last() { cursor_ = Count() - 1; }

 private:
  std::vector<TMemoToken> items_;
  int cursor_ = 0;
};

class TZoMemoParser {
 public:
  // Scan kinds of NextToken.
  enum {
    skEnd = 0,
    skSymbol = 1,
    skWord = 2,
    skInteger = 3,
    skHex = 4,
    skReal = 5,
    skString = 6,
    skCharCode = 7,
    skLoneHash = 9
  };

  TZoMemoParser() = default;
  virtual ~TZoMemoParser() = default;

  // The plain dialect only for Language exactly "PASCAL"; any other is the
  // extended one, where if, for, while and with are closed by "end".
  void Init(const std::string& Text, const std::string& Language);
  // Scans the next token and gives its scan kind; TokenText and the positions
  // describe it.
  virtual int NextToken();
  void Tokenize(TMemoTokens& Tokens);

  std::string TokenText() const { return text_.substr(tokenStart_, cursor_ - tokenStart_); }
  int TokenCol() const { return tokenCol_; }
  int TokenEndCol() const;
  int TokenLine() const { return line_; }

 private:
  char at(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }
  void skipBlanksAndComments();
  void passLineBreak(std::size_t pos);
  int columnOf(std::size_t pos) const;
  std::size_t wordCharLength(std::size_t pos) const;
  int scanNumber();
  int scanString();
  void addWord(TMemoTokens& tokens);
  void applyKeyword(int code, bool& closesBlock);

  std::string text_;  // the module text up to its first NUL
  bool hasText_ = false;
  bool plainDialect_ = false;
  std::size_t tokenStart_ = 0;
  std::size_t cursor_ = 0;
  int line_ = 0;
  std::size_t lineStart_ = 0;
  int tokenCol_ = 0;
  // Column counting resumes from the last counted point of the current line, so
  // a long line is not counted again for every token.
  mutable std::size_t countedPos_ = 0;
  mutable int countedCol_ = 0;
  int blockDepth_ = 0;
  bool inTypeDeclaration_ = false;
  bool inProperty_ = false;
};
