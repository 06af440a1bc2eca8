// The memo expression language on its own, with a scope of fixed names.
#include <gtest/gtest.h>

#include "platform/report/report_expression.h"

namespace {

class TFixedScope : public TfrExpressionScope {
 public:
  Variant NameValue(const std::string& Name) override {
    if (Name == "A") return 7;
    if (Name == "Big Name" || Name == "Orders.Total") return 2.5;
    throw EReportError("Unknown variable or field \"" + Name + "\"");
  }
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
      ADD_FAILURE() << c.text;
    } catch (const EReportError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
  EXPECT_THROW(frParse("1"), EReportError);  // no expression is being evaluated
}

}  // namespace
