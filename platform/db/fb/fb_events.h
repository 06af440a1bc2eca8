// Waiting for the events a database posts (POST_EVENT), under both event
// components (the Firebird one and the multi-database one). A TFbEventWait
// queues up to FbEventsPerWait names on an attachment; its thread wakes when
// the client library reports new counts, hands each name whose count grew,
// with how much, to the main thread, and queues the wait again.
#pragma once

#include <ibase.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TFbClient;

// The server takes at most this many names in one wait.
constexpr std::size_t FbEventsPerWait = 15;

class TFbEventWait {
 public:
  // Runs on the main thread for each name whose count grew, in the order the
  // names were given; answers false to ask for no further alerts.
  using TAlert = std::function<bool(const std::string& Name, std::int32_t Count)>;

  // Queues the wait on the attachment Handle of Client and waits (a few
  // seconds at most) for the server's first report, which gives only the
  // counts so far: every event posted once this returns is reported. Raises
  // EIBError when the server refuses the wait.
  TFbEventWait(const TFbClient& Client, isc_db_handle* Handle, std::vector<std::string> Names, TAlert Alert);
  // Cancels as Cancel does, without raising.
  ~TFbEventWait();
  TFbEventWait(const TFbEventWait&) = delete;
  TFbEventWait& operator=(const TFbEventWait&) = delete;

  // Cancels the wait with the server (unless Attached is false: the
  // attachment is gone and its waits with it) and stops the thread; no alert
  // runs afterwards. Raises the client's error when the server could not
  // cancel, after stopping. May be called from one of this wait's alerts.
  void Cancel(bool Attached = true);
  // True once an alert asked for no further alerts.
  bool Cancelled() const;

 private:
  struct TState;
  class TWaiter;
  std::shared_ptr<TState> state_;
  // Ends by itself when cancelled from inside its own hand-over.
  TWaiter* waiter_ = nullptr;
};
