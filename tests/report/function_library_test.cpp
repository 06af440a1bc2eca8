// The report functions of TvpFunctionLibrary, reached from memo expressions
// the way a report built by a user reaches them.
#include <gtest/gtest.h>

#include "bindings/libs/report_function_library.h"
#include "platform/report/report_export.h"
#include "tests/report/report_test_support.h"

namespace {

// Puts the memo into a report title, which prints once however many records the fixture holds, and
// returns the CSV export of the prepared pages. The result ends with a line break, so callers add
// one to the text they expect.
std::string evaluated(const std::string& memo) {
  RegisterVpFunctionLibrary();
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 20);
  // Wrapping would split a long amount in words over several lines and change the exported text.
  f.AddMemo(0, 0, 700, memo)->WordWrap = false;
  f.Report.PrepareReport();
  return frCSVExport(f.Report.EMFPages());
}

TEST(ReportFunctionLibrary, SpellsAmountsIntegersAndRoundsUp) {
  const struct {
    const char* memo;
    const char* text;
  } cases[] = {
      {"[SUMPROP(1234.5, 0, 1)]", "Одна тысяча двести тридцать четыре рубля 50 копеек"},
      {"[SUMPROP(5000, 1, 0)]", "пять тысяч руб. 00 коп."},
      {"[SUMPROP(21.01, False, False)]", "двадцать один рубль 01 копейка"},
      {"[INTPROPIS(2012, 0)]|", "две тысячи двенадцать |"},
      {"[INTPROPIS(2012.99, 1)]", "Две тысячи двенадцать "},
      {"[CEIL(2.01)] [CEIL(2.0)] [CEIL(0 - 1.5)] [CEIL(5000000000.5)]", "3 2 -1 5000000001"},
      {"[SUMPROP(0.00001, 1, 0)]", "руб. 00001 коп."},
      {"[SUMPROP('12a', 0, 0)]", "сто двадцать 00 копеек"},
  };
  // INTPROPIS leaves a space after its last word; the expected texts keep it, and the case with a
  // bar after the call makes it visible.
  for (auto& c : cases) EXPECT_EQ(evaluated(c.memo), std::string(c.text) + "\n") << c.memo;
}

TEST(ReportFunctionLibrary, DescribesItsFunctionsOnce) {
  RegisterVpFunctionLibrary();
  // The second call must leave the descriptions as they are. If it appended them again, the loop
  // below would count 6 instead of 3.
  RegisterVpFunctionLibrary();
  int found = 0;
  for (auto& d : frFunctionDescriptions()) {
    if (d.Name == "SUMPROP") {
      EXPECT_EQ(d.Category, "String");
      EXPECT_EQ(d.Description, "SUMPROP(<Value>, <SmallFormat>, <UpperFirst>)/Return money as text");
      ++found;
    }
    if (d.Name == "INTPROPIS") {
      EXPECT_EQ(d.Description, "INTPROPIS(<Value>, <UpperFirst>)/Return Integer digit as text");
      ++found;
    }
    if (d.Name == "CEIL") {
      EXPECT_EQ(d.Category, "Math");
      EXPECT_EQ(d.Description, "CEIL(<Value>)/Round up");
      ++found;
    }
  }
  EXPECT_EQ(found, 3);
}

}  // namespace
