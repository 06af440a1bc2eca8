// TTimer and TIdleTimer: components that call OnTimer every Interval
// milliseconds. The ticking itself comes from a timer service that the
// application's event loop installs (SetTimerService); a timer is armed while
// it is Enabled, has an Interval and an OnTimer handler, and is neither being
// loaded nor designed.
#pragma once

#include <cstdint>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/set_of.h"

class TCustomTimer;

class TTimerService {
 public:
  virtual ~TTimerService() = default;
  // Arms a repeating tick every IntervalMs that calls Timer->Timer(); answers
  // a handle for Stop.
  virtual std::uintptr_t Start(TCustomTimer* Timer, std::uint32_t IntervalMs) = 0;
  virtual void Stop(std::uintptr_t Handle) = 0;
};
// The service in use (none at first: timers are then never armed). Installing
// another one re-arms the timers that should run.
void SetTimerService(TTimerService* Service);
TTimerService* GetTimerService();

class TCustomTimer : public TComponent {
  VELKO_CLASS_DECLARE(TCustomTimer)
 public:
  explicit TCustomTimer(TComponent* AOwner);
  ~TCustomTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t Value);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent Value);
  TNotifyEvent OnStartTimer;
  TNotifyEvent OnStopTimer;

  // One tick: calls OnTimer while the timer is enabled.
  void Timer();
  bool Armed() const { return handle_ != 0; }
  void Loaded() override;

 private:
  friend void SetTimerService(TTimerService*);
  void update();
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  TNotifyEvent onTimer_;
  std::uintptr_t handle_ = 0;
};

class TTimer : public TCustomTimer {
  VELKO_CLASS_DECLARE(TTimer)
 public:
  using TCustomTimer::TCustomTimer;
};

enum TIdleTimerAutoEvent { itaOnIdle, itaOnIdleEnd, itaOnUserInput };
using TIdleTimerAutoEvents = TSetOf<TIdleTimerAutoEvent>;
extern const TTypeInfo TI_TIdleTimerAutoEvent, TI_TIdleTimerAutoEvents;

// A timer that follows the application's idle state: with AutoEnabled it is
// enabled on AutoStartEvent and disabled on AutoEndEvent; with FireOnIdle it
// also ticks once whenever the application becomes idle.
class TCustomIdleTimer : public TCustomTimer {
  VELKO_CLASS_DECLARE(TCustomIdleTimer)
 public:
  explicit TCustomIdleTimer(TComponent* AOwner);
  ~TCustomIdleTimer() override;
  bool AutoEnabled = false;
  TIdleTimerAutoEvent AutoStartEvent = itaOnIdle;
  TIdleTimerAutoEvent AutoEndEvent = itaOnUserInput;
  bool FireOnIdle = false;

  // The application's loop reports its state to every idle timer.
  static void ApplicationEvent(TIdleTimerAutoEvent Event);

 private:
  void handle(TIdleTimerAutoEvent Event);
};

class TIdleTimer : public TCustomIdleTimer {
  VELKO_CLASS_DECLARE(TIdleTimer)
 public:
  using TCustomIdleTimer::TCustomIdleTimer;
};
