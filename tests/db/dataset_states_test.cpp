// Navigation, states and the order of the dataset's events, as the platform's
// dataset runs them.
#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "tests/db/db_test_support.h"

namespace {
using Lines = std::vector<std::string>;

// Rows whose CanModify the test switches off, as a read-only dataset answers.
struct TLockableRows : TRowStoreDataSet {
  // May be switched at any time while the dataset is open, since GetCanModify reads it anew on
  // each call.
  bool ReadOnly = false;

 protected:
  bool GetCanModify() override { return !ReadOnly; }
};

// The dataset gets the name "DS" because error texts start with it. The log is attached after the
// table is filled, so the opening, appending and posting of the five rows leave no entries and a
// test starts with an empty log on record 1.
class DataSetStates : public ::testing::Test {
 protected:
  void SetUp() override {
    D.SetName("DS");
    FillPeople(D, {"Ann", "Bob", "Cid", "Dan", "Eve"});
    WatchDataSetEvents(D, Log);
  }
  int Id() { return D.FieldByName("ID")->AsInteger(); }
  // Gives the record number with the end flags, such as "1 bof" or "5 eof". Number 0 stands for no
  // numbered record: an empty dataset gives "0 bof eof", a record being inserted "0".
  std::string Where() { return std::to_string(D.RecNo()) + (D.Bof() ? " bof" : "") + (D.Eof() ? " eof" : ""); }
  TLockableRows D;
  EventLog Log;
};

TEST_F(DataSetStates, NavigationMovesAndReportsBeginAndEnd) {
  struct Step {
    const char* what;
    // A plain function pointer, so the lambdas can't capture and get the dataset as their
    // argument. Calls without a result answer 0.
    int (*run)(TDataSet&);
    int result;
    const char* where;
    Lines events;
  };
  // Each step starts where the one before it ended, so the order matters. MoveBy answers the
  // distance really moved, with its sign: 10 from record 2 stops at 5 and gives 3, and -9 from
  // record 5 stops at 1 and gives -4. An end flag comes up when a move tries to pass the end or
  // jumps there by First or Last.
  const Step steps[] = {
      {"First",
       [](TDataSet& d) {
         d.First();
         return 0;
       },
       0,
       "1 bof",
       {"BeforeScroll", "AfterScroll"}},
      // Moving past an end that is already reached only asks BeforeScroll.
      {"Prior at first",
       [](TDataSet& d) {
         d.Prior();
         return 0;
       },
       0,
       "1 bof",
       {"BeforeScroll"}},
      {"Next",
       [](TDataSet& d) {
         d.Next();
         return 0;
       },
       0,
       "2",
       {"BeforeScroll", "AfterScroll"}},
      {"MoveBy 10", [](TDataSet& d) { return d.MoveBy(10); }, 3, "5 eof", {"BeforeScroll", "AfterScroll"}},
      {"Next at eof",
       [](TDataSet& d) {
         d.Next();
         return 0;
       },
       0,
       "5 eof",
       {"BeforeScroll"}},
      {"MoveBy -2", [](TDataSet& d) { return d.MoveBy(-2); }, -2, "3", {"BeforeScroll", "AfterScroll"}},
      {"MoveBy 0", [](TDataSet& d) { return d.MoveBy(0); }, 0, "3", {"BeforeScroll"}},
      {"Last",
       [](TDataSet& d) {
         d.Last();
         return 0;
       },
       0,
       "5 eof",
       {"BeforeScroll", "AfterScroll"}},
      {"MoveBy -9", [](TDataSet& d) { return d.MoveBy(-9); }, -4, "1 bof", {"BeforeScroll", "AfterScroll"}},
      {"RecNo 4",
       [](TDataSet& d) {
         d.SetRecNo(4);
         return 0;
       },
       0,
       "4",
       {"BeforeScroll", "AfterScroll"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.run(D), s.result);
    EXPECT_EQ(Where(), s.where);
    // Take also empties the log, so each step is compared with its own events only.
    EXPECT_EQ(Log.Take(), s.events);
  }
  EXPECT_EQ(D.RecordCount(), 5);
  EXPECT_TRUE(D.IsSequenced());
}

// Next on a dataset that nothing listens to takes a shorter way than MoveBy:
// filtered or not, over more records than the dataset keeps buffers for, it
// lands where MoveBy(1) lands, reaches the end the same, and leaves the
// buffers so that Prior walks back over the same records.
TEST(DataSetQuietNext, LandsWhereMoveByLands) {
  const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"};
  // Puts ID, name and flags into one piece per step, such as "14N eof;", so a whole walk compares
  // as one string and a difference shows where it began.
  auto where = [](TDataSet& D) {
    return D.FieldByName("ID")->AsString() + D.FieldByName("NAME")->AsString() + (D.Bof() ? " bof" : "") +
           (D.Eof() ? " eof" : "") + ";";
  };
  for (const char* filter : {"", "ID <> 3 AND ID <> 12"}) {
    SCOPED_TRACE(filter);
    // Two equal tables without event handlers: one walks forward by Next, the other by MoveBy(1).
    // A handler on the first would take it off the path under test.
    TLockableRows quiet, moved;
    for (TLockableRows* d : {&quiet, &moved}) {
      FillPeople(*d, names);
      d->SetFilter(filter);
      d->SetFiltered(*filter != 0);
      d->First();
    }
    std::string quietWay, movedWay;
    // One step per name plus one more: from record 1, 13 steps reach record 14, the 14th runs into
    // the end and the 15th repeats the call there. With the filter on, 12 records remain and the
    // end comes sooner.
    for (std::size_t step = 0; step <= names.size(); ++step) {
      quiet.Next();
      moved.MoveBy(1);
      quietWay += where(quiet);
      movedWay += where(moved);
    }
    for (std::size_t step = 0; step <= names.size(); ++step) {
      quiet.Prior();
      moved.Prior();
      quietWay += where(quiet);
      movedWay += where(moved);
    }
    EXPECT_EQ(quietWay, movedWay);
    // Two walks that were wrong in the same way would still be equal, so these two checks make
    // sure that both the last and the first record were reached.
    EXPECT_NE(quietWay.find("14N eof;"), std::string::npos);
    EXPECT_NE(quietWay.find("1A bof;"), std::string::npos);
  }
}

TEST_F(DataSetStates, OpenAndCloseRunTheirEvents) {
  D.Close();
  EXPECT_EQ(D.State(), dsInactive);
  // A closed dataset stands at both ends at once, so a loop that runs until Eof does nothing.
  EXPECT_TRUE(D.Bof() && D.Eof());
  D.Open();
  // A memory dataset drops its rows when it closes: the reopened one is empty,
  // so no record is scrolled to.
  EXPECT_EQ(Log.Take(), (Lines{"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"}));
  EXPECT_EQ(D.State(), dsBrowse);
  EXPECT_EQ(Where(), "0 bof eof");
  // Its fields come back from the definitions, ready for new records.
  D.Append();
  D.FieldByName("ID")->SetAsInteger(7);
  D.FieldByName("NAME")->SetAsString("Gus");
  D.Post();
  Log.Take();
  EXPECT_EQ(WalkIds(D), (std::vector<int>{7}));
}

TEST_F(DataSetStates, EditPostAndCancelRunTheEventsInOrder) {
  D.SetRecNo(2);
  // Drops the scroll events of SetRecNo, so that the next comparison begins with Edit.
  Log.Take();
  D.Edit();
  EXPECT_EQ(D.State(), dsEdit);
  // Entering the edit state is not a change yet; the first write to a field sets Modified, and
  // Post clears it.
  EXPECT_FALSE(D.Modified());
  D.FieldByName("NAME")->SetAsString("Bea");
  EXPECT_TRUE(D.Modified());
  D.Post();
  EXPECT_EQ(Log.Take(), (Lines{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
  EXPECT_EQ(D.FieldByName("NAME")->AsString(), "Bea");
  EXPECT_FALSE(D.Modified());

  D.Edit();
  D.FieldByName("NAME")->SetAsString("Zed");
  D.Cancel();
  EXPECT_EQ(Log.Take(), (Lines{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
  EXPECT_EQ(D.FieldByName("NAME")->AsString(), "Bea");

  // Leaving a modified record posts it; an unmodified one is cancelled.
  D.Edit();
  D.FieldByName("NAME")->SetAsString("Bee");
  D.Next();
  D.Edit();
  D.Prior();
  // "Bee" is written to record 2 and posted by Next; on record 3 nothing is written, so Prior
  // cancels and goes back to 2. In both cases the edit is finished before BeforeScroll runs.
  EXPECT_EQ(Log.Take(),
            (Lines{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll", "BeforeEdit",
                   "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}));
  EXPECT_EQ(D.FieldByName("NAME")->AsString(), "Bee");
}

TEST_F(DataSetStates, InsertAndAppendPlaceTheNewRecordAndCancelRestores) {
  D.SetRecNo(2);
  Log.Take();
  D.Insert();
  EXPECT_EQ(Log.Take(), (Lines{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  EXPECT_EQ(D.State(), dsInsert);
  // The new record has no number until it is posted. It is placed between records 1 and 2, so
  // neither end flag is set.
  EXPECT_EQ(Where(), "0");
  EXPECT_TRUE(D.FieldByName("ID")->IsNull());
  D.Cancel();
  EXPECT_EQ(Id(), 2);

  D.Insert();
  D.FieldByName("ID")->SetAsInteger(10);
  D.Post();
  EXPECT_EQ(Id(), 10);
  // Insert puts the record before the current one: ID 10 takes place 2 and the old ID 2 moves to
  // 3.
  EXPECT_EQ(D.RecNo(), 2);
  EXPECT_EQ(WalkIds(D), (std::vector<int>{1, 10, 2, 3, 4, 5}));

  D.SetRecNo(3);
  // Append ignores the current place. That is why Cancel returns to the last record and not to
  // record 3, where the call was made.
  D.Append();
  EXPECT_EQ(Where(), "0 eof");
  D.Cancel();
  EXPECT_EQ(Id(), 5);  // back on the last record
  D.Append();
  D.FieldByName("ID")->SetAsInteger(11);
  D.Post();
  EXPECT_EQ(WalkIds(D), (std::vector<int>{1, 10, 2, 3, 4, 5, 11}));
}

TEST_F(DataSetStates, OnNewRecordValuesLeaveTheRecordUnmodified) {
  struct Defaults : TObject {
    void Fill(TObject* ds) { static_cast<TDataSet*>(ds)->FieldByName("NAME")->SetAsString("new"); }
  } defaults;
  // Takes the place of the logging handler that the fixture put on this event.
  D.OnNewRecord = TDataSetNotifyEvent::Of<&Defaults::Fill>(&defaults);
  D.Append();
  EXPECT_EQ(D.FieldByName("NAME")->AsString(), "new");
  EXPECT_FALSE(D.Modified());
}

TEST_F(DataSetStates, DeleteRemovesTheRecordAndKeepsThePlace) {
  D.SetRecNo(2);
  Log.Take();
  D.Delete();
  // The scroll events are interleaved with the delete events, because another record becomes
  // current as part of the deletion.
  EXPECT_EQ(Log.Take(), (Lines{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  // The record after the deleted one becomes current. When the last one is deleted there is none,
  // so the one before it is taken: deleting 5 leads to 4.
  EXPECT_EQ(Id(), 3);
  D.Last();
  D.Delete();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(WalkIds(D), (std::vector<int>{1, 3, 4}));
  // Deleting an inserted record cancels it.
  D.Insert();
  Log.Take();
  D.Delete();
  // The record was never stored, so no delete event runs and the count stays at 3.
  EXPECT_EQ(Log.Take(), (Lines{"BeforeCancel", "AfterCancel"}));
  EXPECT_EQ(D.RecordCount(), 3);
}

TEST_F(DataSetStates, EditOnAnEmptyDatasetAppends) {
  TRowStoreDataSet empty;
  empty.FieldDefs()->Add("ID", ftInteger);
  empty.Open();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Bof() && empty.Eof());
  EventLog log;
  WatchDataSetEvents(empty, log);
  // There is no record to edit, so the events are those of an insertion and BeforeEdit doesn't
  // run.
  empty.Edit();
  EXPECT_EQ(empty.State(), dsInsert);
  EXPECT_EQ(log.Take(), (Lines{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
}

TEST_F(DataSetStates, ErrorsCarryThePlatformTexts) {
  // Runs the action and gives the text of its database error. An action that raises nothing yields
  // "no error", which then shows up in the failed comparison; other kinds of exception pass
  // through and fail the test.
  auto message = [](auto action) -> std::string {
    try {
      action();
    } catch (EDatabaseError& e) {
      return e.Message;
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { D.FieldByName("NOPE"); }), "DS : Field not found : \"NOPE\"");
  EXPECT_EQ(message([&] { D.FieldByName("ID")->SetAsInteger(3); }),
            "DS : Operation not allowed, dataset \"DS\" is not in an edit or insert state.");
  EXPECT_EQ(message([&] { D.Post(); }),
            "DS : Operation not allowed, dataset \"DS\" is not in an edit or insert state.");
  // ID is defined as required and Append leaves it null. The failed Post doesn't leave the insert
  // state, hence the Cancel before the next case.
  EXPECT_EQ(message([&] {
              D.Append();
              D.Post();
            }),
            "DS : Field ID is required, but not supplied.");
  D.Cancel();
  D.FieldByName("NAME")->SetReadOnly(true);
  // Edit itself succeeds here and the write to the field is refused, so the dataset has to be
  // cancelled out of the edit state again.
  EXPECT_EQ(message([&] {
              D.Edit();
              D.FieldByName("NAME")->SetAsString("x");
            }),
            "Field NAME cannot be modified, it is read-only.");
  D.Cancel();
  D.ReadOnly = true;
  EXPECT_EQ(message([&] { D.Edit(); }), "DS : Dataset is read-only.");
  D.ReadOnly = false;
  EXPECT_EQ(message([&] { D.FieldDefs()->Add("ID", ftInteger); }), "Duplicate name 'ID' in TFieldDefs");
  EXPECT_EQ(message([&] { D.FieldDefs()->Add("", ftInteger); }), "Field needs a name");
  EXPECT_EQ(message([&] { D.FieldDefs()->Find("NOPE"); }), "DS : Field not found : \"NOPE\"");

  TRowStoreDataSet empty;
  empty.SetName("E");
  empty.FieldDefs()->Add("ID", ftInteger);
  // Not all texts carry the dataset's name: this one has no "E : " in front although the name is
  // set, while the one for the empty dataset has it.
  EXPECT_EQ(message([&] { empty.First(); }), "Operation cannot be performed on an inactive dataset");
  empty.Open();
  EXPECT_EQ(message([&] { empty.Delete(); }), "E : The dataset is empty");
  EXPECT_EQ(message([&] { empty.Fields()->Fields(0)->SetFieldName("Y"); }),
            "Operation cannot be performed on an active dataset");
}

TEST_F(DataSetStates, AFieldWithoutNameOrDatasetIsRefused) {
  // The field has neither a dataset nor a name, hence the empty quotes in the text. The comparison
  // is exact, down to the spelling.
  TIntegerField loose(nullptr);
  try {
    loose.SetAsInteger(3);
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "No dataset asssigned for field : \"\"");
  }
  TRowStoreDataSet unnamed;
  unnamed.FieldDefs()->Add("ID", ftInteger);
  unnamed.Open();
  // Without a name the message is the text alone.
  EXPECT_THROW(
      try { unnamed.FieldByName("X"); } catch (EDatabaseError& e) {
        // The inner handler checks the text and throws again, so that the outer macro can still
        // check the type.
        EXPECT_EQ(e.Message, "Field not found : \"X\"");
        throw;
      },
      EDatabaseError);
}

TEST_F(DataSetStates, ErrorEventsCanRetryOrAbortAFailedPost) {
  struct Handler : TObject {
    TDataAction answer = daFail;
    int calls = 0;
    // The handler's answer goes back through action. The first call asks for a retry without
    // changing anything, so the post fails again. The second call gives the prepared answer, and
    // for daRetry it first sets the missing ID to 99, which lets the next attempt succeed.
    void OnError(TObject* ds, TObject*, TDataAction& action) {
      ++calls;
      if (answer == daRetry && calls == 2) static_cast<TDataSet*>(ds)->FieldByName("ID")->SetAsInteger(99);
      action = calls == 1 ? daRetry : answer;
    }
  } handler;
  D.OnPostError = TDataSetErrorEvent::Of<&Handler::OnError>(&handler);
  D.Append();
  handler.answer = daRetry;
  D.Post();  // the second try finds the value the handler gave
  EXPECT_EQ(Id(), 99);
  EXPECT_EQ(handler.calls, 2);

  handler.calls = 0;
  handler.answer = daAbort;
  D.Append();
  // The first retry fails on the empty ID again, then the second call answers daAbort. That ends
  // in EAbort, and the record stays open for insertion.
  EXPECT_THROW(D.Post(), EAbort);
  EXPECT_EQ(D.State(), dsInsert);
}

TEST_F(DataSetStates, DisabledControlsStillScroll) {
  D.DisableControls();
  EXPECT_TRUE(D.ControlsDisabled());
  D.Next();
  D.Next();
  D.EnableControls();
  EXPECT_FALSE(D.ControlsDisabled());
  // Two steps from record 1: disabling the controls doesn't hold back the dataset's own position.
  EXPECT_EQ(Id(), 3);
}
}  // namespace
