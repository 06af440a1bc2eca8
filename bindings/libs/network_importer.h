// The network importer: the socket library's enumerations, its socket, TLS
// and serial classes, the socket-server threads, the hook event types with
// their bridges, the constant cHttpProtocol and the serial port list routine.
#pragma once

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/event_bridge.h"
#include "platform/net/net_types.h"
#include "platform/net/socket_servers.h"

class TSynapseImport : public TTableImporter {
  VELKO_CLASS_DECLARE(TSynapseImport)
 public:
  TSynapseImport();
  void AddConsts(const TAddConstProc& AddConst) override;
};

VELKO_BRIDGE(THookSocketStatusHandler, THookSocketStatus, 0)
VELKO_BRIDGE(THookSerialStatusHandler, THookSerialStatus, 0)
// The routine's second parameter, as text, replaces the data passed on.
VELKO_BRIDGE(THookDataFilterHandler, THookDataFilter, 0b10)
// The routine's value decides whether the certificate is accepted.
VELKO_BRIDGE(THookVerifyCertHandler, THookVerifyCert, 0)
VELKO_BRIDGE(TOnReciveSocketDataHandler, TOnReciveSockData, 0)
VELKO_BRIDGE(TOnNewTCPThreadHandler, TOnNewTCPThread, 0)
VELKO_BRIDGE(TOnReciveDataHandler, TOnReciveData, 0)
