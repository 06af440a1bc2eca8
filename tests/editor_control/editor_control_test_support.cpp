#include "tests/editor_control/editor_control_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/win_control.h"

namespace {
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& r, TDialogAnswer& a) {
      a = DefaultDialogAnswer(r);
      return true;
    });
  }
  void TearDown() override {
    SetDialogResponder(nullptr);
    delete Application;
  }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
}  // namespace

QWidget* NativeWidget(TWinControl* Control) { return dynamic_cast<QWidget*>(Control->Handle()); }

void SendKey(TWinControl* Control, int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
  QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
  QCoreApplication::sendEvent(NativeWidget(Control), &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
  QCoreApplication::sendEvent(NativeWidget(Control), &release);
}

void TypeText(TWinControl* Control, const QString& Text) {
  for (QChar c : Text) {
    int key = c == '\n' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    SendKey(Control, key, Qt::NoModifier, c == '\n' ? QString("\r") : QString(c));
  }
}

void SendRussianCtrlKey(TWinControl* Control, char16_t CyrillicUpper) {
  SendKey(Control, int(CyrillicUpper), Qt::ControlModifier, QString(QChar(CyrillicUpper)).toLower());
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
