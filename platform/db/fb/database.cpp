/*
 * Connects to a Firebird server through its client library and runs transactions over one or more
 * databases. TIBDatabase turns Params into a connection block, attaches, and keeps the handle that
 * statements and transactions use. Databases and transactions know each other through two lists,
 * databases_ and transactions_, which AddDatabase and RemoveDatabase change together.
 * StartTransaction needs each of its databases connected, and detaching first runs the registered
 * callbacks, then ends active transactions, then releases the handle. Client calls report through
 * a status array that IBCheck examines before any state changes here.
 */
#include "platform/db/fb/database.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/classes/publish.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database_info.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/param_lines.h"
#include "platform/db/dataset.h"
#include "platform/rtl/codepages.h"

using namespace Published;

VELKO_CLASS_DEFINE(TIBDatabase, TComponent, nullptr)
VELKO_CLASS_DEFINE(TIBTransaction, TComponent, nullptr)

namespace {
// The same order as the trace names in TIBTransaction::end, which are indexed by the action's
// value.
constexpr const char* transactionActionNames[] = {"TARollback", "TACommit", "TARollbackRetaining",
                                                  "TACommitRetaining"};
}  // namespace
constinit const TTypeInfo TI_TTransactionAction = EnumTypeInfo("TTransactionAction", transactionActionNames);
namespace {
constexpr TParamInfo databaseLoginParams[] = {{0, "Database", "TIBDatabase", &TI_ClassParameter},
                                              {0, "LoginParams", "TStrings", &TI_ClassParameter}};
}  // namespace
constinit const TTypeInfo TI_TIBDatabaseLoginEvent =
    MethodTypeInfo("TIBDatabaseLoginEvent", mkProcedure, databaseLoginParams);

VELKO_PUBLISH(TIBDatabase) {
  using C = TIBDatabase;
  P.List({
      Property("Connected", &TI_Boolean, &C::Connected, &C::SetConnected),
      Field("DatabaseName", &TI_AnsiString, &C::DatabaseName),
      Property("DefaultTransaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::DefaultTransaction,
               &C::SetDefaultTransaction),
      Field("LibraryName", &TI_AnsiString, &C::LibraryName),
      Property("Params", ClassTypeInfo(TStrings::StaticClass()), &C::Params, &C::SetParams),
      Field("SQLDialect", &TI_LongInt, &C::SQLDialect).Default(3),
      Field("TraceFlags", &TI_TTraceFlags, &C::TraceFlags),
      Field("LoginPrompt", &TI_Boolean, &C::LoginPrompt).Default(false),
      Event("OnLogin", &C::OnLogin),
  });
}

VELKO_PUBLISH(TIBTransaction) {
  using C = TIBTransaction;
  P.List({
      Property("Active", &TI_Boolean, &C::Active, &C::SetActive),
      Property("DefaultDatabase", ClassTypeInfo(TIBDatabase::StaticClass()), &C::DefaultDatabase,
               &C::SetDefaultDatabase),
      Field("DefaultAction", &TI_TTransactionAction, &C::DefaultAction).Default(TACommit),
      Property("Params", ClassTypeInfo(TStrings::StaticClass()), &C::Params, &C::SetParams),
  });
}

namespace {


// One clumplet: its tag, a one-byte length and the bytes.
void addClumplet(std::string& block, char tag, const std::string& value) {
  // The length has to fit in one byte. The value "APP" becomes the tag, the byte 3 and the three
  // letters; 256 bytes could not be expressed.
  if (value.size() > 255) throw EIBError("A connection parameter is longer than 255 bytes");
  block += tag;
  block += char(value.size());
  block += value;
}

// The code page of a server character set this layer converts from and to UTF-8.
int codePageOf(const std::string& CharacterSet) {
  std::string name = LowerAscii(CharacterSet);
  int number = 0;
  if (name.rfind("win", 0) == 0) number = std::atoi(name.c_str() + 3);
  else if (name.rfind("dos", 0) == 0) number = std::atoi(name.c_str() + 3);
  // "WIN1252" gives 1252 and "DOS850" gives 850, each only if IsSupportedCodePage accepts it.
  // Names with neither prefix, such as "UTF8", give 0.
  return number != 0 && IsSupportedCodePage(number) ? number : 0;
}

}  // namespace

