// TZUpdateSQL: the statements a dataset runs for its edits in place of the
// ones it would make: ":name" takes the posted value of field name and
// ":OLD_name" the value the server had; other names come from Params.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/db/db_types.h"

class TDataSet;
class TParams;
class TStringList;

class TZUpdateSQL : public TComponent {
  VELKO_CLASS_DECLARE(TZUpdateSQL)
 public:
  explicit TZUpdateSQL(TComponent* AOwner = nullptr);
  ~TZUpdateSQL() override;

  TStringList* DeleteSQL() const { return deleteSql_.get(); }
  void SetDeleteSQL(TStringList* Value);
  TStringList* InsertSQL() const { return insertSql_.get(); }
  void SetInsertSQL(TStringList* Value);
  TStringList* ModifySQL() const { return modifySql_.get(); }
  void SetModifySQL(TStringList* Value);
  TParams* Params();
  void SetParams(TParams* Value);
  // The parameters of all three texts, each name once.
  std::uint16_t ParamCount() { return std::uint16_t(ParamNames().size()); }
  std::vector<std::string> ParamNames();
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* Value);

  // The statements for one kind of change.
  std::string SQLFor(TUpdateKind Kind) const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TStringList> deleteSql_;
  std::unique_ptr<TStringList> insertSql_;
  std::unique_ptr<TStringList> modifySql_;
  std::unique_ptr<TParams> params_;
  TDataSet* dataSet_ = nullptr;
};
