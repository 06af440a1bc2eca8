// TIBTable: one table of a Firebird database as a dataset. Its select is made
// from TableName, ordered by an index (IndexName, or IndexFieldNames) and, as
// a detail, narrowed to the rows whose index fields equal MasterFields of the
// master's current record. Indexes are read from the system tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/data_link.h"
#include "platform/db/db_types.h"
#include "platform/db/fb/datasets.h"

class TIndexDefs;
class TList;
class TStrings;

class TIBTable : public TIBCustomDataSet {
  VELKO_CLASS_DECLARE(TIBTable)
 public:
  explicit TIBTable(TComponent* AOwner = nullptr);
  ~TIBTable() override;

  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& Value);
  // An index of the table by name; the rows come in its order.
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& Value);
  // Field names separated by ";", in place of an index name.
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const std::string& Value);
  TIndexDefs* IndexDefs();
  TDataSource* MasterSource() const { return masterLink_->DataSource(); }
  void SetMasterSource(TDataSource* Value);
  const std::string& MasterFields() const { return masterLink_->FieldNames(); }
  void SetMasterFields(const std::string& Value) { masterLink_->SetFieldNames(Value); }
  TDataSource* GetDataSource() override { return MasterSource(); }

  bool Exists();
  // The user tables of the database.
  TStrings* TableNames();
  void GetIndexNames(TStrings* List);
  int IndexFieldCount();
  TField* IndexFields(int Index);
  void SetIndexFields(int Index, TField* Value);
  void GetDetailLinkFields(TList* MasterFields, TList* DetailFields);
  // Moves to the record Table stands on (the same key).
  void GotoCurrent(TIBTable* Table);

  // Creates the table from FieldDefs (and the primary and other indexes of
  // IndexDefs) and commits it; drops it and deletes every row in the
  // dataset's transaction (the script commits). AddIndex and DeleteIndex run
  // in the dataset's transaction too.
  void CreateTable();
  void DeleteTable();
  void EmptyTable();
  void AddIndex(const std::string& Name, const std::string& Fields, TIndexOptions Options,
                const std::string& DescFields = "");
  void DeleteIndex(const std::string& Name);

 protected:
  std::string SelectText() override;
  void SetParamsFromCursor() override;
  void UpdateIndexDefs() override;

 private:
  void masterChanged(TObject* Sender);
  void masterDisabled(TObject* Sender);
  // The index fields by name (from IndexFieldNames or IndexName's index), and
  // whether the order runs downwards.
  std::vector<std::string> orderFieldNames(bool& Descending);
  // Runs DDL or a change in InTransaction (by default the dataset's).
  void execute(const std::string& Statement, TIBTransaction* InTransaction = nullptr);
  std::string indexStatement(const std::string& Name, const std::string& Fields, TIndexOptions Options,
                             const std::string& DescFields);
  std::string quotedTable() const;

  std::string tableName_;
  std::string indexName_;
  std::string indexFieldNames_;
  std::unique_ptr<TMasterDataLink> masterLink_;
  std::unique_ptr<TIndexDefs> indexDefs_;
  std::unique_ptr<TStrings> tableNames_;
  bool indexDefsRead_ = false;
  // Whether the open select narrows the rows to the master's.
  bool openedAsDetail_ = false;
};
