// TIBDatabase and TIBTransaction: a connection to a Firebird database and the
// transactions over one or more connections, on the client library's handles.
#pragma once

#include <ibase.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/sql_monitor.h"

struct TFbClient;
class TIBBase;
class TIBTransaction;

// The statements that work on a database or in a transaction, each through
// its Base, in the order they joined.
class TIBSQLObjectList {
 public:
  int Count() const { return int(items_.size()); }
  TIBBase* At(int Index) const;
  void Add(TIBBase* Object);
  void Remove(TIBBase* Object);
  const std::vector<TIBBase*>& Items() const { return items_; }

 private:
  std::vector<TIBBase*> items_;
};

extern const TTypeInfo TI_TIBDatabaseLoginEvent;
using TIBDatabaseLoginEvent = TEvent<&TI_TIBDatabaseLoginEvent, void(TObject* Database, TObject* LoginParams)>;

class TIBDatabase : public TComponent {
  VELKO_CLASS_DECLARE(TIBDatabase)
 public:
  explicit TIBDatabase(TComponent* AOwner = nullptr);
  ~TIBDatabase() override;

  // "host[/port]:path", or a path for embedded access.
  std::string DatabaseName;
  // Connection parameters, one "name=value" a line (user_name, password,
  // lc_ctype, sql_role_name ...).
  TStringList* Params() const { return params_.get(); }
  void SetParams(TStrings* Value) { params_->Assign(Value); }
  int SQLDialect = 3;
  // The client library to load instead of the system's.
  std::string LibraryName;
  // What this database reports to the SQL monitors.
  TTraceFlags TraceFlags;
  // With LoginPrompt, OnLogin gets a copy of Params before each connect and
  // may fill in the login (user_name, password); the copy is used for that
  // connect only, so a password typed in never stays in Params.
  bool LoginPrompt = false;
  TIBDatabaseLoginEvent OnLogin;
  // The login name Params gives (for traces).
  std::string UserName() const;
  TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }
  void SetDefaultTransaction(TIBTransaction* Value);

  bool Connected() const { return handle_ != 0; }
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  // Creates the database DatabaseName names (with Params' login and character
  // set) and stays connected to it.
  void CreateDatabase();
  // Drops the connected database.
  void DropDatabase();
  // The generator's next value after adding Increment.
  std::int64_t GenID(const std::string& GeneratorName, std::int64_t Increment = 1);
  void CheckActive() const;
  void CheckInactive() const;
  void CheckDatabaseName() const;
  // Disconnects even when the server no longer answers.
  void ForceClose();
  // Whether the connection is there and the server still answers.
  bool TestConnected();
  bool IsReadOnly();
  // The user tables (with SystemTables the system tables too), and a table's
  // columns, in their order.
  void GetTableNames(TStrings* List, bool SystemTables = false);
  void GetFieldNames(const std::string& TableName, TStrings* List);
  int AddTransaction(TIBTransaction* TR);
  // -1 when TR does not work on this database.
  int FindTransaction(TIBTransaction* TR) const;
  // DefaultTransaction, else the first transaction on the database.
  TIBTransaction* FindDefaultTransaction() const;
  void RemoveTransaction(int Idx);
  void RemoveTransactions();
  // The character set texts travel in (lc_ctype, UTF8 when Params names none).
  std::string CharacterSet() const;
  // The code page texts are converted through on their way to and from the
  // server, 0 when they travel as they are (UTF8, NONE, OCTETS).
  int TextCodePage() const { return textCodePage_; }

  // A component with a wait on the server (event alerts) stops it here
  // before the connection closes.
  void AddDetachClient(TComponent* Client, std::function<void()> BeforeDetach);
  void RemoveDetachClient(TComponent* Client);

  isc_db_handle* Handle() { return &handle_; }
  const TFbClient& Client() const;
  int TransactionCount() const { return int(transactions_.size()); }
  TIBTransaction* Transactions(int Index) const { return transactions_[std::size_t(Index)]; }
  // The transaction the database reads its own lists through (made when
  // first asked for, owned by the database, one of its transactions).
  TIBTransaction* InternalTransaction();
  // The index in Params of the line that sets the connection parameter st
  // (written with or without the "isc_dpb_" prefix, in any case); -1 when none.
  int IndexOfDBConst(const std::string& st) const;
  // The connection is always this component's own.
  bool HandleIsShared() const { return false; }
  // The statements working on the database, each through its Base.
  int SQLObjectCount() const { return sqlObjects_.Count(); }
  TIBBase* SQLObjects(int Index) const { return sqlObjects_.At(Index); }
  void AddSQLObject(TIBBase* Object) { sqlObjects_.Add(Object); }
  void RemoveSQLObject(TIBBase* Object) { sqlObjects_.Remove(Object); }
  // Closes the open datasets whose statements work on the database.
  void CloseDataSets();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TIBTransaction;
  std::string connectionBlock(const TStrings& Lines) const;
  void attach(bool Create);
  void detach();
  void beforeDetach();

  std::unique_ptr<TStringList> params_;
  TIBTransaction* defaultTransaction_ = nullptr;
  std::vector<TIBTransaction*> transactions_;
  TIBSQLObjectList sqlObjects_;
  TIBTransaction* internalTransaction_ = nullptr;
  std::vector<std::pair<TComponent*, std::function<void()>>> detachClients_;
  const TFbClient* client_ = nullptr;
  isc_db_handle handle_ = 0;
  int textCodePage_ = 0;
};

enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };
extern const TTypeInfo TI_TTransactionAction;

class TIBTransaction : public TComponent {
  VELKO_CLASS_DECLARE(TIBTransaction)
 public:
  explicit TIBTransaction(TComponent* AOwner = nullptr);
  ~TIBTransaction() override;

  // Transaction parameters, one a line (read_committed, rec_version, nowait,
  // concurrency, read ...).
  TStringList* Params() const { return params_.get(); }
  void SetParams(TStrings* Value) { params_->Assign(Value); }
  // How the transaction ends when its database disconnects.
  TTransactionAction DefaultAction = TACommit;
  TIBDatabase* DefaultDatabase() const { return databases_.empty() ? nullptr : databases_.front(); }
  void SetDefaultDatabase(TIBDatabase* Value);
  int AddDatabase(TIBDatabase* Value);
  void RemoveDatabase(TIBDatabase* Value);
  void RemoveDatabaseAt(int Idx);
  void RemoveDatabases();
  // -1 when the database is not one of the transaction's.
  int FindDatabase(TIBDatabase* Value) const;
  TIBDatabase* FindDefaultDatabase() const { return DefaultDatabase(); }
  void CheckNotInTransaction() const;
  // Raises when the transaction has no database.
  void CheckDatabasesInList() const;
  int DatabaseCount() const { return int(databases_.size()); }
  TIBDatabase* Databases(int Index) const { return databases_[std::size_t(Index)]; }

  bool InTransaction() const { return handle_ != 0; }
  bool Active() const { return InTransaction(); }
  void SetActive(bool Value);
  void StartTransaction();
  void Commit();
  void Rollback();
  void CommitRetaining();
  void RollbackRetaining();
  void CheckInTransaction() const;
  isc_tr_handle* Handle() { return &handle_; }
  // The transaction is always this component's own.
  bool HandleIsShared() const { return false; }
  // The statements working in the transaction, each through its Base.
  int SQLObjectCount() const { return sqlObjects_.Count(); }
  TIBBase* SQLObjects(int Index) const { return sqlObjects_.At(Index); }
  void AddSQLObject(TIBBase* Object) { sqlObjects_.Add(Object); }
  void RemoveSQLObject(TIBBase* Object) { sqlObjects_.Remove(Object); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TIBDatabase;
  std::string parameterBlock() const;
  void end(TTransactionAction Action);
  // Reports What to the monitors when a database of the transaction asks for it.
  void trace(const char* What) const;

  std::unique_ptr<TStringList> params_;
  std::vector<TIBDatabase*> databases_;
  TIBSQLObjectList sqlObjects_;
  isc_tr_handle handle_ = 0;
};
