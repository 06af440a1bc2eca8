// The scanner: turns one source text into a token list, so the parser's
// look-ahead and backtracking only ever move a cursor over the list. A list is
// either scanned whole at once, or scanned as the parser reads on (a long
// program's tokens then never all exist at the same time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/core_shared.h"

// Token codes. Symbols that the two dialects spell differently (assignment,
// equality) still get one code each; the keywords follow from 33 on.
enum TTokenCode : std::int32_t {
  tcEOF = 0,
  tcIdentifier = 1,
  tcSemicolon = 2,
  tcComma = 3,
  tcDot = 4,
  tcColon = 5,
  tcOpenParen = 6,
  tcCloseParen = 7,
  tcOpenBracket = 8,
  tcCloseBracket = 9,
  tcAssign = 10,
  tcIncrement = 11,
  tcDecrement = 12,
  tcAddAssign = 13,
  tcSubAssign = 14,
  tcEqual = 15,
  tcNotEqual = 16,
  tcGreater = 17,
  tcGreaterEqual = 18,
  tcLess = 19,
  tcLessEqual = 20,
  tcPlus = 21,
  tcMinus = 22,
  tcSlash = 23,
  tcStar = 24,
  tcInteger = 25,
  tcReal = 26,
  tcString = 27,
  tcChar = 28,
  tcAt = 30,
  tcCaret = 31,
  tcRange = 32,
  tcAnd = 33,
  tcArray = 34,
  tcBegin = 35,
  tcCase = 36,
  tcConst = 37,
  tcDiv = 38,
  tcDo = 39,
  tcDownto = 40,
  tcElse = 41,
  tcElseif = 42,
  tcEnd = 43,
  tcFor = 44,
  tcFunction = 45,
  tcIf = 46,
  tcIn = 47,
  tcMod = 48,
  tcNot = 49,
  tcOf = 50,
  tcOr = 51,
  tcProcedure = 52,
  tcMethod = 53,
  tcProgram = 54,
  tcRepeat = 55,
  tcRecord = 56,
  tcSet = 57,
  tcShl = 58,  // also "<<"
  tcShr = 59,  // also ">>"
  tcThen = 60,
  tcTo = 61,
  tcType = 62,
  tcUntil = 63,
  tcBreak = 64,
  tcContinue = 65,
  tcExit = 66,
  tcUses = 67,
  tcVar = 68,
  tcWhile = 69,
  tcWith = 70,
  tcXor = 71,
  tcClass = 72,
  tcConstructor = 73,
  tcDestructor = 74,
  tcInherited = 75,
  tcPrivate = 76,
  tcPublic = 77,
  tcPublished = 78,
  tcProtected = 79,
  tcProperty = 80,
  tcVirtual = 81,
  tcOverride = 82,
  tcOverload = 83,
  tcAs = 84,
  tcIs = 85,
  tcUnit = 86,
  tcTry = 87,
  tcExcept = 88,
  tcOn = 89,
  tcFinally = 90,
  tcExternal = 91,
  tcForward = 92,
  tcExport = 93,
  tcInterface = 97,
  tcImplementation = 98,
  tcInitialization = 99,
  tcFinalization = 100,
  tcOut = 101,
  tcNil = 102,
  tcFalse = 103,
  tcTrue = 104,
  tcUnknown = 105,  // no grammar rule accepts it, so the parser reports it
};

// One token. Text is the spelling as written; for a quoted literal its value,
// for a character code the one byte, for the end token empty. Line and Col count
// from 0, Col in characters from the start of the line. Hash is the name hash of
// the lower-cased word for identifiers and keywords, else 0.
struct TTokenRec {
  std::string Text;
  std::int32_t Code = tcEOF;
  std::int32_t Col = 0;
  std::int32_t Line = 0;
  std::uint32_t Hash = 0;
};

// A literal the scanner kept as a token but whose value cannot be had (a number
// of the wrong form or out of range, a character code beyond 32 bits). The
// compiler reports it as an error with Code and Param at the token's position.
struct TScanProblem {
  std::int32_t Index = 0;  // of the token in its list
  std::int32_t Code = 0;
  std::string Param;
};

class TVpParser;

class TTokensList : public TObject {
 public:
  TTokensList();
  // A copy of a list scanned whole.
  TTokensList(const TTokensList& Other);
  TTokensList& operator=(const TTokensList&) = delete;
  ~TTokensList() override;
  // A list that Source fills as its tokens are asked for; Source has its text
  // and found no problem in it.
  static std::unique_ptr<TTokensList> OnDemand(std::unique_ptr<TVpParser> Source);

  std::vector<TScanProblem> Problems;
  std::int32_t Index = 0;     // the parser's cursor
  std::int32_t BodyFlag = 0;  // set and read only by the parser

