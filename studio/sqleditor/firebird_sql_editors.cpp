/*
 * Fills the SQL editor's tree with tables, views and procedures read from Firebird's system
 * tables. The constructor prepares a private database, one transaction and five queries bound to
 * both; FillMetadata copies the settings of the edited component's database, connects, runs the
 * fill methods asked for and closes again. Queries that list names form the outer loops, and each
 * of their rows sets the parameter of the inner queries for fields, keys or procedure parameters.
 * An inner query is closed after its last row, ready to run for the next name.
 */
#include "studio/sqleditor/firebird_sql_editors.h"

#include <algorithm>

#include "platform/classes/string_list.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/scoped_value.h"

namespace {

// The database the edited component reads from (the database itself when
// the designer asks about one), or nullptr.
TIBDatabase* databaseOf(TComponent* Component) {
  // A null component fails every cast and ends in nullptr, as does a component of another type.
  if (auto* database = dynamic_cast<TIBDatabase*>(Component)) return database;
  if (auto* dataSet = dynamic_cast<TIBCustomDataSet*>(Component)) return dataSet->Database();
  if (auto* procedure = dynamic_cast<TIBStoredProc*>(Component)) return procedure->Database();
  if (auto* sql = dynamic_cast<TIBSQL*>(Component)) return sql->Database();
  return nullptr;
}

// System-table names are blank-padded.
std::string trimmedName(const std::string& Text) {
  // Only blanks at the end go: "ORDERS   " becomes "ORDERS", and a text of nothing but blanks
  // becomes empty.
  const std::size_t end = Text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : Text.substr(0, end + 1);
}

// Reads every row of an executed query, then closes it.
template <class TRow>
void eachRow(TIBSQL* Query, TRow Row) {
  // Row runs while Query is open, so it may run other queries but not this one.
  Query->ExecQuery();
  for (; !Query->Eof(); Query->Next()) Row();
  Query->Close();
}

}  // namespace

TIBXSQLPropertyEditor::TIBXSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName)
    : TSQLPropertyEditor(Component, Lines, std::move(PropertyName)), database_(std::make_unique<TIBDatabase>()) {
  UseReturning = true;
  Dialect = sqlFirebird;
  // The transaction and the queries are owned by database_, which frees them; the raw pointers
  // must not be deleted. The transaction has to exist before the first makeQuery call, which binds
  // it.
  transaction_ = new TIBTransaction(database_.get());
  // With these settings a read sees the latest committed version of a row even while another
  // transaction is changing it, and a lock conflict fails at once instead of waiting.
  for (const char* param : {"read_committed", "rec_version", "nowait"}) transaction_->Params()->Add(param);
  transaction_->SetDefaultDatabase(database_.get());
  database_->SetDefaultTransaction(transaction_);
  // fillRelations replaces the fourth line, index 3, to switch between tables and views, so keep
  // the condition on a line of its own at that place.
  tables_ = makeQuery({"select RDB$RELATION_NAME", "from RDB$RELATIONS", "where (RDB$SYSTEM_FLAG = 0) AND",
                       "(RDB$VIEW_BLR is NULL)", "order by RDB$RELATION_NAME"});
  procedures_ =
      makeQuery({"select rdb$procedure_name as PR_NAME", "from rdb$procedures", "order by rdb$procedure_name"});
  // Type 0 is an input and 1 an output, so inputs come first, each group in its declared order.
  procedureParams_ =
      makeQuery({"select rdb$parameter_name,", "rdb$parameter_type", "from rdb$procedure_parameters",
                 "where rdb$procedure_name = :ProcName", "order by rdb$parameter_type, rdb$parameter_number"});
  // Ordered by position, so generated statements list the fields as declared.
  fields_ = makeQuery({"SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS", "WHERE RDB$RELATION_NAME = :rName",
                       "ORDER BY RDB$FIELD_POSITION"});
  // A primary key of several columns gives one row for each column.
  keyFields_ =
      makeQuery({"SELECT RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS R LEFT JOIN RDB$INDEX_SEGMENTS I ON "
                 "I.RDB$INDEX_NAME = R.RDB$INDEX_NAME",
                 "WHERE R.RDB$RELATION_NAME = :RNAME AND R.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
                 "ORDER BY I.RDB$FIELD_POSITION"});
}

// Defined here because unique_ptr needs the complete TIBDatabase to delete it, and the header only
// declares the class.
TIBXSQLPropertyEditor::~TIBXSQLPropertyEditor() = default;

