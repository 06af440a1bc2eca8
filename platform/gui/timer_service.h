// The ticking of TTimer and TIdleTimer in a GUI program: repeating timers of the
// message loop, installed by the application object.
#pragma once

#include "platform/classes/timers.h"

class TWidgetTimerService : public TTimerService {
 public:
  std::uintptr_t Start(TCustomTimer* Timer, std::uint32_t IntervalMs) override;
  void Stop(std::uintptr_t Handle) override;
};
