// The Firebird datasets: TIBCustomDataSet reads its select statement's rows into
// memory (so bookmarks, record numbers and finding work on every row) and writes
// edits back through its own insert, modify and delete statements or, when none
// is given, through statements it builds for the select's table from that
// table's primary key. TIBDataSet publishes the statements; TIBQuery is the
// select with TParams.
#pragma once

#include <string>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/row_store_dataset.h"

class TIBDatabase;
class TIBTransaction;
class TIBSQL;
class TIBXSQLVAR;
class TStringList;

class TIBCustomDataSet : public TRowStoreDataSet {
  VELKO_CLASS_DECLARE(TIBCustomDataSet)
 public:
  explicit TIBCustomDataSet(TComponent* AOwner = nullptr);
  ~TIBCustomDataSet() override;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* Value);
  TIBTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TIBTransaction* Value);
  TStringList* SelectSQL() const { return selectSQL_; }
  void SetSelectSQL(TStrings* Value);
  TStringList* InsertSQL() const { return insertSQL_; }
  TStringList* ModifySQL() const { return modifySQL_; }
  TStringList* DeleteSQL() const { return deleteSQL_; }
  // The select statement (its parameters are set before opening).
  TIBSQL* QSelect() const { return select_; }
  // Finds the next record after the current one whose KeyFields match
  // KeyValues (as Locate does); stays put when there is none.
  bool LocateNext(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options);
  // The table edits go to: the relation of the select's first column.
  const std::string& TableName() const { return tableName_; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  // Reads the rows again, the cursor kept at the same place.
  void InternalRefresh() override;
  void LoadRows() override;
  void InternalPost() override;
  void InternalDelete() override;
  bool GetCanModify() override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sets the select's parameters before it runs (TIBQuery: from its TParams).
  virtual void SetParamsFromCursor() {}
  // Replaces the select's own ORDER BY when not empty (TIBDataSet's OrderFields).
  std::string orderFields_;

 private:
  void defineFields();
  // Runs one change statement: given text, or the one built for Kind.
  void applyChange(TStringList* Given, char Kind);
  std::string buildStatement(char Kind);
  std::vector<std::string> keyColumns();
  void bindChangeParams(TIBSQL& Statement);

  TIBDatabase* database_ = nullptr;
  TIBTransaction* transaction_ = nullptr;
  TStringList* selectSQL_;
  TStringList* insertSQL_;
  TStringList* modifySQL_;
  TStringList* deleteSQL_;
  TIBSQL* select_;
  std::string tableName_;
  // Per field number: the column it reads (table column name, empty when computed).
  std::vector<std::string> columns_;
  std::vector<std::string> keys_;
  bool keysRead_ = false;
};

class TIBDataSet : public TIBCustomDataSet {
  VELKO_CLASS_DECLARE(TIBDataSet)
 public:
  using TIBCustomDataSet::TIBCustomDataSet;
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
  void ExecSQL();

 protected:
  void SetParamsFromCursor() override;

 private:
  TParams* params_;
  std::string paramsText_;
};
