// The importers of this library take their fixed places in the compiler's
// built-in list when the program starts.
#include "bindings/classlib/vpi_classes.h"
#include "bindings/classlib/vpi_records.h"
#include "core/vpcompil.h"

namespace {
[[maybe_unused]] const bool registered = [] {
  BuiltInImporters().push_back(TRecordsImport::StaticClass());
  BuiltInImporters().push_back(TClassesImporter::StaticClass());
  return true;
}();
}  // namespace
