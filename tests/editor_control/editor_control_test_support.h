// Shared by the editor control tests: one application for the program, and
// keys and mouse sent to a control's native window as the user makes them.
#pragma once

#include <QString>
#include <Qt>

class TWinControl;
class QWidget;

QWidget* NativeWidget(TWinControl* Control);
// A key press and release; Text is what the key types.
void SendKey(TWinControl* Control, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {});
// Types every character of Text as its own key.
void TypeText(TWinControl* Control, const QString& Text);
// Ctrl with a letter key as the Russian layout reports it: the Cyrillic
// letter on that key.
void SendRussianCtrlKey(TWinControl* Control, char16_t CyrillicUpper);
void Settle();
