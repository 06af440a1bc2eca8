// The Firebird datasets: TIBCustomDataSet reads its select statement's rows into
// memory (so bookmarks, record numbers and finding work on every row) and writes
// edits back through its own insert, modify and delete statements or, when none
// is given, through statements it builds for the select's table from that
// table's primary key. TIBDataSet publishes the statements; TIBQuery is the
// select with TParams.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/events.h"
#include "platform/db/fb/statement.h"
#include "platform/db/params.h"
#include "platform/db/row_store_dataset.h"

class TDataSource;
class TIBDatabase;
class TIBDataSetUpdateObject;
class TMasterDataLink;
class TIBTransaction;
class TIBSQL;
class TIBXSQLVAR;
class TStringList;

// What an update handler answers for one cached change. Scoped: the dataset
// layer's TUpdateAction has the same value names without uaApply.
enum class TIBUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApply, uaApplied };
enum TCachedUpdateStatus { cusUnmodified, cusModified, cusInserted, cusDeleted, cusUninserted };
extern const TTypeInfo TI_TIBUpdateAction, TI_TCachedUpdateStatus, TI_TIBUpdateErrorEvent, TI_TIBUpdateRecordEvent;
// E is the EDatabaseError that writing the change raised.
using TIBUpdateErrorEvent = TEvent<&TI_TIBUpdateErrorEvent, void(TObject* DataSet, TObject* E, TUpdateKind UpdateKind,
                                                                 TIBUpdateAction& UpdateAction)>;
using TIBUpdateRecordEvent =
    TEvent<&TI_TIBUpdateRecordEvent, void(TObject* DataSet, TUpdateKind UpdateKind, TIBUpdateAction& UpdateAction)>;

enum TIBGeneratorApplyOnEvent { gaeOnNewRecord, gaeOnPostRecord };
extern const TTypeInfo TI_TIBGeneratorApplyOnEvent;

// The conditions a detail dataset may be told to follow its master under; the
// type is here for scripts, which name them.
enum TDetailCondition { dcForceOpen, dcWaitEndMasterScroll };
extern const TTypeInfo TI_TDetailCondition, TI_TDetailConditions;

// A field that takes the next value of a generator: when the record is made
// (gaeOnNewRecord) or when a new record is posted (gaeOnPostRecord).
class TIBGeneratorField : public TPersistent {
  VELKO_CLASS_DECLARE(TIBGeneratorField)
 public:
  std::string Generator;
  std::string Field;
  int IncrementBy = 1;
  TIBGeneratorApplyOnEvent ApplyOnEvent = gaeOnNewRecord;
  void Assign(TPersistent* Source) override;
  bool ValidateGenerator() const { return !Generator.empty() && !Field.empty(); }
};