// ---- TIBDatabase ----------------------------------------------------------------

TIBDatabase::TIBDatabase(TComponent* AOwner) : TComponent(AOwner), params_(std::make_unique<TStringList>()) {}

// Disconnects first, while the transactions can still be ended, then leaves each transaction's
// list. The loop ends because RemoveDatabase also erases the entry from transactions_.
TIBDatabase::~TIBDatabase() {
  try {
    if (Connected()) detach();
  } catch (...) {
    // A destructor cannot report a failed disconnect.
  }
  while (!transactions_.empty()) transactions_.back()->RemoveDatabase(this);
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* Value) {
  if (defaultTransaction_ == Value) return;
  defaultTransaction_ = Value;
  if (Value) {
    Value->FreeNotification(this);
    // A transaction without a database is bound to this one; one that already has a default
    // database keeps it.
    if (!Value->DefaultDatabase()) Value->SetDefaultDatabase(this);
  }
}

void TIBDatabase::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == defaultTransaction_) defaultTransaction_ = nullptr;
  // Clearing the pointer lets InternalTransaction create a new one at its next call.
  if (Operation == opRemove && AComponent == internalTransaction_) internalTransaction_ = nullptr;
}

const TFbClient& TIBDatabase::Client() const {
  if (!client_) throw EIBError("Database not connected");
  return *client_;
}

void TIBDatabase::CheckActive() const {
  if (!Connected()) throw EIBError("Database not connected");
}

// Falls back to the same "UTF8" that connectionBlock sends when Params name no character set.
std::string TIBDatabase::CharacterSet() const {
  std::string named = TrimmedBlanks(params_->Values("lc_ctype"));
  return named.empty() ? "UTF8" : named;
}

// The database parameter block of Params. The password goes only into the
// block, never into a text this layer shows.
std::string TIBDatabase::connectionBlock(const TStrings& Lines) const {
  std::string block(1, char(isc_dpb_version1));
  bool hasCharset = false;
  for (const auto& [name, value] : ParamLines(Lines)) {
    if (name == "user_name" || name == "user") addClumplet(block, isc_dpb_user_name, value);
    else if (name == "password") addClumplet(block, isc_dpb_password, value);
    else if (name == "lc_ctype") {
      addClumplet(block, isc_dpb_lc_ctype, value);
      hasCharset = true;
    } else if (name == "sql_role_name") addClumplet(block, isc_dpb_sql_role_name, value);
    else throw EIBError("Unknown database parameter: " + name);
  }
  if (!hasCharset) addClumplet(block, isc_dpb_lc_ctype, "UTF8");
  addClumplet(block, isc_dpb_sql_dialect, std::string(1, char(SQLDialect)));
  return block;
}

std::string TIBDatabase::UserName() const {
  for (const auto& [name, value] : ParamLines(*params_))
    if (name == "user_name" || name == "user") return value;
  return {};
}

// Shared by connecting and creating. The members are assigned only after IBCheck, so a failed
// attempt leaves client_ and handle_ as they were.
void TIBDatabase::attach(bool Create) {
  if (DatabaseName.empty()) throw EIBError("Database name is missing");
  const TFbClient& client = FbClient(LibraryName);
  // OnLogin edits a copy, so a user name or password entered there goes into this connection's
  // block but not into Params.
  TStringList login;
  login.Assign(params_.get());
  if (LoginPrompt && OnLogin.Assigned()) OnLogin(this, &login);
  std::string block = connectionBlock(login);
  // A new database gets the connection's character set as its default.
  if (Create) addClumplet(block, isc_dpb_set_db_charset, CharacterSet());
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  if (Create) client.create_database(status, 0, DatabaseName.c_str(), &handle, short(block.size()), block.data(), 0);
  else client.attach_database(status, 0, DatabaseName.c_str(), &handle, short(block.size()), block.data());
  IBCheck(client, status);
  client_ = &client;
  handle_ = handle;
  textCodePage_ = codePageOf(CharacterSet());
  if (MonitorWants(TraceFlags, tfConnect))
    MonitorText(tfConnect,
                Name() + ": [" + (Create ? "Create" : "Connect") + "] " + DatabaseName + ", user " + UserName());
}

void TIBDatabase::CheckInactive() const {
  if (Connected()) throw EIBError("Database is connected");
}

