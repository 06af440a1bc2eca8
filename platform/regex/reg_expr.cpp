/*
 * Compiles an expression when it is first needed, runs it over an input text and builds splitting,
 * replacing and templates on the matches. Exec stores the input, ExecPos compiles if necessary and
 * matchFrom runs the program; ExecNext then goes on from the offsets that the program keeps of the
 * last match. Those offsets are bytes of subject(), so charIndexOf turns them into character
 * positions and inputByteOf into places in input_. A change of expression, modifiers or character
 * sets drops the program, and the next use compiles again.
 */
#include "platform/regex/reg_expr.h"

#include <cstdint>
#include <cstring>

#include "platform/classes/string_list.h"
#include "platform/regex/regex_errors.h"
#include "platform/regex/regex_program.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(ERegExpr, Exception, nullptr)
VELKO_CLASS_DEFINE(TRegExpr, TObject, [] { return static_cast<TObject*>(new TRegExpr); })

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A compile error of PCRE2 as the matcher's code: the causes the matcher tells
// apart keep their codes, the rest share one.
int matcherCodeOf(int pcreCode) {
  switch (pcreCode) {
    case 114: return reUnmatchedOpenBracket;      // missing closing parenthesis
    case 122: return reUnmatchedCloseBracket;     // unmatched closing parenthesis
    case 104: return reBracesMinGreaterMax;       // numbers out of order in {}
    case 109: return reQuantifierFollowsNothing;  // quantifier does not follow a repeatable item
    default: return reCompileOther;
  }
}

// The lasting mode is applied first, then the one-shot case to the first character, so the
// one-shot wins there: mode 'L' with oneShot 'u' turns "hELLO" into "Hello". Empty text returns
// early and leaves the one-shot waiting for the next character.
void applyCase(std::string& out, std::string_view text, char& oneShot, char& mode) {
  if (text.empty()) return;
  std::string piece = mode == 'U' ? UTF8UpperCase(text) : mode == 'L' ? UTF8LowerCase(text) : std::string(text);
  if (oneShot) {
    std::size_t n = UTF8Decode(piece, 0).length;
    std::string first = piece.substr(0, n);
    piece = (oneShot == 'u' ? UTF8UpperCase(first) : UTF8LowerCase(first)) + piece.substr(n);
    oneShot = 0;
  }
  out += piece;
}

}  // namespace

TRegExpr::TRegExpr() {
  sets_.spaceChars = " \t\n\r\f";
  sets_.wordChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  sets_.lineSeparators = "\r\n\v\f";
  sets_.linePairedSeparator = "\r\n";
}

TRegExpr::TRegExpr(const std::string& AExpression) : TRegExpr() { expression_ = AExpression; }

TRegExpr::~TRegExpr() = default;

// Without a program SubExprMatchCount answers -1, so MatchPos, MatchLen and Match report no result
// instead of reaching for a program that is gone.
void TRegExpr::invalidate() { program_.reset(); }

void TRegExpr::SetExpression(const std::string& Value) {
  expression_ = Value;
  invalidate();
}

void TRegExpr::setModifier(bool RegexModifiers::*which, bool value) {
  // Setting the value it already has keeps the compiled program and the results of the last match.
  if (modifiers_.*which == value) return;
  modifiers_.*which = value;
  invalidate();
}

void TRegExpr::setCharSet(std::string RegexCharSets::*which, const std::string& value) {
  sets_.*which = value;
  invalidate();
}

std::string TRegExpr::ModifierStr() const {
  // Each letter that is on goes in front, so the "on" part reads backwards.
  std::string result = "-";
  // With only i and s on, the string grows from "-" through "i-", "i-r", "si-r" and "si-rg" to
  // "si-rgmx".
  const std::pair<char, bool> letters[] = {{'i', modifiers_.i}, {'r', modifiers_.r}, {'s', modifiers_.s},
                                           {'g', modifiers_.g}, {'m', modifiers_.m}, {'x', modifiers_.x}};
  for (auto [letter, on] : letters) {
    if (on) result.insert(result.begin(), letter);
    else result += letter;
  }
  return result;
}

void TRegExpr::SetModifierStr(const std::string& Value) {
  // The letters are applied to a copy, so an unrecognized one throws before modifiers_ has
  // changed. Modifiers not named keep their state: "i-s" switches i on, s off and leaves the rest.
  RegexModifiers changed = modifiers_;
  bool on = true;
  for (std::size_t at = 0; at < Value.size(); ++at) {
    switch (Value[at]) {
      case '-': on = false; break;
      case 'i':
      case 'I': changed.i = on; break;
      case 'r':
      case 'R': changed.r = on; break;
      case 's':
      case 'S': changed.s = on; break;
      case 'g':
      case 'G': changed.g = on; break;
      case 'm':
      case 'M': changed.m = on; break;
      case 'x':
      case 'X': changed.x = on; break;
      default: raise(reUnrecognizedModifier, int(at) + 1);
    }
  }
  if (!(changed == modifiers_)) {
    modifiers_ = changed;
    invalidate();
  }
}

