#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/object_pool.h"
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

namespace {

// What the pool checker finds, a line each.
std::string poolProblems() {
  std::string all;
  for (const std::string& line : LiveObjects::CheckPool()) all += line + "\n";
  return all;
}

// An object of the object pool, of Bytes bytes in all.
template <std::size_t Bytes>
class TPooledThing : public TObject {
 public:
  TPooledThing() : TObject(TObjectMemory::Pooled) {}
  static void* operator new(std::size_t) { return LiveObjects::TakePooled(Bytes); }
  static void operator delete(void* Memory) { LiveObjects::GivePooled(Memory, Bytes); }

 private:
  char payload_[Bytes - sizeof(TObject)] = {};
};

}  // namespace

// Objects of the pool are checked by their block's marks: a live one is found,
// a freed one (here or on another thread) and any address inside one, between
// two or in a block's header raise, also when the freed memory holds another
// object again.
TEST(LiveObjects, PooledObjectsAreCheckedLikeOthers) {
  const std::size_t before = LiveObjects::Count();
  std::vector<std::unique_ptr<TPooledThing<80>>> small;
  std::vector<std::unique_ptr<TPooledThing<200>>> large;
  for (int k = 0; k < 5000; ++k) small.push_back(std::make_unique<TPooledThing<80>>());
  for (int k = 0; k < 1000; ++k) large.push_back(std::make_unique<TPooledThing<200>>());
  EXPECT_EQ(LiveObjects::Count(), before + 6000);
  EXPECT_EQ(poolProblems(), "");
  for (const auto& o : small) {
    const auto address = reinterpret_cast<std::uintptr_t>(o.get());
    ASSERT_EQ(LiveObjects::Resolve(std::int64_t(address)), o.get());
    ASSERT_EQ(LiveObjects::PooledLive(address), o.get());
    for (std::uintptr_t inside : {address + 8, address + 40, address - 8})
      ASSERT_THROW(LiveObjects::Resolve(std::int64_t(inside)), EAccessViolation) << inside - address;
    const std::uintptr_t header = address & ~(LiveObjects::detail::kPoolBlockBytes - 1);
    ASSERT_FALSE(LiveObjects::IsLive(reinterpret_cast<TObject*>(header)));
    ASSERT_EQ(LiveObjects::PooledLive(header + 64), nullptr);
  }
  // An object of the general allocator is not one of the pool's.
  auto plain = std::make_unique<TObject>();
  EXPECT_EQ(LiveObjects::PooledLive(reinterpret_cast<std::uintptr_t>(plain.get())), nullptr);
  EXPECT_TRUE(LiveObjects::IsLive(plain.get()));
  EXPECT_EQ(LiveObjects::PooledLive(~std::uintptr_t(0) - 7), nullptr);

  std::vector<std::int64_t> freed;
  for (std::size_t k = 0; k < small.size(); k += 3) {
    freed.push_back(LiveObjects::RefOf(small[k].get()));
    small[k].reset();
  }
  auto* elsewhere = large[7].release();
  const std::int64_t elsewhereRef = LiveObjects::RefOf(elsewhere);
  EXPECT_EQ(LiveObjects::Resolve(elsewhereRef), elsewhere);
  std::thread([elsewhere] { delete elsewhere; }).join();
  EXPECT_THROW(LiveObjects::Resolve(elsewhereRef), EAccessViolation);
  for (std::int64_t ref : freed) ASSERT_THROW(LiveObjects::Resolve(ref), EAccessViolation);
  EXPECT_EQ(LiveObjects::Count(), before + 6000 - freed.size());  // one freed elsewhere, one plain object made
  EXPECT_EQ(poolProblems(), "");

  // Freed memory is used again, and the object made there is live.
  auto again = std::make_unique<TPooledThing<80>>();
  EXPECT_NE(std::find(freed.begin(), freed.end(), LiveObjects::RefOf(again.get())), freed.end());
  EXPECT_EQ(LiveObjects::Resolve(LiveObjects::RefOf(again.get())), again.get());
  again.reset();
  plain.reset();
  small.clear();
  large.clear();
  EXPECT_EQ(LiveObjects::Count(), before);
  EXPECT_EQ(poolProblems(), "");
}

