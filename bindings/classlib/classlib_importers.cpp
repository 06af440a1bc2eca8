// The importers of this library take their fixed places in the compiler's
// built-in list when the program starts.
#include "bindings/classlib/vpi_classes.h"
#include "bindings/classlib/vpi_common.h"
#include "bindings/classlib/vpi_forms.h"
#include "bindings/classlib/vpi_graphics.h"
#include "bindings/classlib/vpi_records.h"
#include "bindings/classlib/vpi_stdctrls.h"
#include "core/vpcompil.h"

namespace {
[[maybe_unused]] const bool registered = [] {
  BuiltInImporters().push_back(TRecordsImport::StaticClass());
  BuiltInImporters().push_back(TGraphicsImport::StaticClass());
  BuiltInImporters().push_back(TClassesImporter::StaticClass());
  BuiltInImporters().push_back(TStdImport::StaticClass());
  BuiltInImporters().push_back(TCommonImport::StaticClass());
  BuiltInImporters().push_back(TFormsImport::StaticClass());
  return true;
}();
}  // namespace
