/*
 * Builds Qt key events and delivers them straight to a control's native widget, so their effect is
 * there when the call returns. The typing helpers go through SendKey.
 */
#include "tests/editor_control/editor_control_test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>

void SendKey(TWinControl* Control, int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
  QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
  QCoreApplication::sendEvent(NativeWidget(Control), &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
  QCoreApplication::sendEvent(NativeWidget(Control), &release);
}

void TypeText(TWinControl* Control, const QString& Text) {
  for (QChar c : Text) {
    // Qt numbers letter keys by their capital: "q" is sent as key 81 with the text "q".
    int key = c == '\n' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    SendKey(Control, key, Qt::NoModifier, c == '\n' ? QString("\r") : QString(c));
  }
}

void SendRussianCtrlKey(TWinControl* Control, char16_t CyrillicUpper) {
  SendKey(Control, int(CyrillicUpper), Qt::ControlModifier, QString(QChar(CyrillicUpper)).toLower());
}
