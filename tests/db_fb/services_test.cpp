// The service manager of the test server: backup and restore (checked with
// gbak), users, database properties, statistics and the log read to the end,
// and clear errors that change nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/database_info.h"
#include "platform/db/fb/server_services.h"
#include "platform/db/fb/statement.h"
#include "tests/db_fb/fb_server.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_environment.h"

namespace {

class ServicesTest : public TFbDatabaseTest {
 protected:
  void SetUp() override {
    TFbDatabaseTest::SetUp();
    // The base SetUp can skip the test and leave no database to fill.
    if (IsSkipped()) return;
    exec("CREATE TABLE T (ID INTEGER, NAME VARCHAR(20))");
    // The block fills T with 250 rows, numbered 0 to 249, the count that the restore checks
    // expect. Its ":I" is a variable of the block, which works because exec() turns parameter
    // parsing off.
    exec(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 250) DO BEGIN "
        "INSERT INTO T VALUES (:I, 'row ' || :I); I = I + 1; END END");
  }
  // Sets the server and login and attaches; the parameters have to be in place before Attach.
  // DatabaseName is left to the caller, since it is a string in some services and a list in the
  // restore service.
  template <class S>
  void login(S& service) {
    service.ServerName = server_.Host;
    service.Protocol = TProtocol::TCP;
    service.Params()->Add("user_name=" + server_.User);
    service.Params()->Add("password=" + server_.Password);
    service.Attach();
  }
  // A server-side file name in the test server's data folder.
  std::string serverFile(const std::string& name) const {
    return server_.Data + "/" + name + "-" + std::to_string(::getpid());
  }
  // Services take the path without the host, so this cuts after the first colon:
  // "host:/data/X-12.fdb" gives "/data/X-12.fdb". The host itself must not contain a colon.
  std::string databaseFile() const { return database_->DatabaseName.substr(database_->DatabaseName.find(':') + 1); }
  // Rows of T in the database at Path on the server.
  long long rowCount(const std::string& Path) {
    TIBDatabase other;
    other.DatabaseName = server_.Host + ":" + Path;
    other.SetParams(database_->Params());
    other.Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&other);
    TIBSQL sql;
    sql.SetDatabase(&other);
    sql.SetTransaction(&transaction);
    sql.SQL()->SetText("SELECT COUNT(*) FROM T");
    sql.ExecQuery();
    const long long count = sql.Fields(0)->AsInt64();
    // The statement is closed and the transaction committed before the drop, so that nothing of
    // this connection is still using the database.
    sql.Close();
    transaction.Commit();
    other.DropDatabase();
    return count;
  }
  // Reads a query service's output to the end.
  static std::string readAll(TIBControlAndQueryService& service, bool ByLine) {
    std::string text;
    // The guard ends the loop after 100000 reads, so a service that never reports its end fails a
    // check instead of hanging the run.
    for (int guard = 0; !service.Eof() && guard < 100000; ++guard)
      text += ByLine ? service.GetNextLine() + "\n" : service.GetNextChunk();
    return text;
  }
};

TEST_F(ServicesTest, BackupRestoresIntoANewDatabaseAndThroughGbak) {
  const std::string backup = serverFile("backup.fbk");
  TIBBackupService backupService;
  login(backupService);
  backupService.DatabaseName = databaseFile();
  backupService.BackupFile()->Add(backup);
  backupService.Verbose = true;
  backupService.ServiceStart();
  // Reading to the end also waits for the backup to finish; the restore below needs the complete
  // file. Verbose is what makes the service send these lines.
  const std::string log = readAll(backupService, true);
  EXPECT_NE(log.find("closing file, committing, and finishing"), std::string::npos) << log;
  EXPECT_TRUE(backupService.Eof());

  TIBRestoreService restore;
  login(restore);
  const std::string restored = serverFile("restored.fdb");
  restore.DatabaseName()->Add(restored);
  restore.BackupFile()->Add(backup);
  restore.ServiceStart();
  // The output is discarded, but reading it holds the test back until the restored database is
  // ready to open.
  readAll(restore, false);
  EXPECT_EQ(rowCount(restored), 250);

  // The server's own tool reads our backup too.
  const std::string byGbak = serverFile("gbak.fdb");
  // gbak takes its login from these two variables, which keeps the password off the command line.
  TScopedEnvironment user("ISC_USER", server_.User), password("ISC_PASSWORD", server_.Password);
  int exitCode = 0;
  RunCommand("gbak -c '" + backup + "' '" + server_.Host + ":" + byGbak + "' 2>&1", &exitCode);
  // Going on after a failed gbak would only make rowCount() fail on a database that was never
  // created.
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(rowCount(byGbak), 250);
  ::unlink(backup.c_str());
}

