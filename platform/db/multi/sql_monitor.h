// TZSQLMonitor and TZLoggingEvent: a trace of what connections send to their
// servers (connects, statements, transactions, each with its error), kept in
// memory and written to a file. A connection's password never reaches a
// trace: connects name the database and user only, and the password is
// masked wherever a statement or error text holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/rtl/date_time.h"

class TSqlSession;

enum TZLoggingCategory {
  lcConnect,
  lcDisconnect,
  lcTransaction,
  lcExecute,
  lcOther,
  lcPrepStmt,
  lcBindPrepStmt,
  lcExecPrepStmt,
  lcUnprepStmt
};
extern const TTypeInfo TI_TZLoggingCategory;

class TZLoggingEvent : public TObject {
  VELKO_CLASS_DECLARE(TZLoggingEvent)
 public:
  TZLoggingEvent(TZLoggingCategory Category, std::string Protocol, std::string Message, int ErrorCode,
                 std::string Error);
  TZLoggingCategory Category;
  std::string Protocol, Message;
  int ErrorCode = 0;
  std::string Error;
  TDateTime Timestamp;
  // One line: time, category, protocol, message, then the error if any.
  std::string AsString() const;
};

extern const TTypeInfo TI_TZTraceEvent, TI_TZTraceLogEvent;
using TZTraceEvent = TEvent<&TI_TZTraceEvent, void(TObject* Sender, TZLoggingEvent* Event, bool& LogTrace)>;
using TZTraceLogEvent = TEvent<&TI_TZTraceLogEvent, void(TObject* Sender, TZLoggingEvent* Event)>;

class TZSQLMonitor : public TComponent {
  VELKO_CLASS_DECLARE(TZSQLMonitor)
 public:
  explicit TZSQLMonitor(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TZSQLMonitor() override { SetActive(false); }

  bool Active() const { return active_; }
  void SetActive(bool Value);
  // With AutoSave each event is appended to FileName as it comes.
  bool AutoSave = false;
  std::string FileName;
  // The traces kept in memory; the oldest go first.
  int MaxTraceCount = 100;
  TZTraceEvent OnTrace;
  TZTraceLogEvent OnLogTrace;

  int TraceCount() const { return int(traces_.size()); }
  TZLoggingEvent* TraceList(int Index) const;
  void ClearTraces() { traces_.clear(); }
  // Appends the kept traces to FileName (Save) or to the file named.
  void Save() { SaveToFile(FileName); }
  void SaveToFile(const std::string& FileName);

  // Called for every event while the monitor is active.
  void LogEvent(const TZLoggingEvent& Event);

 private:
  std::vector<std::unique_ptr<TZLoggingEvent>> traces_;
  bool active_ = false;
};

// Hands an event to every active monitor; Password, when not empty, is masked
// in the message and the error.
void LogSqlEvent(TZLoggingCategory Category, const std::string& Protocol, const std::string& Message,
                 const std::string& Error, const std::string& Password);

// Wraps a session so its statements, transactions and errors reach the
// active monitors.
std::unique_ptr<TSqlSession> LoggedSession(std::unique_ptr<TSqlSession> Session, const std::string& Protocol,
                                           const std::string& Password);
