// The script-class part of one live object: the copies of the instance fields
// its script class declares. The compiler keeps one record per such object.
#pragma once

#include <string_view>

#include "core/ident_object.h"

class TVpClassData : public TObject {
 public:
  TVpClassData(TVpCompiler* ACompiler, TVpType* AScriptClass, TObject* AInstance)
      : Compiler(ACompiler), ScriptClass(AScriptClass), Instance(AInstance) {}
  ~TVpClassData() override;

  void AddField(TIdentObject* Ident) { Fields.Add(Ident); }
  TIdentObject* FindField(std::string_view Name) const { return Fields.Find(Name); }

  TIdentTable Fields;  // owned by the record
  TVpCompiler* Compiler;
  TVpType* ScriptClass;
  TObject* Instance;
};
