/*
 * Runs one Firebird stored procedure through a single internal statement. The parameter list is
 * read from the system tables on first use and kept until the procedure name changes; the EXECUTE
 * PROCEDURE text is then built from its inputs. ExecProc copies bound inputs into the statement,
 * runs it and copies the answers back into the output parameters before closing. The statement
 * also holds the database and transaction, which the helper queries here borrow.
 */
#include "platform/db/fb/stored_procedure.h"

#include "platform/classes/publish.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"

VELKO_CLASS_DEFINE(TIBStoredProc, TComponent, nullptr)

using namespace Published;

VELKO_PUBLISH(TIBStoredProc) {
  using C = TIBStoredProc;
  P.List({
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Transaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::Transaction, &C::SetTransaction),
      Property("StoredProcName", &TI_AnsiString, &C::StoredProcName, &C::SetStoredProcName),
  });
}

namespace {
// System table names are blank-padded CHAR columns, so the padding must go before a name can match
// one given by a caller.
std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

TIBStoredProc::TIBStoredProc(TComponent* AOwner)
    : TComponent(AOwner),
      statement_(std::make_unique<TIBSQL>()),
      procedureNames_(std::make_unique<TStringList>()),
      params_(std::make_unique<TParams>(this)) {}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
TIBStoredProc::~TIBStoredProc() {}

TIBDatabase* TIBStoredProc::Database() const { return statement_->Database(); }
void TIBStoredProc::SetDatabase(TIBDatabase* Value) { statement_->SetDatabase(Value); }
TIBTransaction* TIBStoredProc::Transaction() const { return statement_->Transaction(); }
void TIBStoredProc::SetTransaction(TIBTransaction* Value) { statement_->SetTransaction(Value); }

// A new name empties the parameter list, so values set for the old procedure are lost. Setting the
// same name again keeps them.
void TIBStoredProc::SetStoredProcName(const std::string& Value) {
  if (Value == storedProcName_) return;
  storedProcName_ = Value;
  params_->Clear();
  paramsRead_ = false;
}

TParams* TIBStoredProc::Params() {
  // With no procedure name, nothing is queried and the list is returned as it stands.
  if (paramsRead_ || storedProcName_.empty()) return params_.get();
  TIBSQL query;
  query.SetDatabase(Database());
  query.SetTransaction(Transaction());
  query.SQL()->SetText(
      "SELECT RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS "
      "WHERE RDB$PROCEDURE_NAME = :P ORDER BY RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER");
  // The name is compared exactly as given, with no change to upper case.
  query.ParamByName("P")->SetAsString(storedProcName_);
  params_->Clear();
  // Parameter type 0 is an input, anything else an output. Sorting by type first puts inputs ahead
  // of outputs, each group in declared order.
  for (query.ExecQuery(); !query.Eof(); query.Next())
    params_->CreateParam(ftUnknown, trimmedRight(query.Fields(0)->AsString()),
                         query.Fields(1)->AsInteger() == 0 ? ptInput : ptOutput);
  query.Close();
  // Set only after the whole read, so a query that throws is tried again on the next call.
  paramsRead_ = true;
  return params_.get();
}

// Inputs become named placeholders in list order: A and B give "(:A, :B)" after the procedure
// name, each name passed through QuotedIdentifier. Without inputs the parentheses are left out.
std::string TIBStoredProc::statementText() {
  if (storedProcName_.empty()) throw EIBError(Name() + ": no stored procedure named");
  TParams* params = Params();
  std::string inputs;
  for (int i = 0; i < params->Count(); ++i)
    if (params->Items(i)->ParamType() == ptInput)
      inputs += (inputs.empty() ? ":" : ", :") + QuotedIdentifier(params->Items(i)->Name());
  return "EXECUTE PROCEDURE " + QuotedIdentifier(storedProcName_) + (inputs.empty() ? "" : "(" + inputs + ")");
}

void TIBStoredProc::Prepare() {
  statement_->SQL()->SetText(statementText());
  statement_->Prepare();
}

// Inputs are searched first, so a name shared by an input and an output yields the input.
TIBXSQLVAR* TIBStoredProc::ParamByName(const std::string& Value) {
  Prepare();
  if (TIBXSQLVAR* input = statement_->Params()->ByName(Value)) return input;
  if (statement_->FieldIndex(Value) >= 0) return statement_->FieldByName(Value);
  throw EIBError(Name() + ": no parameter " + Value);
}

void TIBStoredProc::UnPrepare() { statement_->FreeHandle(); }

bool TIBStoredProc::Prepared() const { return statement_->Prepared(); }

int TIBStoredProc::OutParamCount() {
  int count = 0;
  // The Params() call in the condition loads the list, which lets the body use params_ directly.
  for (int i = 0; i < Params()->Count(); ++i)
    if (params_->Items(i)->ParamType() == ptOutput) ++count;
  return count;
}

TParam* TIBStoredProc::FindOutParam(const std::string& ParamName) {
  TParam* param = Params()->FindParam(ParamName);
  return param && param->ParamType() == ptOutput ? param : nullptr;
}

TParam* TIBStoredProc::OutParam(const std::string& ParamName) {
  TParam* param = FindOutParam(ParamName);
  if (!param) throw EIBError(Name() + ": no output parameter " + ParamName);
  return param;
}

// The returned list belongs to this object and is refilled by the next call. It is emptied before
// the database check, so an error leaves it empty.
TStrings* TIBStoredProc::StoredProcedureNames() {
  procedureNames_->Clear();
  if (!Database()) throw EIBError("Database not assigned");
  TIBSQL query;
  query.SetDatabase(Database());
  query.SetTransaction(Transaction());
  query.SQL()->SetText(
      "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "ORDER BY RDB$PROCEDURE_NAME");
  for (query.ExecQuery(); !query.Eof(); query.Next()) procedureNames_->Add(trimmedRight(query.Fields(0)->AsString()));
  query.Close();
  return procedureNames_.get();
}

void TIBStoredProc::ExecProc() {
  TParams* params = Params();
  // The same text keeps the statement prepared.
  statement_->SQL()->SetText(statementText());
  // An input given no value through Params keeps the one given through
  // ParamByName (or the last call's).
  for (int i = 0; i < params->Count(); ++i) {
    TParam* param = params->Items(i);
    if (param->ParamType() == ptInput && param->Bound())
      statement_->ParamByName(param->Name())->SetAsVariant(param->Value());
  }
  statement_->ExecQuery();
  for (int i = 0; i < params->Count(); ++i) {
    TParam* param = params->Items(i);
    // Outputs are read while the statement is still open; Close comes after the last one.
    if (param->ParamType() == ptOutput) param->SetValue(statement_->FieldByName(param->Name())->AsVariant());
  }
  statement_->Close();
}
