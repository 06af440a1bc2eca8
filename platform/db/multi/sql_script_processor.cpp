/*
 * Splits a script into statements and runs them one after another on the session of the assigned
 * connection. The text lives in script_, and the split result is cached with the text it came
 * from, so reading or executing statements splits again only after an edit. Parameters are
 * collected from the script by name and bound to each statement when it runs.
 */
#include "platform/db/multi/sql_script_processor.h"

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/multi/sql_bind.h"
#include "platform/db/multi/sql_text.h"
#include "platform/db/multi/connection.h"
#include "platform/db/params.h"

namespace {
constexpr const char* delimiterTypeNames[] = {"dtDefault", "dtDelimiter", "dtGo", "dtSetTerm", "dtEmptyLine"};
}

constinit const TTypeInfo TI_TZDelimiterType = EnumTypeInfo("TZDelimiterType", delimiterTypeNames);

VELKO_CLASS_DEFINE(TZSQLProcessor, TComponent, nullptr)

VELKO_PUBLISH(TZSQLProcessor) {
  P.Property("Connection", ClassTypeInfo(TZAbstractConnection::StaticClass()), &TZSQLProcessor::Connection,
             &TZSQLProcessor::SetConnection);
  P.Property("Script", ClassTypeInfo(TStringList::StaticClass()), &TZSQLProcessor::Script, &TZSQLProcessor::SetScript);
  P.Property("Params", ClassTypeInfo(TParams::StaticClass()), &TZSQLProcessor::Params, &TZSQLProcessor::SetParams);
  P.Field("DelimiterType", &TI_TZDelimiterType, &TZSQLProcessor::DelimiterType).Default = dtDefault;
  P.Field("Delimiter", &TI_AnsiString, &TZSQLProcessor::Delimiter);
}

TZSQLProcessor::TZSQLProcessor(TComponent* AOwner)
    : TComponent(AOwner), script_(std::make_unique<TStringList>()), params_(std::make_unique<TParams>(this)) {}

// Withdraws the free notification, so the connection does not later notify a destroyed processor.
TZSQLProcessor::~TZSQLProcessor() { SetConnection(nullptr); }

void TZSQLProcessor::SetConnection(TZAbstractConnection* Value) {
  if (Value == connection_) return;
  // The registration must follow the pointer: the old connection drops this processor before the
  // new one learns of it, and Notification then clears the pointer if that connection is freed
  // first.
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = Value;
  if (connection_) connection_->FreeNotification(this);
}

void TZSQLProcessor::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == connection_) connection_ = nullptr;
}

void TZSQLProcessor::SetScript(TStringList* Value) { script_->Assign(Value); }

TParams* TZSQLProcessor::Params() {
  // The parameters of every statement, each name once; values survive a new script.
  for (const std::string& name : SplitSqlParams(script_->Text()).Names)
    if (!params_->FindParam(name)) params_->CreateParam(ftUnknown, name, ptInput);
  return params_.get();
}

// Going through Params first creates the parameters the script names, so the incoming values find
// a match.
void TZSQLProcessor::SetParams(TParams* Value) { Params()->AssignValues(Value); }

TParam* TZSQLProcessor::ParamByName(const std::string& Value) { return Params()->ParamByName(Value); }

void TZSQLProcessor::LoadFromStream(TStream* Stream) { script_->LoadFromStream(Stream); }
void TZSQLProcessor::LoadFromFile(const std::string& FileName) { script_->LoadFromFile(FileName); }

// Drops the parameters with their values too, unlike a mere change of script.
void TZSQLProcessor::Clear() {
  script_->Clear();
  params_->Clear();
  statements_.clear();
  parsedText_.clear();
  parsed_ = false;
}

void TZSQLProcessor::Parse() {
  std::string text = script_->Text();
  // Only dtGo and dtEmptyLine choose another kind of separator. dtDelimiter uses the Delimiter
  // property, while dtDefault and dtSetTerm start from ";", which SET TERM or DELIMITER lines in
  // the script may replace.
  TSqlScriptEnd end = DelimiterType == dtGo          ? TSqlScriptEnd::Go
                      : DelimiterType == dtEmptyLine ? TSqlScriptEnd::EmptyLine
                                                     : TSqlScriptEnd::Delimiter;
  statements_ = SplitSqlScript(text, end, DelimiterType == dtDelimiter ? Delimiter : std::string(";"));
  parsedText_ = text;
  parsed_ = true;
}

void TZSQLProcessor::parseIfChanged() {
  // Script hands out the list itself, so callers can edit it unseen; comparing the text catches
  // that.
  if (!parsed_ || script_->Text() != parsedText_) Parse();
}

int TZSQLProcessor::StatementCount() {
  parseIfChanged();
  return int(statements_.size());
}

std::string TZSQLProcessor::Statements(int Index) {
  parseIfChanged();
  // Index counts from 0; with three statements 0 to 2 are valid.
  if (Index < 0 || Index >= int(statements_.size())) DatabaseError("List index out of bounds", this);
  return statements_[std::size_t(Index)];
}

void TZSQLProcessor::Execute() {
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  parseIfChanged();
  // Called for its effect: it creates the parameters still missing from params_, which
  // ExecuteBound receives below.
  Params();
  TSqlSession& session = connection_->Session();
  for (const std::string& statement : statements_) ExecuteBound(session, statement, *params_);
}
