// The multi-database page's classes: their headers clash with the Firebird ones.
#include "studio/designer/palette_pages.h"

#include "platform/db/multi/zconnection.h"
#include "platform/db/multi/zdataset.h"
#include "platform/db/multi/zibeventalerter.h"
#include "platform/db/multi/zpgeventalerter.h"
#include "platform/db/multi/zsequence.h"
#include "platform/db/multi/zsqlmonitor.h"
#include "platform/db/multi/zsqlprocessor.h"
#include "platform/db/multi/zsqlupdate.h"

// Builds the class list behind the "Zeos Access" page, twelve entries from connection to event
// alerters. The caller gets its own vector and keeps it in the static page table, so this order
// reaches the palette unchanged; an added class needs its header included above.
std::vector<TClass> ZeosAccessPaletteClasses() {
  return {TZConnection::StaticClass(),  TZReadOnlyQuery::StaticClass(),  TZQuery::StaticClass(),
          TZTable::StaticClass(),       TZUpdateSQL::StaticClass(),      TZStoredProc::StaticClass(),
          TZSQLMetadata::StaticClass(), TZSQLProcessor::StaticClass(),   TZSQLMonitor::StaticClass(),
          TZSequence::StaticClass(),    TZIBEventAlerter::StaticClass(), TZPgEventAlerter::StaticClass()};
}