TIBSQL* TIBXSQLPropertyEditor::makeQuery(std::initializer_list<const char*> Lines) {
  auto* query = new TIBSQL(database_.get());
  query->SetDatabase(database_.get());
  query->SetTransaction(transaction_);
  for (const char* line : Lines) query->SQL()->Add(line);
  return query;
}

void TIBXSQLPropertyEditor::connectLike(const TIBDatabase& Source) {
  database_->SetParams(Source.Params());
  database_->DatabaseName = Source.DatabaseName;
  database_->LibraryName = Source.LibraryName;
  database_->SQLDialect = Source.SQLDialect;
  // Nothing is asked of the user: the login must already be among the copied parameters.
  database_->LoginPrompt = false;
  try {
    database_->Open();
  } catch (Exception& error) {
    // The exception is caught by reference and rethrown as the same object, so handlers further up
    // see the message with the password hidden.
    HidePasswordIn(error.Message, database_->Params()->Values("password"));
    throw;
  }
}

void TIBXSQLPropertyEditor::FillMetadata(int Kinds) {
  // The names are cleared first, so a component without a database leaves an empty tree, not the
  // previous one.
  ClearNames();
  TIBDatabase* source = databaseOf(Component());
  if (!source) return;
  connectLike(*source);
  // If reading throws, the connection is dropped at once, even with queries still open. After a
  // full read the guard is dismissed and the normal commit and close follow.
  TScopeExit forceClose([&] { database_->ForceClose(); });
  if (Kinds & mkTables) fillRelations(false);
  if (Kinds & mkViews) fillRelations(true);
  if (Kinds & mkProcedures) fillProcedures();
  forceClose.Dismiss();
  // With no kind requested no query has run, so there may be no transaction to commit.
  if (transaction_->InTransaction()) transaction_->Commit();
  database_->Close();
}

void TIBXSQLPropertyEditor::fillRelations(bool Views) {
  tables_->SQL()->Put(3, Views ? "(RDB$VIEW_BLR IS NOT NULL)" : "(RDB$VIEW_BLR IS NULL)");
  eachRow(tables_, [&] {
    const std::string name = trimmedName(tables_->Fields(0)->AsString());
    TTreeNode* node = Views ? AddViewNode(name) : AddTableNode(name);
    // Stays empty for views, whose fields are therefore never marked as keys. For tables it must
    // be complete before the fields are read, because each field node gets its mark when it is
    // added.
    std::vector<std::string> keys;
    if (!Views) {
      // The trimmed name still matches the padded column, as SQL ignores trailing blanks when
      // comparing CHAR values.
      keyFields_->ParamByName("RNAME")->SetAsString(name);
      eachRow(keyFields_, [&] { keys.push_back(trimmedName(keyFields_->Fields(0)->AsString())); });
    }
    fields_->ParamByName("rName")->SetAsString(name);
    eachRow(fields_, [&] {
      const std::string field = trimmedName(fields_->Fields(0)->AsString());
      AddFieldNode(node, field, std::find(keys.begin(), keys.end(), field) != keys.end());
    });
  });
}

void TIBXSQLPropertyEditor::fillProcedures() {
  eachRow(procedures_, [&] {
    const std::string name = trimmedName(procedures_->Fields(0)->AsString());
    TTreeNode* node = AddProcedureNode(name);
    procedureParams_->ParamByName("ProcName")->SetAsString(name);
    eachRow(procedureParams_, [&] {
      // The last argument is true for an input parameter.
      AddParamNode(node, trimmedName(procedureParams_->Fields(0)->AsString()),
                   procedureParams_->Fields(1)->AsInteger() == 0);
    });
  });
}

TIBXProcSQLPropertyEditor::TIBXProcSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName)
    : TIBXSQLPropertyEditor(Component, Lines, std::move(PropertyName)) {
  // Set after the base constructor has run, so these values replace the general ones.
  KindFixed = true;
  DefaultKind = skExecProc;
}

bool EditIBXSQLProperty(TComponent* Component, TStrings* Lines, const std::string& PropertyName) {
  // The editor is a temporary that lives until Edit returns; its private database and queries go
  // with it.
  return TIBXSQLPropertyEditor(Component, Lines, PropertyName).Edit();
}

bool EditIBXProcSQLProperty(TComponent* Component, TStrings* Lines, const std::string& PropertyName) {
  return TIBXProcSQLPropertyEditor(Component, Lines, PropertyName).Edit();
}
