/*
 * Tests the object list, the selected code pages and the conversion of variant arrays to constant
 * arrays. Objects that write to a log from their destructors make the list's ownership and freeing
 * order visible. The code page selections are process-wide variables read at each conversion, so
 * the tests that change them share a fixture that resets them. The array tests read the results
 * back by their exact type.
 */
#include <gtest/gtest.h>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/core_shared.h"

namespace {

// Records the order in which objects are freed.
class Tracked : public TObject {
 public:
  Tracked(std::vector<int>& log, int id) : log_(log), id_(id) {}
  ~Tracked() override { log_.push_back(id_); }

 private:
  // A reference, so the log must outlive the object. The tests declare the vector before the list,
  // which makes the list go first.
  std::vector<int>& log_;
  int id_;
};

// Restores the process-wide selections a test changes.
class CodePageSelection : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a changed selection does not leak into later tests.
  void TearDown() override {
    SelectedAnsiFunction = af1251;
    SelectedDosFunction = df866;
  }
};

}  // namespace

TEST(TObjectList, ClearFreesFirstToLast) {
  std::vector<int> freed;
  TObjectList list;
  // Add returns the index of the new object, hence id - 1. The list takes ownership, so nothing
  // here deletes the objects.
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(list.Add(new Tracked(freed, id)), id - 1);
  EXPECT_EQ(list.Count(), 3);
  list.Clear();
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.Count(), 0);
}

// Records how many objects its list still holds when it is freed.
class Looking : public TObject {
 public:
  Looking(const TObjectList& list, std::vector<int>& counts) : list_(list), counts_(counts) {}
  ~Looking() override { counts_.push_back(list_.Count()); }

 private:
  const TObjectList& list_;
  std::vector<int>& counts_;
};

TEST(TObjectList, ADestructorSeesOnlyTheObjectsNotYetFreed) {
  std::vector<int> counts;
  TObjectList list;
  for (int i = 0; i < 3; ++i) list.Add(new Looking(list, counts));
  list.Clear();
  // Each object has left the list before its destructor runs: the first of three sees two others,
  // the last sees none. Freeing first and removing later would leave a destructor looking at a
  // list with a dead entry.
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 0}));
  auto* again = new TObject;
  EXPECT_EQ(list.Add(again), 0);  // the list is whole again after Clear
  EXPECT_EQ(list.GetItem(0), again);
}

TEST(TObjectList, DeleteHandsTheObjectBack) {
  std::vector<int> freed;
  // Allocated on the heap so the test can destroy the list itself and inspect the log afterwards.
  auto* list = new TObjectList;
  TObject* a = new Tracked(freed, 1);
  TObject* b = new Tracked(freed, 2);
  TObject* c = new Tracked(freed, 3);
  list->Add(a);
  list->Add(b);
  list->Add(c);
  // Delete removes the entry without freeing the object, and c moves up from index 2 to 1. From
  // here on b belongs to the test, which has to delete it.
  list->Delete(1);
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItem(1), c);
  delete list;  // frees what it still owns
  EXPECT_EQ(freed, (std::vector<int>{1, 3}));
  EXPECT_TRUE(LiveObjects::IsLive(b));
  delete b;
}

TEST(TObjectList, BadIndexRaisesTheListError) {
  TObjectList list;
  list.Add(new TObject);
  // The list holds one object, so 1 is the first index past the end and -1 the first below the
  // start.
  for (int index : {-1, 1, 5}) {
    try {
      list.GetItem(index);
      // Reached only if GetItem returns without raising.
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message, "List index (" + std::to_string(index) + ") out of bounds");
    }
    EXPECT_THROW(list.Delete(index), EListError);
  }
  EXPECT_EQ(list.Count(), 1);
  EXPECT_STREQ(list.ClassType()->name, "TObjectList");
}

TEST(Enumerations, ValuesInOrder) {
  // Pinning a few ordinals catches an enumerator inserted or removed before them, which would
  // shift the values.
  EXPECT_EQ(btInt, 0);
  EXPECT_EQ(btVariant, 7);
  EXPECT_EQ(btPointerProc, 16);
  EXPECT_EQ(slPascal, 1);
  EXPECT_EQ(AnsiFunctionCodePage(af1250), 1250);
  EXPECT_EQ(AnsiFunctionCodePage(af1258), 1258);
  EXPECT_EQ(DOSFunctionCodePage(df437), 437);
  EXPECT_EQ(DOSFunctionCodePage(df874), 874);
}

