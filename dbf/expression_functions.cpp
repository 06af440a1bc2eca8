/*
 * Supplies the routines behind the operators and functions of expressions and registers them as
 * words. A routine reads its arguments from the TExprRecord it is given and leaves the result in
 * that record's Target, with Put for numbers and booleans and AppendText for text. The numeric
 * routines are templates instantiated per pair of operand types, so one operator name becomes a
 * row of words with different signatures, among which the parser chooses by argument kind.
 * Signature letters, result kind and C++ types of a word must agree, because the parser matches
 * arguments against the letters alone.
 */
#include "dbf/expression_functions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/utf8.h"

namespace {

// Precedences: a larger number binds more weakly.
constexpr int kMulDiv = 30;
// The parser splits at the weakest operator first: in 2+3*4 the "+" (40) becomes the root and "*"
// (30) its right operand, giving 14.
constexpr int kAddSub = 40;
constexpr int kCompare = 80;
// Weaker than the comparisons, so NOT A = B negates the whole comparison, yet stronger than AND
// and OR.
constexpr int kNot = 85;
constexpr int kAnd = 90;
constexpr int kOr = 100;

// ---- arithmetic

enum class TArith { Add, Sub, Mul, Div };

template <typename T>
T Value(const TExprRecord* p, int i) {
  return p->Arg<T>(i);
}

double FloatDivide(double a, double b) {
  // Tested before dividing, because a plain double division would yield an infinity or NaN instead
  // of an exception. 0/0 and NaN/0 raise EInvalidOp, 5/0 raises EZeroDivide.
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp(SInvalidOp);
    throw EZeroDivide(SZeroDivide);
  }
  return a / b;
}

// 32-bit and 64-bit integer arithmetic wraps; division truncates toward zero.
template <typename R>
R IntegerArith(TArith op, R a, R b) {
  using U = std::make_unsigned_t<R>;
  // Sums, differences and products go through the unsigned type, since signed overflow is
  // undefined in C++. In 32 bits 2147483647 + 1 becomes -2147483648.
  switch (op) {
    case TArith::Add: return R(U(a) + U(b));
    case TArith::Sub: return R(U(a) - U(b));
    case TArith::Mul: return R(U(a) * U(b));
    case TArith::Div:
      if (b == 0) throw EDivByZero(SDivByZero);
      // The smallest integer divided by -1 has no representable quotient and would trap or be
      // undefined; the unsigned negation gives the smallest integer back.
      if (b == -1) return R(U(0) - U(a));
      return a / b;
  }
  return 0;
}

// R decides the arithmetic: as soon as one operand is a double both are computed as doubles,
// otherwise both are first converted to R. "II" therefore works in 32 bits and truncates (7/2 is
// 3), while "IL" widens its left operand to 64 bits.
template <TArith Op, typename A, typename B, typename R>
void Arith(TExprRecord* p) {
  A a = Value<A>(p, 0);
  B b = Value<B>(p, 1);
  R r;
  if constexpr (std::is_same_v<R, double>) {
    double x = double(a), y = double(b);
    r = Op == TArith::Add ? x + y : Op == TArith::Sub ? x - y : Op == TArith::Mul ? x * y : FloatDivide(x, y);
  } else {
    r = IntegerArith<R>(Op, R(a), R(b));
  }
  p->Target.Put(r);
}

// ---- comparisons

enum class TCompare { Eq, Lt, Gt, Le, Ge, Ne };

// Only the sign of c counts, so it takes the result of a text comparison as well as the -1, 0 or 1
// built in NumericCompare.
bool Holds(TCompare op, int c) {
  switch (op) {
    case TCompare::Eq: return c == 0;
    case TCompare::Lt: return c < 0;
    case TCompare::Gt: return c > 0;
    case TCompare::Le: return c <= 0;
    case TCompare::Ge: return c >= 0;
    case TCompare::Ne: return c != 0;
  }
  return false;
}

