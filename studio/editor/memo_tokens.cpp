/*
 * Turns module text into the flat token list that the code tools read. Init stores the text and
 * dialect. Tokenize then resets the scan state and calls NextToken until it gives skEnd, storing
 * each token with its code and position. NextToken moves cursor_ past one token and leaves its
 * start in tokenStart_, so TokenText and TokenEndCol hold only until the next call. Words go
 * through addWord and applyKeyword, which keep a block depth across tokens to find the "end" that
 * closes a routine or class.
 */
#include "studio/editor/memo_tokens.h"

#include <utility>

#include "core/ident_chars.h"
#include "platform/rtl/utf8.h"
#include "studio/editor/ide_keywords.h"

namespace {

// Lets Item return a reference even for an empty list. The default token has Code 0, which is
// icEndOfText, so a reader sees the end at once.
const TMemoToken& endOfEmptyList() {
  static const TMemoToken token;
  return token;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAsciiWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// ".." is the only symbol of two characters that gets a code. An assignment ":=" therefore arrives
// as two tokens, icColon and then icEquals, and readers have to join them.
int symbolCode(const std::string& symbol) {
  if (symbol == "..") return icDotDot;
  if (symbol.size() != 1) return icOther;
  switch (symbol[0]) {
    case ';': return icSemicolon;
    case ',': return icComma;
    case '.': return icDot;
    case ':': return icColon;
    case '(': return icOpenParen;
    case ')': return icCloseParen;
    case '[': return icOpenBracket;
    case ']': return icCloseBracket;
    case '=': return icEquals;
    case '>': return icGreater;
    case '<': return icLess;
    case '+': return icPlus;
    case '-': return icMinus;
    case '/': return icSlash;
    case '*': return icStar;
    case '@': return icAt;
    case '^': return icCaret;
    default: return icOther;
  }
}

}  // namespace

void TMemoTokens::Clear() {
  items_.clear();
  cursor_ = 0;
}

void TMemoTokens::Add(std::string Text, int Code, int Col, int Line, int EndCol, int Kind, bool ClosesBlock) {
  items_.push_back({std::move(Text), Code, Col, Line, EndCol, Kind, ClosesBlock});
}

// The cursor itself is not clamped, only the read is: after Next has run past the end, Back must
// undo each extra step before Current changes again.
const TMemoToken& TMemoTokens::Item(int Index) const {
  if (items_.empty()) return endOfEmptyList();
  if (Index < 0 || Index >= Count()) return items_.back();
  return items_[std::size_t(Index)];
}

// The text is cut at its first NUL because at() returns NUL to mean the end. hasText_ looks at the
// uncut text, so a text that starts with NUL still goes through the normal scan and yields just
// the end token.
void TZoMemoParser::Init(const std::string& Text, const std::string& Language) {
  text_ = Text.substr(0, Text.find('\0'));
  hasText_ = !Text.empty();
  plainDialect_ = Language == "PASCAL";
  tokenStart_ = cursor_ = lineStart_ = countedPos_ = 0;
  line_ = tokenCol_ = countedCol_ = 0;
}

// Counts characters, not bytes, from the start of the line, and '\r' takes no column. A two-byte
// Cyrillic letter adds 1, so in "Имя;" the semicolon is at byte 6 but column 3. The count restarts
// when the cached point lies on an earlier line or beyond pos.
int TZoMemoParser::columnOf(std::size_t pos) const {
  if (countedPos_ < lineStart_ || countedPos_ > pos) {
    countedPos_ = lineStart_;
    countedCol_ = 0;
  }
  while (countedPos_ < pos) {
    const char c = text_[countedPos_];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c != '\r') ++countedCol_;
      ++countedPos_;
    } else {
      countedPos_ += UTF8Decode(text_, countedPos_).length;
      ++countedCol_;
    }
  }
  return countedCol_;
}

int TZoMemoParser::TokenEndCol() const { return columnOf(cursor_); }

