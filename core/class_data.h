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
    std::size_t position = 0;
    return FieldFor(Member, position);
  }
  // The same, trying Position first and leaving the copy's position in it:
  // objects of one class keep their fields at the same positions.
  TIdentObject* FieldFor(const TIdentObject* Member, std::size_t& Position) const {
    if (Position < Sources.size() && Sources[Position] == Member)
      return Fields.GetItem(static_cast<std::int32_t>(Position));
    for (std::size_t i = 0; i < Sources.size(); ++i)
      if (Sources[i] == Member) {
        Position = i;
        return Fields.GetItem(static_cast<std::int32_t>(i));
      }
    return nullptr;
  }

  TIdentTable Fields;                        // owned by the record
  std::vector<const TIdentObject*> Sources;  // by position in Fields
  TVpCompiler* Compiler;
  TVpType* ScriptClass;
  TObject* Instance;
  bool Freeing = false;  // its destructor is running
};
