// TIBUpdateSQL: the statements a Firebird dataset runs for its edits in place
// of the ones it would build: ":name" takes the posted value of field name and
// ":OLD_name" the value the server had.
#pragma once

#include <memory>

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

  TStringList* ModifySQL() const { return sql_[ukModify].get(); }
  TStringList* InsertSQL() const { return sql_[ukInsert].get(); }
  TStringList* DeleteSQL() const { return sql_[ukDelete].get(); }
  TStringList* RefreshSQL() const { return refreshSQL_.get(); }
  void SetModifySQL(TStrings* Value) { SetSQL(ukModify, Value); }
  void SetInsertSQL(TStrings* Value) { SetSQL(ukInsert, Value); }
  void SetDeleteSQL(TStrings* Value) { SetSQL(ukDelete, Value); }
  void SetRefreshSQL(TStrings* Value);
  TStringList* SQL(TUpdateKind UpdateKind) const { return sql_[UpdateKind].get(); }
  void SetSQL(TUpdateKind UpdateKind, TStrings* Value);
  // Runs SQL(UpdateKind) (made on first use).
  TIBSQL* Query(TUpdateKind UpdateKind) override;

 private:
  std::unique_ptr<TStringList> sql_[3];
  std::unique_ptr<TStringList> refreshSQL_;
  std::unique_ptr<TIBSQL> query_[3];
};
