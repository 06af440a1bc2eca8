// The importer of our own controls: the grid engine's and the data grid's
// enumeration and set types, the grids, labelled and button edits, speed and
// bitmap buttons, the forms bar, the barcode hook and the designed frame
// class, the data grid's event bridges, and the members their published
// properties do not already give scripts (grid selection, sorting, filtering
// and search state, the column collection and two-line column fields, the
// forms bar's form management, the hook's barcode).
#pragma once

#include "bindings/classlib/class_table.h"

class THalvexImport : public TTableImporter {
  VELKO_CLASS_DECLARE(THalvexImport)
 public:
  THalvexImport();
  // The table's classes with the designed frame class in its place where the host has it:
  // it lives above the bindings, in the programs that build designed frames.
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;
};