void TIBDatabase::CheckDatabaseName() const {
  if (DatabaseName.empty()) throw EIBError("Database name is missing");
}

void TIBDatabase::ForceClose() {
  if (!Connected()) return;
  try {
    detach();
  } catch (const EIBError&) {
    // The server is gone: the handle is released on this side only.
    handle_ = 0;
    // The transactions lived in the lost connection, so their handles are cleared too; otherwise
    // they would still count as active.
    for (TIBTransaction* transaction : transactions_) transaction->handle_ = 0;
  }
}

// A handle only shows that a connection was made. Asking for the page size makes the server
// answer, and an EIBError means it did not.
bool TIBDatabase::TestConnected() {
  if (!Connected()) return false;
  try {
    TIBDatabaseInfo info;
    info.SetDatabase(this);
    info.PageSize();
    return true;
  } catch (const EIBError&) {
    return false;
  }
}

bool TIBDatabase::IsReadOnly() {
  TIBDatabaseInfo info;
  info.SetDatabase(this);
  return info.ReadOnly() != 0;
}

namespace {
// The names one metadata query lists, each trimmed of its padding.
void listNames(TIBDatabase* Database, const std::string& Text, const std::string& Param, const std::string& Value,
               TStrings* List) {
  // Metadata is read in the internal transaction, so the caller's own is neither started nor
  // ended. The transaction is committed only if this call started it.
  TIBTransaction* own = Database->InternalTransaction();
  const bool started = !own->InTransaction();
  TIBSQL sql;
  sql.SetDatabase(Database);
  sql.SetTransaction(own);
  sql.SQL()->SetText(Text);
  if (!Param.empty()) sql.ParamByName(Param)->SetAsString(Value);
  List->Clear();
  for (sql.ExecQuery(); !sql.Eof(); sql.Next()) List->Add(TrimmedBlanks(sql.Fields(0)->AsString()));
  sql.Close();
  if (started) own->Commit();
}
}  // namespace

void TIBDatabase::GetTableNames(TStrings* List, bool SystemTables) {
  if (!List) throw EIBError("GetTableNames needs a list");
  CheckActive();
  // Views are left out by the test on RDB$VIEW_BLR. COALESCE treats a NULL system flag as 0, so
  // tables without a flag count as user tables.
  listNames(this,
            std::string("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL") +
                (SystemTables ? "" : " AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0") + " ORDER BY RDB$RELATION_NAME",
            "", "", List);
}

void TIBDatabase::GetFieldNames(const std::string& TableName, TStrings* List) {
  if (!List) throw EIBError("GetFieldNames needs a list");
  CheckActive();
  // The name is compared as given. Firebird stores unquoted names in upper case, so "customer"
  // does not find a table created as CUSTOMER without quotes.
  listNames(this,
            "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION",
            "T", TableName, List);
}

int TIBDatabase::AddTransaction(TIBTransaction* TR) {
  if (!TR) throw EIBError("AddTransaction needs a transaction");
  TR->AddDatabase(this);
  // The index is the one in this database's list; the number AddDatabase returns is the position
  // in the transaction's list.
  return FindTransaction(TR);
}

// Created on first use with this database as its owner. SetDefaultDatabase also enters it in
// transactions_, so detaching ends it like the others.
TIBTransaction* TIBDatabase::InternalTransaction() {
  if (!internalTransaction_) {
    internalTransaction_ = new TIBTransaction(this);
    internalTransaction_->SetDefaultDatabase(this);
  }
  return internalTransaction_;
}

int TIBDatabase::IndexOfDBConst(const std::string& st) const {
  const std::string wanted = LowerAscii(st);
  for (int i = 0; i < params_->Count(); ++i) {
    const std::string line = LowerAscii(params_->Get(i));
    // Matches by prefix and ignores case: "user_name" finds both "user_name=APP" and
    // "isc_dpb_user_name=APP". An empty name would be a prefix of each line, so it is ruled out
    // and gives -1.
    if (!wanted.empty() && (line.rfind(wanted, 0) == 0 || line.rfind("isc_dpb_" + wanted, 0) == 0)) return i;
  }
  return -1;
}

TIBBase* TIBSQLObjectList::At(int Index) const {
  if (Index < 0 || Index >= Count()) throw EIBError("Index out of range: " + std::to_string(Index));
  return items_[std::size_t(Index)];
}

