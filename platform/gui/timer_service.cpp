#include "platform/gui/timer_service.h"

#include "platform/gui/widget_set.h"

// A tick of a timer that is gone by then (the handle is stopped as it goes,
// but a tick may already be under way) does nothing.
std::uintptr_t TWidgetTimerService::Start(TCustomTimer* Timer, std::uint32_t IntervalMs) {
  int id = WidgetSet().StartTimer(int(IntervalMs), [Timer] {
    if (LiveObjects::IsLive(Timer)) GuiEntry(Timer, [Timer] { Timer->Timer(); });
  });
  return std::uintptr_t(id);
}

void TWidgetTimerService::Stop(std::uintptr_t Handle) { WidgetSet().StopTimer(int(Handle)); }
