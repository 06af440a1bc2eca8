// Serves a server of the local message link the moment something reaches it:
// a thread waits for the server's descriptor to poll readable and has the
// message loop call OnReady on the GUI thread, then waits until that call has
// run before it looks again. A program that sends to the server waits for
// each answer, so a timer's tick per message would add up over a run's many
// messages.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TLinkWatch {
 public:
  // Fd must stay open until the watch is gone.
  TLinkWatch(int Fd, std::function<void()> OnReady);
  // Calls still queued in the message loop do nothing once the watch is gone.
  ~TLinkWatch();
  TLinkWatch(const TLinkWatch&) = delete;
  TLinkWatch& operator=(const TLinkWatch&) = delete;

 private:
  struct TState {
    std::mutex lock;
    std::condition_variable handled;
    bool waiting = false;  // a call is queued and has not run yet
    bool stopping = false;
    std::function<void()> onReady;
  };
  void watch(int fd);
  std::shared_ptr<TState> state_;
  int wakeFd_;
  std::thread thread_;
};