void TIBSQLObjectList::Add(TIBBase* Object) {
  // An object is listed once however often it is added. The list holds plain pointers and does not
  // own them.
  if (std::find(items_.begin(), items_.end(), Object) == items_.end()) items_.push_back(Object);
}

void TIBSQLObjectList::Remove(TIBBase* Object) { std::erase(items_, Object); }

void TIBDatabase::CloseDataSets() {
  // Walks a copy, because closing a dataset may change the list of registered objects. Objects
  // whose owner is not a dataset are passed over.
  for (TIBBase* object : std::vector<TIBBase*>(sqlObjects_.Items()))
    if (auto* dataSet = dynamic_cast<TDataSet*>(object->Owner()); dataSet && dataSet->Active()) dataSet->Close();
}

int TIBDatabase::FindTransaction(TIBTransaction* TR) const {
  auto found = std::find(transactions_.begin(), transactions_.end(), TR);
  return found == transactions_.end() ? -1 : int(found - transactions_.begin());
}

// The transaction set explicitly comes first, then the one that joined earliest; nullptr when
// there is none.
TIBTransaction* TIBDatabase::FindDefaultTransaction() const {
  if (defaultTransaction_) return defaultTransaction_;
  return transactions_.empty() ? nullptr : transactions_.front();
}

void TIBDatabase::RemoveTransaction(int Idx) {
  if (Idx < 0 || Idx >= TransactionCount()) throw EIBError("Transaction index out of range: " + std::to_string(Idx));
  // Removal goes through the transaction, which keeps both lists in step.
  transactions_[std::size_t(Idx)]->RemoveDatabase(this);
}

void TIBDatabase::RemoveTransactions() {
  while (!transactions_.empty()) transactions_.back()->RemoveDatabase(this);
}

void TIBDatabase::AddDetachClient(TComponent* Client, std::function<void()> BeforeDetach) {
  // A client has at most one callback: registering again replaces the old one and moves the client
  // to the end of the calling order. The entry keeps a plain pointer, so a client must be removed
  // before it is destroyed.
  RemoveDetachClient(Client);
  detachClients_.emplace_back(Client, std::move(BeforeDetach));
}

void TIBDatabase::RemoveDetachClient(TComponent* Client) {
  std::erase_if(detachClients_, [Client](const auto& entry) { return entry.first == Client; });
}

void TIBDatabase::beforeDetach() {
  // Runs over a copy, since a callback may call RemoveDetachClient and so change the list during
  // the loop.
  for (const auto& entry : decltype(detachClients_)(detachClients_)) entry.second();
}

void TIBDatabase::detach() {
  // Callbacks come first, while the handle and the transactions still work and clients can close
  // what they hold open.
  beforeDetach();
  // Each transaction ends by its own DefaultAction. One that spans several databases has a single
  // handle, so it ends for all of them.
  for (TIBTransaction* transaction : std::vector<TIBTransaction*>(transactions_))
    if (transaction->InTransaction()) transaction->end(transaction->DefaultAction);
  ISC_STATUS_ARRAY status{};
  client_->detach_database(status, &handle_);
  IBCheck(*client_, status);
  // Reached only when the server accepted the detach; after an error the database still counts as
  // connected.
  handle_ = 0;
  if (MonitorWants(TraceFlags, tfConnect)) MonitorText(tfConnect, Name() + ": [Disconnect] " + DatabaseName);
}

void TIBDatabase::SetConnected(bool Value) {
  if (Value == Connected()) return;
  if (Value) attach(false);
  else detach();
}

void TIBDatabase::CreateDatabase() {
  if (Connected()) throw EIBError("Database already connected");
  attach(true);
}

void TIBDatabase::DropDatabase() {
  CheckActive();
  beforeDetach();
  // The data is about to disappear, so open work is rolled back whatever DefaultAction says.
  for (TIBTransaction* transaction : std::vector<TIBTransaction*>(transactions_))
    if (transaction->InTransaction()) transaction->end(TARollback);
  ISC_STATUS_ARRAY status{};
  client_->drop_database(status, &handle_);
  IBCheck(*client_, status);
  handle_ = 0;
}

