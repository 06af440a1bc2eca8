// The expression language on its own: a host with a few variables of every
// kind, a table of expressions with their results, the compile errors and the
// names the compiler hands to its host.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "dbf/expression_parser.h"
#include "dbf/expression_functions.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"

namespace {

// A type of its own lets the tests tell a name refused by the host from an error raised by the
// parser.
struct THostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TTestParser : public TCustomExpressionParser {
 public:
  // LoadWords reads partial_, which is set before the constructor body runs. The call has to be
  // made here, because a base constructor could not reach this class's override.
  explicit TTestParser(bool PartialMatch = true) : partial_(PartialMatch) { LoadWords(); }
  // Reset runs while the variables that the compiled expression points to still exist.
  ~TTestParser() override { Reset(); }
  std::string ExpressionText() override { return std::string(); }

  // Evaluates anew on each call, so one compiled expression can be read repeatedly after its
  // variables change. The prefix names the kind of the result: 7/2 gives I:3 but 7.0/2 gives
  // F:3.5, so a result of the wrong kind fails even if the number agrees.
  std::string Result() {
    Evaluate();
    char* r = ResultBuffer();
    auto get = [r](auto v) {
      // The result is raw bytes, and copying them out avoids reading the buffer through a pointer
      // of another type.
      std::memcpy(&v, r, sizeof v);
      return v;
    };
    switch (ResultKind()) {
      case ekInteger: return "I:" + IntToStr(get(std::int32_t{}));
      case ekLargeInt: return "L:" + IntToStr(get(std::int64_t{}));
      case ekFloat: return "F:" + FloatToStr(get(double{}));
      case ekDateTime: return "D:" + FloatToStr(get(double{}));
      case ekBoolean: return get(std::uint8_t{}) ? "T" : "F";
      case ekString: return "S:" + std::string(r);
      default: return "?";
    }
  }

  std::vector<std::string> Resolved;
  std::int32_t I = 7;
  std::int64_t L = 3000000000LL;
  double F = 2.5;
  double D = EncodeDate(2023, 3, 1);
  bool B = true;
  // The parser is given the address of this pointer, not the text. After SText is assigned, S must
  // be pointed at it again, since the string may have moved its characters.
  char* S = nullptr;
  std::string SText = "Ivanov";

 protected:
  void LoadWords() override {
    const TExprWordLists& lists = ExprWordLists();
    Words.AddList(lists.General);
    Words.AddList(lists.CaseInsensitiveComparisons);
    // This choice decides whether * in a compared text is a wildcard; case is ignored either way.
    Words.AddList(partial_ ? lists.CaseInsensitivePartialEquality : lists.CaseInsensitiveEquality);
  }

  // Called for names the compiler cannot place itself, operators included. Each name is recorded
  // before it is looked up, so the one that was refused is last in Resolved.
  TExprWord* ResolveName(const std::string& Name) override {
    Resolved.push_back(Name);
    if (Name == "I") return DefineIntegerVariable(Name, &I);
    if (Name == "L") return DefineLargeIntVariable(Name, &L);
    if (Name == "F") return DefineFloatVariable(Name, &F);
    if (Name == "D") return DefineDateTimeVariable(Name, &D);
    if (Name == "B") return DefineBooleanVariable(Name, &B);
    if (Name == "S") {
      S = SText.data();
      return DefineStringVariable(Name, &S);
    }
    throw THostError("unknown " + Name);
  }

