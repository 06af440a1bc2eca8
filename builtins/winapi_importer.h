// The importer of the system wrapper: the integer types the Windows
// declarations use, the class TWinApi with its operations, and the global
// function WinApi that gives scripts its one instance. The hosts add it last.
#pragma once

#include "core/binding.h"

class TWinApiImport : public TClassImporter {
  VELKO_CLASS_DECLARE(TWinApiImport)
 public:
  void AddSimpleTypes(const TAddSimpleTypeProc& AddSimpleType) override;
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;
  void AddMethods(const TAddMethodProc& AddMethod) override;
  void ImportTypeProps(TVpType* AType) override;
  // The wrapper's members are a fixed table of declarations over its own types.
  bool ImportsMembersWhenUsed() const override { return true; }
};