template <TCompare Op, typename A, typename B>
void NumericCompare(TExprRecord* p) {
  A a = Value<A>(p, 0);
  B b = Value<B>(p, 1);
  bool r;
  if constexpr (std::is_same_v<A, double> || std::is_same_v<B, double>) {
    double x = double(a), y = double(b);
    // Doubles are compared directly rather than through Holds, because a NaN is neither less,
    // greater nor equal: here it fails every comparison but "<>", whereas a three-way result of 0
    // would make it equal.
    switch (Op) {
      case TCompare::Eq: r = x == y; break;
      case TCompare::Lt: r = x < y; break;
      case TCompare::Gt: r = x > y; break;
      case TCompare::Le: r = x <= y; break;
      case TCompare::Ge: r = x >= y; break;
      default: r = x != y; break;
    }
  } else {
    // Widening both sides to 64 bits lets mixed int32 and int64 operands be compared by value, and
    // comparing instead of subtracting cannot overflow.
    std::int64_t x = a, y = b;
    r = Holds(Op, x < y ? -1 : x > y ? 1 : 0);
  }
  p->Target.Put(std::uint8_t(r ? 1 : 0));
}

int CompareTexts(bool CaseSensitive, std::string_view a, std::string_view b) {
  return CaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

template <TCompare Op, bool CaseSensitive>
void StringCompare(TExprRecord* p) {
  bool r = Holds(Op, CompareTexts(CaseSensitive, p->ArgText(0), p->ArgText(1)));
  p->Target.Put(std::uint8_t(r ? 1 : 0));
}

// "=" with wildcards: "*text*" finds text anywhere, "*text" at the end,
// "text*" at the start; any other pattern compares exactly.
template <bool CaseSensitive>
void PartialEqual(TExprRecord* p) {
  std::string_view left = p->ArgText(0), pattern = p->ArgText(1);
  std::size_t n = pattern.size();
  // A pattern of one "*" sets both flags. The n >= 2 test below sends it to the suffix branch,
  // where the empty remainder matches any text.
  bool starts = n > 0 && pattern.front() == '*', ends = n > 0 && pattern.back() == '*';
  bool r;
  if (starts && ends && n >= 2) {
    std::string_view middle = pattern.substr(1, n - 2);
    // The case-sensitive search works on raw bytes; the other one folds both sides to upper case
    // first. The pattern "**" has an empty middle, which is found in any text.
    r = CaseSensitive ? left.find(middle) != std::string_view::npos
                      : UTF8UpperCase(left).find(UTF8UpperCase(middle)) != std::string::npos;
  } else if (starts) {
    // The length test must come first, since the unsigned subtraction would wrap for a short text.
    // With "*son" n is 4, so the last 3 bytes of "Johnson" are compared with "son".
    r = left.size() >= n - 1 &&
        CompareTexts(CaseSensitive, left.substr(left.size() - (n - 1)), pattern.substr(1)) == 0;
  } else if (ends) {
    // Here the star is the last byte: "Jo*" compares the first 2 bytes of the text with "Jo".
    r = left.size() >= n - 1 && CompareTexts(CaseSensitive, left.substr(0, n - 1), pattern.substr(0, n - 1)) == 0;
  } else {
    r = CompareTexts(CaseSensitive, left, pattern) == 0;
  }
  p->Target.Put(std::uint8_t(r ? 1 : 0));
}

// ---- boolean operators (both operands are always evaluated)

void FuncNot(TExprRecord* p) { p->Target.Put(std::uint8_t(Value<std::uint8_t>(p, 0) == 0 ? 1 : 0)); }
// A bitwise operation on the bytes, which equals the logical one only while booleans are held as 0
// or 1; two nonzero bytes such as 1 and 2 would give 0. The routines here put nothing but 0 or 1.
void FuncAnd(TExprRecord* p) { p->Target.Put(std::uint8_t(Value<std::uint8_t>(p, 0) & Value<std::uint8_t>(p, 1))); }
void FuncOr(TExprRecord* p) { p->Target.Put(std::uint8_t(Value<std::uint8_t>(p, 0) | Value<std::uint8_t>(p, 1))); }

// ---- functions

// STR of a float: fixed notation with "." as the separator, right-aligned in
// the width given, or cut to it (18 without a width).
void FuncFloatToStr(TExprRecord* p) {
  int width = p->HasArg(1) ? Value<std::int32_t>(p, 1) : 18;
  int decimals = p->HasArg(2) ? Value<std::int32_t>(p, 2) : 0;
  TFormatSettings fs = FormatSettings();
  // Set on a copy, so the text does not follow the global separator and stays the same under other
  // format settings.
  fs.DecimalSeparator = '.';
  std::string text = FloatToStrF(Value<double>(p, 0), ffFixed, 18, std::max(decimals, 0), fs);
  width = std::max(width, 0);
  // Only an explicit width pads; without one the 18 is just an upper limit. STR(12.5,8,2) gives
  // "12.50" after three blanks, and STR(1234.0,3) is cut at the end to "123".
  if (p->HasArg(1) && int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), ' ');
  else if (int(text.size()) > width) text.resize(std::size_t(width));
  p->Target.AppendText(text);
}

