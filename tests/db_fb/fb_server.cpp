/*
 * Builds the Firebird fixture: it reads the server's address and login from the environment,
 * creates a database for a test and drops it afterwards. SetUp fills database_ unless the server
 * is absent, and exec() then works through that database's default transaction, so it needs SetUp
 * to have run.
 */
#include "tests/db_fb/fb_server.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/db/fb/statement.h"

namespace {
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

TFbServer TFbServer::FromEnvironment() {
  return {environment("VELKO_TEST_FIREBIRD_HOST"), environment("VELKO_TEST_FIREBIRD_DATA"),
          environment("VELKO_TEST_FIREBIRD_USER"), environment("VELKO_TEST_FIREBIRD_PASS")};
}

std::unique_ptr<TIBDatabase> TFbServer::CreateDatabase(const std::string& File) const {
  auto database = std::make_unique<TIBDatabase>();
  // The process id keeps parallel runs apart: test Foo in process 123 gets Foo-123.fdb.
  database->DatabaseName = DatabaseName(File + "-" + std::to_string(::getpid()) + ".fdb");
  database->Params()->Add("user_name=" + User);
  database->Params()->Add("password=" + Password);
  database->CreateDatabase();
  auto* transaction = new TIBTransaction(database.get());
  transaction->SetDefaultDatabase(database.get());
  database->SetDefaultTransaction(transaction);
  return database;
}

void TFbDatabaseTest::SetUp() {
  SKIP_WITHOUT_FIREBIRD(server_);
  database_ = server_.CreateDatabase(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void TFbDatabaseTest::TearDown() {
  // A skipped SetUp leaves database_ null, so it is tested before use.
  if (database_ && database_->Connected()) database_->DropDatabase();
}

void TFbDatabaseTest::exec(const std::string& text) {
  TIBSQL sql;
  sql.ParamCheck = false;
  sql.SetDatabase(database_.get());
  sql.SQL()->SetText(text);
  sql.ExecQuery();
  database_->DefaultTransaction()->Commit();
}
