// Guard against running the native stack dry: deep script recursion raises a
// script exception while enough stack is left to unwind and handle it.
#pragma once

#include <cstdint>

// The lowest frame address at which the calling thread still has the reserve
// left; 0 when its stack cannot be known.
std::uintptr_t NativeStackLimit();

// Raises EStackOverflow with the text "Stack overflow".
[[noreturn]] void RaiseStackOverflow();
