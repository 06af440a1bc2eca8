/*
 * Carries statements, transactions and their errors from sessions to the active monitors.
 * TLoggedSession wraps another session, runs the call and then hands the outcome to LogSqlEvent,
 * which masks the password and passes the event to the monitors in a process-wide list. There
 * LogEvent lets a handler refuse the event, appends it to a file if asked and keeps it in memory.
 * SetActive puts a monitor on that list or takes it off, under the same lock that LogSqlEvent
 * holds while copying it.
 */
#include "platform/db/multi/sql_monitor.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/multi/sql_driver.h"
#include "platform/rtl/string_utils.h"

namespace {
// Entry n belongs to the category with value n, here and in categoryTexts, so both must follow the
// order of TZLoggingCategory and grow together with it.
constexpr const char* categoryNames[] = {"lcConnect",  "lcDisconnect",   "lcTransaction",  "lcExecute",   "lcOther",
                                         "lcPrepStmt", "lcBindPrepStmt", "lcExecPrepStmt", "lcUnprepStmt"};
// How a category reads in a trace line.
constexpr const char* categoryTexts[] = {"Connect", "Disconnect",    "Transaction",      "Execute",  "Other",
                                         "Prepare", "Bind prepared", "Execute prepared", "Unprepare"};
constexpr TTypeInfo loggingEventParam{tkClass, "TZLoggingEvent"};
constexpr TParamInfo traceParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                      {0, "Event", "TZLoggingEvent", &loggingEventParam},
                                      {pfVar, "LogTrace", "Boolean", &TI_Boolean}};
constexpr TParamInfo traceLogParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "Event", "TZLoggingEvent", &loggingEventParam}};
constexpr const char* passwordMask = "*****";

// Guards activeMonitors. activeCount repeats the list's size as an atomic, so LogSqlEvent can see
// that nobody listens without taking the lock.
std::mutex monitorsLock;
std::vector<TZSQLMonitor*> activeMonitors;
std::atomic<int> activeCount{0};

// Replaces every occurrence, not just whole words: with the password "abc", the text "x abc yabc"
// becomes "x ***** y*****".
std::string masked(const std::string& Text, const std::string& Password) {
  return StringReplace(Text, Password, passwordMask, rfReplaceAll);
}
}  // namespace

constinit const TTypeInfo TI_TZLoggingCategory = EnumTypeInfo("TZLoggingCategory", categoryNames);
constinit const TTypeInfo TI_TZTraceEvent = MethodTypeInfo("TZTraceEvent", mkProcedure, traceParams);
constinit const TTypeInfo TI_TZTraceLogEvent = MethodTypeInfo("TZTraceLogEvent", mkProcedure, traceLogParams);

VELKO_CLASS_DEFINE(TZLoggingEvent, TObject, nullptr)
VELKO_CLASS_DEFINE(TZSQLMonitor, TComponent, nullptr)

VELKO_PUBLISH(TZLoggingEvent) {}
VELKO_PUBLISH(TZSQLMonitor) {
  P.Property("Active", &TI_Boolean, &TZSQLMonitor::Active, &TZSQLMonitor::SetActive).Default = 0;
  P.Field("AutoSave", &TI_Boolean, &TZSQLMonitor::AutoSave).Default = 0;
  P.Field("FileName", &TI_AnsiString, &TZSQLMonitor::FileName);
  P.Field("MaxTraceCount", &TI_LongInt, &TZSQLMonitor::MaxTraceCount).Default = 100;
  P.Event("OnTrace", &TZSQLMonitor::OnTrace);
  P.Event("OnLogTrace", &TZSQLMonitor::OnLogTrace);
}

TZLoggingEvent::TZLoggingEvent(TZLoggingCategory Category, std::string Protocol, std::string Message, int ErrorCode,
                               std::string Error)
    : Category(Category),
      Protocol(std::move(Protocol)),
      Message(std::move(Message)),
      ErrorCode(ErrorCode),
      Error(std::move(Error)),
      Timestamp(Now()) {}

