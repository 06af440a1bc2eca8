/*
 * Holds one driver session and passes statements, transaction calls and catalog queries on to it.
 * Connecting turns the published settings into a session, and disconnecting closes the registered
 * datasets before that session is released. Two flags steer transactions: with autoCommit_ on, a
 * transaction has to be started explicitly and explicitTransaction_ marks it; with it off,
 * connecting begins one, and ending it begins the next. Methods that need the server first check
 * that the session exists and is not lost, while Session() connects on demand.
 */
#include "platform/db/multi/connection.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/buf_filter.h"
#include "platform/db/db_error.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/sql_monitor.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/utf8.h"

namespace {
// Listed in the order of the enumeration, as a name is found by its value.
constexpr const char* isolationNames[] = {"tiNone", "tiReadUncommitted", "tiReadCommitted", "tiRepeatableRead",
                                          "tiSerializable"};
}  // namespace
constinit const TTypeInfo TI_TZTransactIsolationLevel = EnumTypeInfo("TZTransactIsolationLevel", isolationNames);

VELKO_CLASS_DEFINE(TZAbstractConnection, TCustomConnection, nullptr)
VELKO_CLASS_DEFINE(TZConnection, TZAbstractConnection, nullptr)

VELKO_PUBLISH(TZAbstractConnection) {
  P.Field("Protocol", &TI_AnsiString, &TZAbstractConnection::Protocol);
  P.Field("HostName", &TI_AnsiString, &TZAbstractConnection::HostName);
  P.Field("Port", &TI_LongInt, &TZAbstractConnection::Port).Default = 0;
  P.Field("Database", &TI_AnsiString, &TZAbstractConnection::Database);
  P.Field("User", &TI_AnsiString, &TZAbstractConnection::User);
  P.Field("Password", &TI_AnsiString, &TZAbstractConnection::Password);
  P.Field("Catalog", &TI_AnsiString, &TZAbstractConnection::Catalog);
  P.Field("SQLHourGlass", &TI_Boolean, &TZAbstractConnection::SQLHourGlass).Default = 0;
  P.Field("ReadOnly", &TI_Boolean, &TZAbstractConnection::ReadOnly).Default = 0;
  P.Property("AutoCommit", &TI_Boolean, &TZAbstractConnection::AutoCommit, &TZAbstractConnection::SetAutoCommit)
      .Default = 1;
  P.Property("TransactIsolationLevel", &TI_TZTransactIsolationLevel, &TZAbstractConnection::TransactIsolationLevel,
             &TZAbstractConnection::SetTransactIsolationLevel)
      .Default = tiNone;
  P.Property("Properties", ClassTypeInfo(TStrings::StaticClass()), &TZAbstractConnection::Properties,
             &TZAbstractConnection::SetProperties);
}
VELKO_PUBLISH(TZConnection) {}

TZAbstractConnection::TZAbstractConnection(TComponent* AOwner)
    : TCustomConnection(AOwner), properties_(std::make_unique<TStringList>()) {}

TZAbstractConnection::~TZAbstractConnection() {
  // A copy is walked because UnregisterDataSet erases from dataSets_, which would invalidate the
  // loop's iterators if a dataset left the list meanwhile.
  for (TZAbstractRODataset* d : std::vector<TZAbstractRODataset*>(dataSets_)) d->SetConnection(nullptr);
  session_.reset();
}

void TZAbstractConnection::SetProperties(TStrings* Value) { properties_->Assign(Value); }

void TZAbstractConnection::SetTransactIsolationLevel(TZTransactIsolationLevel Value) {
  // The session comes first: if it raises, isolation_ keeps the old level. The cast relies on both
  // enumerations numbering their levels alike.
  if (session_) session_->SetIsolation(TSqlIsolation(Value));
  isolation_ = Value;
}

// A negative index becomes a huge unsigned one, so at() raises for it just as for one past the
// end.
TDataSet* TZAbstractConnection::DataSets(int Index) { return dataSets_.at(std::size_t(Index)); }

void TZAbstractConnection::RegisterDataSet(TZAbstractRODataset* DataSet) {
  // Registering twice keeps one entry, so a dataset is closed and counted once.
  if (std::find(dataSets_.begin(), dataSets_.end(), DataSet) == dataSets_.end()) dataSets_.push_back(DataSet);
}

void TZAbstractConnection::UnregisterDataSet(TZAbstractRODataset* DataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), DataSet), dataSets_.end());
}

