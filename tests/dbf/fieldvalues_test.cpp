/*
 * Tests the conversion between values in memory and the stored bytes of a single field, with no
 * file or record around it. Each check uses a Field, which pairs a definition with a buffer of the
 * field's length, fills it through EncodeFieldValue or with raw bytes, and looks at the bytes or
 * at what DecodeFieldValue returns. A false result from decoding means that the field has no
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/byte_order.h"
#include "dbf/engine_errors.h"
#include "dbf/field_values.h"
#include "platform/rtl/date_time.h"

namespace {

// The level is kept twice, in defs for the size rules and in ctx for the conversion, and the
// constructor sets both from one argument. def points into defs.
struct Field {
  TDbfFieldDefs defs;
  TDbfFieldDef* def;
  TFieldCodecContext ctx;
  std::vector<std::uint8_t> bytes;

  Field(TXBaseVersion level, char letter, int size, int precision = 0, TDateTimeHandling handling = dtBDETimeStamp) {
    defs.DbfVersion = level;
    def = defs.AddFieldDef();
    def->FieldName = "F";
    def->SetSize(size);
    def->SetPrecision(precision);
    def->SetNativeFieldType(letter);
    ctx = {level, handling};
    // Sized only after the letter has settled the field's size. The '?' filler shows up in a
    // comparison if an encoder leaves a byte unwritten.
    bytes.assign(std::size_t(def->Size()), '?');
  }
  template <class T>
  void Put(TFieldType type, T value) {
    // The codec receives only an address, so T must be the type it expects: std::int32_t for
    // ftInteger, std::int64_t for ftLargeint, std::int16_t for ftBoolean, double for dates and
    // floats.
    EncodeFieldValue(*def, ctx, type, false, &value, bytes.data());
  }
  void PutText(const char* s) { EncodeFieldValue(*def, ctx, ftString, false, s, bytes.data()); }
  void PutNull() { EncodeFieldValue(*def, ctx, def->FieldType(), false, nullptr, bytes.data()); }
  // Replaces the buffer, its length included, so raw text must be padded to the full field size.
  void SetRaw(const std::string& raw) { bytes.assign(raw.begin(), raw.end()); }
  bool Has() const { return DecodeFieldValue(*def, ctx, def->FieldType(), false, bytes.data(), nullptr); }
  template <class T>
  T Get(TFieldType type, bool native = false) const {
    T v{};
    EXPECT_TRUE(DecodeFieldValue(*def, ctx, type, native, bytes.data(), &v));
    return v;
  }
  std::string Hex() const {
    std::string s;
    char b[4];
    for (std::uint8_t c : bytes) {
      std::snprintf(b, sizeof b, "%02X", c);
      s += b;
    }
    return s;
  }
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

}  // namespace

TEST(FieldValues, DbaseIntegersInvertTheSignBit) {
  Field f(tlDbase7, 'I', 4);
  f.Put<std::int32_t>(ftInteger, 5);
  // 5 is 00000005 and becomes 80000005; -1 is FFFFFFFF and becomes 7FFFFFFF. Stored bytes then
  // sort like the numbers, and zero (80000000) differs from the all-zero bytes of no value.
  EXPECT_EQ(f.Hex(), "80000005");
  f.Put<std::int32_t>(ftInteger, -1);
  EXPECT_EQ(f.Hex(), "7FFFFFFF");
  EXPECT_EQ(f.Get<std::int32_t>(ftInteger), -1);
  f.Put<std::int32_t>(ftInteger, 0);
  EXPECT_EQ(f.Hex(), "80000000");
  EXPECT_TRUE(f.Has());
  f.PutNull();
  EXPECT_EQ(f.Hex(), "00000000");
  EXPECT_FALSE(f.Has());
  Field fox(tlFoxPro, 'I', 4);
  fox.Put<std::int32_t>(ftInteger, -2);
  // FoxPro stores the plain number with the low byte first: -2 is FFFFFFFE.
  EXPECT_EQ(fox.Hex(), "FEFFFFFF");
  // 2^40 does not fit in the 4-byte field and must raise an error, not be cut.
  EXPECT_THROW(f.Put<std::int64_t>(ftLargeint, 1LL << 40), EDbfError);
}

TEST(FieldValues, OrderedDoubles) {
  Field f(tlDbase7, 'O', 8);
  f.Put<double>(ftFloat, 0.0);
  EXPECT_TRUE(f.Has());
  EXPECT_EQ(f.Get<double>(ftFloat), 0.0);
  f.Put<double>(ftFloat, -2.5);
  std::uint8_t be[8];
  PutDoubleBE(be, -2.5);
  // A negative double has all its bits inverted, so that a more negative number gets smaller
  // bytes.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.bytes[std::size_t(i)], std::uint8_t(~be[i]));
  EXPECT_EQ(f.Get<double>(ftFloat), -2.5);
  f.Put<double>(ftFloat, 1234.5);
  EXPECT_EQ(f.Get<double>(ftFloat), 1234.5);
  f.PutNull();
  EXPECT_FALSE(f.Has());
}

TEST(FieldValues, TimestampAtMidnightIsAValue) {
  for (TDateTimeHandling h : {dtDateTime, dtBDETimeStamp}) {
    Field f(tlDbase7, '@', 8, 0, h);
    TDateTime midnight = EncodeDate(2023, 3, 23);
    f.Put<double>(ftDateTime, midnight);
    EXPECT_TRUE(f.Has());
    EXPECT_DOUBLE_EQ(f.Get<double>(ftDateTime), midnight);
    TDateTime noon = midnight + 0.5;
    f.Put<double>(ftDateTime, noon);
    EXPECT_DOUBLE_EQ(f.Get<double>(ftDateTime), noon);
  }
  Field bde(tlDbase7, '@', 8);
  bde.Put<double>(ftDateTime, EncodeDate(2023, 3, 23));
  // Milliseconds counted in days from year 1: 738602 * 86400000.
  EXPECT_EQ(GetDoubleBE(bde.bytes.data()), 63815212800000.0);
}

TEST(FieldValues, FoxProBinaryLetters) {
  Field y(tlFoxPro, 'Y', 8);
  y.Put<double>(ftCurrency, -1.5);
  // Currency is stored as an integer in ten-thousandths, so -1.5 is -15000. Read as ftBCD, that
  // scaled integer comes back unchanged.
  EXPECT_EQ(std::int64_t(GetInt64LE(y.bytes.data())), -15000);
  EXPECT_EQ(y.Get<double>(ftCurrency), -1.5);
  EXPECT_EQ(y.Get<std::int64_t>(ftBCD), -15000);

  Field t(tlFoxPro, 'T', 8);
  TDateTime when = EncodeDate(2023, 3, 23) + EncodeTime(13, 45, 10, 0);
  t.Put<double>(ftDateTime, when);
  // The first four bytes are a Julian day, 738602 + 1721425 = 2460027, and the next four the
  // milliseconds since midnight, here 49510000.
  EXPECT_EQ(GetIntLE(t.bytes.data()), 738602u + 1721425u);
  EXPECT_EQ(GetIntLE(t.bytes.data() + 4), (13u * 3600 + 45 * 60 + 10) * 1000);
  // The tolerance of 1e-9 day is under a tenth of a millisecond, enough for the rounding of the
  // double.
  EXPECT_NEAR(t.Get<double>(ftDateTime), when, 1e-9);
  t.PutNull();
  EXPECT_FALSE(t.Has());

  Field b(tlFoxPro, 'B', 8);
  b.Put<double>(ftFloat, 3.25);
  EXPECT_EQ(GetDoubleLE(b.bytes.data()), 3.25);

  Field m(tlFoxPro, 'M', 4);
  EXPECT_FALSE([&] {
    m.PutNull();
    return m.Has();
  }());
  m.Put<std::int32_t>(ftInteger, 9);
  EXPECT_EQ(m.Hex(), "09000000");
}

TEST(FieldValues, DatesAsText) {
  Field d(tlDbase3, 'D', 8);
  d.SetRaw("20230323");
  EXPECT_EQ(d.Get<double>(ftDate), EncodeDate(2023, 3, 23));
  // The native form is the day number counted from year 1, not a TDateTime.
  EXPECT_EQ(d.Get<std::int32_t>(ftDate, true), 738602);
  // 30 February does not exist, yet the field is not blank: decoding still succeeds and gives 0.0,
  // while a blank date has no value.
  d.SetRaw("20230230");
  EXPECT_EQ(d.Get<double>(ftDate), 0.0);
  d.SetRaw("        ");
  EXPECT_FALSE(d.Has());
  d.Put<double>(ftDate, EncodeDate(1999, 12, 31));
  EXPECT_EQ(d.Text(), "19991231");
  std::int32_t dayNumber = 738602;
  EncodeFieldValue(*d.def, d.ctx, ftDate, true, &dayNumber, d.bytes.data());
  EXPECT_EQ(d.Text(), "20230323");

  Field t(tlDbase4, 'T', 14);
  t.Put<double>(ftDateTime, EncodeDate(2023, 3, 23) + EncodeTime(1, 2, 3, 0));
  EXPECT_EQ(t.Text(), "20230323010203");
  EXPECT_NEAR(t.Get<double>(ftDateTime), EncodeDate(2023, 3, 23) + EncodeTime(1, 2, 3, 0), 1e-9);
}

TEST(FieldValues, NumbersAsText) {
  Field n(tlDbase4, 'N', 5);
  n.Put<std::int32_t>(ftInteger, -12);
  EXPECT_EQ(n.Text(), "  -12");
  EXPECT_EQ(n.Get<std::int32_t>(ftInteger), -12);
  try {
    // Six digits do not fit in five characters. The error must name the field and come before the
    // buffer is touched.
    n.Put<std::int32_t>(ftInteger, 123456);
    FAIL() << "no error";
  } catch (const EDbfError& e) {
    EXPECT_NE(std::string(e.what()).find("\"F\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(n.Text(), "  -12");  // the old value stays

  Field f(tlDbase4, 'N', 8, 2);
  f.Put<double>(ftFloat, -3.14159);
  EXPECT_EQ(f.Text(), "   -3.14");
  EXPECT_DOUBLE_EQ(f.Get<double>(ftFloat), -3.14);
  // With its two decimals the number needs nine characters, one more than the field has.
  EXPECT_THROW(f.Put<double>(ftFloat, 123456.0), EDbfError);

  Field m(tlDbase3, 'M', 10);
  m.Put<std::int32_t>(ftInteger, 17);
  // Memo block numbers are padded with zeros, unlike the blank-padded numbers above.
  EXPECT_EQ(m.Text(), "0000000017");
  EXPECT_EQ(m.Get<std::int32_t>(ftInteger), 17);
}

TEST(FieldValues, LogicalsAndStrings) {
  Field l(tlDbase3, 'L', 1);
  for (const char* raw : {"T", "t", "Y", "y"}) {
    l.SetRaw(raw);
    EXPECT_EQ(l.Get<std::int16_t>(ftBoolean), -1) << raw;
  }
  // A '?' reads as false, whereas a blank is no value at all.
  for (const char* raw : {"F", "n", "?"}) {
    l.SetRaw(raw);
    EXPECT_EQ(l.Get<std::int16_t>(ftBoolean), 0) << raw;
  }
  l.Put<std::int16_t>(ftBoolean, -1);
  EXPECT_EQ(l.Text(), "T");
  l.SetRaw(" ");
  EXPECT_FALSE(l.Has());

  Field c(tlDbase3, 'C', 6);
  c.PutText("ab");
  EXPECT_EQ(c.Text(), "ab    ");
  // Text that is too long is cut to the field without an error, unlike a number.
  c.PutText("abcdefgh");
  EXPECT_EQ(c.Text(), "abcdef");
  c.SetRaw(" x    ");
  char buf[7];
  ASSERT_TRUE(DecodeFieldValue(*c.def, c.ctx, ftString, false, c.bytes.data(), buf));
  // Trailing blanks are dropped on reading and leading ones kept.
  EXPECT_STREQ(buf, " x");
  c.PutNull();
  EXPECT_EQ(c.Text(), "      ");
  // A blank string counts as no value, but the buffer is still set to an empty string.
  EXPECT_FALSE(DecodeFieldValue(*c.def, c.ctx, ftString, false, c.bytes.data(), buf));
  EXPECT_STREQ(buf, "");
}

// Stored numbers no date or BCD value can be (a day before year 1 or after
// 9999, not a number, a BCD amount past 64 bits) read as no value.
TEST(FieldValues, ImpossibleDatesAndAmountsReadAsNoValue) {
  auto be = [](double v) {
    std::string raw(8, '\0');
    PutDoubleBE(reinterpret_cast<std::uint8_t*>(raw.data()), v);
    return raw;
  };
  // Too large, before year 1, not a number, and day 3652060, the day after 31 December 9999.
  for (double ms : {1.08056e+70, -1.0, std::nan(""), 86400000.0 * 3652060})
    for (TDateTimeHandling h : {dtDateTime, dtBDETimeStamp}) {
      Field f(tlDbase7, '@', 8, 0, h);
      // The two handlings store different units, so the same instant is given either as
      // milliseconds or as days: 86400000 milliseconds make a day, and 693594 moves the start from
      // year 1 to day zero of TDateTime.
      f.SetRaw(be(h == dtBDETimeStamp ? ms : ms / 86400000.0 - 693594));
      double v = 0;
      EXPECT_FALSE(DecodeFieldValue(*f.def, f.ctx, ftDateTime, false, f.bytes.data(), &v)) << ms;
    }
  Field t(tlFoxPro, 'T', 8);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  t.SetRaw(std::string("\x01\x00\x00\x80\x00\x00\x00\x00", 8));  // a Julian day near -2^31
  EXPECT_FALSE(t.Has());

  Field y(tlDbase4, 'Y', 20, 4);
  y.SetRaw("1e300               ");
  std::int64_t bcd = 0;
  EXPECT_FALSE(DecodeFieldValue(*y.def, y.ctx, ftBCD, false, y.bytes.data(), &bcd));
}