// The pool checker holds the live marks against the free lists: a live object
// without its mark, a mark on a freed object and one inside an object are
// each found (each planted and taken back in turn).
TEST(LiveObjects, PoolCheckerFindsWrongLiveMarks) {
  auto live = std::make_unique<TPooledThing<64>>();
  auto freed = std::make_unique<TPooledThing<64>>();
  const auto freedAt = reinterpret_cast<std::uintptr_t>(freed.get());
  freed.reset();
  const auto liveAt = reinterpret_cast<std::uintptr_t>(live.get());
  ASSERT_EQ(poolProblems(), "");
  const struct {
    std::uintptr_t Address;
    const char* Finding;
  } cases[] = {
      {liveAt, "handed out but not marked live"},
      {freedAt, "is on a free object"},
      {liveAt + 16, "starts no object"},
  };
  for (const auto& c : cases) {
    std::uint64_t bit;
    auto& mark = LiveObjects::detail::PoolMark(LiveObjects::detail::PoolBlockOf(c.Address), c.Address, bit);
    mark.fetch_xor(bit);
    const std::string found = poolProblems();
    mark.fetch_xor(bit);
    EXPECT_NE(found.find(c.Finding), std::string::npos) << found;
  }
  EXPECT_EQ(poolProblems(), "");
}

// A program of millions of objects: past its first megabytes the pool takes
// its memory in larger pieces, whose objects are as separate and as checked
// as the first ones.
TEST(LiveObjects, ManyPooledObjectsKeepTheirOwnMemory) {
  constexpr int kObjects = 300000;  // about 24 MB
  std::vector<std::unique_ptr<TPooledThing<80>>> objects;
  objects.reserve(kObjects);
  for (int k = 0; k < kObjects; ++k) {
    objects.push_back(std::make_unique<TPooledThing<80>>());
    std::memset(reinterpret_cast<char*>(objects.back().get()) + sizeof(TObject), k & 0x7f, 80 - sizeof(TObject));
  }
  for (int k = 0; k < kObjects; ++k) {
    const char* payload = reinterpret_cast<const char*>(objects[k].get()) + sizeof(TObject);
    ASSERT_EQ(payload[0], k & 0x7f) << k;
    ASSERT_EQ(payload[80 - sizeof(TObject) - 1], k & 0x7f) << k;
    ASSERT_EQ(LiveObjects::Resolve(LiveObjects::RefOf(objects[k].get())), objects[k].get()) << k;
  }
  EXPECT_EQ(poolProblems(), "");
  const std::int64_t last = LiveObjects::RefOf(objects.back().get());
  objects.clear();
  EXPECT_THROW(LiveObjects::Resolve(last), EAccessViolation);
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

namespace {

// An object that is made in the pool's memory or anywhere else, and finds out
// which when it is made.
class TEitherThing : public TObject {
 public:
  TEitherThing() : TObject(TObjectMemory::Either) {}
  static void* operator new(std::size_t Size) { return LiveObjects::TakePooled(Size); }
  static void operator delete(void* Memory, std::size_t Size) { LiveObjects::GivePooled(Memory, Size); }

 private:
  char payload_[40] = {};
};

}  // namespace

// Such an object is marked in its pool block when it lies in one and listed
// in the registry otherwise; either way it is live until it goes, and a
// reference to it raises afterwards.
TEST(LiveObjects, ObjectsMadeInOrOutOfThePoolAreCheckedAlike) {
  const std::size_t before = LiveObjects::Count();
  auto* pooled = new TEitherThing;
  const std::int64_t pooledRef = LiveObjects::RefOf(pooled);
  EXPECT_EQ(LiveObjects::PooledLive(std::uintptr_t(pooledRef)), pooled);
  {
    TEitherThing onStack;
    const std::int64_t stackRef = LiveObjects::RefOf(&onStack);
    EXPECT_EQ(LiveObjects::PooledLive(std::uintptr_t(stackRef)), nullptr);
    EXPECT_EQ(LiveObjects::Resolve(stackRef), &onStack);
    EXPECT_EQ(LiveObjects::Count(), before + 2);
  }
  EXPECT_EQ(LiveObjects::Count(), before + 1);
  EXPECT_EQ(poolProblems(), "");
  delete pooled;
  EXPECT_THROW(LiveObjects::Resolve(pooledRef), EAccessViolation);
  EXPECT_EQ(LiveObjects::Count(), before);
  EXPECT_EQ(poolProblems(), "");
}