// STR of an integer: in a width the digits are right-aligned and the leading
// ones dropped when they do not fit, the minus sign taking the first place of a
// full field; decimals add "." and zeros.
void IntegerToStr(TExprRecord* p, std::int64_t value) {
  std::string text;
  bool negative = value < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest 64-bit
  // integer, whose positive counterpart does not fit the signed type.
  std::string digits = std::to_string(negative ? 0 - std::uint64_t(value) : std::uint64_t(value));
  if (!p->HasArg(1)) {
    text = negative ? "-" + digits : digits;
  } else {
    std::size_t width = std::size_t(std::max(Value<std::int32_t>(p, 1), 0));
    // The test looks at the digits without the sign, so a negative number that fills the field
    // loses its first digit: -123 in width 3 gives "-23", and in width 5 " -123". Past this branch
    // there is at least one place free for the sign, so the padding count below cannot go
    // negative.
    if (digits.size() >= width) {
      text = digits.substr(digits.size() - width);
      if (negative && width > 0) text[0] = '-';
    } else {
      text = negative ? "-" + digits : digits;
      text.insert(0, width - text.size(), ' ');
    }
  }
  // The decimals are added after the width has been applied and lengthen the text: STR(5,3,2)
  // gives "  5.00", six characters.
  if (p->HasArg(2)) text += "." + std::string(std::size_t(std::max(Value<std::int32_t>(p, 2), 0)), '0');
  p->Target.AppendText(text);
}

void FuncIntToStr(TExprRecord* p) { IntegerToStr(p, Value<std::int32_t>(p, 0)); }
void FuncInt64ToStr(TExprRecord* p) { IntegerToStr(p, Value<std::int64_t>(p, 0)); }

void FuncDateToString(TExprRecord* p) { p->Target.AppendText(FormatDateTime("yyyymmdd", Value<double>(p, 0))); }

// Byte positions: keys read string fields as the table's single-byte text.
void FuncSubString(TExprRecord* p) {
  std::string_view text = p->ArgText(0);
  // Positions count from 1, and a start below 1 is taken as 1. SUBSTR of "ABCDEF" with 2 and 3
  // starts at offset 1 and gives "BCD"; a count past the end is clipped by substr, and a negative
  // one becomes 0.
  std::int64_t start = std::max<std::int64_t>(Value<std::int32_t>(p, 1), 1) - 1;
  std::int64_t count = std::max<std::int64_t>(Value<std::int32_t>(p, 2), 0);
  if (start < std::int64_t(text.size())) p->Target.AppendText(text.substr(std::size_t(start), std::size_t(count)));
  else p->Target.AppendText("");
}

void FuncUppercase(TExprRecord* p) { p->Target.AppendText(UTF8UpperCase(p->ArgText(0))); }
void FuncLowercase(TExprRecord* p) { p->Target.AppendText(UTF8LowerCase(p->ArgText(0))); }

// ---- registration

const char* const kMixedSignatures[] = {"FF", "FI", "IF", "II", "FL", "IL", "LF", "LL", "LI"};

// Turns the run-time operator and signature into one template instantiation. The types in the
// table must match the letters, and the last one must match what ArithResult returns for that
// signature. A signature outside the table yields nullptr, which the parser would take for the
// appending string "+".
TExprFunc ArithRoutine(TArith op, std::string_view sig) {
#define VELKO_ARITH_CASE(S, A, B, R)                        \
  if (sig == S) {                                           \
    switch (op) {                                           \
      case TArith::Add: return Arith<TArith::Add, A, B, R>; \
      case TArith::Sub: return Arith<TArith::Sub, A, B, R>; \
      case TArith::Mul: return Arith<TArith::Mul, A, B, R>; \
      case TArith::Div: return Arith<TArith::Div, A, B, R>; \
    }                                                       \
  }
  VELKO_ARITH_CASE("FF", double, double, double)
  VELKO_ARITH_CASE("FI", double, std::int32_t, double)
  VELKO_ARITH_CASE("IF", std::int32_t, double, double)
  VELKO_ARITH_CASE("II", std::int32_t, std::int32_t, std::int32_t)
  VELKO_ARITH_CASE("FL", double, std::int64_t, double)
  VELKO_ARITH_CASE("IL", std::int32_t, std::int64_t, std::int64_t)
  VELKO_ARITH_CASE("LF", std::int64_t, double, double)
  VELKO_ARITH_CASE("LL", std::int64_t, std::int64_t, std::int64_t)
  VELKO_ARITH_CASE("LI", std::int64_t, std::int32_t, std::int64_t)
#undef VELKO_ARITH_CASE
  return nullptr;
}

