/*
 * Turns script source text into a list of tokens with codes, positions and name hashes, and
 * records malformed numbers and character codes as problems tied to a token. The scanner keeps one
 * cursor pair, TokenStart and TokenEnd: NextToken moves it over the next token and names its
 * class, and ScanOne turns that spelling into one entry of the list out_ points to. Text has to be
 * set first; after that either Tokenize fills a list to the end, or OnDemand hands the scanner to
 * the list, which pulls tokens as its reader advances. HasProblems makes the same pass without
 * building tokens. The keyword tables are built at compile time, and the literal functions at the
 * end decide which numbers have a value.
 */
#include "core/scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "core/ident_chars.h"
#include "core/ident_object.h"
#include "core/compiler_messages.h"
#include "platform/rtl/ident_hash.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

namespace {

// One keyword of a table. The hash is that of the lower-cased word, because words read from the
// text are lower-cased before they are hashed; an entry with a capital letter would never be
// found.
struct Keyword {
  std::string_view word;  // lower case
  std::int32_t code;
  std::uint32_t hash;
};

constexpr Keyword kw(std::string_view w, std::int32_t code) { return {w, code, NameHash(w)}; }

// Keyword lookup first compares the 32-bit hash; the tables are kept in its order.
template <std::size_t N>
constexpr std::array<Keyword, N> byHash(std::array<Keyword, N> a) {
  // Runs at compile time, since the results initialise constexpr tables; nothing is sorted when
  // the program starts.
  std::sort(a.begin(), a.end(), [](const Keyword& x, const Keyword& y) { return x.hash < y.hash; });
  return a;
}

constexpr auto kEnglish = byHash(std::array{kw("and", tcAnd),
                                            kw("array", tcArray),
                                            kw("begin", tcBegin),
                                            kw("case", tcCase),
                                            kw("const", tcConst),
                                            kw("div", tcDiv),
                                            kw("do", tcDo),
                                            kw("downto", tcDownto),
                                            kw("else", tcElse),
                                            kw("elseif", tcElseif),
                                            kw("end", tcEnd),
                                            kw("for", tcFor),
                                            kw("function", tcFunction),
                                            kw("if", tcIf),
                                            kw("in", tcIn),
                                            kw("mod", tcMod),
                                            kw("not", tcNot),
                                            kw("of", tcOf),
                                            kw("or", tcOr),
                                            kw("procedure", tcProcedure),
                                            kw("method", tcMethod),
                                            kw("program", tcProgram),
                                            kw("repeat", tcRepeat),
                                            kw("record", tcRecord),
                                            kw("set", tcSet),
                                            kw("shl", tcShl),
                                            kw("shr", tcShr),
                                            kw("then", tcThen),
                                            kw("to", tcTo),
                                            kw("type", tcType),
                                            kw("until", tcUntil),
                                            kw("break", tcBreak),
                                            kw("continue", tcContinue),
                                            kw("exit", tcExit),
                                            kw("uses", tcUses),
                                            kw("var", tcVar),
                                            kw("while", tcWhile),
                                            kw("with", tcWith),
                                            kw("xor", tcXor),
                                            kw("class", tcClass),
                                            kw("constructor", tcConstructor),
                                            kw("destructor", tcDestructor),
                                            kw("inherited", tcInherited),
                                            kw("private", tcPrivate),
                                            kw("public", tcPublic),
                                            kw("published", tcPublished),
                                            kw("protected", tcProtected),
                                            kw("property", tcProperty),
                                            kw("virtual", tcVirtual),
                                            kw("override", tcOverride),
                                            kw("overload", tcOverload),
                                            kw("as", tcAs),
                                            kw("is", tcIs),
                                            kw("unit", tcUnit),
                                            kw("try", tcTry),
                                            kw("except", tcExcept),
                                            kw("on", tcOn),
                                            kw("finally", tcFinally),
                                            kw("external", tcExternal),
                                            kw("forward", tcForward),
                                            kw("export", tcExport),
                                            kw("interface", tcInterface),
                                            kw("implementation", tcImplementation),
                                            kw("initialization", tcInitialization),
                                            kw("finalization", tcFinalization),
                                            kw("out", tcOut),
                                            kw("nil", tcNil),
                                            kw("false", tcFalse),
                                            kw("true", tcTrue)});

// Twelve English keywords have no entry here, among them shl, xor, property and out. They still
// work with Russian keywords on, because WordCode goes on to the English table when this one has
// no match.
constexpr auto kRussian = byHash(std::array{kw("и", tcAnd),
                                            kw("массив", tcArray),
                                            kw("начало", tcBegin),
                                            kw("выбор", tcCase),
                                            kw("конст", tcConst),
                                            kw("делить", tcDiv),
                                            kw("выполнять", tcDo),
                                            kw("вниздо", tcDownto),
                                            kw("иначе", tcElse),
                                            kw("иначеесли", tcElseif),
                                            kw("конец", tcEnd),
                                            kw("для", tcFor),
                                            kw("функция", tcFunction),
                                            kw("если", tcIf),
                                            kw("естьв", tcIn),
                                            kw("мод", tcMod),
                                            kw("не", tcNot),
                                            kw("из", tcOf),
                                            kw("или", tcOr),
                                            kw("процедура", tcProcedure),
                                            kw("метод", tcMethod),
                                            kw("программа", tcProgram),
                                            kw("повторять", tcRepeat),
                                            kw("запись", tcRecord),
                                            kw("множество", tcSet),
                                            kw("тогда", tcThen),
                                            kw("до", tcTo),
                                            kw("тип", tcType),
                                            kw("повтордо", tcUntil),
                                            kw("прервать", tcBreak),
                                            kw("продолжить", tcContinue),
                                            kw("выход", tcExit),
                                            kw("подключить", tcUses),
                                            kw("перем", tcVar),
                                            kw("пока", tcWhile),
                                            kw("вместе_с", tcWith),
                                            kw("класс", tcClass),
                                            kw("конструктор", tcConstructor),
                                            kw("деструктор", tcDestructor),
                                            kw("родительский", tcInherited),
                                            kw("закрытые", tcPrivate),
                                            kw("открытые", tcPublic),
                                            kw("защищенные", tcProtected),
                                            kw("как", tcAs),
                                            kw("есть", tcIs),
                                            kw("модуль", tcUnit),
                                            kw("проба", tcTry),
                                            kw("исключ", tcExcept),
                                            kw("на", tcOn),
                                            kw("завершить", tcFinally),
                                            kw("опережающее", tcForward),
                                            kw("интерфейс", tcInterface),
                                            kw("реализация", tcImplementation),
                                            kw("инициализация", tcInitialization),
                                            kw("пусто", tcNil),
                                            kw("ложь", tcFalse),
                                            kw("правда", tcTrue)});

// Adding or removing a word means changing these counts too, so an entry lost by accident stops
// the build.
static_assert(kEnglish.size() == 69 && kRussian.size() == 57);

// Every word the scanner reads is looked up: each table is also found through
// slots by the low bits of the hash (open addressing, linear probing), so a
// lookup mostly reads one slot and one entry. A slot holds the entry's index,
// or kNoKeyword.
constexpr std::size_t kKeywordSlots = 256;
// Cannot clash with an entry's index: slotsOf accepts at most 128 entries, so indices end at 127.
constexpr std::uint8_t kNoKeyword = 0xFF;
template <std::size_t N>
constexpr std::array<std::uint8_t, kKeywordSlots> slotsOf(const std::array<Keyword, N>& table) {
  // Keeps at least half of the slots empty. findKeyword depends on that, as its probing ends at an
  // empty slot and would circle forever in a full table.
  static_assert(N * 2 <= kKeywordSlots);
  std::array<std::uint8_t, kKeywordSlots> slots{};
  for (std::uint8_t& slot : slots) slot = kNoKeyword;
  for (std::size_t i = 0; i < N; ++i) {
    // The low 8 bits of the hash give the home slot; a taken slot sends the entry to the next one,
    // wrapping at the end. A hash ending in 0xFF whose slot 255 is taken tries slot 0 next.
    std::size_t at = table[i].hash % kKeywordSlots;
    while (slots[at] != kNoKeyword) at = (at + 1) % kKeywordSlots;
    slots[at] = static_cast<std::uint8_t>(i);
  }
  return slots;
}
constexpr auto kEnglishSlots = slotsOf(kEnglish);
constexpr auto kRussianSlots = slotsOf(kRussian);

// Folds A to Z in a alone and takes lower as it stands, so "BEGIN" equals "begin" but the second
// argument must already be lower case. Other bytes have to match exactly.
bool asciiSameText(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != lower[i]) return false;
  }
  return true;
}

