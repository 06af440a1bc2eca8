/*
 * Guards the binding of a script routine to an event by raising EInvalidCast when it has too few
 * parameters.
 */
#include "bindings/classlib/event_bridge.h"

void RequireEventParams(TVpCustomProc* Proc, PTypeInfo EventType) {
  // A nil routine passes, and so does one with extra parameters, since arguments fill them from
  // the first.
  if (!Proc || Proc->ParamCount() >= EventType->ParamCount) return;
  throw EInvalidCast("The routine " + Proc->Name + " has " + std::to_string(Proc->ParamCount()) +
                     " parameters but the event " + EventType->Name + " passes " +
                     std::to_string(EventType->ParamCount));
}
