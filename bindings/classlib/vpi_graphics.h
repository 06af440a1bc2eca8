// The importer of the graphics classes: fonts, pens, brushes, the canvas, the
// picture and the image classes, their value types, the raster-operation
// constants and the colour conversions. Graphics objects are not components, so
// the generic Create asks this importer to build them with their own constructors.
#pragma once

#include "core/binding.h"

class TGraphicsImport : public TClassImporter {
  VELKO_CLASS_DECLARE(TGraphicsImport)
 public:
  TObject* CreateObject(TClass AClass) override;
  void ImportTypeProps(TVpType* AType) override;
  void AddTypeInfos(const TAddTypeProc& AddType) override;
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;
  void AddSimpleTypes(const TAddSimpleTypeProc& AddSimpleType) override;
  void AddConsts(const TAddConstProc& AddConst) override;
  void AddMethods(const TAddMethodProc& AddMethod) override;
};