// English keywords match the word as written with ASCII letters compared without
// case; Russian ones match the lower-cased word exactly.
template <std::size_t N, class Same>
std::int32_t findKeyword(const std::array<Keyword, N>& table, const std::array<std::uint8_t, kKeywordSlots>& slots,
                         std::uint32_t hash, Same same) {
  // Must probe in the same way as slotsOf. No entry is ever taken out of a table, so a word that
  // is present lies before the first empty slot, and reaching one proves it absent.
  for (std::size_t at = hash % kKeywordSlots; slots[at] != kNoKeyword; at = (at + 1) % kKeywordSlots) {
    const Keyword& k = table[slots[at]];
    // The hash filters out nearly all other words cheaply; the text still decides, since two
    // different words can share a hash.
    if (k.hash == hash && same(k.word)) return k.code;
  }
  return tcIdentifier;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAsciiWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// A literal's value: doubled quotes made single.
std::string unquote(std::string_view raw) {
  std::string v;
  v.reserve(raw.size());
  // Expects the text between the outer quotes. For it''s the first quote is copied and the second
  // skipped, giving it's; a quote without a twin is copied as it is.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    v += raw[i];
    if (raw[i] == '\'' && i + 1 < raw.size() && raw[i + 1] == '\'') ++i;
  }
  return v;
}