TEST_F(CodePageSelection, ConversionsFollowTheSelectionAtCallTime) {
  EXPECT_EQ(SelectedAnsiFunction, af1251);
  EXPECT_EQ(SelectedDosFunction, df866);
  const std::string text = "Привет";
  const std::string ansi = UTF8ToAnsiCP(text);
  // Six letters take one byte each here, against two each in UTF-8.
  EXPECT_EQ(ansi.size(), 6u);
  EXPECT_EQ(AnsiCPToUTF8(ansi), text);
  EXPECT_EQ(DOSCPToUTF8(UTF8ToDOSCP(text)), text);
  EXPECT_EQ(UTF8ToDOSCP(text), "\x8F\xE0\xA8\xA2\xA5\xE2");

  SelectedDosFunction = df437;  // Latin code page: no Cyrillic letters
  EXPECT_EQ(UTF8ToDOSCP(text), "??????");
  EXPECT_EQ(UTF8ToDOSCP("Ç"), "\x80");
  SelectedAnsiFunction = af1252;
  EXPECT_EQ(AnsiCPToUTF8("\x80"), "€");
}

TEST_F(CodePageSelection, UnknownSelectionLeavesTextUnchanged) {
  // Numbers forced into the enumerations that select no code page; both directions must then hand
  // the bytes through.
  SelectedAnsiFunction = static_cast<TvpAnsiFunction>(9);
  SelectedDosFunction = static_cast<TvpDOSFunction>(-1);
  EXPECT_EQ(UTF8ToAnsiCP("Привет"), "Привет");
  EXPECT_EQ(AnsiCPToUTF8("\xCF"), "\xCF");
  EXPECT_EQ(UTF8ToDOSCP("Привет"), "Привет");
  EXPECT_EQ(DOSCPToUTF8("\x8F"), "\x8F");
}

TEST(ConstArray, CountIsTheUpperBoundItself) {
  // Bounds 0 to 3 hold four values, 0, 10, 20 and 30, but the upper bound is taken as the count:
  // three are copied and 30 is dropped.
  Variant v = Variant::createArray(0, 3);
  for (int i = 0; i <= 3; ++i) v.put(i, Variant(i * 10));
  TConstArray a;
  VarArrayToConstArray(v, a);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(std::get<std::int32_t>(a[2]), 20);
  FreeConstArray(a);
  EXPECT_TRUE(a.empty());

  // By the same rule an array with the single index 0 also gives an empty result.
  for (int high : {-1, 0}) {
    VarArrayToConstArray(Variant::createArray(0, high), a);
    EXPECT_TRUE(a.empty()) << high;
  }
}

TEST(ConstArray, EveryKindKeepsItsValue) {
  const Variant values[] = {
      Variant::ofInt(varSmallint, -5),
      Variant::ofInt(varByte, 200),
      Variant::ofInt(varShortInt, -3),
      Variant::ofInt(varWord, 65535),
      Variant::ofInt(varLongWord, 4000000000),
      Variant(std::int64_t(1234567890123456789)),
      Variant(std::uint64_t(18446744073709551615u)),
      Variant(2.5),
      Variant::ofCurrency(15000),
      Variant::ofDate(45000.25),
      Variant("abc"),
      Variant::ofOleStr("Привет"),
      Variant(true),
      Variant(),
      Variant::null(),
      Variant(7).castTo(varUString),
      Variant::ofError(5),
  };
  const int n = static_cast<int>(std::size(values));
  Variant v = Variant::createArray(0, n);  // one more: the last slot is not read
  for (int i = 0; i < n; ++i) v.put(i, values[i]);
  TConstArray a;
  VarArrayToConstArray(v, a);
  ASSERT_EQ(a.size(), std::size_t(n));
  // std::get throws if another alternative is held, so each line checks the chosen type as well as
  // the value. The small integer kinds all widen to 32 bits.
  EXPECT_EQ(std::get<std::int32_t>(a[0]), -5);
  EXPECT_EQ(std::get<std::int32_t>(a[1]), 200);
  EXPECT_EQ(std::get<std::int32_t>(a[2]), -3);
  EXPECT_EQ(std::get<std::int32_t>(a[3]), 65535);
  // 4000000000 does not fit a signed 32-bit integer, so this kind arrives as 64 bits.
  EXPECT_EQ(std::get<std::int64_t>(a[4]), 4000000000);
  EXPECT_EQ(std::get<std::int64_t>(a[5]), 1234567890123456789);
  EXPECT_EQ(std::get<std::uint64_t>(a[6]), 18446744073709551615u);
  EXPECT_EQ(std::get<long double>(a[7]), 2.5L);
  // Currency is stored in ten-thousandths: 15000 stands for 1.5.
  EXPECT_EQ(std::get<long double>(a[8]), 1.5L);
  EXPECT_EQ(std::get<long double>(a[9]), 45000.25L);
  EXPECT_EQ(std::get<std::string>(a[10]), "abc");
  EXPECT_EQ(std::get<std::string>(a[11]), "Привет");
  EXPECT_EQ(std::get<bool>(a[12]), true);
  // Empty and null both become an empty string, so they cannot be told apart afterwards.
  EXPECT_EQ(std::get<std::string>(a[13]), "");
  EXPECT_EQ(std::get<std::string>(a[14]), "");
  // Only this string kind stays UTF-16; the OLE string above arrives as UTF-8.
  EXPECT_EQ(std::get<std::u16string>(a[15]), u"7");
  EXPECT_EQ(std::get<std::int32_t>(a[16]), 0);  // an error code is not carried
}
