/*
 * Keeps the modify, insert, delete and refresh statements a dataset uses for its edits, and turns
 * the first three into queries ready to run. The setters copy text into lists owned here. Query
 * makes a TIBSQL per update kind on demand and brings its connection and text up to date at each
 * call.
 */
#include "platform/db/fb/update_sql.h"

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/statement.h"

VELKO_CLASS_DEFINE(TIBDataSetUpdateObject, TComponent, nullptr)
VELKO_CLASS_DEFINE(TIBUpdateSQL, TIBDataSetUpdateObject,
                   [] { return static_cast<TObject*>(new TIBUpdateSQL(nullptr)); })

using namespace Published;

VELKO_PUBLISH(TIBDataSetUpdateObject) {}

VELKO_PUBLISH(TIBUpdateSQL) {
  using C = TIBUpdateSQL;
  P.List({
      Property("RefreshSQL", ClassTypeInfo(TStrings::StaticClass()), &C::RefreshSQL, &C::SetRefreshSQL),
      Property("ModifySQL", ClassTypeInfo(TStrings::StaticClass()), &C::ModifySQL, &C::SetModifySQL),
      Property("InsertSQL", ClassTypeInfo(TStrings::StaticClass()), &C::InsertSQL, &C::SetInsertSQL),
      Property("DeleteSQL", ClassTypeInfo(TStrings::StaticClass()), &C::DeleteSQL, &C::SetDeleteSQL),
  });
}

TIBUpdateSQL::TIBUpdateSQL(TComponent* AOwner)
    : TIBDataSetUpdateObject(AOwner),
      sql_{std::make_unique<TStringList>(), std::make_unique<TStringList>(), std::make_unique<TStringList>()},
      refreshSQL_(std::make_unique<TStringList>()) {}

TIBUpdateSQL::~TIBUpdateSQL() {
  // Detaches first, so the dataset is not left pointing at a destroyed update object.
  if (DataSet()) DataSet()->SetUpdateObject(nullptr);
}

void TIBUpdateSQL::SetSQL(TUpdateKind UpdateKind, TStrings* Value) { sql_[UpdateKind]->Assign(Value); }

void TIBUpdateSQL::SetRefreshSQL(TStrings* Value) { refreshSQL_->Assign(Value); }

TIBSQL* TIBUpdateSQL::Query(TUpdateKind UpdateKind) {
  // The update kind indexes the arrays directly, so its value must lie in 0 to 2.
  std::unique_ptr<TIBSQL>& query = query_[UpdateKind];
  if (!query) query = std::make_unique<TIBSQL>();
  if (DataSet()) {
    query->SetDatabase(DataSet()->Database());
    query->SetTransaction(DataSet()->Transaction());
  }
  // Text edited since the last call is picked up here; an unchanged statement is not assigned
  // again.
  if (query->SQL()->Text() != sql_[UpdateKind]->Text()) query->SQL()->Assign(sql_[UpdateKind].get());
  return query.get();
}