// Byte length of raw without its last character (a whole UTF-8 sequence).
std::size_t withoutLastChar(std::string_view raw) {
  // Walks from the front because characters differ in byte length: for "aб", three bytes, last
  // ends at 1, so the two bytes of the final letter go together. Empty input gives 0.
  std::size_t pos = 0, last = 0;
  while (pos < raw.size()) {
    last = pos;
    pos += UTF8Decode(raw, pos).length;
  }
  return last;
}

// The value of a character code's digits; none beyond 32 bits.
std::optional<std::int32_t> charCodeValue(std::string_view Digits) {
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), n);
  // Both checks are needed: the error code catches empty or too large input (2147483648 is one too
  // many), and the end pointer catches digits followed by something else.
  if (ec != std::errc() || end != Digits.data() + Digits.size()) return std::nullopt;
  return n;
}

// Whether a number token of class Cls has a value.
bool literalValid(std::uint8_t Cls, std::string_view Spelling) {
  std::int64_t i;
  double d;
  // Decimal and hexadecimal integers share one function, which tells them apart by the leading
  // "$". The value is dropped here; only whether there is one matters.
  return Cls == TVpParser::rcReal ? TryRealLiteral(Spelling, d) : TryIntLiteral(Spelling, i);
}

}  // namespace

// --- TTokensList -------------------------------------------------------------

TTokensList::TTokensList() = default;

TTokensList::TTokensList(const TTokensList& Other) : TObject(Other) {
  // A list still scanning is scanned to its end first: the copy has no scanner.
  if (Other.source_) Other.scanTo(std::numeric_limits<std::int32_t>::max() - 1);
  // Copied after the scan above, because scanning the rest may add both problems and tokens.
  Problems = Other.Problems;
  Index = Other.Index;
  BodyFlag = Other.BodyFlag;
  blocks_ = Other.blocks_;
  count_ = Other.count_;
  // Blocks already released are copied as empty ones, so the copy needs the same mark of how far
  // tokens are gone.
  released_ = Other.released_;
}

TTokensList::~TTokensList() = default;

// Takes over a scanner whose text is already set and returns a list that scans as it is read. An
// empty text gives an empty list, without even an end token.
std::unique_ptr<TTokensList> TTokensList::OnDemand(std::unique_ptr<TVpParser> Source) {
  auto list = std::make_unique<TTokensList>();
  if (Source->Text.empty()) return list;
  // Has to be set before the first scan, as ScanOne adds its tokens through out_. The list owns
  // the scanner from the next line on, so this pointer back to it does not outlive the list.
  Source->out_ = list.get();
  list->source_ = std::move(Source);
  // The first token is read at once, so a list with text starts out with at least one token, if
  // only the end token.
  list->scanTo(0);
  return list;
}

void TTokensList::scanTo(std::int32_t I) const {
  while (count_ <= I)
    if (!source_->ScanOne()) {
      source_.reset();  // the end token is in: the text is no longer needed
      return;
    }
}

void TTokensList::outOfBounds(std::int32_t I) { throw Exception("Index out of bounds. " + std::to_string(I)); }

void TTokensList::Clear() {
  blocks_.clear();
  spare_ = {};
  Problems.clear();
  count_ = released_ = 0;
  // Without its scanner an on-demand list becomes a plain empty one and will not read on.
  source_.reset();
}

