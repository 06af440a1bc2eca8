/*
 * Defines the notification bridge class that the header declares.
 */
#include "bindings/classlib/vpevnthadlrs.h"

VELKO_BRIDGE_DEFINE(TZoNotifyHandler)
