/*
 * Checks Variant routines reached by name through CallRoutine: creating and resizing arrays,
 * telling empty, null and typed values apart, and building rectangle records. Literal makes the
 * array arguments, whose spare last element the routines have to leave out of their counts.
 * Records are checked by copying their raw bytes into four 32-bit integers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/sysutils_exceptions.h"
#include "tests/builtins/call_routine.h"

namespace {

// An array as a constructor builds it: one spare element after the listed ones.
Variant Literal(std::initializer_list<Variant> Items) {
  // Both bounds are inclusive: three items give indices 0 to 3, and index 3 stays unfilled.
  Variant array = Variant::createArray(0, static_cast<int>(Items.size()));
  int i = 0;
  for (const Variant& item : Items) array.put(i++, item);
  return array;
}

TEST(Variants, ArraysFromConstructors) {
  EXPECT_EQ(CallRoutine("ArrayLength", {Literal({1, 2, 3})}).toInt32(), 3);
  const Variant created = CallRoutine("VarArrayCreate", {Literal({0, 9}), Variant(int(varVariant))});
  EXPECT_EQ(created.highBound(1), 9);
  // Each pair of numbers bounds one dimension, here 1..2 by 0..4. An odd count of bounds is
  // refused below, and so is varString as an element type.
  const Variant matrix = CallRoutine("VarArrayCreate", {Literal({1, 2, 0, 4}), Variant(int(varInteger))});
  EXPECT_EQ(matrix.dimCount(), 2);
  EXPECT_EQ(matrix.elementType(), varInteger);
  EXPECT_THROW(CallRoutine("VarArrayCreate", {Literal({0, 1, 2}), Variant(int(varVariant))}),
               EVariantArrayCreateError);
  EXPECT_THROW(CallRoutine("VarArrayCreate", {Literal({0, 1}), Variant(int(varString))}), EVariantArrayCreateError);
  std::vector<Variant> args{Literal({1, 2, 3}), Variant(1)};
  // Length 1 gives a high bound of 1, because the resized array has a spare element too. That slot
  // still holds the old second value, 2.
  CallRoutine("SetArrayLength", args);
  EXPECT_EQ(args[0].highBound(1), 1);
  EXPECT_EQ(args[0].at(1).toInt32(), 2);
  EXPECT_EQ(CallRoutine("VarArrayOf", {Literal({7})}).at(0).toInt32(), 7);
}

TEST(Variants, KindsAndTests) {
  EXPECT_TRUE(CallRoutine("VarIsEmpty", {Variant()}).toBool());
  EXPECT_TRUE(CallRoutine("VarIsClear", {Variant()}).toBool());
  EXPECT_FALSE(CallRoutine("VarIsClear", {Variant(0)}).toBool());
  EXPECT_TRUE(CallRoutine("VarIsNull", {Variant::null()}).toBool());
  EXPECT_EQ(CallRoutine("VarType", {Variant("x")}).toInt32(), varString);
  // An array's type is its element type with the varArray bit added.
  EXPECT_EQ(CallRoutine("VarType", {Literal({1})}).toInt32(), varArray | varVariant);
  EXPECT_TRUE(CallRoutine("Unassigned").isEmpty());
  // A zero stands for no object, so it is not assigned.
  EXPECT_FALSE(CallRoutine("Assigned", {Variant(0)}).toBool());
  TObject object;
  EXPECT_TRUE(CallRoutine("Assigned", {Variant(static_cast<long long>(LiveObjects::RefOf(&object)))}).toBool());
}

TEST(Variants, RectAndBoundsGiveRecordCopies) {
  std::int32_t sides[4];
  const Variant rect = CallRoutine("Rect", {Variant(1), Variant(2), Variant(3), Variant(4)});
  // Rect's result is still held while Bounds runs, so a buffer shared by the two would show as
  // changed sides below.
  const Variant bounds = CallRoutine("Bounds", {Variant(10), Variant(20), Variant(30), Variant(40)});
  ASSERT_EQ(rect.rawRecord().size(), sizeof sides);
  std::memcpy(sides, rect.rawRecord().data(), sizeof sides);
  EXPECT_EQ(sides[0] * 1000 + sides[1] * 100 + sides[2] * 10 + sides[3], 1234);  // untouched by Bounds
  std::memcpy(sides, bounds.rawRecord().data(), sizeof sides);
  // Bounds takes a corner and a size: 10 + 30 gives the right side 40, and 20 + 40 the bottom 60.
  EXPECT_EQ(sides[2], 40);
  EXPECT_EQ(sides[3], 60);
  // Past the integer range the far sides stay at its ends.
  const Variant extreme = CallRoutine("Bounds", {Variant(INT32_MAX), Variant(INT32_MIN), Variant(10), Variant(-10)});
  std::memcpy(sides, extreme.rawRecord().data(), sizeof sides);
  EXPECT_EQ(sides[2], INT32_MAX);
  EXPECT_EQ(sides[3], INT32_MIN);
}

}  // namespace