// Tells the list that tokens before this index are no longer wanted. If a block held 4 tokens,
// Release(6) would empty block 0 and keep tokens 4 and 5; a later Release(9) would start at block
// 6 / 4 = 1 and empty that one.
void TTokensList::Release(std::int32_t Before) {
  Before = std::min(Before, count_);
  if (Before <= released_) return;
  // Only whole blocks go; the tokens of a block partly passed wait for the rest.
  for (std::int32_t b = released_ / kBlock; b < Before / kBlock; ++b) {
    // The emptied block keeps its place in blocks_, so dividing an index by kBlock still finds the
    // right block for the tokens that remain.
    std::vector<TTokenRec>& block = blocks_[static_cast<std::size_t>(b)];
    // Destroys the tokens but keeps the storage, which the next line either sets aside for Add or
    // gives back. With one spare block, a reader that releases as it goes reuses the same memory.
    block.clear();
    if (spare_.capacity() == 0) spare_.swap(block);
    else std::vector<TTokenRec>().swap(block);
  }
  // May point into the middle of a block; the next call then begins with that block again, which
  // is still filled.
  released_ = Before;
}

// Appends a token and returns its index. Indices count released tokens too, so they stay the same
// for the life of the token.
std::int32_t TTokensList::Add(std::string Text, std::int32_t Code, std::int32_t Col, std::int32_t Line,
                              std::uint32_t Hash) {
  // The first block of a list scanned whole grows as a small text needs; the
  // others are made whole, and a list scanned on demand makes all of them
  // whole (the parser holds tokens while it reads on).
  if (count_ % kBlock == 0) {
    // Reached when the last block is full or there is none yet. Release never empties a partly
    // filled last block, so adding to blocks_.back() is right in all other cases.
    blocks_.emplace_back();
    if (spare_.capacity() > 0) blocks_.back().swap(spare_);
    else if (count_ > 0 || source_) blocks_.back().reserve(kBlock);
  }
  // In a block reserved whole this never reallocates, so tokens already in it stay where they are.
  blocks_.back().push_back(TTokenRec{std::move(Text), Code, Col, Line, Hash});
  return count_++;
}

void TTokensList::Next() {
  // Scans just one token ahead of the current one. Once the end token is in, source_ is gone and
  // this step is skipped.
  if (source_ && Index + 1 >= count_) scanTo(Index + 1);
  // At the last token Index stays put, so calling again at the end keeps returning to the end
  // token. In an empty list Count() - 1 is -1 and nothing moves.
  if (Index < Count() - 1) ++Index;
}

void TTokensList::Prev() {
  if (Index > 0) --Index;
}

// --- TVpParser ---------------------------------------------------------------

TVpParser::TVpParser(bool ARussianKeywords, TZoLanguage ALanguage)
    : Tokens(std::make_unique<TTokensList>()), RussianKeywords(ARussianKeywords), Language(ALanguage) {}

// Sets the cursor back to the start but keeps the text, so it can be scanned once more. Lines
// count from 0 here.
void TVpParser::Restart() {
  TokenStart = TokenEnd = LineStart = columnPos_ = 0;
  columnCount_ = 0;
  Line = 0;
}

// Replaces the text and starts over. S must not be a view into Text, which is cleared before S is
// copied.
void TVpParser::SetText(std::string_view S) {
  Text.clear();
  Restart();
  if (S.empty()) return;
  Text.reserve(S.size() + 1);
  Text.assign(S);
  // The scanning loops stop at this NUL instead of checking the length. A text that is empty gets
  // none and stays empty, which is what Tokenize and OnDemand test for.
  Text += '\0';
}

// Like SetText, but takes over the caller's storage where possible, so a large text need not exist
// twice.
void TVpParser::TakeText(std::string&& S) {
  SetText(std::string_view());
  if (S.empty()) return;
  // There is room for the closing NUL, so the moved string does not have to grow.
  if (S.capacity() > S.size()) {
    Text = std::move(S);
  } else {
    // Appending to a full text would double its storage for one byte: a text
    // read to its exact size is copied once into storage that fits instead.
    Text.reserve(S.size() + 1);
    Text.assign(S);
    // Frees the caller's copy now; otherwise both would be held for as long as the caller keeps S.
    std::string().swap(S);
  }
  Text += '\0';
}

// After is the offset of the first byte behind the line feed. The column count restarts there,
// which makes columns start at 0 on each line.
void TVpParser::NewLine(std::size_t After) {
  ++Line;
  LineStart = columnPos_ = After;
  columnCount_ = 0;
}

// Moves TokenEnd past the next occurrence of Closer, counting the line feeds on
// the way; an unclosed comment runs to the end of the text.
void TVpParser::SkipUntil(std::string_view Closer) {
  while (At(TokenEnd) != '\0') {
    // The first closer ends the comment, as nesting is not counted: "{ a { b }" is one complete
    // comment.
    if (Text.compare(TokenEnd, Closer.size(), Closer) == 0) {
      TokenEnd += Closer.size();
      return;
    }
    // TokenEnd still stands on the line feed here, hence the + 1.
    if (At(TokenEnd) == '\n') NewLine(TokenEnd + 1);
    ++TokenEnd;
  }
}

