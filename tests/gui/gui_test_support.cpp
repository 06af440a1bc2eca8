#include "tests/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/gui/screen.h"

namespace {
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& r, TDialogAnswer& a) {
      Dialogs().Requests.push_back(r);
      a = Dialogs().Answer ? Dialogs().Answer(r) : DefaultDialogAnswer(r);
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

TDialogLog& Dialogs() {
  static TDialogLog log;
  return log;
}

QWidget* NativeWidget(TWinControl* Control) { return dynamic_cast<QWidget*>(Control->Handle()); }

void Settle() {
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