// Increments the generator and returns its new value: at 41, an Increment of 1 gives 42, and 0
// reads 41 without changing it. Generators stand outside transaction control, so a later rollback
// does not take the step back.
std::int64_t TIBDatabase::GenID(const std::string& GeneratorName, std::int64_t Increment) {
  CheckActive();
  TIBTransaction own;
  TIBTransaction* transaction = defaultTransaction_;
  // An active default transaction is used as it is. Otherwise a local one serves this call alone,
  // and the default is not started as a side effect.
  if (!transaction || !transaction->InTransaction()) {
    own.SetDefaultDatabase(this);
    transaction = &own;
  }
  // Declared after own, so it is destroyed before the transaction it runs in.
  TIBSQL statement;
  statement.SetDatabase(this);
  statement.SetTransaction(transaction);
  statement.SQL()->SetText("SELECT GEN_ID(" + QuotedIdentifier(GeneratorName) + ", " + std::to_string(Increment) +
                           ") FROM RDB$DATABASE");
  if (transaction == &own) own.StartTransaction();
  statement.ExecQuery();
  std::int64_t value = statement.Fields(0)->AsInt64();
  statement.Close();
  if (transaction == &own) own.Commit();
  return value;
}

// ---- TIBTransaction -------------------------------------------------------------

TIBTransaction::TIBTransaction(TComponent* AOwner) : TComponent(AOwner), params_(std::make_unique<TStringList>()) {}

TIBTransaction::~TIBTransaction() {
  try {
    // A retaining action would leave the transaction open, so here it is replaced by the full
    // commit or rollback.
    if (InTransaction()) end(DefaultAction == TACommit || DefaultAction == TACommitRetaining ? TACommit : TARollback);
  } catch (...) {
    // A destructor cannot report a failed end of transaction.
  }
  while (!databases_.empty()) RemoveDatabase(databases_.back());
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* Value) {
  if (DefaultDatabase() == Value) return;
  if (InTransaction()) throw EIBError("Cannot change the database of an active transaction");
  // The front of databases_ is the default. Setting C on [A, B, C] removes C, then the old default
  // A, appends C to give [B, C], and rotates it to [C, B]. Passing nullptr only removes the front,
  // so the next database moves up.
  if (Value && std::find(databases_.begin(), databases_.end(), Value) != databases_.end()) RemoveDatabase(Value);
  if (!databases_.empty()) RemoveDatabase(databases_.front());
  if (!Value) return;
  AddDatabase(Value);
  std::rotate(databases_.begin(), databases_.end() - 1, databases_.end());
}


int TIBTransaction::AddDatabase(TIBDatabase* Value) {
  auto found = std::find(databases_.begin(), databases_.end(), Value);
  if (found != databases_.end()) return int(found - databases_.begin());
  databases_.push_back(Value);
  // Both sides record the link, and RemoveDatabase undoes both. A database already listed returns
  // above, so neither list gets duplicates.
  Value->transactions_.push_back(this);
  Value->FreeNotification(this);
  return int(databases_.size()) - 1;
}

void TIBTransaction::RemoveDatabase(TIBDatabase* Value) {
  auto found = std::find(databases_.begin(), databases_.end(), Value);
  if (found == databases_.end()) return;
  databases_.erase(found);
  auto& back = Value->transactions_;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
  // The database must not keep as its default a transaction that no longer covers it.
  if (Value->defaultTransaction_ == this) Value->defaultTransaction_ = nullptr;
}

void TIBTransaction::RemoveDatabaseAt(int Idx) {
  if (Idx < 0 || Idx >= DatabaseCount()) throw EIBError("Database index out of range: " + std::to_string(Idx));
  RemoveDatabase(databases_[std::size_t(Idx)]);
}

void TIBTransaction::RemoveDatabases() {
  while (!databases_.empty()) RemoveDatabase(databases_.back());
}

int TIBTransaction::FindDatabase(TIBDatabase* Value) const {
  auto found = std::find(databases_.begin(), databases_.end(), Value);
  return found == databases_.end() ? -1 : int(found - databases_.begin());
}

void TIBTransaction::CheckNotInTransaction() const {
  if (InTransaction()) throw EIBError("Transaction is active");
}

void TIBTransaction::CheckDatabasesInList() const {
  if (databases_.empty()) throw EIBError("No databases in the transaction");
}