 private:
  bool partial_;
};

// Uses a fresh parser for each text and turns an exception into text, so one failing case shows
// its message and the remaining cases still run.
std::string Evaluated(const std::string& Text) {
  TTestParser p;
  try {
    p.CompileExpression(Text);
    return p.Result();
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

struct TCase {
  const char* Text;
  const char* Result;
};

TEST(Expression, EvaluatesEveryOperatorFunctionAndKind) {
  // Some results mark the limits. 2147483647+1 wraps around in 32 bits, while L+L stays in 64. STR
  // with a width too small for a whole number keeps the rightmost characters, so STR(12345, 3) is
  // 345. SUBSTR counts from 1 and is cut off at the end of the text, so starting at 10 in six
  // letters gives an empty string.
  const TCase cases[] = {
      // precedence and grouping
      {"10-2-3", "I:5"},
      {"2*3+4", "I:10"},
      {"(2*3)+4", "I:10"},
      {"2+3*4", "I:14"},
      {"2*(3+4)", "I:14"},
      {"10-2+3", "I:11"},
      {"8/2/2", "I:2"},
      {"100/10*2", "I:20"},
      {"10-(2-3)", "I:11"},
      {"((7))", "I:7"},
      // integer, large integer and float arithmetic
      {"7/2", "I:3"},
      {"7.0/2", "F:3.5"},
      {"7/2.0", "F:3.5"},
      {"2147483647+1", "I:-2147483648"},
      {"L+L", "L:6000000000"},
      {"L-1", "L:2999999999"},
      {"L*2", "L:6000000000"},
      {"L/2", "L:1500000000"},
      {"I+L", "L:3000000007"},
      {"L-I", "L:2999999993"},
      {"I*F", "F:17.5"},
      {"F-I", "F:-4.5"},
      {"L+0.5", "F:3000000000.5"},
      {"I-F*2", "F:2"},
      {"$1F", "I:31"},
      {"$1f+1", "I:32"},
      {"1.5e2", "F:150"},
      {".5+1", "F:1.5"},
      // numeric comparisons, NOT, AND, OR
      {"1 = 1.5", "F"},
      {"1 < 1.5", "T"},
      {"L > I", "T"},
      {"I >= 7", "T"},
      {"I <= 6", "F"},
      {"I <> 7", "F"},
      {"F = 2.5", "T"},
      {"L = 3000000000.0", "T"},
      {"I < L", "T"},
      {"NOT I = 7", "F"},
      {"NOT NOT I = 7", "T"},
      {"I = 7 AND F = 2.5", "T"},
      {"I = 8 AND F = 2.5", "F"},
      {"I = 8 OR F = 2.5", "T"},
      {"NOT B", "F"},
      {"B AND NOT I = 8", "T"},
      {"I = 1 OR I = 7 AND F = 1", "F"},
      {"I = 1 + 6", "T"},
      // strings
      {"'abc' + \"def\"", "S:abcdef"},
      {"S + '!'", "S:Ivanov!"},
      {"UPPER(S)", "S:IVANOV"},
      {"upper('x')", "S:X"},
      {"LOWERCASE('ÄБВ Z')", "S:äбв z"},
      {"UPPER(S) + LOWER(S)", "S:IVANOVivanov"},
      {"UPPER('ёж') + 'x'", "S:ЁЖx"},
      {"SUBSTR('ABCDEF', 2, 3)", "S:BCD"},
      {"SUBS('ABCDEF', 2, 3)", "S:BCD"},
      {"SUBSTR('ABCDEF', 3, 10)", "S:CDEF"},
      {"SUBSTR('ABCDEF', 10, 1)", "S:"},
      {"SUBSTR(S + 'xyz', 6, 2)", "S:vx"},
      {"STR(3.14159, 8, 2)", "S:    3.14"},
      {"STR(2.5)", "S:3"},
      {"STR(F, 5, 1)", "S:  2.5"},
      {"STR(0-5)", "S:-5"},
      {"STR(0-5, 3)", "S: -5"},
      {"STR(12345, 3)", "S:345"},
      {"STR(0-123, 3)", "S:-23"},
      {"STR(7, 4, 2)", "S:   7.00"},
      {"STR(L)", "S:3000000000"},
      {"STR(L, 4)", "S:0000"},
      {"DTOS(D)", "S:20230301"},
      {"'abc' < 'ABD'", "T"},
      {"'b' > 'A'", "T"},
      {"'abc' <> 'ABC'", "F"},
      {"S = 'IVANOV'", "T"},
      {"S = 'Iv*'", "T"},
      {"S = '*OV'", "T"},
      {"S = '*van*'", "T"},
      {"S = '*x*'", "F"},
      {"S = 'Ivanov*x'", "F"},
      {"S = '*'", "T"},
      {"S = 'I' + 'v*'", "T"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Evaluated(c.Text), c.Result);
  }
}

TEST(Expression, WildcardsAreLiteralWithoutPartialMatching) {
  // Without partial matching, 'iv*' equals only a text that really ends in a star, still without
  // regard to case. The second value, Ivanov, would match if the star were a wildcard.
  TTestParser p(false);
  p.SText = "Iv*";
  p.CompileExpression("S = 'iv*'");
  EXPECT_EQ(p.Result(), "T");
  p.SText = "Ivanov";
  p.S = p.SText.data();
  EXPECT_EQ(p.Result(), "F");
}

TEST(Expression, ReportsCompileErrors) {
  const TCase cases[] = {
      {"SUBSTR('abc', 1)", "Function or operand has too few arguments"},
      {"UPPER(1)", "Argument type mismatch"},
      {"UPPER('a', 'b')", "Function or operand has too many arguments"},
      {"STR(1, 2, 3, 4, 5, 6, 7)", "Function or operand has too many arguments"},
      {"1 2", "Missing operator between '1' and '2'"},
      {"'a' I", "Missing operator between ''a'' and 'I'"},
      {"(1)(2)", "Missing operator between )("},
      {"(1) 2", "Missing operator between ) and constant/variable"},
      {"I (2)", "Missing operator between constant/variable and ("},
      {"((1)", "Unequal brackets"},
      {"1 + (", "Unequal brackets"},
      {"UPPER(", "Unequal brackets"},
      {"UPPER('a') UPPER('b')", "Operator/function missing"},
      {"()", "Operator/function missing"},
      {"SUBSTR('a',,1)", "Operator/function missing"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TTestParser p;
    try {
      p.CompileExpression(c.Text);
      ADD_FAILURE() << "compiled";
    } catch (const EParserException& e) {
      EXPECT_EQ(e.Message, c.Result);
    }
    // A failed compile must leave no half-built list of records behind.
    EXPECT_EQ(p.Head(), nullptr);
  }
  TTestParser p;
  // A number without a decimal point is read as a whole number, so the exponent in 1e2 is an error
  // although 1.5e2 is valid. 3000000000 does not fit a 32-bit integer and is not widened.
  EXPECT_THROW(p.CompileExpression("1e2"), EConvertError);
  EXPECT_THROW(p.CompileExpression("$1.5"), EConvertError);
  EXPECT_THROW(p.CompileExpression("3000000000"), EConvertError);
}

// Expressions nested deeper than the limit (brackets around calls, long
// chains of operators, NOT upon NOT) are refused with an error; the parser is
// usable afterwards.
TEST(Expression, RefusesExpressionsNestedTooDeep) {
  // 2000 is well above the limit of 512. The three texts reach that depth in different ways:
  // through calls, through a chain of binary operators and through a prefix operator.
  const int deep = 2000;
  std::string calls = "'a'";
  for (int i = 0; i < deep; ++i) calls = "UPPER(" + calls + ")";
  std::string chain = "1", nots;
  for (int i = 0; i < deep; ++i) chain += " + 1";
  for (int i = 0; i < deep; ++i) nots += "NOT ";
  TTestParser p;
  for (const std::string& text : {calls, chain, nots + "B"}) {
    try {
      p.CompileExpression(text);
      ADD_FAILURE() << "compiled " << text.substr(0, 20);
    } catch (const EParserException& e) {
      EXPECT_EQ(e.Message, "Expression too complex: more than 512 operators and functions nested");
    }
    EXPECT_EQ(p.Head(), nullptr);
  }
  // 500 additions stay below the limit, and 1 + 500 gives 501. The parser is the one that has just
  // refused three texts, so this also proves that it recovered.
  std::string fits = "1";
  for (int i = 0; i < 500; ++i) fits += " + 1";
  p.CompileExpression(fits);
  EXPECT_EQ(p.Result(), "I:501");
}

// Names the compiler cannot place go to the host, which raises its own error
// for operators whose operands no overload takes.
TEST(Expression, HandsUnplacedNamesToTheHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"-5", "-"},      {"5 - -3", "-"}, {"'A' = 1", "="}, {"UPPER", "UPPER"}, {"upper", "upper"},
      {"NAME", "NAME"}, {"1 # 2", "#"},  {"D = 1", "="},   {"B + 1", "+"},     {"1 !", "!"},
  };
  for (const auto& [text, name] : cases) {
    SCOPED_TRACE(text);
    TTestParser p;
    EXPECT_THROW(p.CompileExpression(text), THostError);
    ASSERT_FALSE(p.Resolved.empty());
    // Variables such as B or D are resolved before the operator, so only the last name handed over
    // is the refused one. A leading minus gets there because no operand stands to its left; the
    // tests above write 0-5 for that reason.
    EXPECT_EQ(p.Resolved.back(), name);
  }
}

TEST(Expression, FoldsConstantStringBooleanAndFloatParts) {
  TTestParser p;
  p.CompileExpression("1.5+2.5");
  ASSERT_NE(p.Head(), nullptr);
  // A single record that is a constant shows that the sum was worked out while compiling.
  EXPECT_EQ(p.Head()->NextRecord, nullptr);
  EXPECT_TRUE(p.Head()->Word->IsConstantOrVariable());
  EXPECT_EQ(p.Result(), "F:4");

  p.Reset();
  p.CompileExpression("1+2");  // integer results are computed at run time
  EXPECT_NE(p.Head()->NextRecord, nullptr);
  EXPECT_EQ(p.Result(), "I:3");

  p.Reset();
  // S can change between evaluations and stays a variable, while UPPER('a' + 'b') has only
  // constant parts and folds across both the sum and the call.
  p.CompileExpression("S + UPPER('a' + 'b')");
  int records = 0;
  for (const TExprRecord* r = p.Head(); r; r = r->NextRecord) ++records;
  EXPECT_EQ(records, 2);  // S and the folded 'AB'
  EXPECT_EQ(p.Result(), "S:IvanovAB");
}

TEST(Expression, EvaluatesAgainWithNewVariableValues) {
  TTestParser p;
  p.CompileExpression("UPPER(S) + '-' + STR(I, 3) + S");
  EXPECT_EQ(p.Result(), "S:IVANOV-  7Ivanov");
  p.SText = "petrov, a much longer name than the first one";
  // The new text is far longer than the first, so the result has to outgrow the space it needed
  // before. STR(I, 3) gives -42 with no padding, which puts two dashes next to each other.
  p.S = p.SText.data();
  p.I = -42;
  EXPECT_EQ(p.Result(),
            "S:PETROV, A MUCH LONGER NAME THAN THE FIRST ONE--42petrov, a much longer name than the first one");
}

TEST(Expression, RaisesThePlatformsDivisionErrors) {
  TTestParser p;
  p.CompileExpression("I / (I - 7)");
  EXPECT_THROW(p.Evaluate(), EDivByZero);
  p.Reset();
  p.CompileExpression("F / (I - 7)");
  EXPECT_THROW(p.Evaluate(), EZeroDivide);
}

}  // namespace
