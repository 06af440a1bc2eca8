#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/object.h"
#include "platform/rtl/sysutils_exceptions.h"

TEST(LiveObjects, FreedOrMadeUpReferencesRaise) {
  auto* obj = new TObject;
  std::int64_t ref = LiveObjects::RefOf(obj);
  EXPECT_EQ(LiveObjects::Resolve(ref), obj);
  delete obj;
  EXPECT_THROW(LiveObjects::Resolve(ref), EAccessViolation);
  EXPECT_THROW(LiveObjects::Resolve(12345), EAccessViolation);
  EXPECT_EQ(LiveObjects::Resolve(0), nullptr);
}

// A reference this thread resolved a moment ago is refused once another thread
// has freed its object.
TEST(LiveObjects, AnObjectFreedElsewhereIsNoLongerResolved) {
  auto* obj = new TObject;
  const std::int64_t ref = LiveObjects::RefOf(obj);
  EXPECT_EQ(LiveObjects::Resolve(ref), obj);
  EXPECT_EQ(LiveObjects::Resolve(ref), obj);
  std::thread([obj] { delete obj; }).join();
  EXPECT_THROW(LiveObjects::Resolve(ref), EAccessViolation);
  EXPECT_FALSE(LiveObjects::IsLive(obj));
}

TEST(ClassRecords, ExceptionHierarchyAndClone) {
  EZeroDivide e("Division by zero");
  EXPECT_EQ(e.ClassName(), "EZeroDivide");
  EXPECT_TRUE(e.InheritsFrom(EMathError::StaticClass()));
  EXPECT_TRUE(e.InheritsFrom(Exception::StaticClass()));
  EXPECT_FALSE(e.InheritsFrom(EIntError::StaticClass()));
  Exception* copy = e.Clone();
  EXPECT_EQ(copy->ClassName(), "EZeroDivide");
  EXPECT_EQ(copy->Message, "Division by zero");
  EXPECT_THROW(copy->Rethrow(), EZeroDivide);
  delete copy;
}