class TIBCustomDataSet : public TRowStoreDataSet {
  VELKO_CLASS_DECLARE(TIBCustomDataSet)
 public:
  explicit TIBCustomDataSet(TComponent* AOwner = nullptr);
  ~TIBCustomDataSet() override;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* Value);
  TIBTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TIBTransaction* Value);
  TStringList* SelectSQL() const { return selectSQL_.get(); }
  void SetSelectSQL(TStrings* Value);
  TStringList* InsertSQL() const { return insertSQL_.get(); }
  void SetInsertSQL(TStrings* Value);
  TStringList* ModifySQL() const { return modifySQL_.get(); }
  void SetModifySQL(TStrings* Value);
  TStringList* DeleteSQL() const { return deleteSQL_.get(); }
  void SetDeleteSQL(TStrings* Value);
  // When given, reads a record back after it was written (insert or modify),
  // so values the server set show; ":name" stands for a field's new value,
  // ":OLD_name" for its value before.
  TStringList* RefreshSQL() const { return refreshSQL_.get(); }
  void SetRefreshSQL(TStrings* Value) { refreshSQL_->Assign(Value); }
  // The statements of InsertSQL, ModifySQL, DeleteSQL and RefreshSQL, on the
  // dataset's database and transaction.
  TIBSQL* QInsert() { return statementOf(insert_.get(), insertSQL_.get()); }
  TIBSQL* QModify() { return statementOf(modify_.get(), modifySQL_.get()); }
  TIBSQL* QDelete() { return statementOf(delete_.get(), deleteSQL_.get()); }
  TIBSQL* QRefresh() { return statementOf(refresh_.get(), refreshSQL_.get()); }
  // The select statement (its parameters are set before opening).
  TIBSQL* QSelect() const { return select_.get(); }
  // Finds the next record after the current one whose KeyFields match
  // KeyValues (as Locate does); stays put when there is none.
  bool LocateNext(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options);
  // The table edits go to: the relation of the select's first column.
  const std::string& TableName() const { return tableName_; }

  // With CachedUpdates, edits stay in the dataset until ApplyUpdates sends
  // them; OnUpdateRecord may write a change itself and OnUpdateError decides
  // what a failed one does.
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool Value);
  TIBDataSetUpdateObject* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TIBDataSetUpdateObject* Value);
  TIBUpdateErrorEvent OnUpdateError;
  TIBUpdateRecordEvent OnUpdateRecord;
  TIBGeneratorField* GeneratorField() const { return generatorField_.get(); }
  void SetGeneratorField(TIBGeneratorField* Value) { generatorField_->Assign(Value); }
  // Sends the pending changes in the dataset's transaction. They go all or
  // none: when one fails (or a handler aborts) the ones sent before it are
  // undone on the server and every change stays pending. Changes a handler
  // skips stay pending too.
  void ApplyUpdates();
  // Drops the pending changes and reads the rows again.
  void CancelUpdates();
  // Undoes the pending change of the current record.
  void RevertRecord();
  // Brings back the current record when it is a deleted one. Deleted records
  // leave the view at Delete, so this only acts on a record shown as deleted.
  void Undelete();
  TCachedUpdateStatus CachedUpdateStatus();
  // Marks the record being edited as changed or unchanged (what Post and the
  // data controls go by).
  void RecordModified(bool Value) { SetModified(Value); }
  bool UpdatesPending() const { return !pending_.empty(); }
  // A TIBBlobStream over the field's value in the current record.
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  // Text, currency decimal and Boolean columns get the Firebird field classes.
  TClass GetFieldClass(TFieldType DataType) override;
  // Every row is read when the dataset opens; these read them again.
  void FetchAll() {}
  void FullRefresh() { Refresh(); }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  // Reads the rows again, the cursor kept at the same place.
  void InternalRefresh() override;
  void LoadRows() override;
  void InternalPost() override;
  void InternalDelete() override;
  void RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) override;
  void RowDeleting(const TStoredRowPtr& Row) override;
  void DoOnNewRecord() override;
  bool GetCanModify() override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sets the select's parameters before it runs (TIBQuery: from its TParams).
  virtual void SetParamsFromCursor() {}
  // The select the dataset opens (TIBTable makes its own).
  virtual std::string SelectText();
  // Gives the select its text (with OrderFields) and prepares it.
  void prepareSelect();
  // Replaces the select's own ORDER BY when not empty (TIBDataSet's OrderFields).
  std::string orderFields_;

 private:
  using TValueOf = std::function<Variant(TField*)>;
  // Field's value in Row, and the value it had before the edit, with every
  // digit (see ExactFieldValue).
  Variant exactRowValue(const TStoredRow& Row, TField* Field);
  Variant exactOldValue(TField* Field);
  struct TPendingUpdate {
    TUpdateKind Kind;
    TStoredRowPtr Row;       // the row as posted (the deleted one for ukDelete)
    TStoredRowPtr Original;  // the row as the server has it (null for ukInsert)
  };

  void defineFields();
  // Statement with Text's text and the dataset's database and transaction.
  TIBSQL* statementOf(TIBSQL* Statement, TStringList* Text);
  // The field of each of Statement's columns (nullptr for a column without one).
  std::vector<TField*> fieldsOf(TIBSQL& Statement);
  // Stores the current row of Statement's columns into Row's Fields.
  void storeRow(TIBSQL& Statement, const std::vector<TField*>& Fields, TStoredRow& Row);
  // Reads Row back through RefreshSQL, when given.
  void refreshRow(TStoredRow& Row, const TValueOf& NewValue, const TValueOf& OldValue);
  // Writes one change: through the update object, the dataset's own text for
  // Kind, or the statement built for it; new values come from NewValue and
  // the server's from OldValue.
  void writeChange(TUpdateKind Kind, const TValueOf& NewValue, const TValueOf& OldValue);
  std::string buildStatement(TUpdateKind Kind, const TValueOf& OldValue);
  std::vector<std::string> keyColumns();
  void bindChangeParams(TIBSQL& Statement, const TValueOf& NewValue, const TValueOf& OldValue);
  // Sends one pending change through the handlers; false when it is skipped.
  bool applyPending(const TPendingUpdate& Update);
  TPendingUpdate* pendingOf(const TStoredRowPtr& Row);
  void runOnTransaction(const std::string& Statement);

  TIBDatabase* database_ = nullptr;
  TIBTransaction* transaction_ = nullptr;
  std::unique_ptr<TStringList> selectSQL_;
  std::unique_ptr<TStringList> insertSQL_;
  std::unique_ptr<TStringList> modifySQL_;
  std::unique_ptr<TStringList> deleteSQL_;
  std::unique_ptr<TStringList> refreshSQL_;
  std::unique_ptr<TIBSQL> select_;
  std::unique_ptr<TIBSQL> insert_;
  std::unique_ptr<TIBSQL> modify_;
  std::unique_ptr<TIBSQL> delete_;
  std::unique_ptr<TIBSQL> refresh_;
  std::string tableName_;
  // Per field number: the column it reads (table column name, empty when computed).
  std::vector<std::string> columns_;
  std::vector<std::string> keys_;
  bool keysRead_ = false;
  bool cachedUpdates_ = false;
  TIBDataSetUpdateObject* updateObject_ = nullptr;
  std::unique_ptr<TIBGeneratorField> generatorField_;
  // Gives the generator field its next value.
  void applyGenerator();
  std::vector<TPendingUpdate> pending_;
};

