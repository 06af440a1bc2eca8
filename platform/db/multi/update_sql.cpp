/*
 * Holds separate SQL texts for inserting, deleting and modifying a record, with one parameter list
 * collected from all of them. The setters copy text into string lists the component owns, and
 * SQLFor hands out the text for a kind of change. The link to the dataset is a plain pointer, so
 * SetDataSet and Notification work as a pair to keep it from outliving the dataset.
 */
#include "platform/db/multi/update_sql.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/dataset.h"
#include "platform/db/multi/sql_text.h"
#include "platform/db/params.h"

VELKO_CLASS_DEFINE(TZUpdateSQL, TComponent, nullptr)

VELKO_PUBLISH(TZUpdateSQL) {
  P.Property("DeleteSQL", ClassTypeInfo(TStringList::StaticClass()), &TZUpdateSQL::DeleteSQL,
             &TZUpdateSQL::SetDeleteSQL);
  P.Property("InsertSQL", ClassTypeInfo(TStringList::StaticClass()), &TZUpdateSQL::InsertSQL,
             &TZUpdateSQL::SetInsertSQL);
  P.Property("ModifySQL", ClassTypeInfo(TStringList::StaticClass()), &TZUpdateSQL::ModifySQL,
             &TZUpdateSQL::SetModifySQL);
  P.Property("Params", ClassTypeInfo(TParams::StaticClass()), &TZUpdateSQL::Params, &TZUpdateSQL::SetParams);
}

TZUpdateSQL::TZUpdateSQL(TComponent* AOwner)
    : TComponent(AOwner),
      deleteSql_(std::make_unique<TStringList>()),
      insertSql_(std::make_unique<TStringList>()),
      modifySql_(std::make_unique<TStringList>()),
      params_(std::make_unique<TParams>(this)) {}

// Withdraws the free notification asked for in SetDataSet before this object goes.
TZUpdateSQL::~TZUpdateSQL() { SetDataSet(nullptr); }

void TZUpdateSQL::SetDeleteSQL(TStringList* Value) { deleteSql_->Assign(Value); }
void TZUpdateSQL::SetInsertSQL(TStringList* Value) { insertSql_->Assign(Value); }
void TZUpdateSQL::SetModifySQL(TStringList* Value) { modifySql_->Assign(Value); }

std::vector<std::string> TZUpdateSQL::ParamNames() {
  std::vector<std::string> names;
  // Names keep first-seen order: modify, then insert, then delete.
  for (TStringList* text : {modifySql_.get(), insertSql_.get(), deleteSql_.get()})
    for (const std::string& name : SplitSqlParams(text->Text()).Names)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

// Only names without a param are added, so values set earlier survive repeated calls; a new one
// starts as an input of unknown type.
TParams* TZUpdateSQL::Params() {
  for (const std::string& name : ParamNames())
    if (!params_->FindParam(name)) params_->CreateParam(ftUnknown, name, ptInput);
  return params_.get();
}

void TZUpdateSQL::SetParams(TParams* Value) { Params()->AssignValues(Value); }

void TZUpdateSQL::SetDataSet(TDataSet* Value) {
  if (Value == dataSet_) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = Value;
  // The dataset will report its own destruction, on which Notification clears the pointer.
  if (dataSet_) dataSet_->FreeNotification(this);
}

void TZUpdateSQL::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == dataSet_) dataSet_ = nullptr;
}

std::string TZUpdateSQL::SQLFor(TUpdateKind Kind) const {
  switch (Kind) {
    case ukInsert: return insertSql_->Text();
    case ukDelete: return deleteSql_->Text();
    default: return modifySql_->Text();
  }
}
