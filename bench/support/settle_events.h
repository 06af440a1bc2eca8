// Lets Qt deliver what a step posted (paints, layouts, deferred deletions)
// before the next step is timed.
#pragma once

#include <QCoreApplication>
#include <QEvent>

inline void SettleEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