void TRegExpr::SetInputString(const std::string& Value) {
  input_ = Value;
  transcoded_ = TranscodeInvalidBytes(input_);
  // Clearing executed_ makes ExecNext raise until a new Exec or ExecPos, since the old offsets
  // belong to the old text. The cursor goes back to zero for the same reason.
  executed_ = matched_ = false;
  cursorByte_ = cursorChar_ = 0;
}

std::string_view TRegExpr::subject() const { return transcoded_.empty() ? std::string_view(input_) : transcoded_; }

void TRegExpr::raise(int code, int position) {
  lastError_ = code;
  // Codes below reExecOther concern the expression and carry a position; the others leave
  // compilerErrorPos_ as it was.
  if (code < reExecOther) compilerErrorPos_ = position;
  std::string message = RegexErrorText(code);
  if (code < reExecOther) message += " (pos " + std::to_string(position) + ")";
  throw ERegExpr(message, code, position);
}

void TRegExpr::Compile() {
  // The old program goes first, so after a failed compile none is left and the next use compiles,
  // and reports the error, again.
  program_.reset();
  compilerErrorPos_ = 0;
  if (expression_.empty()) raise(reEmptyExpression);
  TranslatedPattern t = TranslateRegex(expression_, modifiers_, sets_);
  if (t.error.code) raise(t.error.code, t.error.position);
  auto program = std::make_unique<RegexProgram>(t.pattern, false);
  if (!program->ok()) {
    const RegexProgram::CompileError& e = program->error();
    // PCRE2's offset counts in the translated pattern, and sourcePositions leads back to the
    // expression as written. The offset can equal the pattern's length when the error is at its
    // end, hence the clamp to the last entry.
    int position = t.sourcePositions.empty() ? 1 : t.sourcePositions[std::min(e.offset, t.sourcePositions.size() - 1)];
    int code = matcherCodeOf(e.code);
    lastError_ = code;
    compilerErrorPos_ = position;
    std::string text = code == reCompileOther ? "TRegExpr compile: " + e.text : RegexErrorText(code);
    throw ERegExpr(text + " (pos " + std::to_string(position) + ")", code, position);
  }
  translated_ = std::move(t.pattern);
  program_ = std::move(program);
}

void TRegExpr::ensureCompiled() {
  if (!program_) Compile();
}

bool TRegExpr::matchFrom(std::size_t subjectByte) {
  int rc = program_->match(subject(), subjectByte);
  // "No match" is 0, so a negative result means that matching itself failed. Each such failure
  // gets the code reMatchLimit, and PCRE2's own text tells which one it was.
  if (rc < 0) {
    matched_ = false;
    lastError_ = reMatchLimit;
    throw ERegExpr(RegexErrorText(reMatchLimit) + ": " + RegexProgram::errorText(rc), reMatchLimit, 0);
  }
  matched_ = rc == 1;
  return matched_;
}

bool TRegExpr::Exec(const std::string& AInputString) {
  SetInputString(AInputString);
  return ExecPos(1);
}

bool TRegExpr::Exec() { return ExecPos(1); }

bool TRegExpr::ExecPos(int AOffset) {
  ensureCompiled();
  if (AOffset < 1) raise(reOffsetMustBePositive);
  executed_ = true;
  // An offset past the last character finds nothing, not even an empty match
  // (ExecNext may still try the end after an earlier match).
  std::size_t byte = subjectByteOf(std::size_t(AOffset));
  // An empty input therefore never matches here, even for an expression that accepts empty text:
  // byte 0 is already the subject's size.
  if (byte == std::string_view::npos || byte >= subject().size()) return matched_ = false;
  return matchFrom(byte);
}

bool TRegExpr::ExecNext() {
  if (!executed_) raise(reExecNextWithoutExec);
  if (!matched_) return false;
  ensureCompiled();
  std::size_t start = program_->groupStart(0), end = program_->groupEnd(0);
  std::string_view s = subject();
  // Searching again from the same place would find the same empty match forever, so the search
  // moves on by one whole character. If each place in "abc" matches empty, the matches lie at
  // bytes 0, 1, 2 and 3, and the next call ends the scan.
  if (start == end) {
    if (end >= s.size()) return matched_ = false;
    ++end;
    while (end < s.size() && isContinuation(s[end])) ++end;
  }
  return matchFrom(end);
}