TSqlConnectSettings TZAbstractConnection::ConnectSettings() {
  TSqlConnectSettings settings{HostName, Port, Database, User, Password, {}};
  for (int i = 0; i < properties_->Count(); ++i) {
    const std::string line = properties_->Get(i);
    const std::size_t equals = line.find('=');
    // Blank lines are skipped. Other lines split at their first equals sign, without trimming:
    // "options=a=b" gives the name "options" and the value "a=b", while "=x" has no name and is an
    // error.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (equals == std::string::npos || equals == 0)
      DatabaseError("A connection property is no \"name=value\" line", this);
    std::string name = line.substr(0, equals);
    // The client character set: the layer exchanges texts with every server
    // in UTF-8, the form scripts hold them in, whatever a script names here.
    if (AnsiSameText(name, "codepage")) continue;
    settings.Properties.emplace_back(std::move(name), line.substr(equals + 1));
  }
  return settings;
}

std::unique_ptr<TSqlSession> TZAbstractConnection::OpenSession() {
  if (Protocol.empty()) DatabaseError("Database protocol is not defined", this);
  // The trace names the database and the user, never the password.
  std::string target = "CONNECT TO \"" + Database + "\" AS USER \"" + User + "\"";
  const TSqlConnectSettings settings = ConnectSettings();
  std::unique_ptr<TSqlSession> session;
  // Setting the isolation counts as part of connecting: if it fails, the trace shows a failed
  // connect, the error goes on to the caller and the new session is freed.
  try {
    session = OpenSqlSession(Protocol, settings);
    if (isolation_ != tiNone) session->SetIsolation(TSqlIsolation(isolation_));
  } catch (const Exception& e) {
    LogSqlEvent(lcConnect, Protocol, target, e.Message, Password);
    throw;
  }
  LogSqlEvent(lcConnect, Protocol, target, "", Password);
  return LoggedSession(std::move(session), Protocol, Password);
}

void TZAbstractConnection::DoConnect() {
  // The session stays local until its first transaction has begun, so a failure in either step
  // leaves session_ as it was.
  std::unique_ptr<TSqlSession> session = OpenSession();
  if (!autoCommit_) session->StartTransaction();
  // A lost session's transaction went with its connection.
  explicitTransaction_ = false;
  session_ = std::move(session);
}

void TZAbstractConnection::DoDisconnect() {
  // The datasets close while the session still exists. The list is copied for the same reason as
  // in the destructor.
  for (TZAbstractRODataset* d : std::vector<TZAbstractRODataset*>(dataSets_)) d->Close();
  // InTransaction is false for a session known to be lost, so a rollback is tried only where it
  // can still work.
  if (session_ && InTransaction()) {
    try {
      session_->Rollback();
    } catch (const EDatabaseError&) {
      // The session is going either way; a lost connection cannot roll back.
    }
  }
  explicitTransaction_ = false;
  if (session_) LogSqlEvent(lcDisconnect, Protocol, "DISCONNECT FROM \"" + Database + "\"", "", Password);
  session_.reset();
}

void TZAbstractConnection::Reconnect() {
  Disconnect();
  Connect();
}

// Connects when there is no session yet, where the methods that use checkConnected raise an error
// instead.
TSqlSession& TZAbstractConnection::Session() {
  if (!session_) Connect();
  return *session_;
}

void TZAbstractConnection::checkConnected() {
  // A session that is held but not open can only be a lost one, which decides between the two
  // messages.
  if (!open())
    DatabaseError(session_ ? "The connection to the server was lost" : "Connection is not opened yet", this);
}

