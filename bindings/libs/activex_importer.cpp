/*
 * Registers a single class through a one-row table, with no member function to run.
 */
#include "bindings/libs/activex_importer.h"

#include "platform/gui/activex_container.h"

namespace {
const TClassEntry kClasses[] = {{classOf<TActiveXContainer>, "", nullptr, false}};
const TImportTables kTables{.Classes = kClasses};
}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TActiveXImport, kTables)
