// The SQL monitor of the Firebird layer: statements, connections and
// transactions report what they do, each database only the kinds its
// TraceFlags choose, and every TIBSQLMonitor of the program gets the text in
// OnSQL on the GUI thread. In-process only. Connect texts name the database
// and the user, never a password.
#pragma once

#include <string>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/set_of.h"
#include "platform/rtl/date_time.h"

enum TTraceFlag {
  tfQPrepare,
  tfQExecute,
  tfQFetch,
  tfError,
  tfStmt,
  tfConnect,
  tfTransact,
  tfBlob,
  tfService,
  tfMisc
};
using TTraceFlags = TSetOf<TTraceFlag>;
extern const TTypeInfo TI_TTraceFlag, TI_TTraceFlags, TI_TSQLEvent;
using TSQLEvent = TEvent<&TI_TSQLEvent, void(const std::string& EventText, TDateTime EventTime)>;

class TIBCustomSQLMonitor : public TComponent {
  VELKO_CLASS_DECLARE(TIBCustomSQLMonitor)
 public:
  explicit TIBCustomSQLMonitor(TComponent* AOwner = nullptr);
  ~TIBCustomSQLMonitor() override;
  TSQLEvent OnSQL;
  // The kinds of text this monitor wants (all by default).
  TTraceFlags TraceFlags{tfQPrepare, tfQExecute, tfQFetch, tfError,   tfStmt,
                         tfConnect,  tfTransact, tfBlob,   tfService, tfMisc};
  bool Enabled = true;
  // Stops this monitor's texts for good.
  void Release();
};

class TIBSQLMonitor : public TIBCustomSQLMonitor {
  VELKO_CLASS_DECLARE(TIBSQLMonitor)
 public:
  using TIBCustomSQLMonitor::TIBCustomSQLMonitor;
};

// Monitoring as a whole (on at the start).
void EnableMonitoring();
void DisableMonitoring();
bool MonitoringEnabled();

// Whether a text of Flag from a database with DatabaseFlags would reach a
// monitor: cheap, so callers build their text only when it would.
bool MonitorWants(TTraceFlags DatabaseFlags, TTraceFlag Flag);
// Hands Text to every monitor that wants Flag (on the GUI thread).
void MonitorText(TTraceFlag Flag, const std::string& Text);
