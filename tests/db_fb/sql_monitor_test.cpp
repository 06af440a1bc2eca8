// The SQL monitor: a database's TraceFlags choose what it reports; every
// monitor gets the texts; none after DisableMonitoring; never a password.
#include <gtest/gtest.h>

#include <vector>

#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/sql_monitor.h"
#include "tests/db_fb/fb_server.h"

namespace {

// Collects the reported texts in order of arrival; the time that comes with them is ignored.
struct TTexts : TObject {
  std::vector<std::string> Seen;
  void SQL(const std::string& Text, TDateTime) { Seen.push_back(Text); }
  bool Has(const std::string& Part) const {
    for (const std::string& text : Seen)
      if (text.find(Part) != std::string::npos) return true;
    return false;
  }
};

using SQLMonitorTest = TFbDatabaseTest;

TEST_F(SQLMonitorTest, MonitorsGetWhatTheDatabaseTraces) {
  TTexts first, second;
  TIBSQLMonitor monitor, other;
  monitor.OnSQL = TSQLEvent::Of<&TTexts::SQL>(&first);
  other.OnSQL = TSQLEvent::Of<&TTexts::SQL>(&second);
  // This monitor narrows the database's flags for itself: of all the events below it should get
  // the execution alone.
  other.TraceFlags = TTraceFlags{tfQExecute};

  database_->TraceFlags = TTraceFlags{tfQPrepare, tfQExecute, tfConnect, tfTransact};
  // The fixture connected before the flags were set, so only a new connection can produce the
  // Connect text.
  database_->Close();
  database_->Open();
  TIBSQL sql;
  sql.SetName("Reader");
  sql.SetDatabase(database_.get());
  sql.SQL()->SetText("SELECT CAST(:N AS INTEGER) + 1 FROM RDB$DATABASE");
  sql.ParamByName("N")->SetAsInteger(41);
  sql.ExecQuery();
  sql.Close();
  database_->DefaultTransaction()->Commit();

  EXPECT_TRUE(first.Has("[Connect] " + database_->DatabaseName + ", user " + server_.User));
  EXPECT_TRUE(first.Has("Reader: [Prepare] SELECT CAST(:N AS INTEGER) + 1 FROM RDB$DATABASE"));
  // The execution text lists the parameter values under the statement, one line for each name.
  EXPECT_TRUE(first.Has("Reader: [Execute] SELECT CAST(:N AS INTEGER) + 1 FROM RDB$DATABASE\n  N = 41"))
      << ::testing::PrintToString(first.Seen);
  EXPECT_TRUE(first.Has("[Commit]"));
  EXPECT_FALSE(first.Has("[Fetch]"));  // not in the database's flags
  for (const std::string& text : first.Seen) EXPECT_EQ(text.find(server_.Password), std::string::npos) << text;
  // One execution so far gives this monitor exactly one text.
  ASSERT_EQ(second.Seen.size(), 1u);
  EXPECT_NE(second.Seen[0].find("[Execute]"), std::string::npos);

  first.Seen.clear();
  DisableMonitoring();
  EXPECT_FALSE(MonitoringEnabled());
  // This run happens with monitoring off and must reach neither monitor.
  sql.ExecQuery();
  sql.Close();
  EnableMonitoring();
  EXPECT_TRUE(first.Seen.empty());
  // Release detaches only this monitor. The run below still reaches the other one, whose count
  // goes from 1 to 2 because the run made with monitoring off was not kept for later.
  monitor.Release();
  sql.ExecQuery();
  EXPECT_TRUE(first.Seen.empty());
  EXPECT_EQ(second.Seen.size(), 2u);
}

}  // namespace
