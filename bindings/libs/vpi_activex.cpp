/*
 * Registers TActiveXContainer as a class for scripts, with no member importer attached to it.
 */
#include "bindings/libs/vpi_activex.h"

#include "platform/gui/activex_container.h"

namespace {
const TClassEntry kClasses[] = {{classOf<TActiveXContainer>, "", nullptr, false}};
const TImportTables kTables{.Classes = kClasses};
}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TActiveXImport, kTables)
