// One application object for the in-process tests of this program, so forms
// can be made; every dialog is answered with its default and recorded.
#include "runhost_app.h"

#include <gtest/gtest.h>

#include "platform/gui/application.h"

namespace {
class RunhostEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& Request, TDialogAnswer& Answer) {
      DialogTexts().push_back(Request.Text);
      Answer = DefaultDialogAnswer(Request);
      return true;
    });
  }
  void TearDown() override {
    SetDialogResponder(nullptr);
    delete Application;
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new RunhostEnvironment);
}  // namespace

std::vector<std::string>& DialogTexts() {
  static std::vector<std::string> texts;
  return texts;
}
