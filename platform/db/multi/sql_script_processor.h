// TZSQLProcessor: runs a script of several statements through a connection,
// each with the ":name" parameters of the processor bound, never pasted in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/type_info.h"

class TParam;
class TParams;
class TStream;
class TStringList;
class TZAbstractConnection;

enum TZDelimiterType { dtDefault, dtDelimiter, dtGo, dtSetTerm, dtEmptyLine };
extern const TTypeInfo TI_TZDelimiterType;

class TZSQLProcessor : public TComponent {
  VELKO_CLASS_DECLARE(TZSQLProcessor)
 public:
  explicit TZSQLProcessor(TComponent* AOwner = nullptr);
  ~TZSQLProcessor() override;

  TZAbstractConnection* Connection() const { return connection_; }
  void SetConnection(TZAbstractConnection* Value);
  TStringList* Script() const { return script_.get(); }
  void SetScript(TStringList* Value);
  TParams* Params();
  void SetParams(TParams* Value);
  TZDelimiterType DelimiterType = dtDefault;
  std::string Delimiter = ";";

  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const std::string& FileName);
  // Splits the script into its statements (Execute does it when needed).
  void Parse();
  // Runs every statement in order; the first failure stops the run and raises.
  void Execute();
  void Clear();
  TParam* ParamByName(const std::string& Value);
  int StatementCount();
  std::string Statements(int Index);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void parseIfChanged();

  TZAbstractConnection* connection_ = nullptr;
  std::unique_ptr<TStringList> script_;
  std::unique_ptr<TParams> params_;
  std::vector<std::string> statements_;
  std::string parsedText_;
  bool parsed_ = false;
};