void TVpParser::SkipBlanks() {
  // Loops because blanks and comments can follow each other in any order; it returns at the first
  // character that starts a token or at the end of the text.
  for (;;) {
    switch (At(TokenEnd)) {
      case ' ':
      case '\b':
      case '\r': ++TokenEnd; break;
      // The increment comes first, so NewLine gets the offset behind the line feed.
      case '\n': NewLine(++TokenEnd); break;
      case '{':
        ++TokenEnd;
        SkipUntil("}");
        break;
      case '(':
        // A lone parenthesis is a token and is left for ScanSymbol; the same goes for a lone slash
        // below.
        if (At(TokenEnd + 1) != '*') return;
        // Both characters are passed before the closer is looked for. Otherwise the star of "(*)"
        // would count twice and the comment would close at once.
        TokenEnd += 2;
        SkipUntil("*)");
        break;
      case '/':
        if (At(TokenEnd + 1) != '/') return;
        while (At(TokenEnd) != '\0' && At(TokenEnd) != '\n' && At(TokenEnd) != '\r') ++TokenEnd;
        // The line end is left in place, so the next round counts it as a line like any other.
        break;
      default: return;
    }
  }
}

// Moves to the next token and returns its class; its spelling is the text from TokenStart up to
// TokenEnd. The following call goes on from TokenEnd. At the end of the text it gives rcEnd with
// an empty spelling, and does so again if called again.
std::uint8_t TVpParser::NextToken() {
  SkipBlanks();
  TokenStart = TokenEnd;
  const char c = At(TokenStart);
  if (c == '\0') return rcEnd;
  if (isDigit(c)) return ScanNumber();
  // A byte of 0x80 or more may begin a letter or some other character. If ScanWord finds no word,
  // TokenEnd is still at TokenStart and the switch below makes it a symbol.
  if (isAsciiWordStart(c) || static_cast<unsigned char>(c) >= 0x80) {
    const std::uint8_t word = ScanWord();
    if (word == rcWord) return word;
  }
  switch (c) {
    case '#':
      // The "#" is left out of the spelling: "#65" becomes "65", and the token's column is that of
      // the first digit. With no digit behind it the spelling is empty and the class is
      // rcBareHash.
      TokenStart = TokenEnd = TokenStart + 1;
      while (isDigit(At(TokenEnd))) ++TokenEnd;
      return TokenEnd > TokenStart ? rcCharCode : rcBareHash;
    case '$':
      // The "$" stays in the spelling, because TryIntLiteral recognises hexadecimal by it. A "$"
      // alone is also rcHex and is refused there for having no digits.
      TokenEnd = TokenStart + 1;
      while (isHexDigit(At(TokenEnd))) ++TokenEnd;
      return rcHex;
    case '\'': return ScanQuoted();
    default: return ScanSymbol();
  }
}

// Gathers generously and leaves judging to literalValid: "1.2.3" becomes a single real token that
// is then reported, instead of three confusing ones.
std::uint8_t TVpParser::ScanNumber() {
  std::uint8_t cls = rcInteger;
  TokenEnd = TokenStart;
  for (;;) {
    const char c = At(TokenEnd);
    if (isDigit(c)) {
      // A point belongs to the number only if a digit follows. In "1..5" the scan stops after "1",
      // which stays an integer, and ".." is read as the range symbol.
      ++TokenEnd;
    } else if (c == '.' && isDigit(At(TokenEnd + 1))) {
      cls = rcReal;
      ++TokenEnd;
    } else if (c == 'e' || c == 'E') {
      cls = rcReal;
      ++TokenEnd;
      // A sign right after the exponent letter is part of the number, so "1e-5" is one token and
      // not a subtraction.
      if (At(TokenEnd) == '+' || At(TokenEnd) == '-') ++TokenEnd;
    } else {
      return cls;
    }
  }
}

