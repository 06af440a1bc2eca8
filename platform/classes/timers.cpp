/*
 * Decides when timers tick, while an installed service does the actual timing. Changes to a
 * timer's state end in update(), which compares whether the timer should run with whether it holds
 * a handle, and starts or stops it on a difference. Lists of the live timers let a new service
 * take them over and let application events reach the idle timers.
 */
#include "platform/classes/timers.h"

#include <algorithm>
#include <vector>

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TCustomTimer, TComponent, nullptr)
VELKO_CLASS_DEFINE(TTimer, TCustomTimer, nullptr)
VELKO_CLASS_DEFINE(TCustomIdleTimer, TCustomTimer, nullptr)
VELKO_CLASS_DEFINE(TIdleTimer, TCustomIdleTimer, nullptr)

namespace {
constexpr const char* kAutoEventNames[] = {"itaOnIdle", "itaOnIdleEnd", "itaOnUserInput"};

// Not owned: replacing the service does not free the old one.
TTimerService* service = nullptr;
// Timers and idle timers live on the main thread only.
std::vector<TCustomTimer*>& allTimers() {
  static std::vector<TCustomTimer*> v;
  return v;
}
std::vector<TCustomIdleTimer*>& idleTimers() {
  static std::vector<TCustomIdleTimer*> v;
  return v;
}

// Instantiated with the final class, so the accessors are bound to it. The defaults repeat the
// initial values of enabled_ and interval_, and must change with them.
template <class C>
void publishTimer(TPublisher<C>& P) {
  P.Property("Enabled", &TI_Boolean, &C::Enabled, &C::SetEnabled).Default = 1;
  P.Property("Interval", &TI_LongWord, &C::Interval, &C::SetInterval).Default = 1000;
  TPropInfo& onTimer = P.Info.Add("OnTimer", &TI_TNotifyEvent);
  // Published through accessors rather than as a plain event field, so that assigning a handler
  // goes through SetOnTimer and can arm the timer.
  onTimer.GetMethod = [](TObject* o) { return static_cast<C*>(o)->OnTimer().Method; };
  onTimer.SetMethod = [](TObject* o, const TMethod& m) { static_cast<C*>(o)->SetOnTimer(TNotifyEvent(m)); };
  P.Event("OnStartTimer", static_cast<TNotifyEvent C::*>(&C::OnStartTimer));
  P.Event("OnStopTimer", static_cast<TNotifyEvent C::*>(&C::OnStopTimer));
}
}  // namespace

constinit const TTypeInfo TI_TIdleTimerAutoEvent = EnumTypeInfo("TIdleTimerAutoEvent", kAutoEventNames);
constinit const TTypeInfo TI_TIdleTimerAutoEvents = SetTypeInfo("TIdleTimerAutoEvents", &TI_TIdleTimerAutoEvent);

VELKO_PUBLISH(TCustomTimer) {}
VELKO_PUBLISH(TTimer) { publishTimer(P); }
VELKO_PUBLISH(TCustomIdleTimer) {}
VELKO_PUBLISH(TIdleTimer) {
  using C = TIdleTimer;
  P.Field("AutoEnabled", &TI_Boolean, static_cast<bool C::*>(&C::AutoEnabled)).Default = 0;
  P.Field("AutoStartEvent", &TI_TIdleTimerAutoEvent, static_cast<TIdleTimerAutoEvent C::*>(&C::AutoStartEvent))
      .Default = itaOnIdle;
  P.Field("AutoEndEvent", &TI_TIdleTimerAutoEvent, static_cast<TIdleTimerAutoEvent C::*>(&C::AutoEndEvent)).Default =
      itaOnUserInput;
  P.Field("FireOnIdle", &TI_Boolean, static_cast<bool C::*>(&C::FireOnIdle)).Default = 0;
  publishTimer(P);
}

void SetTimerService(TTimerService* Service) {
  for (TCustomTimer* t : allTimers()) {
    // A handle means something only to the service that gave it, so the old ones are stopped and
    // cleared before the switch. OnStopTimer is not called here, but OnStartTimer is when update()
    // arms a timer again.
    if (t->handle_ && service) service->Stop(t->handle_);
    t->handle_ = 0;
  }
  service = Service;
  for (TCustomTimer* t : allTimers()) t->update();
}

TTimerService* GetTimerService() { return service; }

// ---- TCustomTimer

TCustomTimer::TCustomTimer(TComponent* AOwner) : TComponent(AOwner) { allTimers().push_back(this); }

TCustomTimer::~TCustomTimer() {
  std::erase(allTimers(), this);
  // Stops the service directly instead of through update(), so no OnStopTimer is called during
  // destruction.
  if (handle_ && service) service->Stop(handle_);
}

void TCustomTimer::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  update();
}

void TCustomTimer::SetInterval(std::uint32_t Value) {
  if (Value == interval_) return;
  interval_ = Value;
  // A running timer starts over with the new interval, quietly; with no
  // interval it stops.
  if (handle_ && interval_ > 0) {
    service->Stop(handle_);
    handle_ = service->Start(this, interval_);
  }
  // Finds nothing to do after a restart from, say, 1000 to 250. It acts when the interval becomes
  // 0, or leaves 0 on a timer that is otherwise ready, and then calls the stop or start event.
  update();
}

void TCustomTimer::SetOnTimer(TNotifyEvent Value) {
  onTimer_ = Value;
  update();
}

void TCustomTimer::Loaded() {
  TComponent::Loaded();
  // Properties set during loading leave the timer unarmed, so the choice is made again here.
  update();
}

void TCustomTimer::Timer() {
  // Checked again because idle timers also call this directly, whether armed or not.
  if (enabled_ && interval_ > 0) onTimer_(this);
}

void TCustomTimer::update() {
  TComponentState st = ComponentState();
  bool should = service && enabled_ && interval_ > 0 && onTimer_.Assigned() && !st.Contains(csLoading) &&
                !st.Contains(csDesigning) && !st.Contains(csDestroying);
  if (should && !handle_) {
    // Zero means unarmed, so a service must answer a nonzero handle. It is stored before the
    // event, so a handler that changes the timer does not start it twice.
    handle_ = service->Start(this, interval_);
    OnStartTimer(this);
  } else if (!should && handle_) {
    service->Stop(handle_);
    handle_ = 0;
    OnStopTimer(this);
  }
}

// ---- TCustomIdleTimer

TCustomIdleTimer::TCustomIdleTimer(TComponent* AOwner) : TCustomTimer(AOwner) { idleTimers().push_back(this); }

TCustomIdleTimer::~TCustomIdleTimer() { std::erase(idleTimers(), this); }

void TCustomIdleTimer::ApplicationEvent(TIdleTimerAutoEvent Event) {
  // A handler may free timers: work on a copy and skip the ones gone.
  std::vector<TCustomIdleTimer*> timers = idleTimers();
  for (TCustomIdleTimer* t : timers)
    if (std::find(idleTimers().begin(), idleTimers().end(), t) != idleTimers().end()) t->handle(Event);
}

void TCustomIdleTimer::handle(TIdleTimerAutoEvent Event) {
  if (AutoEnabled) {
    // The end event is tested first, so it wins when both are set to the same event.
    if (Event == AutoEndEvent) SetEnabled(false);
    else if (Event == AutoStartEvent) SetEnabled(true);
  }
  // Comes after the switch above: a timer that itaOnIdle has just enabled ticks at once, and one
  // it has just disabled does not.
  if (FireOnIdle && Event == itaOnIdle) Timer();
}
