// TIBUpdateSQL: the statements a Firebird dataset runs for its edits in place
// of the ones it would build: ":name" takes the posted value of field name and
// ":OLD_name" the value the server had.
#pragma once

#include "platform/classes/component.h"
#include "platform/db/db_types.h"

class TIBCustomDataSet;
class TIBSQL;
class TStringList;
class TStrings;

// The common ancestor of the datasets' update objects.
class TIBDataSetUpdateObject : public TComponent {
  VELKO_CLASS_DECLARE(TIBDataSetUpdateObject)
 public:
  using TComponent::TComponent;
  // The dataset whose UpdateObject this is (set by the dataset).
  TIBCustomDataSet* DataSet() const { return dataSet_; }
  // The statement that writes one kind of change, on the dataset's database
  // and transaction.
  virtual TIBSQL* Query(TUpdateKind UpdateKind) = 0;

 private:
  friend class TIBCustomDataSet;
  TIBCustomDataSet* dataSet_ = nullptr;
};

class TIBUpdateSQL : public TIBDataSetUpdateObject {
  VELKO_CLASS_DECLARE(TIBUpdateSQL)
 public:
  explicit TIBUpdateSQL(TComponent* AOwner = nullptr);
  ~TIBUpdateSQL() override;

  TStringList* ModifySQL() const { return sql_[ukModify]; }
  TStringList* InsertSQL() const { return sql_[ukInsert]; }
  TStringList* DeleteSQL() const { return sql_[ukDelete]; }
  TStringList* RefreshSQL() const { return refreshSQL_; }
  void SetModifySQL(TStrings* Value) { SetSQL(ukModify, Value); }
  void SetInsertSQL(TStrings* Value) { SetSQL(ukInsert, Value); }
  void SetDeleteSQL(TStrings* Value) { SetSQL(ukDelete, Value); }
  void SetRefreshSQL(TStrings* Value);
  TStringList* SQL(TUpdateKind UpdateKind) const { return sql_[UpdateKind]; }
  void SetSQL(TUpdateKind UpdateKind, TStrings* Value);
  // Runs SQL(UpdateKind) (made on first use).
  TIBSQL* Query(TUpdateKind UpdateKind) override;

 private:
  TStringList* sql_[3];
  TStringList* refreshSQL_;
  TIBSQL* query_[3] = {};
};
