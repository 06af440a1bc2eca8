// The importer of the report engine: reports, pages, views, values and
// variables, the data-set and export components, and the bridges that carry
// the report's events to script routines. Loading this unit registers the
// report function library with the engine, so every report can call it.
#pragma once

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/event_bridge.h"
#include "platform/report/report.h"

class TLazReportImport : public TTableImporter {
  VELKO_CLASS_DECLARE(TLazReportImport)
 public:
  TLazReportImport();
  void AddObjects(const TAddObjectProc& AddObject) override;
};

VELKO_BRIDGE(TPrintReportEventHandler, TPrintReportEvent, 0)
VELKO_BRIDGE(TBeginEndDocEventHandler, TBeginDocEvent, 0)
VELKO_BRIDGE(TBeginEndPageEventHandler, TBeginPageEvent, 0)
VELKO_BRIDGE(TEnterRectEventHandler, TEnterRectEvent, 0)
// ParValue comes back.
VELKO_BRIDGE(TDetailEventHandler, TDetailEvent, 0b10)
// Val comes back.
VELKO_BRIDGE(TFunctionEventHandler, TFunctionEvent, 0b10000)
