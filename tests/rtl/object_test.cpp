#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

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

// Many objects freed in a scattered order: each stays live until it goes, and
// no address near a live one (inside it, between two) passes for an object.
TEST(LiveObjects, ManyObjectsComeAndGoOneByOne) {
  const std::size_t before = LiveObjects::Count();
  std::vector<std::unique_ptr<TObject>> objects;
  for (int k = 0; k < 100000; ++k) objects.push_back(std::make_unique<TObject>());
  EXPECT_EQ(LiveObjects::Count(), before + objects.size());
  std::mt19937 random(7);
  std::shuffle(objects.begin(), objects.end(), random);
  std::vector<const TObject*> freed;
  for (std::size_t k = 0; k < objects.size(); k += 2) {
    freed.push_back(objects[k].get());
    objects[k].reset();
  }
  // No object was made since, so no freed address can have been taken again.
  for (const TObject* gone : freed) ASSERT_FALSE(LiveObjects::IsLive(gone));
  for (std::size_t k = 1; k < objects.size(); k += 2) {
    const auto address = reinterpret_cast<std::uintptr_t>(objects[k].get());
    ASSERT_TRUE(LiveObjects::IsLive(objects[k].get()));
    EXPECT_FALSE(LiveObjects::IsLive(reinterpret_cast<TObject*>(address + 1)));
    EXPECT_THROW(LiveObjects::Resolve(std::int64_t(address + 4)), EAccessViolation);
  }
  EXPECT_EQ(LiveObjects::Count(), before + objects.size() / 2);
  objects.clear();
  EXPECT_EQ(LiveObjects::Count(), before);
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
