// The importers of this library take their ranks in the compiler's built-in
// list when the program starts: the dataset layer eighth, the Firebird layer
// ninth, the table engines eleventh and last. The data-aware controls' importer
// takes the ninth place before the Firebird layer from here: its Field
// properties name the dataset layer's TField, so it is only built in where
// the dataset layer is.
#include "bindings/classlib/data_controls_importer.h"
#include "bindings/data/table_engines_importer.h"
#include "bindings/data/dataset_importer.h"
#include "bindings/data/firebird_importer.h"
#include "core/compiler.h"

namespace {
[[maybe_unused]] const bool registered = [] {
  AddBuiltInImporter(8, TDataImport::StaticClass());
  AddBuiltInImporter(9, TDCImport::StaticClass());
  AddBuiltInImporter(9, TIBXImport::StaticClass());
  AddBuiltInImporter(11, TDataAccImport::StaticClass());
  return true;
}();
}  // namespace
