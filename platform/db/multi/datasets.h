// The multi-database datasets. TZAbstractRODataset runs its SQL with bound
// ":name" parameters and keeps every fetched row in the buffered dataset, which
// gives local ordering and the change log; TZAbstractDataset writes edits back
// to the table the SELECT reads, found by its primary key (or every column),
// at once or, with CachedUpdates, when ApplyUpdates runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/buf_dataset.h"
#include "platform/db/multi/sql_driver.h"

class TParam;
class TParams;
class TStringList;
class TZAbstractConnection;
class TZUpdateSQL;
class TZFetchedRows;
class TDataSource;
class TMasterDataLink;
class TZSequence;
class TField;

enum TZMetadataType {
  mdProcedures,
  mdProcedureColumns,
  mdTables,
  mdSchemas,
  mdCatalogs,
  mdTableTypes,
  mdColumns,
  mdColumnPrivileges,
  mdTablePrivileges,
  mdBestRowIdentifier,
  mdVersionColumns,
  mdPrimaryKeys,
  mdImportedKeys,
  mdExportedKeys,
  mdCrossReference,
  mdTypeInfo,
  mdIndexInfo,
  mdSequences,
  mdUserDefinedTypes
};
extern const TTypeInfo TI_TZMetadataType;
enum TZUpdateMode { umUpdateChanged, umUpdateAll };
enum TZWhereMode { wmWhereKeyOnly, wmWhereAll };
extern const TTypeInfo TI_TZUpdateMode, TI_TZWhereMode, TI_TUpdateRecordEvent;
using TUpdateRecordEvent =
    TEvent<&TI_TUpdateRecordEvent, void(TObject* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;

class TZAbstractRODataset : public TCustomBufDataset {
  VELKO_CLASS_DECLARE(TZAbstractRODataset)
 public:
  explicit TZAbstractRODataset(TComponent* AOwner = nullptr);
  ~TZAbstractRODataset() override;

  TZAbstractConnection* Connection() const { return connection_; }
  void SetConnection(TZAbstractConnection* Value);
  TStringList* SQL() const { return sql_.get(); }
  void SetSQL(TStringList* Value);
  // The parameters of the SQL text, kept in step with it (values survive a
  // change of text for the names that stay).
  TParams* Params();
  void SetParams(TParams* Value);
  TParam* ParamByName(const std::string& Value);
  bool ParamCheck = true;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }

  bool Prepared() const { return prepared_; }
  void SetPrepared(bool Value) { Value ? Prepare() : Unprepare(); }
  void Prepare();
  void Unprepare() { prepared_ = false; }
  // Rows are all fetched when the dataset opens; kept for scripts that ask.
  void FetchAll() {}
  void ExecSQL();
  int RowsAffected() const { return rowsAffected_; }

  // Parameters named like fields of this source's dataset take their values
  // from its current record; the dataset reopens when that record changes.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  // A master whose MasterFields values the rows' LinkedFields must match
  // (";"-separated, in pairs); the dataset reopens when the master moves.
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* Value);
  const std::string& MasterFields() const;
  void SetMasterFields(const std::string& Value);
  const std::string& LinkedFields() const { return linkedFields_; }
  void SetLinkedFields(const std::string& Value);

  // Orders the rows locally: ";" or ","-separated field names, each optionally
  // followed by ASC or DESC. An unknown field raises.
  const std::string& IndexFieldNames() const { return zIndexFieldNames_; }
  void SetIndexFieldNames(const std::string& Value);

 protected:
  void InternalOpen() override;
  void LoadRows() override;
  // Reads the rows anew and stays on the same row (found by its primary key,
  // else by its place).
  void InternalRefresh() override;
  bool GetCanModify() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TDataSource* GetDataSource() override { return DataSource(); }
  void DoOnNewRecord() override;
  // The SELECT the dataset opens with (TZTable makes it from its table name).
  virtual std::string SelectSql() { return sqlText(); }
  // Hands the rows the dataset opens with to Reader; sets the table edits go to.
  virtual void readOpenRows(TSqlRowReader& Reader);
  std::string sqlText() const;
  TSqlSession& session();
  // Whether rows read anew fit the open dataset's fields: the same columns,
  // no text longer than its field.
  bool fitsFields(const TZFetchedRows& Fetched);
  // The fields of the primary key of the table the rows come from (none
  // when they come from no one table or it has none).
  std::vector<TField*> primaryKeyFields();
  // Runs Sql (with ":name" parameters taken from Params) and answers the result.
  TSqlResult execute(const std::string& Sql);
  // The same, handing the rows to Reader as they are read.
  std::int64_t read(const std::string& Sql, TSqlRowReader& Reader);
  std::string tableName_;  // the table edits go to, from the last SELECT

 private:
  void syncParams();
  void takeMasterParams();
  void masterChanged(TObject* Sender);
  // The fetched columns that must hold the master record's values, with the
  // master fields (none without a master).
  std::vector<std::pair<std::size_t, TField*>> masterColumns(const TZFetchedRows& Fetched);
  void defineFields();
  void applyIndexFieldNames();

  TZAbstractConnection* connection_ = nullptr;
  std::unique_ptr<TStringList> sql_;
  std::unique_ptr<TParams> params_;
  std::string paramsText_;                  // the SQL text Params was made from
  std::unique_ptr<TZFetchedRows> fetched_;  // the rows read between InternalOpen and LoadRows
  std::vector<TSqlColumn> loadedColumns_;   // the columns of the rows loaded last
  int rowsAffected_ = -1;
  bool prepared_ = false;
  bool readOnly_ = false;
  std::string zIndexFieldNames_;
  // Declared after params_: the links go first when the dataset is destroyed.
  std::unique_ptr<TMasterDataLink> paramLink_;
  std::unique_ptr<TMasterDataLink> masterLink_;
  std::string linkedFields_;
};