// Answers a position from 1 and moves the shared cursor, counting only the bytes between the two
// places. An offset before the cursor restarts the count from the beginning. Because const methods
// write the cursor, one object must not be used by two threads at once.
std::size_t TRegExpr::charIndexOf(std::size_t subjectByte) const {
  std::string_view s = subject();
  if (subjectByte < cursorByte_) cursorByte_ = cursorChar_ = 0;
  std::size_t i = cursorByte_;
  // Characters are the bytes that do not continue a sequence, counted eight at a time.
  for (; i + 8 <= subjectByte; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // Shifting left by one puts each byte's bit 6 under its bit 7, so the mask keeps bytes of the
    // form 10xxxxxx. The multiplication adds the eight flags into the top byte: four two-byte
    // characters give 4, and 8 - 4 = 4 characters.
    std::uint64_t continuing = (w & ~(w << 1) & 0x8080808080808080ull) >> 7;  // 1 per continuation byte
    cursorChar_ += 8 - std::size_t((continuing * 0x0101010101010101ull) >> 56);
  }
  for (; i < subjectByte; ++i) cursorChar_ += !isContinuation(s[i]);
  cursorByte_ = subjectByte;
  return cursorChar_ + 1;
}

std::size_t TRegExpr::subjectByteOf(std::size_t charIndex) const {
  std::string_view s = subject();
  // charIndex must be at least 1, because the subtraction is unsigned; ExecPos checks that
  // beforehand.
  if (charIndex - 1 < cursorChar_) cursorByte_ = cursorChar_ = 0;
  while (cursorChar_ + 1 < charIndex) {
    // One position past the last character still answers the subject's size; only positions beyond
    // that give npos.
    if (cursorByte_ >= s.size()) return std::string_view::npos;
    ++cursorByte_;
    while (cursorByte_ < s.size() && isContinuation(s[cursorByte_])) ++cursorByte_;
    ++cursorChar_;
  }
  return cursorByte_ <= s.size() ? cursorByte_ : std::string_view::npos;
}

std::size_t TRegExpr::inputByteOf(std::size_t subjectByte) const {
  // Replacing invalid bytes can change the text's length, so byte offsets in the two texts may
  // differ while character positions agree. Valid input needs no conversion.
  if (transcoded_.empty()) return subjectByte;
  return UTF8CharToByteIndex(input_, charIndexOf(subjectByte));
}

int TRegExpr::SubExprMatchCount() const { return matched_ && program_ ? program_->captureCount() : -1; }

int TRegExpr::MatchPos(int Idx) const {
  // Index 0 is the whole match, so the highest valid index equals the number of groups.
  if (Idx < 0 || Idx > SubExprMatchCount()) return -1;
  std::size_t start = program_->groupStart(Idx);
  return start == std::string_view::npos ? -1 : int(charIndexOf(start));
}

int TRegExpr::MatchLen(int Idx) const {
  if (Idx < 0 || Idx > SubExprMatchCount()) return -1;
  std::size_t start = program_->groupStart(Idx), end = program_->groupEnd(Idx);
  // A group that took no part answers -1, while one that matched empty text answers 0.
  if (start == std::string_view::npos) return -1;
  std::string_view s = subject();
  int n = 0;
  for (std::size_t i = start; i < end; ++i) n += !isContinuation(s[i]);
  return n;
}

std::string TRegExpr::groupText(int Idx) const {
  std::size_t start = program_->groupStart(Idx), end = program_->groupEnd(Idx);
  if (start == std::string_view::npos) return {};
  std::size_t from = inputByteOf(start);
  // The text is cut from input_ and not from subject(), so invalid bytes come back as they were
  // given.
  return input_.substr(from, inputByteOf(end) - from);
}

std::string TRegExpr::Match(int Idx) const {
  if (Idx < 0 || Idx > SubExprMatchCount()) return {};
  return groupText(Idx);
}