// A word starts with a letter or "_" (or a non-ASCII letter or digit) and goes on
// over such characters, ASCII digits and "$". Returns rcSymbol when the
// character at TokenStart cannot start a word.
std::uint8_t TVpParser::ScanWord() {
  TokenEnd = TokenStart;
  for (;;) {
    const char c = At(TokenEnd);
    if (static_cast<unsigned char>(c) < 0x80) {
      // Digits and "$" count only from the second character on; at the start they belong to
      // numbers.
      if (isAsciiWordStart(c) || (TokenEnd > TokenStart && (isDigit(c) || c == '$'))) {
        ++TokenEnd;
        continue;
      }
    } else {
      const UTF8Char ch = UTF8Decode(Text, TokenEnd);
      // A broken UTF-8 sequence ends the word, as does a character that is not part of words, such
      // as a typographic quote.
      if (ch.valid && IsWordCodePoint(ch.code)) {
        TokenEnd += ch.length;
        continue;
      }
    }
    return TokenEnd > TokenStart ? rcWord : rcSymbol;
  }
}

// Passes a literal with its quotes and notes in quoteClosed_ how it ended, which AddQuoted reads
// next.
std::uint8_t TVpParser::ScanQuoted() {
  TokenEnd = TokenStart + 1;
  for (;;) {
    const char c = At(TokenEnd);
    if (c == '\'') {
      // A quote followed by another is a quote inside the literal, and both are passed below. In
      // 'it''s' the pair in the middle is stepped over and the last quote closes it.
      if (At(TokenEnd + 1) != '\'') {
        ++TokenEnd;
        quoteClosed_ = true;
        return rcQuoted;
      }
      TokenEnd += 2;
    } else if (c == '\n' || c == '\r' || c == '\0') {
      // The line end is not consumed, so SkipBlanks still counts the line.
      quoteClosed_ = false;
      return rcQuoted;
    } else {
      ++TokenEnd;
    }
  }
}

std::uint8_t TVpParser::ScanSymbol() {
  const char c = At(TokenStart);
  // Reading one further is within the text: c is not the closing NUL, since NextToken has already
  // returned for that.
  const char d = At(TokenStart + 1);
  bool pair = false;
  switch (c) {
    case '<': pair = d == '=' || d == '>' || d == '<'; break;
    case '>': pair = d == '=' || d == '>'; break;
    case '.': pair = d == '.'; break;
    case '+': pair = d == '+' || d == '='; break;
    case '-': pair = d == '-' || d == '='; break;
    // The language decides which pairs exist. In Pascal ":=" is one symbol and "==" is two;
    // elsewhere it is the other way round. SymbolCode relies on the same split.
    case ':': pair = d == '=' && Language == slPascal; break;
    case '=': pair = d == '=' && Language != slPascal; break;
    default: break;
  }
  // A character outside ASCII is taken with all its bytes, so its spelling is not cut in the
  // middle of a sequence.
  if (pair) TokenEnd = TokenStart + 2;
  else if (static_cast<unsigned char>(c) >= 0x80) TokenEnd = TokenStart + UTF8Decode(Text, TokenStart).length;
  else TokenEnd = TokenStart + 1;
  return rcSymbol;
}

std::int32_t TVpParser::SymbolCode(std::string_view S) const {
  if (S.size() == 1) {
    switch (S[0]) {
      case ';': return tcSemicolon;
      case ',': return tcComma;
      case '.': return tcDot;
      case ':': return tcColon;
      case '(': return tcOpenParen;
      case ')': return tcCloseParen;
      case '[': return tcOpenBracket;
      case ']': return tcCloseBracket;
      // Pascal compares with "=", while the other languages assign with it and compare with "==".
      case '=': return Language == slPascal ? tcEqual : tcAssign;
      case '>': return tcGreater;
      case '<': return tcLess;
      case '+': return tcPlus;
      case '-': return tcMinus;
      case '/': return tcSlash;
      case '*': return tcStar;
      case '@': return tcAt;
      case '^': return tcCaret;
      default: return tcUnknown;
    }
  }
  // Holds every pair ScanSymbol can form; a pair added there without an entry here would come out
  // as tcUnknown. Non-ASCII characters, having several bytes, also end up in this search and find
  // nothing.
  static constexpr std::pair<std::string_view, TTokenCode> kPairs[] = {
      {":=", tcAssign},    {"==", tcEqual},     {"++", tcIncrement}, {"--", tcDecrement},
      {"+=", tcAddAssign}, {"-=", tcSubAssign}, {"<>", tcNotEqual},  {">=", tcGreaterEqual},
      {"<=", tcLessEqual}, {"..", tcRange},     {"<<", tcShl},       {">>", tcShr}};
  for (const auto& [text, code] : kPairs)
    if (text == S) return code;
  return tcUnknown;
}

