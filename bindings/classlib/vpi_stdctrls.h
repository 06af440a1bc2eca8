// The importer of the standard controls, menus, actions and drag objects:
// their value types, the classes with their Russian names, and the members
// their published properties do not already give scripts.
#pragma once

#include "core/binding.h"

class TStdImport : public TClassImporter {
  VELKO_CLASS_DECLARE(TStdImport)
 public:
  void ImportTypeProps(TVpType* AType) override;
  void AddTypeInfos(const TAddTypeProc& AddType) override;
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;
};
