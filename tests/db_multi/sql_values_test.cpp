// The text forms values travel in to and from the servers: ISO dates and
// times both ways (days before 1900 included), and decimals exactly.
#include "platform/db/multi/sql_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/db/multi/sql_drivers.h"

namespace {

TEST(SqlValuesTest, DatesAndTimesReadFromTheServersForms) {
  struct TCase {
    const char* Text;
    TDateTime Expected;
  };
  const TCase cases[] = {
      {"2024-02-29", EncodeDate(2024, 2, 29)},
      {"1812-09-07", EncodeDate(1812, 9, 7)},
      {"12:34:56.789", EncodeTime(12, 34, 56, 789)},
      // Kept to the microsecond: the last half-millisecond of a day stays on it.
      {"12:34:56.7894999", EncodeTime(12, 34, 56, 789) + 0.0005 / SecsPerDay},
      {"23:59:59.9995", EncodeTime(23, 59, 59, 999) + 0.0005 / SecsPerDay},
      {"2024-01-31 23:59:59.999999", EncodeDate(2024, 1, 31) + EncodeTime(23, 59, 59, 999) + 0.000999 / SecsPerDay},
      {"2024-03-05 12:34:56.5", EncodeDate(2024, 3, 5) + EncodeTime(12, 34, 56, 500)},
      {"2024-03-05T12:34:56", EncodeDate(2024, 3, 5) + EncodeTime(12, 34, 56, 0)},
      // Before 30 December 1899 the time counts down from the day's number.
      {"1850-06-15 06:30:00", EncodeDate(1850, 6, 15) - EncodeTime(6, 30, 0, 0)},
      // The server wrote the time in the session's zone: the zone is passed over.
      {"2024-03-05 12:00:00+03", EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0, 0)},
      {"12:00:00-05:30", EncodeTime(12, 0, 0, 0)},
      {"-01:30:00", -EncodeTime(1, 30, 0, 0)},
      {"838:59:59", 838.0 / 24 + EncodeTime(0, 59, 59, 0)},
  };
  for (const TCase& c : cases) {
    TDateTime value = -1e9;
    EXPECT_TRUE(ParseSqlDateTime(c.Text, value)) << c.Text;
    EXPECT_NEAR(value, c.Expected, 1e-11) << c.Text;
  }
  for (const char* bad : {"2023-02-29", "0000-00-00", "2024-13-01", "0044-03-15 BC", "infinity", "12:60:00",
                          "2024-03-05 25:00:00", "5-3-24", "", "12:00:00.", "2024-03-05 12:00:00 x"}) {
    TDateTime value;
    EXPECT_FALSE(ParseSqlDateTime(bad, value)) << bad;
  }
}

TEST(SqlValuesTest, DatesAndTimesWrittenInIsoOrder) {
  EXPECT_EQ(SqlDateText(EncodeDate(2024, 3, 5)), "2024-03-05");
  EXPECT_EQ(SqlDateText(EncodeDate(1, 1, 1)), "0001-01-01");
  EXPECT_EQ(SqlTimeText(EncodeTime(7, 8, 9, 0)), "07:08:09");
  EXPECT_EQ(SqlTimeText(EncodeTime(7, 8, 9, 10)), "07:08:09.010");
  EXPECT_EQ(SqlTimestampText(EncodeDate(1850, 6, 15) - EncodeTime(6, 30, 0, 500)), "1850-06-15 06:30:00.500");
  // A time that rounds up to midnight is the next day's.
  EXPECT_EQ(SqlTimestampText(EncodeDate(2024, 2, 28) + 0.9999999999999), "2024-02-29 00:00:00");
  EXPECT_EQ(SqlTimestampText(EncodeDate(2024, 2, 28) + 0.99999999999), "2024-02-28 23:59:59.999999");
  EXPECT_EQ(SqlDateTimeText(TSqlColumnKind::Date, EncodeDate(2024, 2, 29) + 0.75), "2024-02-29");
  for (const char* text : {"2024-02-29 23:59:58.123", "1812-09-07 00:00:00", "1899-12-30 12:00:00.001",
                           "2024-01-31 23:59:59.999999", "1850-06-15 06:30:00.000001"}) {
    TDateTime value;
    ASSERT_TRUE(ParseSqlDateTime(text, value));
    EXPECT_EQ(SqlTimestampText(value), text);
  }
}