std::string TZLoggingEvent::AsString() const {
  std::string line = FormatDateTime("yyyy-mm-dd hh:nn:ss", Timestamp) + " cat: " + categoryTexts[Category] +
                     ", proto: " + Protocol + ", msg: " + Message;
  // Either a code or a text is enough to add the error part. LogSqlEvent passes code 0, so a
  // failed statement it reports reads "errcode: 0, error: ..." with the text after it.
  if (ErrorCode != 0 || !Error.empty()) line += ", errcode: " + std::to_string(ErrorCode) + ", error: " + Error;
  return line;
}

void TZSQLMonitor::SetActive(bool Value) {
  // A monitor is on the list exactly while active_ is true. This return keeps it from being added
  // twice and guarantees that the find below succeeds when it is removed. The destructor also
  // comes through here, so a destroyed monitor does not stay listed.
  if (Value == active_) return;
  std::lock_guard lock(monitorsLock);
  if (Value) activeMonitors.push_back(this);
  else activeMonitors.erase(std::find(activeMonitors.begin(), activeMonitors.end(), this));
  activeCount = int(activeMonitors.size());
  active_ = Value;
}

// The monitor keeps ownership; the pointer is good only until the trace is cleared or pushed out
// by newer ones.
TZLoggingEvent* TZSQLMonitor::TraceList(int Index) const {
  if (Index < 0 || Index >= TraceCount()) throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
  return traces_[std::size_t(Index)].get();
}

namespace {
void appendLines(const std::string& FileName, const std::string& Lines) {
  struct stat info;
  // fmCreate would empty a file that already exists, so one that stat finds is opened for writing
  // instead, and the seek to the end keeps its earlier lines.
  TFileStream file(FileName, ::stat(FileName.c_str(), &info) == 0 ? fmOpenWrite : fmCreate);
  file.Seek(0, soEnd);
  file.WriteBytes(Lines);
}
}  // namespace

// Appends all kept traces and leaves them in memory, so saving twice writes the same lines twice.
void TZSQLMonitor::SaveToFile(const std::string& FileName) {
  std::string lines;
  for (const auto& trace : traces_) lines += trace->AsString() + "\n";
  appendLines(FileName, lines);
}

void TZSQLMonitor::LogEvent(const TZLoggingEvent& Event) {
  // Each monitor works on its own copy, so a handler that changes the event affects what this
  // monitor stores and writes, but not what the others receive.
  auto kept = std::make_unique<TZLoggingEvent>(Event);
  bool logTrace = true;
  OnTrace(this, kept.get(), logTrace);
  // OnTrace runs before anything is recorded; when it sets the flag to false, the event reaches
  // neither the file nor the list nor OnLogTrace.
  if (!logTrace) return;
  if (AutoSave && !FileName.empty()) appendLines(FileName, kept->AsString() + "\n");
  TZLoggingEvent* event = kept.get();
  traces_.push_back(std::move(kept));
  while (!traces_.empty() && int(traces_.size()) > std::max(MaxTraceCount, 0)) traces_.erase(traces_.begin());
  OnLogTrace(this, event);
}

void LogSqlEvent(TZLoggingCategory Category, const std::string& Protocol, const std::string& Message,
                 const std::string& Error, const std::string& Password) {
  // With no active monitor the cost ends here, before any text is copied or masked.
  if (activeCount == 0) return;
  // Masking happens while the event is built, so handlers, files and kept traces all receive the
  // masked text.
  TZLoggingEvent event(Category, Protocol, masked(Message, Password), 0, masked(Error, Password));
  std::vector<TZSQLMonitor*> monitors;
  {
    // Only the copying is done under the lock. The handlers run after its release, because one
    // that calls SetActive would otherwise wait for a mutex its own thread already holds.
    std::lock_guard lock(monitorsLock);
    monitors = activeMonitors;
  }
  for (TZSQLMonitor* m : monitors) m->LogEvent(event);
}

