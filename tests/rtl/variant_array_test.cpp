/*
 * Exercises arrays, sets and records held in a Variant, checking stored values, conversions,
 * bounds and the class and text of each error. Outcome runs a lambda and yields either the
 * result's type and value, as in "Integer 12", or "!" with the exception's class and message, so
 * one string comparison covers both. Copies of an array may share elements until one of them
 * writes, so many cases keep a second Variant and check that it still shows the old values. The
 * in-place accessors of Variant::Heap give null where at and put would raise.
 */
#include <gtest/gtest.h>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_heap.h"
#include "tests/rtl/variant_outcome.h"

namespace {

// Error texts and classes as the platform's Variant arrays raise them.
TEST(VariantArrays, CreateReadAndWrite) {
  Variant a = Variant::createArray(0, 2);
  EXPECT_EQ(a.type(), varArray | varVariant);
  EXPECT_EQ(a.highBound(), 2);
  EXPECT_TRUE(a.at(0).isEmpty());
  a.put(1, Variant("x"));
  EXPECT_EQ(a.at(1).toString(), "x");
  EXPECT_EQ(Outcome([&] { return a.at(3); }), "!EVariantBadIndexError: Variant array bounds error");
  EXPECT_EQ(Outcome([&] { return a.at(-1); }), "!EVariantBadIndexError: Variant array bounds error");
  // The number of indices must match the number of dimensions. Two zeros are each within 0..2, yet
  // the call fails as an invalid argument, not as a bounds error.
  const int two[] = {0, 0};
  EXPECT_EQ(Outcome([&] { return a.at(two); }), "!EVariantInvalidArgError: Invalid argument");
  // Dimensions count from 1, so 2 names one this array lacks and gives a bounds error, while
  // asking a plain integer for a bound is an invalid argument.
  EXPECT_EQ(Outcome([&] { return Variant(a.highBound(2)); }), "!EVariantBadIndexError: Variant array bounds error");
  EXPECT_EQ(Outcome([] { return Variant(Variant(5).highBound()); }), "!EVariantInvalidArgError: Invalid argument");
  EXPECT_EQ(Outcome([&] { return Variant(a.toString()); }), "!EVariantError: Invalid variant type cast");
}

TEST(VariantArrays, TypedElementsAreConverted) {
  Variant a = Variant::createArray(0, 2, varInteger);
  EXPECT_EQ(Outcome([&] { return a.at(0); }), "Integer 0");
  a.put(0, Variant("12"));
  // A write converts to the element type: 2.5 is stored as 2, not 3, and True as -1, not 1.
  a.put(1, Variant(2.5));
  a.put(2, Variant(true));
  EXPECT_EQ(Outcome([&] { return a.at(0); }), "Integer 12");
  EXPECT_EQ(Outcome([&] { return a.at(1); }), "Integer 2");
  EXPECT_EQ(Outcome([&] { return a.at(2); }), "Integer -1");
  // The put raises, so the at after it is not reached; it only gives the lambda a Variant to
  // return.
  EXPECT_EQ(Outcome([&] {
              a.put(0, Variant("abc"));
              return a.at(0);
            }),
            "!EVariantError: Invalid variant type cast");
  // Null is refused with another exception class than unreadable text, and its message names both
  // types.
  EXPECT_EQ(Outcome([&] {
              a.put(0, Variant::null());
              return a.at(0);
            }),
            "!EVariantTypeCastError: Could not convert variant of type (Null) into type (Integer)");
  EXPECT_EQ(Outcome([&] { return a.at(0); }), "Integer 12");  // a failed write changes nothing
  Variant bytes = Variant::createArray(0, 0, varByte);
  // A byte element keeps the low eight bits instead of raising: 300 - 256 = 44.
  bytes.put(0, Variant(300));
  EXPECT_EQ(Outcome([&] { return bytes.at(0); }), "Byte 44");
}

TEST(VariantArrays, OnlyThePlatformsElementTypesAndBounds) {
  const char* refused = "!EVariantArrayCreateError: Variant array cannot be created";
  EXPECT_EQ(Outcome([] { return Variant::createArray(0, 1, varString); }), refused);
  EXPECT_EQ(Outcome([] { return Variant::createArray(0, 1, varInt64); }), refused);
  EXPECT_EQ(Outcome([] { return Variant::createArray(3, 1); }), refused);
  EXPECT_EQ(Outcome([] { return Variant::createArray({}); }), refused);
  // A high bound one below the low one means no elements. The refused 3..1 above lies two below.
  EXPECT_EQ(Variant::createArray(0, -1).highBound(), -1);  // an empty array
  // These bounds span 2^32 elements, a count that does not fit in 32 bits.
  EXPECT_EQ(Outcome([] { return Variant::createArray(INT32_MIN, INT32_MAX); }), refused);
}

TEST(VariantArrays, MultiDimensional) {
  // Each pair is a low and a high bound, both inclusive, so this array has 2 x 4 = 8 elements.
  const VarArrayBound bounds[] = {{1, 2}, {0, 3}};
  Variant a = Variant::createArray(bounds);
  EXPECT_EQ(a.dimCount(), 2);
  EXPECT_EQ(a.lowBound(2), 0);
  EXPECT_EQ(a.highBound(2), 3);
  // In outside only the first index is wrong: 0 lies below that dimension's low bound of 1, while
  // the second 0 is valid.
  const int corner[] = {2, 3}, origin[] = {1, 0}, outside[] = {0, 0};
  a.put(corner, Variant("x"));
  a.put(origin, Variant(1));
  EXPECT_EQ(a.at(corner).toString(), "x");
  EXPECT_EQ(a.at(origin).toInt32(), 1);
  EXPECT_EQ(Outcome([&] { return a.at(outside); }), "!EVariantBadIndexError: Variant array bounds error");
}

TEST(VariantArrays, CopiesShareUntilOneWrites) {
  Variant a = Variant::createArray(0, 1);
  a.put(0, Variant(1));
  Variant inner = Variant::arrayOf({Variant(10)});
  a.put(1, inner);
  Variant b = a;
  b.put(0, Variant(2));
  EXPECT_EQ(a.at(0).toInt32(), 1);
  EXPECT_EQ(b.at(0).toInt32(), 2);
  // The nested array was stored as a value, so this write to inner leaves the 10 inside a.
  inner.put(0, Variant(20));
  EXPECT_EQ(a.at(1).at(0).toInt32(), 10);
  a.put(0, a);  // an array holding an earlier copy of itself
  EXPECT_EQ(a.at(0).at(0).toInt32(), 1);
}

// Elements read or written where they live: only of one-dimensional arrays,
// within bounds, and written only while no copy shares the array.
TEST(VariantArrays, ElementsInPlace) {
  using H = Variant::Heap;
  Variant a = Variant::createArray(1, 3, varInteger);
  a.put(2, Variant(7));
  ASSERT_NE(H::elementAt(a, 2), nullptr);
  EXPECT_EQ(H::elementAt(a, 2)->toInt32(), 7);
  // 0 and 4 lie just outside 1..3. The two extremes guard the offset calculation: taking the low
  // bound 1 from the smallest int would overflow.
  for (int outside : {0, 4, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(H::elementAt(a, outside), nullptr) << outside;
    EXPECT_EQ(H::ownElementAt(a, outside), nullptr) << outside;
  }
  const VarArrayBound bounds[] = {{0, 1}, {0, 1}};
  Variant square = Variant::createArray(bounds);
  Variant text("abc");
  for (Variant* other : {&square, &text}) {
    EXPECT_EQ(H::elementAt(*other, 0), nullptr);
    EXPECT_EQ(H::ownElementAt(*other, 0), nullptr);
  }
  Variant b = a;
  // While b shares the elements, writable access is refused, but reading gives both the same
  // address.
  EXPECT_EQ(H::ownElementAt(a, 2), nullptr);
  EXPECT_EQ(H::elementAt(a, 2), H::elementAt(b, 2));
  b.put(2, Variant(8));  // the copy now has its own elements
  ASSERT_NE(H::ownElementAt(a, 2), nullptr);
  *H::ownElementAt(a, 2) = Variant(9);
  EXPECT_EQ(a.at(2).toInt32(), 9);
  EXPECT_EQ(b.at(2).toInt32(), 8);
}

// Arrays of some megabytes live in storage of their own: their elements, a
// copy and a grown array keep every value.
TEST(VariantArrays, LargeArraysKeepTheirElements) {
  Variant a = Variant::createArray(0, 300000, varInteger);
  a.put(0, Variant(1));
  a.put(300000, Variant(2));
  Variant copy = a;
  // The copy still shares the old elements here, so growing must leave its bound and values alone.
  // The added integer elements read as 0.
  a.redim(400000);
  a.put(400000, Variant(3));
  EXPECT_EQ(a.at(0).toInt32(), 1);
  EXPECT_EQ(a.at(300000).toInt32(), 2);
  EXPECT_EQ(a.at(350000).toInt32(), 0);
  EXPECT_EQ(a.at(400000).toInt32(), 3);
  EXPECT_EQ(copy.highBound(), 300000);
  EXPECT_EQ(copy.at(300000).toInt32(), 2);
}

TEST(VariantArrays, RedimChangesTheLastDimension) {
  Variant a = Variant::createArray(0, 2);
  a.put(2, Variant(7));
  Variant before = a;
  a.redim(5);
  EXPECT_EQ(a.highBound(), 5);
  EXPECT_EQ(a.at(2).toInt32(), 7);
  EXPECT_TRUE(a.at(5).isEmpty());
  EXPECT_EQ(before.highBound(), 2);
  // With a low bound of 0, -1 empties the array, whereas -5 is refused.
  a.redim(-1);
  EXPECT_EQ(a.highBound(), -1);
  EXPECT_EQ(Outcome([&] {
              a.redim(-5);
              return a;
            }),
            "!EVariantInvalidArgError: Invalid argument");

  const VarArrayBound bounds[] = {{0, 1}, {0, 1}};
  Variant grid = Variant::createArray(bounds);
  const int cell[] = {1, 1}, added[] = {1, 3};
  grid.put(cell, Variant("x"));
  // The last dimension grows from 0..1 to 0..3, and "x" must still be found at {1, 1} although
  // each row is now longer.
  grid.redim(3);
  EXPECT_EQ(grid.highBound(2), 3);
  EXPECT_EQ(grid.at(cell).toString(), "x");
  EXPECT_TRUE(grid.at(added).isEmpty());
}

TEST(VariantArrays, ArrayOfAndEmptyLiteral) {
  Variant a = Variant::arrayOf({Variant(1), Variant("x"), Variant(2.5)});
  EXPECT_EQ(a.highBound(), 2);
  EXPECT_EQ(a.at(0).type(), varInteger);
  EXPECT_EQ(Variant::arrayOf({}).highBound(), -1);
}

TEST(VariantValues, SetsAndRecordsAreCopiedValues) {
  SetBits bits;
  bits.include(44);
  Variant s(bits);
  SetBits copy = s.toSet();
  copy.include(1);
  EXPECT_FALSE(s.toSet().has(1));
  EXPECT_TRUE(s.toSet().has(44));
  // An Empty variant reads as the empty set, but an integer is not converted and raises.
  EXPECT_EQ(Variant().toSet(), SetBits{});
  EXPECT_EQ(Outcome([] {
              Variant(3).toSet();
              return Variant();
            }),
            "!EVariantTypeCastError: Could not convert variant of type (Integer) into type (Set)");

  const std::uint8_t raw[] = {1, 2, 3, 4};
  Variant r = Variant::ofRecord(raw, sizeof raw);
  Variant r2 = r;
  // Writable access gives r2 bytes of its own, so the 9 does not show through r.
  r2.mutableRecord()[0] = 9;
  EXPECT_EQ(r.rawRecord()[0], 1);
  EXPECT_EQ(r2.rawRecord()[0], 9);
  EXPECT_EQ(r2.rawRecord().size(), 4u);
}

}  // namespace
