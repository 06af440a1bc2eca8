// The database components' editors list names from the live database: here a
// SQLite file in a temporary folder, which needs no server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/sequence.h"
#include "studio/inspector/database_property_editors.h"
#include "studio/inspector/ide_property_editors.h"
#include "tests/support/temp_folder.h"

namespace {

// Makes a fresh editor for one property of Instance and returns each string the editor passes to
// its callback, in the order given. The result of GetPropInfo is passed on unchecked, so Property
// must name a property that Instance really has.
std::vector<std::string> valuesOf(TPersistent* Instance, const char* Property) {
  // The comma expression runs the registration inside the initializer of a function static, so it
  // happens once per process and before the first editor is created, however many tests call this
  // helper.
  static const bool registered = (RegisterIDEPropertyEditors(), true);
  (void)registered;
  auto editor = CreatePropertyEditor(nullptr, {Instance}, GetPropInfo(Instance, Property));
  std::vector<std::string> list;
  editor->GetValues([&](const std::string& S) { list.push_back(S); });
  return list;
}

// Compares whole strings and their case, so "T" is not found in a list that holds only "t" or
// "T_NAME".
bool has(const std::vector<std::string>& List, const std::string& Name) {
  return std::find(List.begin(), List.end(), Name) != List.end();
}

TEST(DatabaseEditors, SqliteTablesAndProtocolsAreListed) {
  // Declared before the connection and so destroyed after it: the database file is closed by the
  // time its folder goes.
  TTempFolder folder;
  TZConnection connection(nullptr);
  connection.Protocol = "sqlite-3";
  connection.Database = folder.File("shop.db");
  // Asked before Connect, so the protocol list must not need an open database. The list has to
  // offer "sqlite" although the connection itself is set to "sqlite-3".
  EXPECT_TRUE(has(valuesOf(&connection, "Protocol"), "sqlite"));

  connection.Connect();
  connection.ExecuteDirect("create table T (ID integer primary key, NAME varchar(20), PRICE numeric(10,2))");
  // A name outside ASCII checks that the listing gives back the same bytes as this source spells.
  connection.ExecuteDirect("create table \"Товары\" (ID integer)");
  // Closed on purpose: when Connected() is true further down, only the listing can have opened the
  // connection again.
  connection.Disconnect();

  TZTable table(nullptr);
  table.SetConnection(&connection);
  // The listing connects as it needs to.
  auto tables = valuesOf(&table, "TableName");
  EXPECT_TRUE(connection.Connected());
  EXPECT_TRUE(has(tables, "T")) << tables.size();
  EXPECT_TRUE(has(tables, "Товары"));

  TZSQLMetadata metadata(nullptr);
  metadata.SetConnection(&connection);
  // The column list below is that of the table named here, so the name has to be set first.
  metadata.TableName = "T";
  // The whole list is compared, so the columns must come in the order of the create statement,
  // with nothing added.
  EXPECT_EQ(valuesOf(&metadata, "ColumnName"), (std::vector<std::string>{"ID", "NAME", "PRICE"}));
  EXPECT_TRUE(valuesOf(&metadata, "SequenceName").empty());  // SQLite has none

  // A table without a connection lists nothing.
  TZTable alone(nullptr);
  EXPECT_TRUE(valuesOf(&alone, "TableName").empty());
}

TEST(DatabaseEditors, AnUnreachableDatabaseIsReportedWithoutItsPassword) {
  TTempFolder folder;
  TZConnection connection(nullptr);
  connection.Protocol = "sqlite-3";
  // SQLite creates a missing file but not missing folders, so opening this path fails and the
  // listing has to throw.
  connection.Database = folder.File("missing/deeper/shop.db");
  connection.Password = "s3cret-word";
  TZTable table(nullptr);
  table.SetConnection(&connection);
  try {
    valuesOf(&table, "TableName");
    // FAIL records the failure and returns from the test. It throws nothing, so the handler below
    // sees only what the listing threw.
    FAIL() << "listed from a database that cannot be opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message.find("s3cret-word"), std::string::npos) << e.Message;
  }
}


// Gives an empty string for a variable that is not set, because a std::string must not be built
// from a null pointer. Callers therefore treat unset and empty alike.
std::string environment(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

// Firebird from scripts/test-servers: tables, procedures, indexes and fields of
// a database made for the test, listed while the database is disconnected.
TEST(DatabaseEditors, FirebirdTablesProceduresIndexesAndFields) {
  const std::string host = environment("VELKO_TEST_FIREBIRD_HOST");
  if (host.empty()) GTEST_SKIP() << "Firebird test server is not running (scripts/test-servers)";
  TIBDatabase database;
  // The process id keeps test runs on one machine from using the same file: process 4711 gets a
  // name ending in "/inspector-4711.fdb".
  database.DatabaseName =
      host + ":" + environment("VELKO_TEST_FIREBIRD_DATA") + "/inspector-" + std::to_string(::getpid()) + ".fdb";
  database.Params()->Add("user_name=" + environment("VELKO_TEST_FIREBIRD_USER"));
  database.Params()->Add("password=" + environment("VELKO_TEST_FIREBIRD_PASS"));
  database.CreateDatabase();
  TIBTransaction transaction(&database);
  // The two objects are linked both ways. The statements below are given only the database, and it
  // is this transaction that is committed after each of them.
  transaction.SetDefaultDatabase(&database);
  database.SetDefaultTransaction(&transaction);
  for (const char* statement :
       {"create table T (ID integer not null primary key, NAME varchar(20), PRICE numeric(10,2))",
        "create index T_NAME on T (NAME)",
        "create procedure P (X integer) returns (A integer, B integer) as begin A = X; B = X; suspend; end",
        "create sequence S_T"}) {
    TIBSQL sql;
    sql.ParamCheck = false;
    sql.SetDatabase(&database);
    sql.SQL()->SetText(statement);
    sql.ExecQuery();
    // Firebird makes a new table usable for others only once its transaction is committed, so each
    // statement is committed before the next: the index on T needs T to exist.
    transaction.Commit();
  }
  // Closed so that the first listing has to open the database by itself, which the Connected()
  // check confirms.
  database.Close();

  TIBTable table(nullptr);
  table.SetDatabase(&database);
  EXPECT_TRUE(has(valuesOf(&table, "TableName"), "T"));
  EXPECT_TRUE(database.Connected());
  // The index and field lists belong to one table, so the name is set before they are asked for.
  table.SetTableName("T");
  // Only membership is checked, because the primary key brings an index of its own with a name
  // chosen by the server.
  EXPECT_TRUE(has(valuesOf(&table, "IndexName"), "T_NAME"));
  auto fields = valuesOf(&table, "IndexFieldNames");
  // PRICE is in no index, so this list has to offer the fields of the table and not just the
  // indexed ones.
  EXPECT_TRUE(has(fields, "ID") && has(fields, "NAME") && has(fields, "PRICE"));
  TIBStoredProc proc(nullptr);
  proc.SetDatabase(&database);
  EXPECT_TRUE(has(valuesOf(&proc, "StoredProcName"), "P"));
  database.Close();

  // The same database through the multi-database layer.
  const std::string path = database.DatabaseName.substr(host.size() + 1);
  {
    // The inner block closes this second connection before the database is dropped, since Firebird
    // refuses to drop a database that others still use.
    TZConnection connection(nullptr);
    connection.Protocol = "firebird";
    // The variable holds the host and port joined by a slash: "localhost/3055" gives the host name
    // "localhost" here and port 3055 on the next line.
    connection.HostName = host.substr(0, host.find('/'));
    connection.Port = std::atoi(host.substr(host.find('/') + 1).c_str());
    // The path is the database name without the host and its colon, because this layer takes host,
    // port and file separately.
    connection.Database = path;
    connection.User = environment("VELKO_TEST_FIREBIRD_USER");
    connection.Password = environment("VELKO_TEST_FIREBIRD_PASS");
    TZSequence sequence(nullptr);
    sequence.SetConnection(&connection);
    EXPECT_TRUE(has(valuesOf(&sequence, "SequenceName"), "S_T"));
    TZStoredProc stored(nullptr);
    stored.SetConnection(&connection);
    EXPECT_TRUE(has(valuesOf(&stored, "StoredProcName"), "P"));
  }
  // Firebird drops a database through an open connection to it, so it is opened once more. A
  // failed EXPECT does not end the test, so the clean-up is still reached after one.
  database.Open();
  database.DropDatabase();
}

TEST(DatabaseEditors, PostgreSqlSchemasAndCatalogsAreListed) {
  // Skipping returns at once, so nothing is created when no server is configured.
  if (environment("VELKO_TEST_PG_PORT").empty()) GTEST_SKIP() << "no postgresql peer (scripts/test-servers)";
  TZConnection connection(nullptr);
  connection.Protocol = "postgresql";
  connection.HostName = "127.0.0.1";
  connection.Port = std::atoi(environment("VELKO_TEST_PG_PORT").c_str());
  connection.Database = environment("VELKO_TEST_PG_DATABASE");
  connection.User = environment("VELKO_TEST_PG_USER");
  connection.Password = environment("VELKO_TEST_PG_PASS");
  connection.Connect();
  // Both statements accept objects that already exist, so a run that stopped before its clean-up
  // does not break the next one.
  connection.ExecuteDirect("CREATE SCHEMA IF NOT EXISTS sales");
  connection.ExecuteDirect("CREATE TABLE IF NOT EXISTS sales.orders (id INTEGER PRIMARY KEY)");
  TZSQLMetadata metadata(nullptr);
  metadata.SetConnection(&connection);
  // The metadata component has no Schema property here: the editor is asked directly.
  TZSchemaPropertyEditor schemaEditor(nullptr, {&metadata}, GetPropInfo(&metadata, "TableName"));
  std::vector<std::string> schemas;
  schemaEditor.GetValues([&](const std::string& S) { schemas.push_back(S); });
  // PostgreSQL gives a new database the schema "public", so it must appear beside the one made
  // here.
  EXPECT_TRUE(has(schemas, "sales") && has(schemas, "public"));
  EXPECT_TRUE(has(valuesOf(&connection, "Catalog"), connection.Database));
  // No schema was chosen, yet a table from "sales" must be listed, and by its bare name:
  // "sales.orders" would not match.
  EXPECT_TRUE(has(valuesOf(&metadata, "TableName"), "orders"));
  // CASCADE is needed because the schema still holds the orders table, and PostgreSQL does not
  // drop a filled schema without it.
  connection.ExecuteDirect("DROP SCHEMA sales CASCADE");
}

TEST(DatabaseEditors, MariaDbTablesAndColumnsAreListed) {
  if (environment("VELKO_TEST_MARIADB_PORT").empty()) GTEST_SKIP() << "no mariadb peer (scripts/test-servers)";
  TZConnection connection(nullptr);
  connection.Protocol = "mariadb";
  connection.HostName = "127.0.0.1";
  connection.Port = std::atoi(environment("VELKO_TEST_MARIADB_PORT").c_str());
  connection.Database = environment("VELKO_TEST_MARIADB_DATABASE");
  connection.User = environment("VELKO_TEST_MARIADB_USER");
  connection.Password = environment("VELKO_TEST_MARIADB_PASS");
  connection.Connect();
  // Removes what an interrupted run may have left, so the plain CREATE succeeds and the exact
  // column list below is that of this definition.
  connection.ExecuteDirect("DROP TABLE IF EXISTS inspector_t");
  connection.ExecuteDirect("CREATE TABLE inspector_t (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), PRICE NUMERIC(10,2))");
  // The table listing has to connect again by itself, as in the SQLite test.
  connection.Disconnect();
  TZSQLMetadata metadata(nullptr);
  metadata.SetConnection(&connection);
  EXPECT_TRUE(has(valuesOf(&metadata, "TableName"), "inspector_t"));
  metadata.TableName = "inspector_t";
  EXPECT_EQ(valuesOf(&metadata, "ColumnName"), (std::vector<std::string>{"ID", "NAME", "PRICE"}));
  // No Connect stands before this: the listings above have left the connection open.
  connection.ExecuteDirect("DROP TABLE inspector_t");
}

}  // namespace
