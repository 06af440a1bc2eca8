// The multi-database page's classes: their headers clash with the Firebird ones.
#include "studio/designer/palette_pages.h"

#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/firebird_event_alerter.h"
#include "platform/db/multi/postgres_event_alerter.h"
#include "platform/db/multi/sequence.h"
#include "platform/db/multi/sql_monitor.h"
#include "platform/db/multi/sql_script_processor.h"
#include "platform/db/multi/update_sql.h"

// Returns the twelve multi-database classes as a fresh vector, which palettePages stores as its
// "Zeos Access" page. The order here is the order in which RegisterPaletteComponents reports them,
// so moving an entry moves its button, and a new component only needs its header and an entry.
std::vector<TClass> ZeosAccessPaletteClasses() {
  return {TZConnection::StaticClass(),  TZReadOnlyQuery::StaticClass(),  TZQuery::StaticClass(),
          TZTable::StaticClass(),       TZUpdateSQL::StaticClass(),      TZStoredProc::StaticClass(),
          TZSQLMetadata::StaticClass(), TZSQLProcessor::StaticClass(),   TZSQLMonitor::StaticClass(),
          TZSequence::StaticClass(),    TZIBEventAlerter::StaticClass(), TZPgEventAlerter::StaticClass()};
}
