// TIBStoredProc: runs one stored procedure by name; its parameters (inputs
// and outputs, read from the system tables) are TParams.
#pragma once

#include <string>

#include "platform/classes/component.h"
#include "platform/db/params.h"

class TIBDatabase;
class TIBTransaction;
class TIBSQL;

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
  TParam* ParamByName(const std::string& Value) { return Params()->ParamByName(Value); }
  // Runs the procedure with the input values; the outputs take its answer.
  void ExecProc();

 private:
  TIBSQL* statement_;
  TParams* params_;
  std::string storedProcName_;
  bool paramsRead_ = false;
};