void TIBTransaction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Iterates over a copy because RemoveDatabase erases from databases_.
  for (TIBDatabase* database : std::vector<TIBDatabase*>(databases_))
    if (database == AComponent) RemoveDatabase(database);
}

// Each line of Params becomes one byte after the version byte, in the order written:
// "read_committed", "rec_version" and "nowait" give a block of 4 bytes. Case and surrounding
// blanks do not matter, blank lines are skipped, and unknown names raise an error.
std::string TIBTransaction::parameterBlock() const {
  static const std::pair<const char*, char> names[] = {{"consistency", isc_tpb_consistency},
                                                       {"concurrency", isc_tpb_concurrency},
                                                       {"read_committed", isc_tpb_read_committed},
                                                       {"rec_version", isc_tpb_rec_version},
                                                       {"no_rec_version", isc_tpb_no_rec_version},
                                                       {"wait", isc_tpb_wait},
                                                       {"nowait", isc_tpb_nowait},
                                                       {"read", isc_tpb_read},
                                                       {"write", isc_tpb_write},
                                                       {"no_auto_undo", isc_tpb_no_auto_undo}};
  std::string block(1, char(isc_tpb_version3));
  for (int i = 0; i < params_->Count(); ++i) {
    const std::string name = LowerAscii(TrimmedBlanks(params_->Get(i)));
    if (name.empty()) continue;
    auto found = std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return name == n.first; });
    if (found == std::end(names)) throw EIBError("Unknown transaction parameter: " + name);
    block += found->second;
  }
  return block;
}

void TIBTransaction::SetActive(bool Value) {
  if (Value == InTransaction()) return;
  if (Value) StartTransaction();
  else end(DefaultAction);
}

void TIBTransaction::CheckInTransaction() const {
  if (!InTransaction()) throw EIBError("Transaction is not active");
}

void TIBTransaction::StartTransaction() {
  if (InTransaction()) throw EIBError("Transaction is active");
  if (databases_.empty()) throw EIBError("No databases in the transaction");
  const std::string block = parameterBlock();
  // The client's transaction existence block, one per database.
  struct TransactionBlock {
    // The client library reads the array by this layout, so the order and types of the members
    // must stay.
    isc_db_handle* Database;
    long Length;
    const char* Block;
  };
  std::vector<TransactionBlock> vector;
  for (TIBDatabase* database : databases_) {
    // A database that is not connected raises here, before the server has started anything.
    database->CheckActive();
    // All entries point into the one block string, which therefore has to live until
    // start_multiple returns.
    vector.push_back({database->Handle(), long(block.size()), block.data()});
  }
  const TFbClient& client = databases_.front()->Client();
  ISC_STATUS_ARRAY status{};
  client.start_multiple(status, &handle_, short(vector.size()), vector.data());
  IBCheck(client, status);
  trace("Start transaction");
}

void TIBTransaction::trace(const char* What) const {
  for (TIBDatabase* database : databases_)
    if (MonitorWants(database->TraceFlags, tfTransact)) {
      MonitorText(tfTransact, Name() + ": [" + What + "]");
      // One message per event is enough, even when several databases of the transaction are
      // traced.
      return;
    }
}

void TIBTransaction::end(TTransactionAction Action) {
  CheckInTransaction();
  const TFbClient& client = databases_.front()->Client();
  ISC_STATUS_ARRAY status{};
  switch (Action) {
    case TACommit: client.commit_transaction(status, &handle_); break;
    case TARollback: client.rollback_transaction(status, &handle_); break;
    case TACommitRetaining: client.commit_retaining(status, &handle_); break;
    case TARollbackRetaining: client.rollback_retaining(status, &handle_); break;
  }
  IBCheck(client, status);
  // Retaining actions keep the handle, so the transaction remains active. Since IBCheck raises
  // first, a failed commit keeps it as well and the caller can still roll back.
  if (Action == TACommit || Action == TARollback) handle_ = 0;
  static const char* const names[] = {"Rollback", "Commit", "Rollback retaining", "Commit retaining"};
  trace(names[Action]);
}

void TIBTransaction::Commit() { end(TACommit); }
void TIBTransaction::Rollback() { end(TARollback); }
void TIBTransaction::CommitRetaining() { end(TACommitRetaining); }
void TIBTransaction::RollbackRetaining() { end(TARollbackRetaining); }