class TZAbstractDataset : public TZAbstractRODataset {
  VELKO_CLASS_DECLARE(TZAbstractDataset)
 public:
  explicit TZAbstractDataset(TComponent* AOwner = nullptr) : TZAbstractRODataset(AOwner) {}

  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool Value);
  TZUpdateMode UpdateMode = umUpdateChanged;
  TZWhereMode WhereMode = wmWhereKeyOnly;
  TUpdateRecordEvent OnUpdateRecord;
  // Statements of its own for the edits, in place of the generated ones.
  TZUpdateSQL* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TZUpdateSQL* Value);
  // A new record whose SequenceField is still null when posted takes the
  // sequence's next value there.
  TZSequence* Sequence() const { return sequence_; }
  void SetSequence(TZSequence* Value);
  const std::string& SequenceField() const { return sequenceField_; }
  void SetSequenceField(const std::string& Value) { sequenceField_ = Value; }

  // Sends the pending changes in one transaction; on failure it rolls back,
  // raises and keeps them pending.
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();
  // Undoes the pending change of the current record only.
  void RevertRecord();
  bool UpdatesPending() const { return !pending_.empty(); }
  void EmptyDataSet();
  void RefreshCurrentRow(bool RefreshDetails);

 protected:
  void InternalClose() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) override;
  void RowDeleting(const TStoredRowPtr& Row) override;
  void InternalPost() override;
  void InternalRefresh() override;

 private:
  struct TPendingUpdate {
    TUpdateKind Kind;
    TStoredRowPtr Row;       // the row as posted (the deleted one for ukDelete)
    TStoredRowPtr Original;  // the row as the server has it (null for ukInsert)
  };
  // Runs one change against the server; answers false when OnUpdateRecord
  // asked to stop (uaAbort).
  bool applyUpdate(const TPendingUpdate& Update);
  void writeUpdate(const TPendingUpdate& Update);
  void runUpdateObject(const TPendingUpdate& Update);
  // Field's value in Row as it travels to the server.
  TSqlParam rowParam(const TStoredRow& Row, TField* Field);
  std::vector<TField*> keyFields();
  void clearChangeLog();

  std::vector<TPendingUpdate> pending_;
  TZUpdateSQL* updateObject_ = nullptr;
  TZSequence* sequence_ = nullptr;
  std::string sequenceField_;
  bool cachedUpdates_ = false;
};

class TZQuery : public TZAbstractDataset {
  VELKO_CLASS_DECLARE(TZQuery)
 public:
  explicit TZQuery(TComponent* AOwner = nullptr) : TZAbstractDataset(AOwner) {}
};

class TZReadOnlyQuery : public TZAbstractRODataset {
  VELKO_CLASS_DECLARE(TZReadOnlyQuery)
 public:
  explicit TZReadOnlyQuery(TComponent* AOwner = nullptr) : TZAbstractRODataset(AOwner) { SetReadOnly(true); }
};

class TZTable : public TZAbstractDataset {
  VELKO_CLASS_DECLARE(TZTable)
 public:
  explicit TZTable(TComponent* AOwner = nullptr) : TZAbstractDataset(AOwner) {}
  std::string TableName;

 protected:
  std::string SelectSql() override;
};

// Calls a stored procedure: its parameters come from the server's catalog
// (unless the script made its own), inputs travel bound, and ExecProc fills
// the output parameters. Open shows the rows a procedure returns.
class TZStoredProc : public TZAbstractDataset {
  VELKO_CLASS_DECLARE(TZStoredProc)
 public:
  explicit TZStoredProc(TComponent* AOwner = nullptr) : TZAbstractDataset(AOwner) {}
  const std::string& StoredProcName() const { return storedProcName_; }
  void SetStoredProcName(const std::string& Value);
  void ExecProc();

 protected:
  void readOpenRows(TSqlRowReader& Reader) override;

 private:
  void describe();
  TSqlResult call();

  std::string storedProcName_;
  bool described_ = false;
};

// The server's catalog as a read-only dataset: tables and table types, the
// columns, primary key and indexes of TableName, stored procedures and their
// parameters, schemas, catalogs and sequences, through the driver's catalog
// queries.
class TZSQLMetadata : public TZAbstractRODataset {
  VELKO_CLASS_DECLARE(TZSQLMetadata)
 public:
  explicit TZSQLMetadata(TComponent* AOwner = nullptr) : TZAbstractRODataset(AOwner) { SetReadOnly(true); }
  TZMetadataType MetadataType = mdTables;
  // Narrows the listing to one table (Tables: to that name).
  std::string TableName;
  // Narrows Columns to one column.
  std::string ColumnName;
  // Narrows Procedures to one name; names the procedure of ProcedureColumns.
  std::string ProcedureName;
  // Narrows Sequences to one name.
  std::string SequenceName;
  // The table whose keys CrossReference lists (those that refer to TableName).
  std::string ForeignTableName;

 protected:
  void readOpenRows(TSqlRowReader& Reader) override;
};
