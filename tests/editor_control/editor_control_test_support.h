// Keys as the user makes them, sent to a control's native window; the
// application, the dialog log and the window helpers come from the GUI tests.
#pragma once

#include <QString>
#include <Qt>

#include "tests/gui/gui_test_support.h"

// A key press and release; Text is what the key types.
void SendKey(TWinControl* Control, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {});
// Types every character of Text as its own key.
void TypeText(TWinControl* Control, const QString& Text);
// Ctrl with a letter key as the Russian layout reports it: the Cyrillic
// letter on that key.
void SendRussianCtrlKey(TWinControl* Control, char16_t CyrillicUpper);
