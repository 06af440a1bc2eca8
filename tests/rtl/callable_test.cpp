// The holder of the class tables' handlers: empty states, callables kept in
// place and on the heap through copies and moves, and finding a tagged one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/callable.h"

namespace {

int twice(int x) { return 2 * x; }

struct TTagged {
  static constexpr int kCallableTag = 7;
  int Add;
  int operator()(int x) const { return x + Add; }
};

}  // namespace

TEST(Callable, EmptyFromNothingNullAndANullFunctionPointer) {
  int (*none)(int) = nullptr;
  for (const TCallable<int(int)>& empty :
       {TCallable<int(int)>(), TCallable<int(int)>(nullptr), TCallable<int(int)>(none)}) {
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_THROW(empty(1), std::bad_function_call);
  }
  TCallable<int(int)> set = twice;
  EXPECT_TRUE(set);
  set = nullptr;
  EXPECT_FALSE(set);
}

// A capture that owns something (on the heap or in place) is copied with its
// owner and freed exactly once, whether the holder was copied, moved or reset.
TEST(Callable, CopiesAndMovesKeepOwnedCapturesAlive) {
  auto shared = std::make_shared<int>(4);
  const std::string big(100, 'x');
  {
    TCallable<int(int)> small = [shared](int x) { return x + *shared; };
    TCallable<int(int)> large = [shared, big, a = 1L, b = 2L](int x) { return x + *shared + int(big.size() + a + b); };
    EXPECT_EQ(shared.use_count(), 3);
    TCallable<int(int)> smallCopy = small, largeCopy = large;
    EXPECT_EQ(shared.use_count(), 5);
    TCallable<int(int)> smallMoved = std::move(smallCopy), largeMoved = std::move(largeCopy);
    EXPECT_FALSE(smallCopy);
    EXPECT_FALSE(largeCopy);
    EXPECT_EQ(shared.use_count(), 5);
    EXPECT_EQ(smallMoved(1), 5);
    EXPECT_EQ(largeMoved(1), 108);
    small = large;  // replaces an owning callable by another
    EXPECT_EQ(small(0), 107);
    EXPECT_EQ(shared.use_count(), 5);
    large = nullptr;
    EXPECT_EQ(shared.use_count(), 4);
  }
  EXPECT_EQ(shared.use_count(), 1);
}

TEST(Callable, FindsATaggedCallableOnlyUnderItsTag) {
  TCallable<int(int)> tagged = TTagged{3};
  TCallable<int(int)> plain = [](int x) { return x; };
  ASSERT_NE(tagged.target<TTagged>(), nullptr);
  EXPECT_EQ(tagged.target<TTagged>()->Add, 3);
  EXPECT_EQ(plain.target<TTagged>(), nullptr);
  EXPECT_EQ(TCallable<int(int)>().target<TTagged>(), nullptr);
  TCallable<int(int)> copy = tagged;
  EXPECT_EQ(copy.target<TTagged>()->Add, 3);
  EXPECT_EQ(copy(1), 4);
}
