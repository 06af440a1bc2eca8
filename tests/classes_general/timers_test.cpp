/*
 * Drives timers by hand through a substitute timer service, so nothing waits for real time. An
 * armed timer has an entry in the service's map, made by Start and erased by Stop, and tickAll
 * fires those present. Handlers append to a log whose order shows which events ran. The scope
 * object is declared before the timers, so the service is installed first and outlives them.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/classes/timers.h"

namespace {
// A timer service the test ticks by hand.
struct ManualService : TTimerService {
  std::map<std::uintptr_t, std::pair<TCustomTimer*, std::uint32_t>> armed;
  std::uintptr_t next = 1;
  std::uintptr_t Start(TCustomTimer* t, std::uint32_t ms) override {
    armed[next] = {t, ms};
    return next++;
  }
  void Stop(std::uintptr_t h) override { armed.erase(h); }
  void tickAll() {
    // Walks a copy, because a handler that starts or stops a timer changes the map and could
    // invalidate the iterator.
    auto copy = armed;
    for (auto& [h, t] : copy) t.first->Timer();
  }
};

struct Log : TObject {
  std::vector<std::string> lines;
  void Tick(TObject*) { lines.push_back("tick"); }
  void Started(TObject*) { lines.push_back("start"); }
  void Stopped(TObject*) { lines.push_back("stop"); }
};

struct ServiceScope {
  ManualService service;
  ServiceScope() { SetTimerService(&service); }
  ~ServiceScope() { SetTimerService(nullptr); }
};
}  // namespace

TEST(TimerTest, ArmedWhileEnabledWithIntervalAndHandler) {
  ServiceScope scope;
  Log log;
  TTimer timer(nullptr);
  timer.OnStartTimer = TNotifyEvent::Of<&Log::Started>(&log);
  timer.OnStopTimer = TNotifyEvent::Of<&Log::Stopped>(&log);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.Armed());  // no handler yet
  timer.SetOnTimer(TNotifyEvent::Of<&Log::Tick>(&log));
  EXPECT_TRUE(timer.Armed());
  EXPECT_EQ(scope.service.armed.begin()->second.second, 1000u);
  scope.service.tickAll();
  timer.SetInterval(50);
  EXPECT_EQ(scope.service.armed.begin()->second.second, 50u);
  timer.SetEnabled(false);
  scope.service.tickAll();
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Armed());
  // Changing the interval from 1000 to 50 logged no stop or start, the tick while disabled reached
  // nobody, and enabling with interval 0 neither armed the timer nor logged a start.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"start", "tick", "stop"}));
  timer.SetInterval(10);
  {
    TTimer other(nullptr);
    other.SetOnTimer(TNotifyEvent::Of<&Log::Tick>(&log));
    EXPECT_EQ(scope.service.armed.size(), 2u);
  }
  EXPECT_EQ(scope.service.armed.size(), 1u);  // a freed timer is disarmed
}

TEST(TimerTest, IdleTimerFollowsTheApplication) {
  ServiceScope scope;
  Log log;
  TIdleTimer idle(nullptr);
  idle.SetEnabled(false);
  idle.AutoEnabled = true;
  idle.FireOnIdle = true;
  idle.SetOnTimer(TNotifyEvent::Of<&Log::Tick>(&log));
  EXPECT_FALSE(idle.Armed());
  // The idle event enables the timer through AutoEnabled, and FireOnIdle runs the handler at once,
  // without tickAll.
  TCustomIdleTimer::ApplicationEvent(itaOnIdle);
  EXPECT_TRUE(idle.Enabled());
  EXPECT_TRUE(idle.Armed());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"tick"}));
  TCustomIdleTimer::ApplicationEvent(itaOnUserInput);
  EXPECT_FALSE(idle.Enabled());
  EXPECT_FALSE(idle.Armed());
}

TEST(TimerTest, PublishedProperties) {
  TIdleTimer idle(nullptr);
  // The enumeration is set by its number and read back by its name.
  SetPropValue(&idle, "AutoStartEvent", Variant(int(itaOnIdleEnd)));
  EXPECT_EQ(idle.AutoStartEvent, itaOnIdleEnd);
  EXPECT_EQ(GetEnumProp(&idle, FindPropInfo(&idle, "AutoEndEvent")), "itaOnUserInput");
  SetPropValue(&idle, "Interval", Variant(250));
  EXPECT_EQ(idle.Interval(), 250u);
  EXPECT_EQ(GetPropValue(&idle, "Enabled").toBool(), true);
}