class TIBDataSet : public TIBCustomDataSet {
  VELKO_CLASS_DECLARE(TIBDataSet)
 public:
  using TIBCustomDataSet::TIBCustomDataSet;
  void Prepare() { prepareSelect(); }
  void UnPrepare();
  // Runs SelectSQL as a statement that returns no rows.
  void ExecSQL();
  // The select's parameters (set before Open).
  TIBXSQLDA* Params();
  TIBXSQLVAR* ParamByName(const std::string& ParamName);
  // nullptr when there is none.
  TIBXSQLVAR* FindParam(const std::string& ParamName);
  TIBSQLTypes StatementType();
  // The order the rows are read in ("NAME DESC, ID"), in place of the select's
  // own ORDER BY; an open dataset reads its rows again.
  const std::string& OrderFields() const { return orderFields_; }
  void SetOrderFields(const std::string& Value);
};

class TIBQuery : public TIBCustomDataSet {
  VELKO_CLASS_DECLARE(TIBQuery)
 public:
  explicit TIBQuery(TComponent* AOwner = nullptr);
  ~TIBQuery() override;
  TStringList* SQL() const { return SelectSQL(); }
  void SetSQL(TStrings* Value) { SetSelectSQL(Value); }
  // One parameter per distinct ":name" of SQL, kept across changes of the text.
  TParams* Params();
  TParam* ParamByName(const std::string& Value) { return Params()->ParamByName(Value); }
  TParam* FindParam(const std::string& Value) { return Params()->FindParam(Value); }
  int ParamCount() { return Params()->Count(); }
  void ExecSQL();
  void Prepare();
  void UnPrepare();
  bool Prepared() const;
  void SetPrepared(bool Value) { Value ? Prepare() : UnPrepare(); }
  TIBSQLTypes StatementType();
  int RowsAffected();
  // After ExecSQL: the values the statement answered without a cursor
  // (EXECUTE PROCEDURE's output parameters, RETURNING), a parameter a column.
  TParams* OutParams() const { return outParams_.get(); }
  TParam* OutParamByName(const std::string& Value) { return outParams_->ParamByName(Value); }
  int OutParamCount() const { return outParams_->Count(); }
  // See TIBSQL::GenerateParamNames.
  bool GenerateParamNames() const { return QSelect()->GenerateParamNames; }
  void SetGenerateParamNames(bool Value);
  // Parameters named like fields of this source's dataset take their values
  // from its current record; the query reads its rows again when that record
  // changes.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);

 protected:
  void SetParamsFromCursor() override;
  TDataSource* GetDataSource() override { return DataSource(); }

 private:
  void masterChanged(TObject* Sender);

  std::unique_ptr<TParams> params_;
  std::unique_ptr<TParams> outParams_;
  std::unique_ptr<TMasterDataLink> masterLink_;
  std::string paramsText_;
};