template <TCompare Op>
TExprFunc CompareRoutine(std::string_view sig) {
  if (sig == "FF") return NumericCompare<Op, double, double>;
  if (sig == "FI") return NumericCompare<Op, double, std::int32_t>;
  if (sig == "II") return NumericCompare<Op, std::int32_t, std::int32_t>;
  if (sig == "IF") return NumericCompare<Op, std::int32_t, double>;
  if (sig == "LL") return NumericCompare<Op, std::int64_t, std::int64_t>;
  if (sig == "LF") return NumericCompare<Op, std::int64_t, double>;
  if (sig == "LI") return NumericCompare<Op, std::int64_t, std::int32_t>;
  if (sig == "FL") return NumericCompare<Op, double, std::int64_t>;
  // The fallback also catches any unlisted signature, so a new one needs its own line above.
  return NumericCompare<Op, std::int32_t, std::int64_t>;  // "IL"
}

// One float operand makes the result a float; of the integer pairs only "II" stays at 32 bits.
TExprKind ArithResult(std::string_view sig) {
  if (sig.find('F') != std::string_view::npos) return ekFloat;
  return sig == "II" ? ekInteger : ekLargeInt;
}

struct TNamedCompare {
  const char* Name;
  TCompare Op;
};
constexpr TNamedCompare kCompares[] = {{"=", TCompare::Eq},  {"<", TCompare::Lt},  {">", TCompare::Gt},
                                       {"<=", TCompare::Le}, {">=", TCompare::Ge}, {"<>", TCompare::Ne}};

TExprFunc NumericCompareRoutine(TCompare op, std::string_view sig) {
  switch (op) {
    case TCompare::Eq: return CompareRoutine<TCompare::Eq>(sig);
    case TCompare::Lt: return CompareRoutine<TCompare::Lt>(sig);
    case TCompare::Gt: return CompareRoutine<TCompare::Gt>(sig);
    case TCompare::Le: return CompareRoutine<TCompare::Le>(sig);
    case TCompare::Ge: return CompareRoutine<TCompare::Ge>(sig);
    case TCompare::Ne: return CompareRoutine<TCompare::Ne>(sig);
  }
  return nullptr;
}

template <bool CaseSensitive>
TExprFunc StringCompareRoutine(TCompare op) {
  switch (op) {
    case TCompare::Eq: return StringCompare<TCompare::Eq, CaseSensitive>;
    case TCompare::Lt: return StringCompare<TCompare::Lt, CaseSensitive>;
    case TCompare::Gt: return StringCompare<TCompare::Gt, CaseSensitive>;
    case TCompare::Le: return StringCompare<TCompare::Le, CaseSensitive>;
    case TCompare::Ge: return StringCompare<TCompare::Ge, CaseSensitive>;
    case TCompare::Ne: return StringCompare<TCompare::Ne, CaseSensitive>;
  }
  return nullptr;
}

// The unique_ptr gives the word up before the list takes it. The returned pointer serves to
// remember the word in textWords_.
TExprWord* Register(TExpressList& List, std::unique_ptr<TFunction> Word) {
  TExprWord* w = Word.release();
  List.Add(w);
  return w;
}

}  // namespace

