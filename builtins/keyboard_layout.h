// Keyboard-layout switching for the routines that take Windows layout handles:
// under X11 the layout group named after the handle's language becomes the
// active one; without an X11 display nothing happens.
#pragma once

#include <cstdint>

// Activates the layout of HKL's language (its low 16 bits, a Windows language
// identifier such as 0x0419 Russian or 0x0409 English). False when there is no
// X11 display, no layout of that language, or the language is not known.
bool ActivateKeyboardLayout(std::uint32_t HKL);
