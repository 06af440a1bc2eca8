// TIBEvents over the test server: a second connection posts events; alerts
// arrive on the main thread with their counts, stop when the routine cancels
// them, and never reach a component that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/classes/thread.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/event_alerts.h"
#include "platform/db/fb/statement.h"
#include "tests/db_fb/fb_server.h"

namespace {

struct TAlerts : TObject {
  struct TAlert {
    TObject* Sender;
    std::string Name;
    int Count;
  };
  std::vector<TAlert> Seen;
  bool Cancel = false;
  bool OnMainThread = true;
  bool Fail = false;
  // The component the routine frees.
  std::unique_ptr<TIBEvents>* Free = nullptr;
  void Alert(TObject* Sender, const std::string& Name, std::int32_t Count, bool& CancelAlerts) {
    OnMainThread = OnMainThread && TThread::IsMainThread();
    EXPECT_FALSE(CancelAlerts);
    Seen.push_back({Sender, Name, Count});
    CancelAlerts = Cancel;
    if (Free) Free->reset();
    if (Fail) throw Exception("alert failed");
  }
};

class IBEventsTest : public TFbDatabaseTest {
 protected:
  void SetUp() override {
    TFbDatabaseTest::SetUp();
    if (IsSkipped()) return;
    poster_ = std::make_unique<TIBDatabase>();
    poster_->DatabaseName = database_->DatabaseName;
    poster_->SetParams(database_->Params());
    poster_->Open();
    postTransaction_ = new TIBTransaction(poster_.get());
    postTransaction_->SetDefaultDatabase(poster_.get());
    poster_->SetDefaultTransaction(postTransaction_);
  }
  void TearDown() override {
    poster_.reset();
    TFbDatabaseTest::TearDown();
  }
  // Posts the events from the second connection and commits.
  void post(const std::vector<std::string>& names) {
    std::string block = "EXECUTE BLOCK AS BEGIN ";
    for (const std::string& name : names) block += "POST_EVENT '" + name + "'; ";
    TIBSQL sql;
    sql.SetDatabase(poster_.get());
    sql.SQL()->SetText(block + "END");
    sql.ExecQuery();
    postTransaction_->Commit();
  }
  // Runs the main thread's hand-overs until Done or the time is up.
  template <class Done>
  static bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      CheckSynchronize(20);
    }
    return done();
  }
  std::unique_ptr<TIBEvents> events(TAlerts& alerts, std::initializer_list<const char*> names) {
    auto e = std::make_unique<TIBEvents>();
    e->SetDatabase(database_.get());
    for (const char* name : names) e->Events()->Add(name);
    e->OnEventAlert = TIBEvents::TEventAlert::Of<&TAlerts::Alert>(&alerts);
    e->RegisterEvents();
    // The first report (the counts so far) raises no alert.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    return e;
  }

  std::unique_ptr<TIBDatabase> poster_;
  TIBTransaction* postTransaction_ = nullptr;
};

TEST_F(IBEventsTest, AlertsArriveOnTheMainThreadWithTheirCounts) {
  TAlerts alerts;
  auto e = events(alerts, {"E1", "E2"});
  EXPECT_TRUE(alerts.Seen.empty());
  post({"E1"});
  ASSERT_TRUE(pumpUntil([&] { return !alerts.Seen.empty(); }));
  EXPECT_EQ(alerts.Seen[0].Sender, e.get());
  EXPECT_EQ(alerts.Seen[0].Name, "E1");
  EXPECT_EQ(alerts.Seen[0].Count, 1);
  // Posting twice in one transaction counts two.
  post({"E2", "E2"});
  ASSERT_TRUE(pumpUntil([&] { return alerts.Seen.size() == 2; }));
  EXPECT_EQ(alerts.Seen[1].Name, "E2");
  EXPECT_EQ(alerts.Seen[1].Count, 2);
  EXPECT_TRUE(alerts.OnMainThread);
}

TEST_F(IBEventsTest, ManyNamesGoInBlocksOfFifteen) {
  TAlerts alerts;
  auto e = std::make_unique<TIBEvents>();
  e->SetDatabase(database_.get());
  for (int i = 0; i < 20; ++i) e->Events()->Add("N" + std::to_string(i));
  e->OnEventAlert = TIBEvents::TEventAlert::Of<&TAlerts::Alert>(&alerts);
  e->RegisterEvents();
  pumpUntil([] { return false; }, std::chrono::milliseconds(300));
  post({"N19"});
  ASSERT_TRUE(pumpUntil([&] { return !alerts.Seen.empty(); }));
  EXPECT_EQ(alerts.Seen[0].Name, "N19");
}

TEST_F(IBEventsTest, CancelAlertsStopsFurtherAlerts) {
  TAlerts alerts;
  alerts.Cancel = true;
  auto e = events(alerts, {"E1"});
  post({"E1"});
  ASSERT_TRUE(pumpUntil([&] { return !alerts.Seen.empty(); }));
  post({"E1"});
  pumpUntil([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_EQ(alerts.Seen.size(), 1u);
}

TEST_F(IBEventsTest, FreeingOrDisconnectingCancelsTheWait) {
  TAlerts alerts;
  auto freed = events(alerts, {"E1"});
  freed.reset();
  auto closed = events(alerts, {"E1"});
  database_->Close();
  EXPECT_FALSE(closed->Registered());
  post({"E1"});
  pumpUntil([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_TRUE(alerts.Seen.empty());
  database_->Open();
  EXPECT_THROW(TIBEvents().RegisterEvents(), EIBError);
}

TEST_F(IBEventsTest, ARoutineThatFailsOrFreesTheComponentLeavesTheWaitSound) {
  TAlerts alerts;
  alerts.Fail = true;
  auto e = events(alerts, {"E1"});
  post({"E1"});
  // The failure is raised on the main thread, where the program reports errors.
  std::string failure;
  for (int i = 0; i < 500 && failure.empty(); ++i) {
    try {
      CheckSynchronize(20);
    } catch (const Exception& x) {
      failure = x.Message;
    }
  }
  EXPECT_EQ(failure, "alert failed");
  // The wait goes on; freed by its own routine, the component gets no more.
  alerts.Fail = false;
  alerts.Free = &e;
  post({"E1"});
  ASSERT_TRUE(pumpUntil([&] { return alerts.Seen.size() == 2; }));
  EXPECT_EQ(e, nullptr);
  post({"E1"});
  pumpUntil([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_EQ(alerts.Seen.size(), 2u);
}

}  // namespace
