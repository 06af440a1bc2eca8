// Data sources and data links: the window of records a control sees and the
// notifications it gets.
#include <gtest/gtest.h>

#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/db_error.h"
#include "tests/db/db_test_support.h"

namespace {
using Lines = std::vector<std::string>;

// Turns each notification into a line of text, with the active row or the changed field where that
// matters, so a test can compare both content and order.
class RecordingLink : public TDataLink {
 public:
  Lines Events;
  // Returns the log and empties it in one step, so the next expectation sees only what happened
  // since.
  Lines Take() { return std::exchange(Events, {}); }
  // The IDs of the window's records, read the way a grid paints its rows.
  std::vector<int> RowIds() {
    std::vector<int> ids;
    // Field reads follow the link's active row, so the loop moves it through the window. The saved
    // row must be put back, or the dataset would be left reading another record.
    int saved = ActiveRecord();
    for (int row = 0; row < RecordCount(); ++row) {
      SetActiveRecord(row);
      ids.push_back(DataSet()->FieldByName("ID")->AsInteger());
    }
    SetActiveRecord(saved);
    return ids;
  }

 protected:
  void ActiveChanged() override { Events.push_back(std::string("Active ") + (Active() ? "on" : "off")); }
  void CheckBrowseMode() override { Events.push_back("CheckBrowseMode"); }
  void DataSetChanged() override { Events.push_back("Changed " + std::to_string(ActiveRecord())); }
  // Distance is how far the window itself moved, not the cursor: "Scrolled 0 1" means the same
  // window with row 1 now active.
  void DataSetScrolled(int Distance) override {
    Events.push_back("Scrolled " + std::to_string(Distance) + " " + std::to_string(ActiveRecord()));
  }
  void EditingChanged() override { Events.push_back(std::string("Editing ") + (Editing() ? "on" : "off")); }
  // A null field means the whole record may have changed and is logged as "-".
  void RecordChanged(TField* Field) override {
    Events.push_back("Record " + (Field ? Field->FieldName() : std::string("-")));
  }
  void UpdateData() override { Events.push_back("UpdateData"); }
};

class DataLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fifteen people get IDs 1 to 15, three times the window of five, so the tests can scroll well
    // past either edge.
    FillPeople(D, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"});
    Link.SetBufferCount(5);
    Source.SetDataSet(&D);
    Link.SetDataSource(&Source);
  }
  int Id() { return D.FieldByName("ID")->AsInteger(); }
  // Members are destroyed in reverse order: the link goes first, then the source, then the dataset
  // they refer to.
  TRowStoreDataSet D;
  TDataSource Source{nullptr};
  RecordingLink Link;
};

