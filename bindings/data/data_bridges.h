// The event bridges of the dataset layer: the record filter (Accept comes
// back) and the dataset error events (DataAction comes back as its ordinal).
#pragma once

#include "bindings/classlib/event_bridge.h"
#include "platform/db/dataset.h"

template <>
struct TBridgeArg<TDataAction> {
  static void Store(TIdentObject* P, TDataAction V) { P->SetValue(Variant(static_cast<int>(V))); }
  static void Back(TIdentObject* P, TDataAction& V) { V = static_cast<TDataAction>(P->Get().toInt64()); }
};

VELKO_BRIDGE(TFilterRecordHandler, TFilterRecordEvent, 0b10)
VELKO_BRIDGE(TDataSetErrorHandler, TDataSetErrorEvent, 0b100)