TEST_F(ServicesTest, RestoringAFileThatIsNoBackupFailsClearly) {
  const std::string notBackup = databaseFile();  // a database, not a backup
  TIBRestoreService restore;
  login(restore);
  const std::string target = serverFile("never.fdb");
  restore.DatabaseName()->Add(target);
  restore.BackupFile()->Add(notBackup);
  // The failure may come as an exception or only as output text, so both paths are accepted; in
  // either case no target file may be left. The file is looked up from the test process, which
  // therefore has to share the server's file system.
  try {
    restore.ServiceStart();
    readAll(restore, true);
    // The service may report the failure through its output only.
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
  } catch (const EIBError& e) {
    EXPECT_FALSE(e.Message.empty());
  }
  EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

TEST_F(ServicesTest, UsersAreAddedShownAndDeleted) {
  TIBSecurityService security;
  login(security);
  // A name of this run's own: the server's users outlive a failed run.
  const std::string user = "VELKO_USER_" + std::to_string(::getpid());
  security.UserName = user;
  security.Password = "Secret7";
  security.FirstName = "Иван";
  security.AddUser();
  EXPECT_THROW(security.AddUser(), EIBInterBaseError);  // a duplicate user
  security.DisplayUsers();
  bool found = false;
  // The list holds every user of the server, so the test searches for its own name and does not
  // rely on the count.
  for (int i = 0; i < security.UserInfoCount(); ++i)
    if (security.UserInfo(i)->UserName == user) {
      found = true;
      EXPECT_EQ(security.UserInfo(i)->FirstName, "Иван");
    }
  EXPECT_TRUE(found);
  security.DeleteUser();
  // Asking for a deleted user is no error; it gives an empty list.
  security.DisplayUser(user);
  EXPECT_EQ(security.UserInfoCount(), 0);
}

TEST_F(ServicesTest, ConfigurationShowsInTheDatabaseInfo) {
  TIBConfigService config;
  login(config);
  config.DatabaseName = databaseFile();
  config.SetSweepInterval(12345);
  TIBDatabaseInfo info;
  info.SetDatabase(database_.get());
  // The service changes the setting while database_ is connected, and that open connection must
  // see it. The second value shows that info asks the server again and does not keep its first
  // answer.
  EXPECT_EQ(info.SweepInterval(), 12345);
  config.SetSweepInterval(20000);
  EXPECT_EQ(info.SweepInterval(), 20000);
}

TEST_F(ServicesTest, StatisticsAndLogReadToTheEnd) {
  TIBStatisticalService statistics;
  login(statistics);
  statistics.DatabaseName = databaseFile();
  statistics.Options = TStatOptions{TStatOption::HeaderPages};
  statistics.ServiceStart();
  // A quick service may have finished already, so unread output counts as well as a running state.
  EXPECT_TRUE(statistics.IsServiceRunning() || !statistics.Eof());
  const std::string header = readAll(statistics, true);
  EXPECT_NE(header.find("Database header page information"), std::string::npos) << header;
  EXPECT_TRUE(statistics.Eof());
  // Reading past the end gives an empty line and does not wait or raise.
  EXPECT_EQ(statistics.GetNextLine(), "");
}

TEST_F(ServicesTest, LogReadsToTheEnd) {
  TIBLogService log;
  login(log);
  try {
    log.ServiceStart();
    readAll(log, false);
  } catch (const EIBInterBaseError& e) {
    // The Debian server keeps its log in a fixed system folder that the test
    // server's unprivileged user may not read.
    if (e.Message.find("fopen failed") != std::string::npos)
      GTEST_SKIP() << "the test server cannot read its own log file: " << e.Message;
    // Any other server error still fails the test.
    throw;
  }
  EXPECT_TRUE(log.Eof());
}

TEST(ServicesClosedPort, AttachFailsClearly) {
  TIBConfigService config;
  // The part after the slash is the port. Nothing is expected to listen on port 1, so this test
  // needs no Firebird server and no fixture.
  config.ServerName = "127.0.0.1/1";
  config.Protocol = TProtocol::TCP;
  config.Params()->Add("user_name=nobody");
  config.Params()->Add("password=not-this-one");
  try {
    config.Attach();
    FAIL() << "attached to a closed port";
  } catch (const EIBError& e) {
    // The error text may be shown or logged, so it must not repeat the password.
    EXPECT_EQ(e.Message.find("not-this-one"), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(config.Active());
}

}  // namespace
