/*
 * Registers EIPCError with a factory that makes an empty one.
 */
#include "platform/link/ipc_error.h"

VELKO_CLASS_DEFINE(EIPCError, Exception, [] { return static_cast<TObject*>(new EIPCError); })
