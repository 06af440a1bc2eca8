// TIBStoredProc: runs one stored procedure by name; its parameters (inputs
// and outputs, read from the system tables) are TParams, and its statement's
// own parameters and answers are at hand by name too.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/db/params.h"

class TIBDatabase;
class TIBTransaction;
class TIBSQL;
class TIBXSQLVAR;
class TStringList;
class TStrings;

class TIBStoredProc : public TComponent {
  VELKO_CLASS_DECLARE(TIBStoredProc)
 public:
  explicit TIBStoredProc(TComponent* AOwner = nullptr);
  ~TIBStoredProc() override;

  TIBDatabase* Database() const;
  void SetDatabase(TIBDatabase* Value);
  TIBTransaction* Transaction() const;
  void SetTransaction(TIBTransaction* Value);
  const std::string& StoredProcName() const { return storedProcName_; }
  void SetStoredProcName(const std::string& Value);
  // The procedure's parameters, inputs first (read on first use).
  TParams* Params();
  // The statement's own input of that name (its value goes with the next
  // ExecProc unless Params gives that input one), or its output of that
  // name, holding what the last ExecProc answered; the statement is prepared
  // for it. An error for a name the procedure does not have.
  TIBXSQLVAR* ParamByName(const std::string& Value);
  // Runs the procedure with the input values; the outputs take its answer.
  void ExecProc();
  void Prepare();
  void UnPrepare();
  bool Prepared() const;
  void SetPrepared(bool Value) { Value ? Prepare() : UnPrepare(); }
  int ParamCount() { return Params()->Count(); }
  int OutParamCount();
  // An output parameter by name: nullptr when none (FindOutParam), an error (OutParam).
  TParam* FindOutParam(const std::string& ParamName);
  TParam* OutParam(const std::string& ParamName);
  // The procedures of the database.
  TStrings* StoredProcedureNames();

 private:
  // The EXECUTE PROCEDURE text for the parameters.
  std::string statementText();

  std::unique_ptr<TIBSQL> statement_;
  std::unique_ptr<TStringList> procedureNames_;
  std::unique_ptr<TParams> params_;
  std::string storedProcName_;
  bool paramsRead_ = false;
};
