// The importers of this library take their fixed places in the compiler's
// built-in list when the program starts.
#include "bindings/classlib/vpi_additional.h"
#include "bindings/classlib/vpi_classes.h"
#include "bindings/classlib/vpi_common.h"
#include "bindings/classlib/vpi_dialogimport.h"
#include "bindings/classlib/vpi_forms.h"
#include "bindings/classlib/vpi_graphics.h"
#include "bindings/classlib/vpi_records.h"
#include "bindings/classlib/vpi_stdctrls.h"
#include "core/vpcompil.h"

namespace {
[[maybe_unused]] const bool registered = [] {
  AddBuiltInImporter(1, TRecordsImport::StaticClass());
  AddBuiltInImporter(2, TGraphicsImport::StaticClass());
  AddBuiltInImporter(3, TClassesImporter::StaticClass());
  AddBuiltInImporter(4, TStdImport::StaticClass());
  AddBuiltInImporter(5, TAdditionalImport::StaticClass());
  AddBuiltInImporter(6, TCommonImport::StaticClass());
  AddBuiltInImporter(7, TFormsImport::StaticClass());
  AddBuiltInImporter(10, TDialogImport::StaticClass());
  return true;
}();
}  // namespace