TEST_F(DataLinks, FiveBuffersFollowTheActiveRecordWhileScrolling) {
  EXPECT_EQ(Link.Take(), (Lines{"Active on"}));
  EXPECT_TRUE(Link.Active());
  D.First();
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Changed 0"}));
  EXPECT_EQ(Link.RecordCount(), 5);
  // The active row walks down the window, then the window moves.
  const char* expected[] = {"Scrolled 0 1", "Scrolled 0 2", "Scrolled 0 3", "Scrolled 0 4",
                            "Scrolled 1 4", "Scrolled 1 4", "Scrolled 1 4"};
  for (const char* event : expected) {
    D.Next();
    EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", event}));
  }
  // Seven steps from ID 1 reach ID 8. The first four only moved the active row to the bottom; the
  // other three shifted the window from 1-5 to 4-8.
  EXPECT_EQ(Link.RowIds(), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(Id(), 8);
  D.Prior();
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Scrolled 0 3"}));
  // From ID 7 in row 3, four back lands one row above the window. It shifts by just that one
  // record, and ID 3 becomes row 0.
  D.MoveBy(-4);
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Scrolled -1 0"}));
  EXPECT_EQ(Link.RowIds(), (std::vector<int>{3, 4, 5, 6, 7}));
  D.Last();
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Changed 4"}));
  EXPECT_EQ(Link.RowIds(), (std::vector<int>{11, 12, 13, 14, 15}));
  // Moving through the link moves the dataset too and returns the distance covered. The window
  // stays put, so row 4 becomes row 2.
  EXPECT_EQ(Link.MoveBy(-2), -2);
  EXPECT_EQ(Link.ActiveRecord(), 2);
  // Far moves read past the dataset's buffers: the window follows.
  D.First();
  // A jump brings in no more than it must: going down, ID 13 lands in the bottom row; going up 11
  // from there, ID 2 lands in the top row.
  D.MoveBy(12);
  EXPECT_EQ(Link.ActiveRecord(), 4);
  EXPECT_EQ(Link.RowIds(), (std::vector<int>{9, 10, 11, 12, 13}));
  D.MoveBy(-11);
  EXPECT_EQ(Link.ActiveRecord(), 0);
  EXPECT_EQ(Link.RowIds(), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(DataLinks, ALinkAsksForAsManyBuffersAsItShows) {
  D.First();
  Link.SetBufferCount(12);
  EXPECT_GE(D.BufferCount(), 12);
  EXPECT_EQ(Link.RecordCount(), 12);
  D.Last();
  EXPECT_EQ(Link.RowIds().front(), 4);
  // Shrinking the window keeps the current record in it: ID 15 stays active, now as row 2 of
  // 13-15.
  Link.SetBufferCount(3);
  EXPECT_EQ(Link.RowIds(), (std::vector<int>{13, 14, 15}));
  EXPECT_EQ(Link.ActiveRecord(), 2);
}

TEST_F(DataLinks, EditingNotifiesTheLink) {
  D.SetRecNo(3);
  Link.Take();
  D.Edit();
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Editing on", "Record -"}));
  EXPECT_TRUE(Link.Editing());
  D.FieldByName("NAME")->SetAsString("x");
  EXPECT_EQ(Link.Take(), (Lines{"Record NAME"}));
  D.Post();
  // UpdateData comes before anything else, so a control can hand over its pending input before the
  // record is written. Cancel, further down, sends no UpdateData because the input is discarded.
  EXPECT_EQ(Link.Take(), (Lines{"UpdateData", "CheckBrowseMode", "Editing off", "Changed 2"}));
  D.Insert();
  // The new record takes the place of the current one in row 2. Cancelling it brings ID 3 back to
  // that row.
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Editing on", "Changed 2"}));
  D.Cancel();
  EXPECT_EQ(Link.Take(), (Lines{"CheckBrowseMode", "Editing off", "Changed 2"}));
  EXPECT_EQ(Id(), 3);

  // A read-only link never edits; the source's AutoEdit decides for the others.
  Source.SetAutoEdit(false);
  EXPECT_FALSE(Link.Edit());
  Source.SetAutoEdit(true);
  EXPECT_TRUE(Link.Edit());
  // Back to browsing first, so that the read-only check below starts from a dataset that is not
  // being edited.
  D.Cancel();
  Link.SetReadOnly(true);
  EXPECT_FALSE(Link.Edit());
}

TEST_F(DataLinks, DisabledControlsHearOneChangeAtTheEnd) {
  Link.Take();
  D.DisableControls();
  D.First();
  D.Next();
  D.Edit();
  D.Cancel();
  EXPECT_TRUE(Link.Take().empty());
  D.EnableControls();
  // The moves and the cancelled edit collapse into one event carrying the final row, 1, where Next
  // left the cursor.
  EXPECT_EQ(Link.Take(), (Lines{"Changed 1"}));
}

TEST_F(DataLinks, ClosingDisablingAndDetachingDeactivate) {
  Link.Take();
  D.Close();
  EXPECT_EQ(Link.Take(), (Lines{"Active off"}));
  EXPECT_EQ(Link.RecordCount(), 0);
  D.Open();
  EXPECT_EQ(Link.Take(), (Lines{"Active on"}));
  // To the link, a disabled source looks the same as a closed dataset, though D itself stays open.
  Source.SetEnabled(false);
  EXPECT_EQ(Link.Take(), (Lines{"Active off"}));
  Source.SetEnabled(true);
  Link.Take();
  {
    TRowStoreDataSet other;
    FillPeople(other, {"z"});
    // Swapping one open dataset for another does not change the active state, so nothing is logged
    // even though the window now holds different records.
    Source.SetDataSet(&other);
    EXPECT_EQ(Link.Take(), (Lines{}));  // still active, now on the other dataset
    EXPECT_EQ(Link.RowIds(), (std::vector<int>{1}));
  }
  // The freed dataset left the source.
  EXPECT_EQ(Source.DataSet(), nullptr);
  EXPECT_EQ(Link.Take(), (Lines{"Active off"}));
}

TEST_F(DataLinks, DataSourceEventsReportStateAndData) {
  struct Watcher : TObject {
    Lines log;
    void State(TObject*) { log.push_back("state"); }
    void Data(TObject*, TObject* field) {
      log.push_back(std::string("data ") + (field ? static_cast<TField*>(field)->FieldName() : "-"));
    }
  } watcher;
  Source.OnStateChange = TNotifyEvent::Of<&Watcher::State>(&watcher);
  Source.OnDataChange = TDataChangeEvent::Of<&Watcher::Data>(&watcher);
  D.Edit();
  D.FieldByName("NAME")->SetAsString("q");
  EXPECT_EQ(Source.State(), dsEdit);
  D.Cancel();
  // Edit gives the first two entries, the assignment gives "data NAME", and Cancel gives the last
  // two. State is reported before data both times.
  EXPECT_EQ(watcher.log, (Lines{"state", "data -", "data NAME", "state", "data -"}));
  EXPECT_TRUE(D.IsLinkedTo(&Source));
  EXPECT_TRUE(Source.IsLinkedTo(&D));
}
TEST_F(DataLinks, AMasterLinkReportsMasterChangesToItsDetail) {
  struct Detail : TObject {
    Lines log;
    void Change(TObject*) { log.push_back("change"); }
    void Disable(TObject*) { log.push_back("disable"); }
  } detail;
  TRowStoreDataSet details;
  FillPeople(details, {"x"});
  TMasterDataLink master(&details);
  master.OnMasterChange = TNotifyEvent::Of<&Detail::Change>(&detail);
  master.OnMasterDisable = TNotifyEvent::Of<&Detail::Disable>(&detail);
  // Set before the source is attached, so the link is still inactive and this call logs the first
  // "disable". Attaching the source then logs the first "change".
  master.SetFieldNames("ID");
  master.SetDataSource(&Source);
  ASSERT_EQ(master.Fields().size(), 1u);
  EXPECT_EQ(master.Fields()[0], D.FieldByName("ID"));
  EXPECT_EQ(master.DetailDataSet(), &details);
  D.Next();
  D.Edit();
  D.FieldByName("NAME")->SetAsString("n");  // not a master field
  D.FieldByName("ID")->SetAsInteger(77);
  D.Cancel();
  D.Close();
  // Naming the fields of an inactive link already tells the detail it has no master.
  EXPECT_EQ(detail.log, (Lines{"disable", "change", "change", "change", "change", "change", "disable"}));
}

TEST(DataSourceLinks, ACircularMasterChainIsRefused) {
  // Overriding GetDataSource lets the test choose which source a dataset follows, and that is the
  // path the circularity check has to walk.
  struct Detail : TRowStoreDataSet {
    TDataSource* Master = nullptr;
    TDataSource* GetDataSource() override { return Master; }
  } a, b;
  TDataSource sa(nullptr), sb(nullptr);
  sa.SetDataSet(&a);
  b.Master = &sa;  // b follows a
  a.Master = &sb;  // a follows sb, which must not show b
  try {
    // Accepting b would close the ring: sb shows b, b follows sa, sa shows a, and a follows sb.
    // The call throws and leaves sb without a dataset.
    sb.SetDataSet(&b);
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Circular datasource references are not allowed.");
  }
  EXPECT_EQ(sb.DataSet(), nullptr);
}
}  // namespace
