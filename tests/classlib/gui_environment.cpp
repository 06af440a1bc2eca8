// One application for the whole test program (forms, the screen and message
// boxes need it) and a responder that answers every dialog at once.
#include <gtest/gtest.h>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "tests/classlib/classlib_fixture.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& r, TDialogAnswer& a) {
      AnsweredDialogs().push_back(r);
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

std::vector<TDialogRequest>& AnsweredDialogs() {
  static std::vector<TDialogRequest> dialogs;
  return dialogs;
}
