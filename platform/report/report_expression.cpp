/*
 * Evaluates report expressions by recursive descent, computing values while it reads, so no syntax
 * tree is built. frEvaluate makes its scope the thread's current one and runs an Evaluator over
 * the text; each precedence level calls the next tighter one, from orExpr down to primary, and
 * combines the results with the variant operators. Names go to the scope as they are met, so a
 * lookup can happen before a later syntax error is found. Function arguments are cut out as text
 * and handed over unevaluated; the scope can pass them to frParse, which starts another Evaluator
 * under the current scope.
 */
#include "platform/report/report_expression.h"

#include <cctype>

#include "platform/rtl/nesting_level.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(EReportError, Exception, nullptr)

namespace {

// Null outside an evaluation. Each thread has its own, so threads do not see each other's scope.
thread_local TfrExpressionScope* currentScope = nullptr;

// The cast keeps bytes from 0x80 up from reaching toupper as negative values, which it does not
// accept.
std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Dots and # belong to a name, so Table.Field and PAGE# are read as one. Bytes from 0x80 up count
// too, which keeps multi-byte UTF-8 letters whole.
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '#' ||
         (static_cast<unsigned char>(c) >= 0x80);
}

// A parser for one pass over a borrowed text. pos_ only moves forward and never passes the end,
// which the substr calls rely on.
class Evaluator {
 public:
  Evaluator(std::string_view text, TfrExpressionScope& scope) : text_(text), scope_(scope) {}

  Variant Run() {
    Variant v = orExpr();
    skipBlanks();
    // Text left after a full expression is an error: 1 < 2 < 3 stops here with "< 3" unexpected,
    // because comparison takes one operator.
    if (pos_ < text_.size()) fail("unexpected \"" + std::string(text_.substr(pos_)) + "\"");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw EReportError("Bad expression \"" + std::string(text_) + "\": " + what);
  }
  // Brackets, signs, "not" and calls recurse, calls through a new evaluator of
  // their arguments: the depth of all of them together is bounded.
  auto nested() {
    // Callers keep the guard in a local for as long as the recursion runs. Too deep an input then
    // raises EReportError instead of exhausting the stack.
    return TNestingLevel(nesting_, kMaxNesting,
                         [this] { fail("nested more than " + std::to_string(kMaxNesting) + " levels deep"); });
  }
  static constexpr int kMaxNesting = 256;
  // Shared by the thread's evaluators and not reset per expression, so an argument evaluated by a
  // called function starts at its caller's depth.
  static thread_local int nesting_;
  void skipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Matches a prefix only, so longer operators must be tried first. Blanks are skipped even when
  // nothing matches.
  bool eat(std::string_view op) {
    skipBlanks();
    if (text_.substr(pos_, op.size()) != op) return false;
    pos_ += op.size();
    return true;
  }
  // A word operator ("and", "div"): matched whole and regardless of case.
  bool eatWord(std::string_view word) {
    skipBlanks();
    if (pos_ + word.size() > text_.size()) return false;
    if (upper(text_.substr(pos_, word.size())) != upper(word)) return false;
    // Stops "or" from matching the start of a name such as order.
    if (pos_ + word.size() < text_.size() && isNameChar(text_[pos_ + word.size()])) return false;
    pos_ += word.size();
    return true;
  }