namespace {

// Forwards the whole session interface to the session it owns. Statements, procedure calls, pings
// and transaction steps go through logged; name quoting, catalog reads, version queries,
// notifications and the isolation level pass straight through and leave no trace. Parameter values
// are not part of the message, which holds just the SQL text or a fixed word.
class TLoggedSession : public TSqlSession {
 public:
  TLoggedSession(std::unique_ptr<TSqlSession> Inner, std::string Protocol, std::string Password)
      : inner_(std::move(Inner)), protocol_(std::move(Protocol)), password_(std::move(Password)) {}

  TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) override {
    TSqlResult result;
    // logged returns nothing, so the lambda stores the result in the outer variable; if the call
    // throws, that variable is never returned.
    logged(lcExecute, Sql, [&] { result = inner_->Execute(Sql, Params); });
    return result;
  }
  std::int64_t Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) override {
    std::int64_t rows = 0;
    // The rows go to Reader while the call runs, so the trace follows after the reader has
    // finished.
    logged(lcExecute, Sql, [&] { rows = inner_->Read(Sql, Params, Reader); });
    return rows;
  }
  std::string Placeholder(int Index) const override { return inner_->Placeholder(Index); }
  std::string QuoteName(const std::string& Name) const override { return inner_->QuoteName(Name); }
  std::string EqualsCondition(const std::string& Column, TSqlColumnKind Kind,
                              const std::function<std::string()>& Placeholder) const override {
    return inner_->EqualsCondition(Column, Kind, Placeholder);
  }
  std::vector<std::string> TableNames() override { return inner_->TableNames(); }
  TSqlResult Catalog(TSqlCatalogKind Kind, const std::string& Table) override { return inner_->Catalog(Kind, Table); }
  std::vector<std::string> PrimaryKey(const std::string& Table) override { return inner_->PrimaryKey(Table); }
  void Ping() override {
    logged(lcOther, "PING", [&] { inner_->Ping(); });
  }
  bool Lost() const override { return inner_->Lost(); }
  std::string ServerVersion() override { return inner_->ServerVersion(); }
  std::string ClientVersion() override { return inner_->ClientVersion(); }
  bool WaitNotification(int TimeoutMs, TSqlNotification& Notification) override {
    return inner_->WaitNotification(TimeoutMs, Notification);
  }
  std::vector<TSqlProcParam> ProcedureParams(const std::string& Name) override {
    return inner_->ProcedureParams(Name);
  }
  TSqlResult CallProcedure(const std::string& Name, const std::vector<TSqlProcParam>& Params,
                           const TSqlParams& Values) override {
    TSqlResult result;
    logged(lcExecute, "CALL " + Name, [&] { result = inner_->CallProcedure(Name, Params, Values); });
    return result;
  }
  void SetIsolation(TSqlIsolation Level) override { inner_->SetIsolation(Level); }
  void StartTransaction() override {
    logged(lcTransaction, "START TRANSACTION", [&] { inner_->StartTransaction(); });
  }
  void Commit() override {
    logged(lcTransaction, "COMMIT", [&] { inner_->Commit(); });
  }
  void Rollback() override {
    logged(lcTransaction, "ROLLBACK", [&] { inner_->Rollback(); });
  }

 private:
  template <class F>
  void logged(TZLoggingCategory Category, const std::string& Message, F Run) {
    // The event is sent after the call, once its outcome is known, so each traced call gives one
    // event: with the error text on failure, with an empty one on success. The bare throw passes
    // on the same exception object, so callers can still catch its exact type.
    try {
      Run();
    } catch (const Exception& e) {
      LogSqlEvent(Category, protocol_, Message, e.Message, password_);
      throw;
    }
    LogSqlEvent(Category, protocol_, Message, "", password_);
  }

  std::unique_ptr<TSqlSession> inner_;
  std::string protocol_, password_;
};

}  // namespace

std::unique_ptr<TSqlSession> LoggedSession(std::unique_ptr<TSqlSession> Session, const std::string& Protocol,
                                           const std::string& Password) {
  // Ownership of the inner session moves into the wrapper, which destroys it along with itself.
  return std::make_unique<TLoggedSession>(std::move(Session), Protocol, Password);
}
