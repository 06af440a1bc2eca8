// The scope guards: values put back and clean-ups run on every way out of a
// scope, and an exception already leaving the scope kept over one from the
// clean-up.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/rtl/scoped_value.h"

TEST(ScopeGuards, ValuesComeBackOnEveryWayOut) {
  int depth = 1;
  {
    TScopedValue inner(depth, 2);
    EXPECT_EQ(depth, 2);
    { TScopedValue innermost(depth, 3); }
    EXPECT_EQ(depth, 2);  // nested: the outer scope's value, not a fixed one
  }
  EXPECT_EQ(depth, 1);
  EXPECT_THROW(
      {
        TScopedValue during(depth, 5);
        throw std::runtime_error("x");
      },
      std::runtime_error);
  EXPECT_EQ(depth, 1);

  // A place inside an object the work frees is left alone.
  auto alive = std::make_shared<bool>(true);
  auto owner = std::make_unique<bool>(false);
  {
    TScopedValue busy(*owner, true, alive);
    EXPECT_TRUE(*owner);
  }
  EXPECT_FALSE(*owner);
  bool stray = false;
  {
    TScopedValue busy(stray, true, std::weak_ptr<bool>(alive));
    alive.reset();
  }
  EXPECT_TRUE(stray);
}

TEST(ScopeGuards, CleanUpRunsOnceAndKeepsTheFirstError) {
  int runs = 0;
  {
    TScopeExit count([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(
      {
        TScopeExit count([&] { ++runs; });
        throw std::runtime_error("work");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);

  // A clean-up that fails on a normal exit reports its error...
  EXPECT_THROW({ TScopeExit failing([] { throw std::logic_error("clean-up"); }); }, std::logic_error);
  // ...and while the work's own error leaves, that one reaches the caller.
  std::string caught;
  try {
    TScopeExit failing([] { throw std::logic_error("clean-up"); });
    throw std::runtime_error("work");
  } catch (const std::exception& e) {
    caught = e.what();
  }
  EXPECT_EQ(caught, "work");
}