TExprWordLists::TExprWordLists() {
  General.Add(new TLeftBracket);
  General.Add(new TRightBracket);
  General.Add(new TComma);

  // Registered without a routine: the parser recognises the null EvalRoutine and lets both
  // operands append to the same target, so no intermediate text is copied.
  Register(General, TFunction::CreateOperator("+", "SS", ekString, nullptr, kAddSub));
  const std::pair<const char*, TArith> arith[] = {
      {"+", TArith::Add}, {"-", TArith::Sub}, {"*", TArith::Mul}, {"/", TArith::Div}};
  for (const auto& [name, op] : arith) {
    int precedence = op == TArith::Mul || op == TArith::Div ? kMulDiv : kAddSub;
    for (const char* sig : kMixedSignatures)
      Register(General, TFunction::CreateOperator(name, sig, ArithResult(sig), ArithRoutine(op, sig), precedence));
  }
  for (const TNamedCompare& c : kCompares)
    for (const char* sig : {"FF", "FI", "II", "IF", "LL", "LF", "LI", "FL", "IL"})
      Register(General, TFunction::CreateOperator(c.Name, sig, ekBoolean, NumericCompareRoutine(c.Op, sig), kCompare));
  Register(General, TFunction::CreateOperator("NOT", "B", ekBoolean, FuncNot, kNot));
  Register(General, TFunction::CreateOperator("AND", "BB", ekBoolean, FuncAnd, kAnd));
  Register(General, TFunction::CreateOperator("OR", "BB", ekBoolean, FuncOr, kOr));

  // The three STR words differ in the kind of their first argument. Only that one is required,
  // which is why the routines test HasArg before reading width and decimals.
  Register(General, TFunction::CreateFunction("STR", "", "FII", 1, ekString, FuncFloatToStr,
                                              "Converts a number to text: STR(value[, width[, decimals]])"));
  Register(General, TFunction::CreateFunction("STR", "", "III", 1, ekString, FuncIntToStr,
                                              "Converts a number to text: STR(value[, width[, decimals]])"));
  Register(General, TFunction::CreateFunction("STR", "", "LII", 1, ekString, FuncInt64ToStr,
                                              "Converts a number to text: STR(value[, width[, decimals]])"));
  Register(General, TFunction::CreateFunction("DTOS", "", "D", 1, ekString, FuncDateToString,
                                              "Converts a date to text: yyyymmdd"));
  Register(General, TFunction::CreateFunction("SUBSTR", "SUBS", "SII", 3, ekString, FuncSubString,
                                              "Part of a text: SUBSTR(text, start, count)"));
  // Case mapping works on characters rather than bytes, so both case functions are recorded as
  // depending on the text.
  textWords_.push_back(Register(General, TFunction::CreateFunction("UPPERCASE", "UPPER", "S", 1, ekString,
                                                                   FuncUppercase, "Text in upper case")));
  textWords_.push_back(Register(General, TFunction::CreateFunction("LOWERCASE", "LOWER", "S", 1, ekString,
                                                                   FuncLowercase, "Text in lower case")));

  for (const TNamedCompare& c : kCompares) {
    // Equality is left out because it comes in an exact and a wildcard form, kept in lists of
    // their own below so that a parser can take one or the other.
    if (c.Op == TCompare::Eq) continue;
    textWords_.push_back(
        Register(CaseInsensitiveComparisons,
                 TFunction::CreateOperator(c.Name, "SS", ekBoolean, StringCompareRoutine<false>(c.Op), kCompare)));
    TExprWord* sensitive =
        Register(CaseSensitiveComparisons,
                 TFunction::CreateOperator(c.Name, "SS", ekBoolean, StringCompareRoutine<true>(c.Op), kCompare));
    // Unequal bytes mean unequal texts, so only the ordering depends on the text.
    if (c.Op != TCompare::Ne) textWords_.push_back(sensitive);
  }
  textWords_.push_back(
      Register(CaseInsensitiveEquality,
               TFunction::CreateOperator("=", "SS", ekBoolean, StringCompareRoutine<false>(TCompare::Eq), kCompare)));
  textWords_.push_back(Register(CaseInsensitivePartialEquality,
                                TFunction::CreateOperator("=", "SS", ekBoolean, PartialEqual<false>, kCompare)));
  // Not recorded in textWords_, for the same reason as the case-sensitive "<>": equality here is
  // decided by the bytes. The wildcard form after it is recorded.
  Register(CaseSensitiveEquality,
           TFunction::CreateOperator("=", "SS", ekBoolean, StringCompareRoutine<true>(TCompare::Eq), kCompare));
  textWords_.push_back(Register(CaseSensitivePartialEquality,
                                TFunction::CreateOperator("=", "SS", ekBoolean, PartialEqual<true>, kCompare)));
}

// Compares addresses, not names, so it recognises only the word objects registered in these lists;
// another word named "UPPERCASE" gives false.
bool TExprWordLists::DependsOnText(const TExprWord* Word) const {
  return std::find(textWords_.begin(), textWords_.end(), Word) != textWords_.end();
}

const TExprWordLists& ExprWordLists() {
  static const TExprWordLists lists;
  return lists;
}
