// A script exception on its way up. Raised by a script (RaiseException) or
// caught from native code at a call statement, it travels up the statements
// and calls that run scripts as a state each of them looks at, not as a native
// throw through every frame: the statement that meets it stops its routine's
// blocks as an exit would, the nearest try takes it, and where it would leave
// script code for native code (a routine native code called, the program's
// end) it is thrown there.
#pragma once

#include <memory>

#include "platform/rtl/sysutils_exceptions.h"

// The calling thread's exception on its way up, owned; nullptr when none.
// Trivial, so reading it costs a load.
inline thread_local Exception* PendingException = nullptr;

inline bool ExceptionPending() { return PendingException != nullptr; }

// E goes up from here; one already on its way is dropped.
void PendException(std::unique_ptr<Exception> E);
// The exception on its way up, taken off it (nullptr when none).
std::unique_ptr<Exception> TakePendingException();
// Throws the exception on its way up natively, as its own class.
[[noreturn]] void ThrowPendingException();
