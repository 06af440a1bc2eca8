// The importers of this library take their fixed places in the compiler's
// built-in list when the program starts.
#include "bindings/classlib/additional_controls_importer.h"
#include "bindings/classlib/general_classes_importer.h"
#include "bindings/classlib/common_controls_importer.h"
#include "bindings/classlib/dialogs_importer.h"
#include "bindings/classlib/forms_importer.h"
#include "bindings/classlib/graphics_importer.h"
#include "bindings/classlib/record_types_importer.h"
#include "bindings/classlib/standard_controls_importer.h"
#include "core/compiler.h"

namespace {
// The lambda runs while this variable is initialized, which is what makes the registrations
// happen; its value is never read. Places 8 and 9 are not taken here. Initialization order between
// source files is not fixed by C++, so these calls must not rely on another file's dynamically
// initialized globals.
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