// Characters from the start of the line to TokenStart, counted on from the last
// token of the same line so a long line is not counted over and over.
std::int32_t TVpParser::TokenColumn() {
  // Counts characters, not bytes: in "и x" the x is at byte 3 but in column 2. Tokens have to be
  // asked for in text order, as the count only moves forward from columnPos_; a second call for
  // the same token adds nothing.
  columnCount_ +=
      static_cast<std::int32_t>(UTF8Length(std::string_view(Text).substr(columnPos_, TokenStart - columnPos_)));
  columnPos_ = TokenStart;
  return columnCount_;
}

void TVpParser::AddProblem(std::int32_t Code, std::string Param) {
  // Ties the problem to the token added last, so the token must be added before this is called.
  out_->Problems.push_back(TScanProblem{out_->Count() - 1, Code, std::move(Param)});
}

// Hash must be the hash of Lower. The Russian table is tried first and the English one after it,
// so English keywords work in both modes; with neither matching, the word is an identifier.
std::int32_t WordCode(std::string_view Written, const std::string& Lower, std::uint32_t Hash, bool RussianKeywords) {
  std::int32_t code = tcIdentifier;
  if (RussianKeywords)
    code = findKeyword(kRussian, kRussianSlots, Hash, [&](std::string_view k) { return k == Lower; });
  if (code == tcIdentifier)
    code = findKeyword(kEnglish, kEnglishSlots, Hash, [&](std::string_view k) { return asciiSameText(Written, k); });
  return code;
}

void TVpParser::AddWord() {
  const std::string_view written = std::string_view(Text).substr(TokenStart, TokenEnd - TokenStart);
  const std::string lower = LowerName(written);
  const std::uint32_t h = NameHash(lower);
  // The token keeps the word as written, while its hash is that of the lower-cased form, so
  // spellings that differ just in case get the same hash.
  out_->Add(std::string(written), WordCode(written, lower, h, RussianKeywords), TokenColumn(), Line, h);
}

void TVpParser::AddQuoted() {
  // Starts behind the opening quote; a closing quote, if there was one, is still at the end and is
  // cut off below.
  std::string_view raw = std::string_view(Text).substr(TokenStart + 1, TokenEnd - TokenStart - 1);
  // A literal that a line end closes loses its last character, just as a closed
  // one loses its closing quote.
  raw = quoteClosed_ ? raw.substr(0, raw.size() - 1) : raw.substr(0, withoutLastChar(raw));
  std::string value = unquote(raw);
  // The size is in bytes after unquoting: 'a' is a character and so is '''', which holds one
  // quote, but '' is an empty string, and a Cyrillic letter, two bytes in UTF-8, is a string too.
  const std::int32_t code = value.size() == 1 ? tcChar : tcString;
  out_->Add(std::move(value), code, TokenColumn(), Line, 0);
}

void TVpParser::AddCharCode() {
  const std::string_view digits = std::string_view(Text).substr(TokenStart, TokenEnd - TokenStart);
  const std::optional<std::int32_t> n = charCodeValue(digits);
  if (!n) {
    // An empty character token still goes in, so the problem has a token to refer to and the
    // parser sees one where the text has one.
    out_->Add(std::string(), tcChar, TokenColumn(), Line, 0);
    std::string param = "#";
    param.append(digits);
    AddProblem(msgBadCharacter, std::move(param));
    return;
  }
  // One byte is kept, the low 8 bits of the code: #65 gives byte 65, and so does #321, which is
  // 256 + 65.
  out_->Add(std::string(1, static_cast<char>(*n & 0xFF)), tcChar, TokenColumn(), Line, 0);
}

std::unique_ptr<TTokensList> TVpParser::Tokenize() {
  // The list of an earlier call was handed to its caller, which leaves Tokens null, so another
  // call needs a new one.
  if (!Tokens) Tokens = std::make_unique<TTokensList>();
  if (Text.empty()) return std::move(Tokens);
  out_ = Tokens.get();
  while (ScanOne()) {
  }
  // The list now belongs to the caller, who may free it at any time; the scanner must not keep
  // pointing to it.
  out_ = nullptr;
  return std::move(Tokens);
}

// Adds exactly one token to out_, which must be set, and returns false once that was the end
// token. Both Tokenize and scanTo depend on this to finish.
bool TVpParser::ScanOne() {
  const std::uint8_t cls = NextToken();
  const std::string_view spelling = std::string_view(Text).substr(TokenStart, TokenEnd - TokenStart);
  switch (cls) {
    case rcEnd: out_->Add(std::string(), tcEOF, TokenColumn(), Line, 0); return false;
    case rcSymbol: out_->Add(std::string(spelling), SymbolCode(spelling), TokenColumn(), Line, 0); break;
    case rcWord: AddWord(); break;
    case rcInteger:
    case rcHex:
    case rcReal: {
      // The number is stored as spelled, not as a value. One that is malformed or too large gets
      // its token as well, followed by the problem on the next line.
      out_->Add(std::string(spelling), cls == rcReal ? tcReal : tcInteger, TokenColumn(), Line, 0);
      if (!literalValid(cls, spelling)) AddProblem(msgOwnText, "Ошибочное число '" + std::string(spelling) + "'");
      break;
    }
    case rcQuoted: AddQuoted(); break;
    case rcCharCode: AddCharCode(); break;
    case rcBareHash: out_->Add(std::string(), tcUnknown, TokenColumn(), Line, 0); break;
  }
  return true;
}