std::string TRegExpr::Substitute(const std::string& ATemplate) const {
  std::string out;
  char oneShot = 0, mode = 0;
  // Without a current match, group references add nothing to the result.
  auto group = [&](int n) {
    // A group number the expression does not have leaves the "$" alone.
    if (n > SubExprMatchCount() && matched_) out += '$';
    else if (matched_) applyCase(out, groupText(n), oneShot, mode);
  };
  const std::size_t n = ATemplate.size();
  for (std::size_t i = 0; i < n;) {
    char c = ATemplate[i];
    if (c == '$' && i + 1 < n) {
      char d = ATemplate[i + 1];
      if (d >= '0' && d <= '9') {
        group(d - '0');
        i += 2;
        continue;
      }
      if (d == '&') {
        group(0);
        i += 2;
        continue;
      }
      std::size_t close = ATemplate.find('}', i + 2);
      // Only digits may stand between the braces, and at least one; "${}" or "${a}" falls through
      // and is copied as plain text.
      if (d == '{' && close != std::string::npos && close > i + 2 &&
          ATemplate.find_first_not_of("0123456789", i + 2) == close) {
        group(std::stoi(ATemplate.substr(i + 2, close - i - 2)));
        i = close + 1;
        continue;
      }
    } else if (c == '\\' && i + 1 < n) {
      char d = ATemplate[i + 1];
      i += 2;
      switch (d) {
        case 'n': applyCase(out, "\n", oneShot, mode); continue;
        case 't': applyCase(out, "\t", oneShot, mode); continue;
        case 'r': applyCase(out, "\r", oneShot, mode); continue;
        case 'f': applyCase(out, "\f", oneShot, mode); continue;
        case 'u':
        case 'l': oneShot = d; continue;
        case 'U':
        case 'L': mode = d; continue;
        case 'x': {
          char32_t v = 0;
          int digits = 0;
          auto hex = [](char h) {
            return h >= '0' && h <= '9'   ? h - '0'
                   : h >= 'a' && h <= 'f' ? h - 'a' + 10
                   : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                          : -1;
          };
          // The braced form takes as many hex digits as follow: \x{20AC} runs through 2, 32 and
          // 522 to 8364. The plain form takes at most two, so \x41 is 65, "A".
          if (i < n && ATemplate[i] == '{') {
            std::size_t j = i + 1;
            for (; j < n && hex(ATemplate[j]) >= 0; ++j) v = v * 16 + char32_t(hex(ATemplate[j]));
            i = j < n && ATemplate[j] == '}' ? j + 1 : j;
          } else {
            for (; digits < 2 && i < n && hex(ATemplate[i]) >= 0; ++digits, ++i)
              v = v * 16 + char32_t(hex(ATemplate[i]));
          }
          applyCase(out, UTF8Encode(v), oneShot, mode);
          continue;
        }
        // Any other escaped character stands for itself, so "\$" writes a dollar sign that starts
        // no group reference.
        default: applyCase(out, std::string(1, d), oneShot, mode); continue;
      }
    }
    // Plain characters, a "$" that starts no reference and a backslash at the very end arrive
    // here. Whole UTF-8 characters are copied, so that case changes see complete ones.
    std::size_t len = UTF8Decode(ATemplate, i).length;
    applyCase(out, std::string_view(ATemplate).substr(i, len), oneShot, mode);
    i += len;
  }
  return out;
}

void TRegExpr::Split(const std::string& AInputStr, TStrings* APieces) {
  SetInputString(AInputStr);
  std::size_t from = 0;
  // Splitting "a,b,,c" at "," adds "a", "b", "" and "c". Without a match the whole input is the
  // only piece, even when it is empty.
  if (ExecPos(1)) do {
      std::size_t start = inputByteOf(program_->groupStart(0));
      APieces->Add(input_.substr(from, start - from));
      from = inputByteOf(program_->groupEnd(0));
    } while (ExecNext());
  APieces->Add(input_.substr(from));
}

std::string TRegExpr::Replace(const std::string& AInputStr, const std::string& AReplaceStr, bool AUseSubstitution) {
  SetInputString(AInputStr);
  std::string out;
  std::size_t from = 0;
  if (ExecPos(1)) do {
      std::size_t start = inputByteOf(program_->groupStart(0));
      out.append(input_, from, start - from);
      // Substitute reads the groups of the current match, so it must run before ExecNext
      // overwrites them. Replacing "," in "a,b" by "[$0]" gives "a[,]b" with substitution and
      // "a[$0]b" without.
      out += AUseSubstitution ? Substitute(AReplaceStr) : AReplaceStr;
      from = inputByteOf(program_->groupEnd(0));
    } while (ExecNext());
  out.append(input_, from);
  return out;
}

// Reading is what clears the code; a later successful match leaves it in place.
int TRegExpr::LastError() {
  int code = lastError_;
  lastError_ = 0;
  return code;
}

std::string TRegExpr::Dump() {
  // The program's details are read below, so an expression that does not compile throws here.
  ensureCompiled();
  return "Expression: " + expression_ + "\nModifiers: " + ModifierStr() + "\nProgram: " + translated_ +
         "\nSubexpressions: " + std::to_string(program_->captureCount()) +
         "\nJIT: " + (program_->jit() ? "on" : "off") + "\n";
}
