// The script-class part of one live object: the copies of the instance fields
// its script class declares. The compiler keeps one record per such object.
#pragma once

#include <string_view>
#include <vector>

#include "core/ident_object.h"

class TVpClassData : public TObject {
 public:
  TVpClassData(TVpCompiler* ACompiler, TVpType* AScriptClass, TObject* AInstance)
      : Compiler(ACompiler), ScriptClass(AScriptClass), Instance(AInstance) {}
  ~TVpClassData() override;

  // Member is the field declared in the class the copy was made from.
  void AddField(TIdentObject* Ident, const TIdentObject* Member = nullptr) {
    Fields.Add(Ident);
    Sources.push_back(Member);
  }
  TIdentObject* FindField(std::string_view Name) const { return Fields.Find(Name); }
  // The copy of a declared field member, found without comparing names.
  TIdentObject* FieldFor(const TIdentObject* Member) const {
    for (std::size_t i = 0; i < Sources.size(); ++i)
      if (Sources[i] == Member) return Fields.GetItem(static_cast<std::int32_t>(i));
    return nullptr;
  }

  TIdentTable Fields;                        // owned by the record
  std::vector<const TIdentObject*> Sources;  // by position in Fields
  TVpCompiler* Compiler;
  TVpType* ScriptClass;
  TObject* Instance;
  bool Freeing = false;  // its destructor is running
};