  void Clear();
  std::int32_t Add(std::string Text, std::int32_t Code, std::int32_t Col, std::int32_t Line, std::uint32_t Hash);
  // The tokens scanned so far, released ones included: indices stay those the
  // scanner gave. A list scanned on demand holds at least its first token.
  std::int32_t Count() const { return count_; }
  // Frees the tokens before index Before, which the parser has left for good
  // (a program of many routines need not hold all its tokens at once).
  void Release(std::int32_t Before);
  // Raise Exception "Index out of bounds. N" outside the list or on a
  // released token.
  const TTokenRec& Get(std::int32_t I) const {
    if (I >= count_ && source_) scanTo(I);
    if (I < released_ || I >= count_) outOfBounds(I);
    return blocks_[static_cast<std::size_t>(I / kBlock)][static_cast<std::size_t>(I % kBlock)];
  }
  const TTokenRec& Current() const { return Get(Index); }
  const TTokenRec& PeekNext() const { return Get(Index + 1); }
  // The cursor never leaves the list: Next stays on the last token, Prev on 0.
  void Next();
  void Prev();

 private:
  // The tokens in blocks of kBlock, so that releasing the front gives memory
  // back and leaves the others where they are (a released block is empty),
  // and the table of blocks stays small beside the tokens.
  // A block once made is never resized, so a token's address holds while the
  // list grows; a released block is kept for the next one to fill.
  static constexpr std::int32_t kBlock = 512;
  [[noreturn]] static void outOfBounds(std::int32_t I);
  // Scans on until token I exists or the text ends.
  void scanTo(std::int32_t I) const;
  // Scanning on demand adds to a list the parser sees as const.
  mutable std::vector<std::vector<TTokenRec>> blocks_;
  mutable std::vector<TTokenRec> spare_;
  mutable std::int32_t count_ = 0;
  std::int32_t released_ = 0;
  mutable std::unique_ptr<TVpParser> source_;
};

class TVpParser : public TObject {
 public:
  // Raw token classes returned by NextToken.
  enum : std::uint8_t {
    rcEnd = 0,
    rcSymbol = 1,
    rcWord = 2,
    rcInteger = 3,
    rcHex = 4,
    rcReal = 5,
    rcQuoted = 6,
    rcCharCode = 7,
    rcBareHash = 8,
  };

  TVpParser(bool ARussianKeywords, TZoLanguage ALanguage);

  void SetText(std::string_view S);
  // The same, taking S over rather than copying it.
  void TakeText(std::string&& S);
  // Scans the whole text once; the list passes to the caller.
  std::unique_ptr<TTokensList> Tokenize();
  // Scans the text for the literals whose values cannot be had, without
  // keeping any token, and starts over at its beginning.
  bool HasProblems();
  // Adds the next token to the list being filled; false once the end token is in.
  bool ScanOne();
  virtual std::uint8_t NextToken();

  std::string Text;  // the source with one NUL appended; scanning stops at the first NUL
  std::size_t TokenStart = 0, TokenEnd = 0;
  std::int32_t Line = 0;
  std::size_t LineStart = 0;
  std::unique_ptr<TTokensList> Tokens;
  bool RussianKeywords;
  TZoLanguage Language;

 private:
  char At(std::size_t Pos) const { return Text[Pos]; }
  void SkipBlanks();
  void SkipUntil(std::string_view Closer);
  void NewLine(std::size_t After);
  std::uint8_t ScanNumber();
  std::uint8_t ScanWord();
  std::uint8_t ScanQuoted();
  std::uint8_t ScanSymbol();
  std::int32_t TokenColumn();
  std::int32_t SymbolCode(std::string_view S) const;
  void AddWord();
  void AddQuoted();
  void AddCharCode();
  void AddProblem(std::int32_t Code, std::string Param);

  void Restart();

  // The list tokens go to: Tokens, or the list this scanner fills on demand.
  TTokensList* out_ = nullptr;
  friend class TTokensList;
  bool quoteClosed_ = false;
  // Characters counted so far on the current line, up to columnPos_.
  std::size_t columnPos_ = 0;
  std::int32_t columnCount_ = 0;
};

// The values of literal tokens, shared by the scanner's checks and the parser.
// An integer literal is decimal digits or "$" and hexadecimal digits; decimal
// must fit Int64, hexadecimal 64 bits (taken as two's complement). A real
// literal is digits, optionally "." and digits, optionally "e" with an optional
// sign and digits; "." is always the decimal separator. Both return false for a
// text of another form or a value out of range; a real too small to hold is 0.
// The code the scanner gives a word as written, given its lower case and that
// one's name hash: a keyword's code, else tcIdentifier.
std::int32_t WordCode(std::string_view Written, const std::string& Lower, std::uint32_t Hash, bool RussianKeywords);

bool TryIntLiteral(std::string_view Text, std::int64_t& Value);
bool TryRealLiteral(std::string_view Text, double& Value);
