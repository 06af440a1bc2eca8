// Keys as the platform names them: virtual key codes that do not depend on the
// keyboard layout (Ctrl+C is VK_C under a Cyrillic layout too), shift states,
// and the character a key press types.
#pragma once

#include <QKeyEvent>
#include <string>

#include "platform/gui/control_types.h"

Word VirtualKeyOf(const QKeyEvent* Event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
// The character the key types as UTF-8 (control characters for Ctrl+letter,
// Enter, Tab, Backspace and Escape as the platform sends them); "" for none.
std::string TypedText(const QKeyEvent* Event, Word VirtualKey);
