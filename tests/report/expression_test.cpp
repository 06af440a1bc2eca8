// The memo expression language on its own, with a scope of fixed names.
#include <gtest/gtest.h>

#include "platform/report/report_expression.h"

namespace {

// Stands in for a report: A is 7, Big Name and Orders.Total are 2.5, and a different name throws
// the error that the syntax test expects for B.
class TFixedScope : public TfrExpressionScope {
 public:
  Variant NameValue(const std::string& Name) override {
    if (Name == "A") return 7;
    if (Name == "Big Name" || Name == "Orders.Total") return 2.5;
    throw EReportError("Unknown variable or field \"" + Name + "\"");
  }
  // Echoes the call instead of running it, so a test can see how the evaluator split the
  // arguments. They come as source text: g(2, 3) and 'a,b' arrive whole, quotes kept, and f
  // arrives as F.
  Variant CallFunction(const std::string& Name, const std::vector<std::string>& Args) override {
    std::string joined = Name + ":";
    for (auto& a : Args) joined += "<" + a + ">";
    return Variant(joined);
  }
};

TEST(ReportExpression, EvaluatesOperatorsLiteralsNamesAndCalls) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 div 2 + 7 mod 2", "4"},
      {"-A + 10", "3"},
      {"A / 2", "3.5"},
      {"'it''s' + ' ok'", "it's ok"},
      {"A > 5 and not (A = 8)", "True"},
      {"A <> 7 or A <= 6", "False"},
      {"[Big Name] * 2", "5"},
      {"Orders.Total + \"Orders\".\"Total\"", "5"},
      {"f(1, 'a,b', g(2, 3))", "F:<1><'a,b'><g(2, 3)>"},
      {"NOW()", "NOW:"},
  };
  TFixedScope scope;
  // Results are compared as text, so 2.5 * 2 must print as 5, without a decimal part.
  for (auto& c : cases) EXPECT_EQ(VarToStr(frEvaluate(c.text, scope)), c.result) << c.text;
}

TEST(ReportExpression, SyntaxErrorsNameTheExpression) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 +", "Bad expression \"1 +\": operand expected"},    {"(1", "Bad expression \"(1\": \")\" expected"},
      {"'abc", "Bad expression \"'abc\": unterminated text"}, {"1 2", "Bad expression \"1 2\": unexpected \"2\""},
      {"f(1", "Bad expression \"f(1\": \")\" expected"},      {"B", "Unknown variable or field \"B\""},
  };
  TFixedScope scope;
  for (auto& c : cases) {
    try {
      frEvaluate(c.text, scope);
      // Reached when the expression was accepted; without it a missing error would pass unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const EReportError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
  EXPECT_THROW(frParse("1"), EReportError);  // no expression is being evaluated
}

// Nesting is refused past a limit with an error, chains of any length work,
// and the evaluator can be used again afterwards.
TEST(ReportExpression, DeepNestingIsRefusedAndLongChainsWork) {
  TFixedScope scope;
  const int deep = 100000;
  // The third text is a mere marker: its leading n makes the loop below build 25000 "not "
  // prefixes before True instead.
  for (const std::string& text : {std::string(deep, '(') + "1" + std::string(deep, ')'), std::string(deep, '-') + "1",
                                  std::string(deep / 4, 'n') + "1"}) {
    std::string expression = text;
    if (text[0] == 'n') {
      expression.clear();
      for (int i = 0; i < deep / 4; ++i) expression += "not ";
      expression += "True";
    }
    try {
      frEvaluate(expression, scope);
      ADD_FAILURE() << "evaluated " << expression.substr(0, 10);
    } catch (const EReportError& e) {
      EXPECT_NE(e.Message.find("nested more than 256 levels deep"), std::string::npos) << e.Message.substr(0, 80);
    }
  }
  std::string chain = "1";
  // Adding 1 a further 100000 times gives 100001; a chain like this must not count as nesting.
  for (int i = 0; i < deep; ++i) chain += "+1";
  EXPECT_EQ(VarToStr(frEvaluate(chain, scope)), std::to_string(deep + 1));
  // Exactly 256 parentheses are still accepted, so the limit itself is inside the permitted range.
  // The same scope serves here after the refusals above.
  EXPECT_EQ(VarToStr(frEvaluate(std::string(256, '(') + "A" + std::string(256, ')'), scope)), "7");
}

}  // namespace
