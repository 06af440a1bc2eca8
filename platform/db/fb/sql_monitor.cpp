#include "platform/db/fb/sql_monitor.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/thread.h"

VELKO_CLASS_DEFINE(TIBCustomSQLMonitor, TComponent, nullptr)
VELKO_CLASS_DEFINE(TIBSQLMonitor, TIBCustomSQLMonitor,
                   [] { return static_cast<TObject*>(new TIBSQLMonitor(nullptr)); })

namespace {
constexpr const char* traceFlagNames[] = {"tfQPrepare", "tfQExecute", "tfQFetch", "tfError",   "tfStmt",
                                          "tfConnect",  "tfTransact", "tfBlob",   "tfService", "tfMisc"};
constexpr TParamInfo sqlEventParams[] = {{0, "EventText", "AnsiString", &TI_AnsiString},
                                         {0, "EventTime", "TDateTime", &TI_TDateTime}};

std::atomic<bool> monitoringEnabled{true};
std::atomic<int> monitorCount{0};
std::mutex monitorsLock;
std::vector<TIBCustomSQLMonitor*> monitors;

// On the GUI thread: a monitor may have gone since the text was queued.
void deliver(TTraceFlag Flag, const std::string& Text, TDateTime Time) {
  std::vector<TIBCustomSQLMonitor*> current;
  {
    std::lock_guard<std::mutex> lock(monitorsLock);
    current = monitors;
  }
  for (TIBCustomSQLMonitor* monitor : current) {
    {
      std::lock_guard<std::mutex> lock(monitorsLock);
      if (std::find(monitors.begin(), monitors.end(), monitor) == monitors.end()) continue;
    }
    if (monitor->Enabled && monitor->TraceFlags.Contains(Flag)) monitor->OnSQL(Text, Time);
  }
}
}  // namespace

constinit const TTypeInfo TI_TTraceFlag = EnumTypeInfo("TTraceFlag", traceFlagNames);
constinit const TTypeInfo TI_TTraceFlags = SetTypeInfo("TTraceFlags", &TI_TTraceFlag);
constinit const TTypeInfo TI_TSQLEvent = MethodTypeInfo("TSQLEvent", mkProcedure, sqlEventParams);

using namespace Published;

VELKO_PUBLISH(TIBCustomSQLMonitor) {}

VELKO_PUBLISH(TIBSQLMonitor) {
  using C = TIBSQLMonitor;
  P.List({
      Event("OnSQL", &C::OnSQL),
      Field("TraceFlags", &TI_TTraceFlags, &C::TraceFlags),
      Field("Enabled", &TI_Boolean, &C::Enabled).Default(true),
  });
}

TIBCustomSQLMonitor::TIBCustomSQLMonitor(TComponent* AOwner) : TComponent(AOwner) {
  std::lock_guard<std::mutex> lock(monitorsLock);
  monitors.push_back(this);
  ++monitorCount;
}

TIBCustomSQLMonitor::~TIBCustomSQLMonitor() { Release(); }

void TIBCustomSQLMonitor::Release() {
  std::lock_guard<std::mutex> lock(monitorsLock);
  auto found = std::find(monitors.begin(), monitors.end(), this);
  if (found == monitors.end()) return;
  monitors.erase(found);
  --monitorCount;
}

void EnableMonitoring() { monitoringEnabled = true; }
void DisableMonitoring() { monitoringEnabled = false; }
bool MonitoringEnabled() { return monitoringEnabled; }

bool MonitorWants(TTraceFlags DatabaseFlags, TTraceFlag Flag) {
  return monitorCount > 0 && monitoringEnabled && DatabaseFlags.Contains(Flag);
}

void MonitorText(TTraceFlag Flag, const std::string& Text) {
  const TDateTime time = Now();
  if (TThread::IsMainThread()) deliver(Flag, Text, time);
  else TThread::Queue(nullptr, [Flag, Text, time] { deliver(Flag, Text, time); });
}
