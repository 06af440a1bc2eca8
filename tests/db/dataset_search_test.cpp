// Locate, Lookup, the record filter, FindFirst and its kin, and bookmarks.
#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "tests/db/db_test_support.h"

namespace {
// IDs run from 1 to 10 in the order of the names, and filling ends on the first record, so a test
// starts on ID 1. "Smith" (1), "smithers" (2) and "SMITH" (5) differ in letter case or length, so
// each search option picks another one of them.
class DataSetSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPeople(D, {"Smith", "smithers", "Jones", "Brown", "SMITH", "Black", "White", "Green", "Grey", "Stone"});
  }
  int Id() { return D.FieldByName("ID")->AsInteger(); }
  TRowStoreDataSet D;
};

// Accepts the records with an odd ID.
struct OddIds : TObject {
  int calls = 0;
  void Filter(TObject* ds, bool& accept) {
    ++calls;
    accept = static_cast<TDataSet*>(ds)->FieldByName("ID")->AsInteger() % 2 == 1;
  }
};

TEST_F(DataSetSearch, LocateMatchesPartlyAndWithoutLetterCase) {
  struct Case {
    const char* fields;
    Variant values;
    TLocateOptions options;
    bool found;
    int id;  // where the dataset stands afterwards
  };
  // The cases share one dataset and depend on their order: a failed search is expected to leave
  // the ID the case before it reached. Searches begin at the first record, not at the current one:
  // the second case stands on 2 and still finds 1.
  const Case cases[] = {
      {"NAME", "sm", {loPartialKey}, true, 2},
      {"NAME", "sm", {loPartialKey, loCaseInsensitive}, true, 1},
      {"NAME", "smith", {loCaseInsensitive}, true, 1},
      {"NAME", "SMITH", {}, true, 5},
      {"NAME", "Smi", {}, false, 5},  // a failed search stays put
      {"ID;NAME", Variant::arrayOf({3, "Jones"}), {}, true, 3},
      {"ID;NAME", Variant::arrayOf({3, "Brown"}), {}, false, 3},
      {"ID", "7", {}, true, 7},
      {"ID", "seven", {}, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " " + VarToStr(c.values.isArray() ? c.values.at(1) : c.values));
    EXPECT_EQ(D.Locate(c.fields, c.values, c.options), c.found);
    EXPECT_EQ(Id(), c.id);
  }
  // An unknown field raises an error; false is kept for values that match no record.
  EXPECT_THROW(D.Locate("NOPE", 1, {}), EDatabaseError);
}

TEST_F(DataSetSearch, LookupAnswersWithoutMoving) {
  D.SetRecNo(7);
  EXPECT_EQ(D.Lookup("ID", 4, "NAME").toString(), "Brown");
  EXPECT_TRUE(D.Lookup("ID", 44, "NAME").isNull());
  // Several result fields come back as an array in the order asked for, here NAME before ID,
  // though the table defines them the other way round.
  Variant both = D.Lookup("NAME", "Brown", "NAME;ID");
  ASSERT_TRUE(both.isArray());
  EXPECT_EQ(both.at(0).toString(), "Brown");
  EXPECT_EQ(both.at(1).toInt32(), 4);
  EXPECT_EQ(Id(), 7);
  // Stepping on from 7 to 8 shows that the lookups left the real position alone, not just the
  // values of the current record.
  D.Next();
  EXPECT_EQ(Id(), 8);
}

TEST_F(DataSetSearch, AFilterRoutineHidesRecords) {
  OddIds odd;
  D.OnFilterRecord = TFilterRecordEvent::Of<&OddIds::Filter>(&odd);
  EXPECT_EQ(WalkIds(D).size(), 10u);  // the routine only counts while filtering
  D.SetFiltered(true);
  EXPECT_EQ(WalkIds(D), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(D.RecordCount(), 5);
  // ID 4 exists but is even, so the search can't see it.
  EXPECT_FALSE(D.Locate("ID", 4, {}));
  D.Last();
  D.Prior();
  EXPECT_EQ(Id(), 7);
  D.SetFiltered(false);
  EXPECT_EQ(Id(), 1);  // a filter change starts again at the first record
  EXPECT_EQ(WalkIds(D).size(), 10u);
}

TEST_F(DataSetSearch, FindRoutinesApplyTheFilterEvenWhenItIsOff) {
  OddIds odd;
  D.OnFilterRecord = TFilterRecordEvent::Of<&OddIds::Filter>(&odd);
  EXPECT_TRUE(D.FindFirst());
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(D.Found());
  EXPECT_TRUE(D.FindNext());
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(D.FindLast());
  EXPECT_EQ(Id(), 9);
  // Record 10 follows but is even. A failed find clears Found and keeps the place.
  EXPECT_FALSE(D.FindNext());
  EXPECT_FALSE(D.Found());
  EXPECT_EQ(Id(), 9);
  EXPECT_TRUE(D.FindPrior());
  EXPECT_EQ(Id(), 7);
  // Without a routine every record is accepted.
  D.OnFilterRecord.Clear();
  EXPECT_TRUE(D.FindNext());
  // With the routine gone, the step from 7 reaches 8, which it would have skipped.
  EXPECT_EQ(Id(), 8);
}

TEST_F(DataSetSearch, BookmarksSurviveMovingAway) {
  D.SetRecNo(3);
  TBookmark mark = D.GetBookmark();
  ASSERT_EQ(mark.size(), std::size_t(D.BookmarkSize()));
  D.Last();
  EXPECT_TRUE(D.BookmarkValid(mark));
  D.GotoBookmark(mark);
  EXPECT_EQ(Id(), 3);
  D.SetRecNo(6);
  TBookmark later = D.GetBookmark();
  EXPECT_EQ(D.CompareBookmarks(mark, mark), 0);
  // Bookmarks compare by position, record 3 before record 6. An empty one sorts before a real one,
  // and two empty ones are equal.
  EXPECT_EQ(D.CompareBookmarks(mark, later), -1);
  EXPECT_EQ(D.CompareBookmarks(later, mark), 1);
  EXPECT_EQ(D.CompareBookmarks({}, mark), -1);
  EXPECT_EQ(D.CompareBookmarks(mark, {}), 1);
  EXPECT_EQ(D.CompareBookmarks({}, {}), 0);

  D.GotoBookmark(mark);
  D.Delete();
  EXPECT_FALSE(D.BookmarkValid(mark));
  D.FreeBookmark(later);
  EXPECT_TRUE(later.empty());
  D.GotoBookmark(later);  // no bookmark: nothing happens
  // Delete had moved on from 3 to 4, and the empty bookmark left it there.
  EXPECT_EQ(Id(), 4);
  // A record being inserted has no bookmark yet.
  D.Insert();
  EXPECT_TRUE(D.GetBookmark().empty());
}

TEST_F(DataSetSearch, FieldValuesReadAndWriteSeveralFields) {
  D.SetRecNo(4);
  // A list of names gives an array, a single name the plain value, as the last check reads it.
  Variant values = D.FieldValues("ID;NAME");
  EXPECT_EQ(values.at(0).toInt32(), 4);
  EXPECT_EQ(values.at(1).toString(), "Brown");
  D.Edit();
  D.SetFieldValues("NAME", "Braun");
  D.Post();
  EXPECT_EQ(D.FieldValues("NAME").toString(), "Braun");
}
}  // namespace