TEST(SqlValuesTest, DecimalsKeepEveryDigit) {
  EXPECT_EQ(SqlCurrencyText(123456789012345678), "12345678901234.5678");
  EXPECT_EQ(SqlCurrencyText(-1), "-0.0001");
  std::int64_t scaled = 0;
  EXPECT_TRUE(SqlCurrencyOf("99999999999999.9999", scaled));
  EXPECT_EQ(scaled, 999999999999999999);
  EXPECT_TRUE(SqlCurrencyOf("-12.50000000", scaled));
  EXPECT_EQ(scaled, -125000);
  EXPECT_FALSE(SqlCurrencyOf("0.00001", scaled));
  EXPECT_FALSE(SqlCurrencyOf("922337203685478", scaled));
  EXPECT_FALSE(SqlCurrencyOf("NaN", scaled));
  EXPECT_EQ(SqlShortestDecimalText(12345678901234.568), "12345678901234.568");
  EXPECT_EQ(SqlShortestDecimalText(0.0001), "0.0001");
  EXPECT_EQ(SqlShortestDecimalText(-1e20), "-100000000000000000000");
}

TEST(SqlValuesTest, ParametersTravelAsTheirTypeSays) {
  EXPECT_EQ(SqlParamKind(Variant::ofDate(1.5), ftDate), TSqlColumnKind::Date);
  EXPECT_EQ(SqlParamKind(Variant::ofDate(0.5), ftTime), TSqlColumnKind::Time);
  EXPECT_EQ(SqlParamKind(Variant::ofDate(1.5), ftUnknown), TSqlColumnKind::DateTime);
  EXPECT_EQ(SqlParamKind(Variant::ofCurrency(1), ftUnknown), TSqlColumnKind::Decimal);
  EXPECT_EQ(SqlParamKind(Variant::null(), ftBCD), TSqlColumnKind::Decimal);
  EXPECT_EQ(SqlParamKind(Variant::null(), ftUnknown), TSqlColumnKind::Text);
  EXPECT_EQ(SqlParamKind(Variant("bytes"), ftBlob), TSqlColumnKind::Blob);
  EXPECT_EQ(SqlParamKind(Variant("text"), ftMemo), TSqlColumnKind::Text);
  EXPECT_EQ(SqlParamKind(Variant::createArray(0, 1, varByte), ftUnknown), TSqlColumnKind::Blob);
  EXPECT_EQ(SqlParamKind(Variant(3.5), ftBCD), TSqlColumnKind::Float);
  // A text for a decimal travels as its exact digits, never through a double.
  const TSqlParam decimal(Variant("-922337203685477.5808"), SqlParamKind(Variant("x"), ftBCD));
  EXPECT_EQ(decimal.Kind, TSqlColumnKind::Decimal);
  EXPECT_EQ(SqlParamText(decimal), "-922337203685477.5808");
}

// A value no field holds (infinity, a day before Christ, NaN) reads as Null
// keeping the server's text; the rest read as values.
TEST(SqlValuesTest, ValuesNoFieldHoldsReadAsNullWithTheServersText) {
  for (const char* text : {"infinity", "-infinity", "0044-03-15 BC", "10000-01-01", "soon"}) {
    TSqlCell cell;
    ReadSqlDateTimeCell(text, cell);
    EXPECT_TRUE(cell.Null) << text;
    EXPECT_EQ(cell.Bytes, text);
  }
  TSqlCell cell;
  ReadSqlDateTimeCell("2024-02-29", cell);
  EXPECT_FALSE(cell.Null);
  EXPECT_EQ(cell.Float, EncodeDate(2024, 2, 29));
  for (const char* text : {"NaN", "Infinity", "-Infinity"}) {
    ReadSqlDecimalCell(text, cell);
    EXPECT_TRUE(cell.Null) << text;
    EXPECT_EQ(cell.Bytes, text);
  }
  for (const char* text : {"-12.5", ".5", "18446744073709551615"}) {
    ReadSqlDecimalCell(text, cell);
    EXPECT_FALSE(cell.Null) << text;
    EXPECT_EQ(cell.Bytes, text);
  }
}

}  // namespace