void TZoMemoParser::passLineBreak(std::size_t pos) {
  ++line_;
  lineStart_ = pos + 1;
}

void TZoMemoParser::skipBlanksAndComments() {
  for (;;) {
    const char c = at(cursor_);
    if (c == ' ' || c == '\b' || c == '\r') {
      ++cursor_;
    } else if (c == '\n') {
      passLineBreak(cursor_++);
    } else if (c == '{' || (c == '(' && at(cursor_ + 1) == '*')) {
      // Unclosed comments run to the end of the text.
      const std::string_view close = c == '{' ? "}" : "*)";
      // Starts behind the whole opener, so that the star of "(*)" is not taken for the start of
      // the closing "*)".
      std::size_t pos = cursor_ + (c == '{' ? 1 : 2);
      while (pos < text_.size() && text_.compare(pos, close.size(), close) != 0) {
        // Breaks inside a comment must be counted too, or every later token would get too small a
        // line number.
        if (text_[pos] == '\n') passLineBreak(pos);
        ++pos;
      }
      cursor_ = pos < text_.size() ? pos + close.size() : text_.size();
    } else if (c == '/' && at(cursor_ + 1) == '/') {
      while (at(cursor_) != '\0' && at(cursor_) != '\r' && at(cursor_) != '\n') ++cursor_;
    } else {
      return;
    }
  }
}

// Gives the byte length of the word character at pos, or 0 if there is none. Digits count as word
// characters, so callers must test for a number first.
std::size_t TZoMemoParser::wordCharLength(std::size_t pos) const {
  const char c = at(pos);
  if (isAsciiWordChar(c)) return 1;
  if (static_cast<unsigned char>(c) < 0x80) return 0;
  const UTF8Char ch = UTF8Decode(text_, pos);
  return ch.valid && IsWordCodePoint(ch.code) ? ch.length : 0;
}

int TZoMemoParser::scanNumber() {
  int kind = skInteger;
  for (;;) {
    const char c = at(cursor_);
    if (isDigit(c)) {
      ++cursor_;
    } else if (c == '.' && isDigit(at(cursor_ + 1))) {
      // A dot belongs to the number only with a digit behind it: "1.5" is one real, while "1..5"
      // gives the integer 1, the symbol ".." and the integer 5.
      kind = skReal;
      ++cursor_;
    } else if (c == 'e' || c == 'E') {
      kind = skReal;
      ++cursor_;
      if (at(cursor_) == '+' || at(cursor_) == '-') ++cursor_;
    } else {
      return kind;
    }
  }
}

// A doubled quote is part of the string: in 'it''s' the scan steps over both inner quotes and
// stops after the last one. An unclosed string ends before the line break, which is left for
// skipBlanksAndComments to count.
int TZoMemoParser::scanString() {
  ++cursor_;
  for (;;) {
    const char c = at(cursor_);
    if (c == '\0' || c == '\r' || c == '\n') return skString;
    ++cursor_;
    if (c == '\'') {
      if (at(cursor_) != '\'') return skString;
      ++cursor_;
    }
  }
}

// At the end of the text the cursor stays where it is, so further calls keep giving skEnd.
int TZoMemoParser::NextToken() {
  if (hasText_) skipBlanksAndComments();
  tokenStart_ = cursor_;
  tokenCol_ = columnOf(cursor_);
  const char c = at(cursor_);
  if (!hasText_ || c == '\0') return skEnd;
  if (isDigit(c)) return scanNumber();
  if (std::size_t length = wordCharLength(cursor_); length > 0) {
    cursor_ += length;
    while (at(cursor_) == '$' || (length = wordCharLength(cursor_)) > 0) cursor_ += at(cursor_) == '$' ? 1 : length;
    return skWord;
  }
  if (c == '#') {
    ++cursor_;
    if (!isDigit(at(cursor_))) return skLoneHash;
    while (isDigit(at(cursor_))) ++cursor_;
    return skCharCode;
  }
  if (c == '$') {
    ++cursor_;
    while (isHexDigit(at(cursor_))) ++cursor_;
    return skHex;
  }
  if (c == '\'') return scanString();
  if (c == '.' && at(cursor_ + 1) == '.') {
    cursor_ += 2;
  } else {
    cursor_ += static_cast<unsigned char>(c) < 0x80 ? 1 : UTF8Decode(text_, cursor_).length;
  }
  return skSymbol;
}