// Answers without a token list, stopping at the first problem. It has to apply the same tests as
// ScanOne: a new kind of problem there needs its check here as well.
bool TVpParser::HasProblems() {
  bool found = false;
  for (std::uint8_t cls; !found && (cls = NextToken()) != rcEnd;) {
    const std::string_view spelling = std::string_view(Text).substr(TokenStart, TokenEnd - TokenStart);
    if (cls == rcInteger || cls == rcHex || cls == rcReal) found = !literalValid(cls, spelling);
    else if (cls == rcCharCode) found = !charCodeValue(spelling);
  }
  // Puts the cursor back to the start, so the text can be tokenized afterwards as if it had not
  // been read.
  Restart();
  return found;
}

// --- literal values ----------------------------------------------------------

bool TryIntLiteral(std::string_view Text, std::int64_t& Value) {
  // Value is 0 whenever the function returns false.
  Value = 0;
  if (Text.empty()) return false;
  const char* first = Text.data();
  const char* last = first + Text.size();
  if (Text[0] == '$') {
    // Read as unsigned so that all 64 bits can be written: $FFFFFFFFFFFFFFFF is accepted and
    // becomes -1.
    std::uint64_t u = 0;
    const auto [end, ec] = std::from_chars(first + 1, last, u, 16);
    if (ec != std::errc() || end != last) return false;
    Value = static_cast<std::int64_t>(u);
    return true;
  }
  // from_chars would accept a leading minus; a literal has no sign of its own.
  if (!isDigit(Text[0])) return false;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // 9223372036854775807 is the largest decimal accepted; one more is out of range and fails.
  if (ec != std::errc() || end != last) return false;
  Value = v;
  return true;
}

bool TryRealLiteral(std::string_view Text, double& Value) {
  Value = 0;
  std::size_t i = 0;
  // Moves i over a run of digits and tells whether there was at least one, so "1." and "1e" are
  // refused. The form is checked by hand because from_chars also takes spellings such as "inf" or
  // "-1".
  auto digits = [&] {
    const std::size_t from = i;
    while (i < Text.size() && isDigit(Text[i])) ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  // Anything left over makes the literal invalid: in "1.2.3" the check stops at the second point.
  if (i != Text.size()) return false;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // The form is already known to be right, so the one failure left is a value out of range, and
  // the code below finds out in which direction.
  if (ec == std::errc()) return true;
  // Out of range: too small a value is 0, too large a value cannot be held.
  const std::size_t ePos = Text.find_first_of("eE");
  const std::string_view mantissa = Text.substr(0, ePos);
  long long exponent = 0;
  if (ePos != std::string_view::npos) {
    std::string_view e = Text.substr(ePos + 1);
    // from_chars accepts a minus sign but not a plus.
    if (!e.empty() && e[0] == '+') e.remove_prefix(1);
    const auto r = std::from_chars(e.data(), e.data() + e.size(), exponent);
    // The exponent itself does not fit. An extreme value with the right sign stands in, halved so
    // that adding the digit positions below cannot overflow.
    if (r.ec != std::errc())
      exponent = e[0] == '-' ? std::numeric_limits<long long>::min() / 2 : std::numeric_limits<long long>::max() / 2;
  }
  // Decimal magnitude of the first significant digit.
  const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t firstSig = mantissa.find_first_not_of("0.");
  // For "1e400" the point counts as position 1 and the first digit is at 0, giving 400 + 1 - 1 =
  // 400: too large. For "0.001e-400" the point is at 1 and the digit at 4, giving -400 - 3 = -403:
  // too small.
  const long long magnitude = firstSig == std::string_view::npos
                                  ? 0
                                  : exponent + (firstSig < dot ? static_cast<long long>(dot - firstSig) - 1
                                                               : -static_cast<long long>(firstSig - dot));
  Value = 0;
  // A negative magnitude means the value was too close to zero, and the literal is accepted as 0;
  // otherwise it was too large and is refused.
  return magnitude < 0;
}