// A database error means no answer and gives false; other exceptions pass through to the caller.
bool TZAbstractConnection::Ping() {
  if (!session_) return false;
  try {
    session_->Ping();
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

void TZAbstractConnection::SetAutoCommit(bool Value) {
  // Without this return, setting true again would send a commit with no transaction open.
  if (Value == autoCommit_) return;
  if (session_ && !explicitTransaction_) {
    // Switching on commits the transaction that was running; switching off begins one. The flag
    // changes afterwards, so an error here leaves the old mode in force.
    if (Value) session_->Commit();
    else session_->StartTransaction();
  }
  autoCommit_ = Value;
}

void TZAbstractConnection::StartTransaction() {
  checkConnected();
  // Without auto-commit a transaction is already running, and explicit ones do not nest, so both
  // cases are refused.
  if (!autoCommit_) DatabaseError("Invalid operation in non AutoCommit mode.", this);
  if (explicitTransaction_) DatabaseError("Invalid operation in explicit transaction mode.", this);
  session_->StartTransaction();
  // Set only after the server has begun the transaction, so a failed start leaves none recorded.
  explicitTransaction_ = true;
}

void TZAbstractConnection::checkInTransaction() {
  checkConnected();
  if (!InTransaction()) DatabaseError("Invalid operation in AutoCommit mode.", this);
}

void TZAbstractConnection::Commit() {
  checkInTransaction();
  session_->Commit();
  // An explicit transaction is simply over. Otherwise the connection works without auto-commit,
  // and the next transaction has to begin at once for the statements that follow. Rollback and
  // PrepareTransaction end the same way.
  if (explicitTransaction_) explicitTransaction_ = false;
  else session_->StartTransaction();
}

void TZAbstractConnection::Rollback() {
  checkInTransaction();
  session_->Rollback();
  if (explicitTransaction_) explicitTransaction_ = false;
  else session_->StartTransaction();
}

std::string TZAbstractConnection::quotedTransactionId(const std::string& Id) {
  // Looks at the start of the name only, without regard to letter case, so "PostgreSQL-9" passes
  // too.
  if (UTF8LowerCase(Protocol).rfind("postgresql", 0) != 0)
    DatabaseError("Two-phase commit is not supported by the protocol " + Protocol, this);
  // The server takes the identifier only as a literal; a doubled quote keeps it one.
  std::string quoted = "'";
  // The identifier a'b comes out as 'a''b'.
  for (char c : Id) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

void TZAbstractConnection::PrepareTransaction(const std::string& transactionid) {
  checkInTransaction();
  session_->Execute("PREPARE TRANSACTION " + quotedTransactionId(transactionid), {});
  // PostgreSQL detaches a prepared transaction from its session, so the state moves on as after a
  // commit.
  if (explicitTransaction_) explicitTransaction_ = false;
  else session_->StartTransaction();
}

void TZAbstractConnection::CommitPrepared(const std::string& transactionid) {
  // A connection is enough here: the prepared transaction belongs to no session any more, and
  // another connection to the same database can finish it.
  checkConnected();
  session_->Execute("COMMIT PREPARED " + quotedTransactionId(transactionid), {});
}

void TZAbstractConnection::RollbackPrepared(const std::string& transactionid) {
  checkConnected();
  session_->Execute("ROLLBACK PREPARED " + quotedTransactionId(transactionid), {});
}

bool TZAbstractConnection::ExecuteDirect(const std::string& SQL) {
  int rows = 0;
  return ExecuteDirect(SQL, rows);
}

// Returns true or leaves by an exception, never false. RowsAffected is assigned only after the
// statement succeeded.
bool TZAbstractConnection::ExecuteDirect(const std::string& SQL, int& RowsAffected) {
  checkConnected();
  RowsAffected = int(session_->Execute(SQL, {}).RowsAffected);
  return true;
}

// Needs no connection, as the names do not come from a server.
void TZAbstractConnection::GetProtocolNames(TStrings* List) {
  List->Clear();
  for (const std::string& name : SqlProtocolNames()) List->Add(name);
}

namespace {
// The names in a catalog listing's first column (servers without catalogs or
// schemas list none).
void listNames(TSqlSession& Session, TSqlCatalogKind Kind, TStrings* List) {
  List->Clear();
  // A row that is empty or starts with null is passed over.
  for (const auto& row : Session.Catalog(Kind, "").Rows)
    if (!row.empty() && !row[0].isNull()) List->Add(row[0].toString());
}
}  // namespace

void TZAbstractConnection::GetCatalogNames(TStrings* List) {
  checkConnected();
  listNames(*session_, TSqlCatalogKind::Catalogs, List);
}

void TZAbstractConnection::GetSchemaNames(TStrings* List) {
  checkConnected();
  listNames(*session_, TSqlCatalogKind::Schemas, List);
}

namespace {
// LIKE patterns without regard to letter case; empty matches all.
bool matchesPattern(std::string_view Name, std::string_view Pattern) {
  // Both sides are put in lower case first, so "CUST%" finds "customers".
  return Pattern.empty() || LikeMatches(UTF8LowerCase(Name), UTF8LowerCase(Pattern));
}
}  // namespace

void TZAbstractConnection::GetTableNames(const std::string& Pattern, TStrings* List) {
  // Checked before the list is cleared, so without a connection the caller's list keeps its
  // content.
  checkConnected();
  List->Clear();
  for (const std::string& name : session_->TableNames())
    if (matchesPattern(name, Pattern)) List->Add(name);
}

void TZAbstractConnection::GetStoredProcNames(const std::string& Pattern, TStrings* List) {
  checkConnected();
  List->Clear();
  for (const auto& row : session_->Catalog(TSqlCatalogKind::Procedures, "").Rows) {
    // Procedure listings carry the name in the third column, not in the first, which listNames
    // reads.
    std::string name = row[2].toString();
    if (matchesPattern(name, Pattern)) List->Add(name);
  }
}

std::string TZAbstractConnection::ClientVersionStr() {
  checkConnected();
  return session_->ClientVersion();
}

std::string TZAbstractConnection::ServerVersionStr() {
  checkConnected();
  return session_->ServerVersion();
}