// Only an "end" that brings the depth to exactly 0 closes a block. In the extended dialect "begin
// if a then b end end" runs through depths 1, 2, 1, 0, so the second "end" is marked.
void TZoMemoParser::applyKeyword(int code, bool& closesBlock) {
  switch (code) {
    case icBegin:
    case icCase:
    case icTry: ++blockDepth_; break;
    case icFor:
    case icIf:
    case icWhile:
    case icWith:
      if (!plainDialect_) ++blockDepth_;
      break;
    case icClass:
      ++blockDepth_;
      inTypeDeclaration_ = true;
      break;
    case icEnd:
      --blockDepth_;
      inTypeDeclaration_ = false;
      closesBlock = blockDepth_ == 0;
      break;
    case icFunction:
    case icProcedure:
    case icMethod:
    case icConstructor:
    case icDestructor:
      // A routine heading outside a class starts again from 0, so unbalanced blocks earlier in the
      // text do not spoil the marks of later routines. Inside a class the depth must stay, or the
      // class's own "end" would not reach 0.
      if (!inTypeDeclaration_) blockDepth_ = 0;
      break;
    case icProperty: inProperty_ = true; break;
    default: break;
  }
}

void TZoMemoParser::addWord(TMemoTokens& tokens) {
  std::string text = TokenText();
  const std::string lower = UTF8LowerCase(text);
  const int col = tokenCol_, endCol = TokenEndCol();
  // "string" is an identifier that shows as a keyword.
  if (lower == "string") return tokens.Add(std::move(text), icIdentifier, col, line_, endCol, 1, false);
  int code = KeywordCode(lower);
  // Outside a property "read" and "write" are ordinary names. The flag is set by the "property"
  // keyword and cleared by the next semicolon in Tokenize.
  if ((code == icRead || code == icWrite) && !inProperty_) code = 0;
  if (code == 0) return tokens.Add(std::move(text), icIdentifier, col, line_, endCol, 0, false);
  bool closesBlock = false;
  applyKeyword(code, closesBlock);
  tokens.Add(std::move(text), code, col, line_, endCol, 1, closesBlock);
}

void TZoMemoParser::Tokenize(TMemoTokens& Tokens) {
  Tokens.Clear();
  blockDepth_ = 0;
  inTypeDeclaration_ = inProperty_ = false;
  tokenStart_ = cursor_ = lineStart_ = countedPos_ = 0;
  line_ = countedCol_ = 0;
  if (!hasText_) {
    Tokens.Add("", icEndOfText, 0, 0, 0, 0, false);
    return;
  }
  for (int kind; (kind = NextToken()) != skEnd;) {
    switch (kind) {
      case skSymbol: {
        const int code = symbolCode(TokenText());
        if (code == icSemicolon) inProperty_ = false;
        Tokens.Add(TokenText(), code, tokenCol_, line_, TokenEndCol(), 2, false);
        break;
      }
      case skWord: addWord(Tokens); break;
      default: {
        const int code = kind == skInteger || kind == skHex ? icNumber
                         : kind == skReal                   ? icReal
                         : kind == skString                 ? icString
                         : kind == skCharCode               ? icCharCode
                                                            : icOther;
        Tokens.Add(TokenText(), code, tokenCol_, line_, TokenEndCol(), 0, false);
      }
    }
  }
  // The list always finishes with an end token, placed after trailing blanks and comments. Item
  // relies on it for reads past the end.
  Tokens.Add("", icEndOfText, tokenCol_, line_, tokenCol_, 0, false);
}
