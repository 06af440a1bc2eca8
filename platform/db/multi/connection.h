// TZAbstractConnection and TZConnection: a connection to one database through
// the driver its Protocol names, with transactions, direct statements and the
// name lists. Connection values travel to the driver one by one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/custom_connection.h"
#include "platform/db/multi/sql_driver.h"

class TStringList;
class TStrings;
class TZAbstractRODataset;

enum TZTransactIsolationLevel { tiNone, tiReadUncommitted, tiReadCommitted, tiRepeatableRead, tiSerializable };
extern const TTypeInfo TI_TZTransactIsolationLevel;

class TZAbstractConnection : public TCustomConnection {
  VELKO_CLASS_DECLARE(TZAbstractConnection)
 public:
  explicit TZAbstractConnection(TComponent* AOwner);
  ~TZAbstractConnection() override;

  // ---- published settings
  std::string Protocol, HostName, Database, User, Password, Catalog;
  int Port = 0;
  bool SQLHourGlass = false;
  bool ReadOnly = false;
  bool AutoCommit() const { return autoCommit_; }
  void SetAutoCommit(bool Value);
  // The isolation of the connection's transactions (tiNone: the server's own).
  TZTransactIsolationLevel TransactIsolationLevel() const { return isolation_; }
  void SetTransactIsolationLevel(TZTransactIsolationLevel Value);
  // Further settings of the client library, "name=value" a line, handed to it
  // when connecting: PostgreSQL's connection keywords (sslmode,
  // connect_timeout, application_name ...), MariaDB's connect_timeout,
  // read_timeout and write_timeout, SQLite's settings (journal_mode,
  // foreign_keys, busy_timeout ...), Firebird's connection parameters. A
  // "codepage" line is taken and left aside: texts travel in UTF-8.
  TStringList* Properties() const { return properties_.get(); }
  void SetProperties(TStrings* Value);

  void Connect() { SetConnected(true); }
  void Disconnect() { SetConnected(false); }
  void Reconnect();
  bool Ping();
  bool PingServer() { return Ping(); }

  void StartTransaction();
  void Commit();
  void Rollback();
  // Two-phase commit: the transaction is prepared under an identifier and
  // later committed or rolled back by it.
  void PrepareTransaction(const std::string& transactionid);
  void CommitPrepared(const std::string& transactionid);
  void RollbackPrepared(const std::string& transactionid);
  // Neither holds once the connection is found lost (a statement failed on it).
  bool InTransaction() const { return open() && (explicitTransaction_ || !autoCommit_); }

  // Runs a statement that returns no rows; True when the server took it.
  bool ExecuteDirect(const std::string& SQL);
  bool ExecuteDirect(const std::string& SQL, int& RowsAffected);

  void GetProtocolNames(TStrings* List);
  void GetCatalogNames(TStrings* List);
  void GetSchemaNames(TStrings* List);
  void GetTableNames(const std::string& Pattern, TStrings* List);
  void GetStoredProcNames(const std::string& Pattern, TStrings* List);
  // The hourglass shows while SQLHourGlass is set; the GUI layer answers it.
  void ShowSQLHourGlass() { ++hourGlassCount_; }
  void HideSQLHourGlass() {
    if (hourGlassCount_ > 0) --hourGlassCount_;
  }
  std::string ClientVersionStr();
  std::string ServerVersionStr();

  // ---- for the datasets
  TSqlSession& Session();
  // A second session with the same settings (an alerter listens on its own).
  std::unique_ptr<TSqlSession> OpenSession();
  // The settings a session connects with (the Properties lines split).
  TSqlConnectSettings ConnectSettings();
  void RegisterDataSet(TZAbstractRODataset* DataSet);
  void UnregisterDataSet(TZAbstractRODataset* DataSet);
  int DataSetCount() override { return int(dataSets_.size()); }
  TDataSet* DataSets(int Index) override;

 protected:
  void DoConnect() override;
  void DoDisconnect() override;
  bool GetConnected() override { return open(); }
  void GetLoginParams(std::string& Username, std::string& PasswordValue) override {
    Username = User;
    PasswordValue = Password;
  }

 private:
  // Whether there is a session and its connection is not lost.
  bool open() const { return session_ && !session_->Lost(); }
  void checkConnected();
  void checkInTransaction();
  std::string quotedTransactionId(const std::string& Id);

  std::unique_ptr<TSqlSession> session_;
  std::vector<TZAbstractRODataset*> dataSets_;
  std::unique_ptr<TStringList> properties_;
  TZTransactIsolationLevel isolation_ = tiNone;
  bool autoCommit_ = true;
  bool explicitTransaction_ = false;
  int hourGlassCount_ = 0;
};

class TZConnection : public TZAbstractConnection {
  VELKO_CLASS_DECLARE(TZConnection)
 public:
  explicit TZConnection(TComponent* AOwner = nullptr) : TZAbstractConnection(AOwner) {}
};
