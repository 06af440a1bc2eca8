/*
 * Checks how numbers become Russian words, as sums of money and as plain integers. The fixture
 * sets the shared decimal separator to a comma before each test and restores it afterwards, so
 * text values are parsed under known settings. The tables pair a Variant and its flags with the
 * exact text expected, and the last test covers numbers that are too long.
 */
#include "bindings/libs/amount_words.h"

#include <gtest/gtest.h>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// The values' texts use a comma, as the Russian settings of the hosts do.
class AmountWords : public ::testing::Test {
 protected:
  void SetUp() override {
    // FormatSettings() is shared state, so the old separator is read before it is overwritten;
    // TearDown puts it back even after a failed assertion.
    saved_ = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = ',';
  }
  void TearDown() override { FormatSettings().DecimalSeparator = saved_; }
  char saved_ = '.';
};

TEST_F(AmountWords, SumsTable) {
  struct Case {
    // A Variant lets one table mix integers, doubles and texts; a text keeps its digits as
    // written, such as the trailing comma in "3,".
    Variant Value;
    bool SmallFormat, UpperFirst;
    const char* Expected;
  };
  // Kopecks are the fraction's digits, padded to two but not cut: "4,4" gives 40 and "12,567"
  // gives 567. The noun follows the ending, with the teens apart: 21 takes "копейка", 22
  // "копейки", 11 "копеек". A minus sign is dropped, zero roubles get no number word, and a point
  // is accepted as well as the comma.
  const Case cases[] = {
      {1234.5, false, false, "одна тысяча двести тридцать четыре рубля 50 копеек"},
      {1234.5, false, true, "Одна тысяча двести тридцать четыре рубля 50 копеек"},
      {21.01, false, false, "двадцать один рубль 01 копейка"},
      {15000, false, false, "пятнадцать тысяч рублей 00 копеек"},
      {1000000, false, false, "один миллион рублей 00 копеек"},
      {5000, true, false, "пять тысяч руб. 00 коп."},
      {0.5, false, false, "рублей 50 копеек"},
      {1001000, false, false, "один миллион одна тысяча рублей 00 копеек"},
      {2000, false, false, "две тысячи рублей 00 копеек"},
      {100000, false, false, "сто тысяч рублей 00 копеек"},
      {-5, false, false, "пять рублей 00 копеек"},
      {Variant("12,567"), false, false, "двенадцать рублей 567 копеек"},
      {Variant("7.3"), false, false, "семь рублей 30 копеек"},
      {Variant("3,11"), false, false, "три рубля 11 копеек"},
      {Variant("3,22"), false, false, "три рубля 22 копейки"},
      {Variant("3,21"), false, false, "три рубля 21 копейка"},
      {Variant("3,25"), false, false, "три рубля 25 копеек"},
      {Variant("3,"), false, false, "три рубля 00 копеек"},
      {Variant("4,4"), true, false, "четыре руб. 40 коп."},
      {Variant("000000000002"), false, false, "два рубля 00 копеек"},
      {Variant(999999999999LL), false, false,
       "девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто "
       "девять тысяч девятьсот девяносто девять рублей 00 копеек"},
      {Variant(2011000013LL), false, false, "два миллиарда одинадцать миллионов тринадцать рублей 00 копеек"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmountInWords(c.Value, c.SmallFormat, c.UpperFirst), c.Expected) << c.Value.toString();
}

TEST_F(AmountWords, IntegersTable) {
  struct Case {
    Variant Value;
    bool UpperFirst;
    const char* Expected;
  };
  // The fraction is cut, not rounded, so 11.9 gives eleven. Non-empty results end in a space,
  // while zero gives an empty string, which UpperFirst must cope with.
  const Case cases[] = {
      {2012, false, "две тысячи двенадцать "},
      {2012, true, "Две тысячи двенадцать "},
      {0, false, ""},
      {0, true, ""},
      {11.9, false, "одинадцать "},
      {1000, false, "одна тысяча "},
      {301, false, "триста один "},
      {Variant(40000000LL), false, "сорок миллионов "},
  };
  for (const Case& c : cases) EXPECT_EQ(IntegerInWords(c.Value, c.UpperFirst), c.Expected) << c.Value.toString();
}

TEST_F(AmountWords, MoreThanTwelveDigitsAreRefused) {
  // Each integer part here has at least 13 digits; 999999999999, in SumsTable, has 12 and still
  // converts.
  for (const Variant& v :
       {Variant(1000000000000LL), Variant(-1234567890123LL), Variant(1e15), Variant("10000000000000,5")}) {
    EXPECT_THROW(AmountInWords(v, false, false), EConvertError) << v.toString();
    EXPECT_THROW(IntegerInWords(v, false), EConvertError) << v.toString();
  }
  // This block checks only the wording. It would pass if nothing were thrown, but the loop above
  // already demands the exception for this same value.
  try {
    AmountInWords(Variant(1000000000000LL), false, false);
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Число 1000000000000 слишком велико для записи прописью: целая часть длиннее 12 цифр");
  }
}

}  // namespace
