// The error of the local message link: an unsafe or unusable socket folder, an
// identifier already served, a server that cannot be reached.
#pragma once

#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EIPCError, Exception)
