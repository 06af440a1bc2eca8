// Key encodings and comparisons of index files, and the collations of
// character keys.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <cstdint>
#include <vector>

#include "dbf/collations.h"
#include "dbf/index_keys.h"

namespace {

using TKey = std::array<std::uint8_t, MdxNumericKeyLength>;

TKey MdxFloat(double v) {
  TKey k{};
  EncodeNumericKey(&v, ekFloat, true, k.data());
  return k;
}

TKey MdxInt(std::int64_t v) {
  TKey k{};
  EncodeNumericKey(&v, ekLargeInt, true, k.data());
  return k;
}

// Negative when a's key sorts before b's, zero when the keys tie, positive when it sorts after.
int CompareMdx(double a, double b) {
  TKeyComparer c;
  c.Kind = TKeyComparer::kMdxNumeric;
  return KeyCompare(c, MdxFloat(a).data(), MdxFloat(b).data());
}

// In all these cases the first byte is 0x34 plus the number of digits before the decimal point: 5
// gives 0x35, 100 gives 0x37, and 0.05, written as 0.5 times a tenth, gives 0x33. The digits
// follow from the third byte, two to a byte, without trailing zeros. The short lists match whole
// keys because TKey fills the rest with zeros, as k{} does in the helpers.
TEST(IndexKeys, MdxDecimalForm) {
  EXPECT_EQ(MdxFloat(5), (TKey{0x35, 0x09, 0x50}));
  EXPECT_EQ(MdxInt(5), (TKey{0x35, 0x09, 0x50}));
  EXPECT_EQ(MdxFloat(100), (TKey{0x37, 0x09, 0x10}));
  EXPECT_EQ(MdxInt(100), (TKey{0x37, 0x09, 0x10}));
  EXPECT_EQ(MdxFloat(-12.5), (TKey{0x36, 0x91, 0x12, 0x50}));
  EXPECT_EQ(MdxFloat(0.05), (TKey{0x33, 0x09, 0x50}));
  EXPECT_EQ(MdxFloat(0), (TKey{0x34, 0x01}));
  EXPECT_EQ(MdxInt(0), (TKey{0x34, 0x01}));
  std::int32_t i = -1234567;
  TKey k{};
  EncodeNumericKey(&i, ekInteger, true, k.data());
  EXPECT_EQ(k, (TKey{0x3B, 0x80 | 0x21, 0x12, 0x34, 0x56, 0x70}));
}

TEST(IndexKeys, MdxNumericOrder) {
  // The first byte alone would mislead here: zero has 0x34 and 0.05 has 0x33, so the comparison
  // must also look at sign and zero.
  EXPECT_LT(CompareMdx(0, 0.05), 0);
  EXPECT_GT(CompareMdx(0, -0.05), 0);
  EXPECT_LT(CompareMdx(-1, 1), 0);
  EXPECT_LT(CompareMdx(-100, -2), 0);  // larger magnitude first among negatives
  EXPECT_LT(CompareMdx(-2, -1.5), 0);
  EXPECT_LT(CompareMdx(0.5, 5), 0);
  EXPECT_LT(CompareMdx(99, 100), 0);
  EXPECT_LT(CompareMdx(0.001, 0.01), 0);
  EXPECT_EQ(CompareMdx(2.5, 2.5), 0);
  // Only 16 digits take part.
  std::int64_t a = 12345678901234567LL, b = 12345678901234568LL;
  // Both numbers have 17 digits and differ only in the last. They go through MdxInt because the
  // first is odd and above 2^53, so no double holds it exactly.
  TKeyComparer c;
  c.Kind = TKeyComparer::kMdxNumeric;
  EXPECT_EQ(KeyCompare(c, MdxInt(a).data(), MdxInt(b).data()), 0);
  // A sorted run of values stays sorted.
  std::vector<double> values = {-1e6, -12.5, -1, -0.05, 0, 0.05, 0.5, 1, 9.99, 10, 12.5, 1e6, 1.5e12};
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_LT(CompareMdx(values[i - 1], values[i]), 0) << values[i];
}

TEST(IndexKeys, NdxDoublesAndDescendingCharacters) {
  TKeyComparer c;
  c.Kind = TKeyComparer::kNdxNumeric;
  std::uint8_t a[8], b[8];
  std::int32_t three = 3;
  double pi = 3.14;
  EncodeNumericKey(&three, ekInteger, false, a);
  EncodeNumericKey(&pi, ekFloat, false, b);
  EXPECT_LT(KeyCompare(c, a, b), 0);
  // NaN is neither less nor greater than the 3 still in a, and the comparer must answer 0 for it.
  double nan = std::numeric_limits<double>::quiet_NaN();
  EncodeNumericKey(&nan, ekFloat, false, b);
  EXPECT_EQ(KeyCompare(c, a, b), 0);

  TKeyComparer text;
  // The keys below are single bytes, so a longer KeyLength would read past them.
  text.KeyLength = 1;
  const std::uint8_t A = 'A', B = 'B';
  EXPECT_LT(KeyCompare(text, &A, &B), 0);
  text.Descending = true;
  EXPECT_GT(KeyCompare(text, &A, &B), 0);
}

TEST(IndexKeys, Collations) {
  // db866ru0 orders exactly as the bytes.
  const TCollationTable* ru = CollationForLangId(38);
  ASSERT_NE(ru, nullptr);
  for (int b = 0; b < 256; ++b) EXPECT_EQ((*ru)[std::size_t(b)], b);
  EXPECT_EQ(CollationForLangId(87), nullptr);  // DBWINUS0: binary
  EXPECT_EQ(CollationForLangId(300), nullptr);
  EXPECT_EQ(CollationForLangId(2), nullptr);  // no collation registered
  EXPECT_EQ(CollationName(15), "DB437DE0");
  EXPECT_EQ(CollationForLangId(13), CollationForLangId(25));  // one shared table

  // German: umlauts next to their base letters, capitals before small ones.
  const TCollationTable* de = CollationForLangId(16);  // code page 850
  ASSERT_NE(de, nullptr);
  auto w = [de](int byte) { return (*de)[std::size_t(byte)]; };
  EXPECT_LT(w('A'), w('a'));
  EXPECT_LT(w('a'), w(0x8E));  // Ä
  // By byte value 0x84 comes after 'B', so this fails if the weights are just the bytes.
  EXPECT_LT(w(0x84), w('B'));  // ä before B
  EXPECT_LT(w('9'), w('A'));
  // Swedish: Ä after Z.
  const TCollationTable* sv = CollationForLangId(22);
  EXPECT_GT((*sv)[0x8E], (*sv)[std::size_t('z')]);

  const std::uint8_t k1[] = {'A', 'B'}, k2[] = {'A', 'B', 'C'};
  // The lengths stand between the two keys. The answer is 1, 2 or 3 for less, equal or greater,
  // and a key that is a prefix of the other comes first.
  EXPECT_EQ(CollateCompare(nullptr, k1, 2, 3, k2), 1);
  EXPECT_EQ(CollateCompare(nullptr, k2, 3, 2, k1), 3);
  EXPECT_EQ(CollateCompare(de, k1, 2, 2, k2), 2);
}

}  // namespace
