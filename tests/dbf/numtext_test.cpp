/*
 * Checks the conversion of numbers to and from fixed-width text: reading takes a length and, for
 * integers, a default, while writing right-aligns in a given width and returns false when the
 * value does not fit.
 */
#include <gtest/gtest.h>

#include <string>

#include "dbf/number_text.h"

TEST(NumText, ReadsNumbers) {
  EXPECT_EQ(IntFromText("123", 3, -1), 123);
  EXPECT_EQ(IntFromText("-42", 3, -1), -42);
  EXPECT_EQ(IntFromText("12a", 3, -1), -1);
  EXPECT_EQ(IntFromText("1234", 2, -1), 12);
  EXPECT_EQ(Int64FromText("9876543210123", 13, 0), 9876543210123LL);
  EXPECT_DOUBLE_EQ(FloatFromText("-12.50", 6), -12.5);
  EXPECT_DOUBLE_EQ(FloatFromText("abc", 3), 0);
}

TEST(NumText, WritesRightAligned) {
  char buf[8];
  ASSERT_TRUE(IntToText(5, ' ', buf, -12));
  EXPECT_EQ(std::string(buf, 5), "  -12");
  ASSERT_TRUE(IntToText(5, '0', buf, -12));
  EXPECT_EQ(std::string(buf, 5), "-0012");
  // In binary 1.005 is slightly less than written, so two decimals give 1.00 and not 1.01.
  ASSERT_TRUE(FloatToText(7, 2, buf, -1.005));
  EXPECT_EQ(std::string(buf, 7), "  -1.00");
  ASSERT_TRUE(FloatToText(5, 1, buf, -0.0));
  EXPECT_EQ(std::string(buf, 5), "  0.0");
}

TEST(NumText, RefusesWhatDoesNotFit) {
  char buf[8] = "xxxxxxx";
  EXPECT_FALSE(IntToText(5, ' ', buf, 123456));
  EXPECT_FALSE(IntToText(3, ' ', buf, -123));
  EXPECT_FALSE(FloatToText(5, 2, buf, 123.456));
  EXPECT_FALSE(FloatToText(10, 2, buf, 1.0 / 0.0));
  EXPECT_EQ(std::string(buf, 7), "xxxxxxx");
}
