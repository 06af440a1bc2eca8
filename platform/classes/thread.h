// TThread: a thread running the object's Execute, with the platform's start,
// suspend, terminate and wait protocol, and Synchronize/Queue to hand work to
// the main thread. The main thread runs that work when it calls
// CheckSynchronize (the GUI's message loop does, and WaitFor does while it
// waits on the main thread).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/classes/events.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EThread, Exception)

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
extern const TTypeInfo TI_TThreadPriority;

using TThreadID = std::uint64_t;
using TThreadMethod = std::function<void()>;

class TThread : public TObject {
  VELKO_CLASS_DECLARE(TThread)
 public:
  // A thread made with CreateSuspended false starts once it is fully built:
  // in AfterConstruction, which Create calls (a base constructor cannot start
  // it, since Execute belongs to the class still being built).
  explicit TThread(bool CreateSuspended) : createSuspended_(CreateSuspended) {}
  template <class T, class... Args>
  static T* Create(Args&&... args) {
    T* t = new T(std::forward<Args>(args)...);
    t->AfterConstruction();
    return t;
  }
  void AfterConstruction() {
    if (!createSuspended_) Start();
  }
  // A thread still running is told to terminate and waited for.
  ~TThread() override;

  // Starts a thread made suspended (once).
  void Start();
  // Start for a thread never started; wakes a thread that suspended itself.
  void Resume();
  // A thread can only suspend itself (EThread otherwise); it sleeps until Resume.
  void Suspend();
  // Asks Execute to stop: it should watch Terminated.
  void Terminate();
  // Waits for the end and answers ReturnValue; on the main thread it keeps
  // running synchronized work meanwhile.
  int WaitFor();

  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  bool Suspended() const;
  void SetSuspended(bool Value);
  bool FreeOnTerminate = false;
  int ReturnValue = 0;
  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority Value);
  TThreadID ThreadID() const { return threadID_; }
  TThreadID Handle() const { return threadID_; }
  bool ExternalThread() const { return external_; }
  // The exception that ended Execute, if one did.
  std::exception_ptr FatalException() const { return fatal_; }
  // Runs on the main thread once Execute has ended.
  TNotifyEvent OnTerminate;

  // The TThread object of the calling thread; threads we did not start (the
  // main thread among them) get one of their own on first use.
  static TThread* CurrentThread();
  static std::uint32_t ProcessorCount();
  static bool IsSingleProcessor() { return ProcessorCount() < 2; }
  static bool IsMainThread();

  // Runs Method on the main thread and waits for it (at once when called on
  // the main thread); an exception it raises is raised again here.
  static void Synchronize(TThread* AThread, const TThreadMethod& Method);
  // Runs Method on the main thread later, without waiting (at once on the main thread).
  static void Queue(TThread* AThread, const TThreadMethod& Method);
  // Drops work queued for AThread that has not run yet.
  static void RemoveQueuedEvents(TThread* AThread);

 protected:
  virtual void Execute() = 0;
  void Synchronize(const TThreadMethod& Method) { Synchronize(this, Method); }
  void Queue(const TThreadMethod& Method) { Queue(this, Method); }

 private:
  struct External;
  TThread(bool CreateSuspended, bool External);
  void run();
  bool createSuspended_ = true;
  std::thread thread_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  bool started_ = false;
  bool selfSuspended_ = false;
  // Set by Start once it is done with this object: a thread that frees itself
  // waits for it, since Start may still be waking on the object's lock.
  bool startReturned_ = false;
  std::atomic<bool> terminated_ = false;
  std::atomic<bool> finished_ = false;
  bool external_ = false;
  TThreadPriority priority_ = tpNormal;
  TThreadID threadID_ = 0;
  std::exception_ptr fatal_;
};

// Runs the work queued for the main thread, waiting up to timeoutMs for some
// to arrive; answers whether any ran. Call it on the main thread only.
bool CheckSynchronize(int timeoutMs = 0);
// Called (from any thread) whenever work is queued, so that an event loop can
// wake up and call CheckSynchronize.
extern std::function<void()> WakeMainThread;