  // Both operands are evaluated whatever the left one gives, since reading the right side is also
  // what evaluates it.
  Variant orExpr() {
    Variant v = andExpr();
    for (;;) {
      if (eatWord("or")) v = VarBinaryOp(VarOp::Or, v, andExpr());
      else if (eatWord("xor")) v = VarBinaryOp(VarOp::Xor, v, andExpr());
      else return v;
    }
  }
  Variant andExpr() {
    Variant v = notExpr();
    while (eatWord("and")) v = VarBinaryOp(VarOp::And, v, notExpr());
    return v;
  }
  Variant notExpr() {
    // Binds looser than comparisons: not A = B means not (A = B).
    if (eatWord("not")) {
      const auto level = nested();
      return VarNot(notExpr());
    }
    return comparison();
  }
  Variant comparison() {
    Variant left = additive();
    // Longer operators come first: with "<" ahead of "<=", A <= B would leave "= B" for additive,
    // which would fail.
    static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
      if (!eat(op)) continue;
      Variant right = additive();
      VarCompareResult r = VarCompare(left, right);
      std::string_view o = op;
      if (o == "=") return r == VarCompareResult::Equal;
      if (o == "<>") return r != VarCompareResult::Equal;
      if (o == "<") return r == VarCompareResult::Less;
      if (o == ">") return r == VarCompareResult::Greater;
      if (o == "<=") return r == VarCompareResult::Less || r == VarCompareResult::Equal;
      return r == VarCompareResult::Greater || r == VarCompareResult::Equal;
    }
    return left;
  }
  // The loop groups from the left: 10 - 4 - 3 is first 6, then 3.
  Variant additive() {
    Variant v = term();
    for (;;) {
      if (eat("+")) v = VarBinaryOp(VarOp::Add, v, term());
      else if (eat("-")) v = VarBinaryOp(VarOp::Sub, v, term());
      else return v;
    }
  }
  Variant term() {
    Variant v = factor();
    for (;;) {
      if (eat("*")) v = VarBinaryOp(VarOp::Mul, v, factor());
      else if (eat("/")) v = VarBinaryOp(VarOp::Divide, v, factor());
      else if (eatWord("div")) v = VarBinaryOp(VarOp::IntDiv, v, factor());
      else if (eatWord("mod")) v = VarBinaryOp(VarOp::Mod, v, factor());
      else return v;
    }
  }
  // A sign applies to the factor after it, so 2 * -3 and --2 are accepted.
  Variant factor() {
    if (eat("-")) {
      const auto level = nested();
      return VarNegate(factor());
    }
    if (eat("+")) {
      const auto level = nested();
      return factor();
    }
    return primary();
  }
  Variant primary() {
    skipBlanks();
    if (pos_ >= text_.size()) fail("operand expected");
    char c = text_[pos_];
    if (c == '(') {
      const auto level = nested();
      ++pos_;
      Variant v = orExpr();
      if (!eat(")")) fail("\")\" expected");
      return v;
    }
    if (c == '\'') return stringLiteral();
    if (std::isdigit(static_cast<unsigned char>(c))) return number();
    if (c == '[') return bracketName();
    if (c == '"') return quotedName();
    if (!isNameChar(c)) fail("unexpected \"" + std::string(1, c) + "\"");
    std::size_t start = pos_;
    while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
    std::string name(text_.substr(start, pos_ - start));
    // An opening parenthesis, even after blanks, makes the name a call. The level stays open
    // during the call, so arguments evaluated inside it add to the depth.
    if (eat("(")) {
      const auto level = nested();
      return scope_.CallFunction(upper(name), arguments());
    }
    // TRUE and FALSE are taken before the scope is asked, while [True] still reaches the scope as
    // a name.
    std::string key = upper(name);
    if (key == "TRUE" || key == "FALSE") return key == "TRUE";
    return scope_.NameValue(name);
  }
  Variant stringLiteral() {
    std::string s;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated text");
      char c = text_[pos_++];
      if (c == '\'') {
        // A doubled quote stands for one: 'it''s' gives it's.
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          s += '\'';
          ++pos_;
          continue;
        }
        return Variant(s);
      }
      s += c;
    }
  }
  // A dot counts only when a digit follows, and the sign is left to factor. 1.5 becomes a double,
  // 2147483647 an int and 2147483648 a 64-bit integer.
  Variant number() {
    std::size_t start = pos_;
    bool isFloat = false;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1]))) {
      isFloat = true;
      ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    std::string digits(text_.substr(start, pos_ - start));
    if (isFloat) return Variant(std::stod(digits));
    long long n = std::stoll(digits);
    if (n >= INT32_MIN && n <= INT32_MAX) return Variant(int(n));
    return Variant(n);
  }
  // [Name] inside an expression: a name that may hold blanks.
  Variant bracketName() {
    std::size_t close = text_.find(']', pos_);
    if (close == std::string_view::npos) fail("\"]\" expected");
    std::string name(text_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    return scope_.NameValue(name);
  }
  // "Data set"."Field": quoted parts joined by dots.
  Variant quotedName() {
    std::string name;
    for (;;) {
      std::size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) fail("closing quote expected");
      name += text_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      // Goes on only when a quote directly follows the dot: "Data set"."Field" gives the name Data
      // set.Field.
      if (pos_ + 1 < text_.size() && text_[pos_] == '.' && text_[pos_ + 1] == '"') {
        name += '.';
        ++pos_;
        continue;
      }
      return scope_.NameValue(name);
    }
  }
  // The argument texts up to the closing parenthesis, split at top-level commas.
  std::vector<std::string> arguments() {
    // Parentheses and quotes stay in the texts, so each can be evaluated later. MAX(A, MIN(1, 2))
    // gives A and MIN(1, 2), because the inner comma is at depth 1. A doubled quote closes and
    // reopens the literal, so commas after it still do not split.
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (;;) {
      if (pos_ >= text_.size()) fail("\")\" expected");
      char c = text_[pos_++];
      if (quoted) {
        current += c;
        if (c == '\'') quoted = false;
        continue;
      }
      if (c == '\'') {
        quoted = true;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        args.push_back(trimmed(current));
        current.clear();
        continue;
      }
      current += c;
    }
    // Tells f( ), which has no arguments, from f(A,), which has A and an empty text.
    if (!args.empty() || !trimmed(current).empty()) args.push_back(trimmed(current));
    return args;
  }
  static std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
  }

  std::string_view text_;
  TfrExpressionScope& scope_;
  std::size_t pos_ = 0;
};

thread_local int Evaluator::nesting_ = 0;

}  // namespace

Variant frEvaluate(std::string_view Expression, TfrExpressionScope& Scope) {
  // Saved so that an evaluation started inside another one gives the outer scope back, also when
  // it ends by an exception.
  TfrExpressionScope* saved = currentScope;
  currentScope = &Scope;
  TScopeExit restoreScope([&] { currentScope = saved; });
  return Evaluator(Expression, Scope).Run();
}

TfrExpressionScope* frCurrentScope() { return currentScope; }

Variant frParse(std::string_view Expression) {
  // The scope is checked first, so even a blank text raises outside an evaluation.
  if (!currentScope) throw EReportError("No report expression is being evaluated");
  if (Expression.find_first_not_of(" \t") == std::string_view::npos) return Variant();
  return frEvaluate(Expression, *currentScope);
}
