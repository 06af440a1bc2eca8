#include "tests/studio/studio_app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "studio/shell/main_ide_form.h"

namespace {
class StudioEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& Request, TDialogAnswer& Answer) {
      Dialogs().Requests.push_back(Request);
      Answer = Dialogs().Answer ? Dialogs().Answer(Request) : DefaultDialogAnswer(Request);
      return true;
    });
  }
  void TearDown() override {
    SetDialogResponder(nullptr);
    delete Application;
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new StudioEnvironment);
}  // namespace

TDialogLog& Dialogs() {
  static TDialogLog log;
  return log;
}

TDialogAnswer Answered(TModalResult Result, const std::string& Value) {
  TDialogAnswer answer;
  answer.Result = Result;
  answer.Value = Value;
  if (!Value.empty()) answer.Files = {Value};
  return answer;
}

std::vector<std::string> TDialogLog::Texts() const {
  std::vector<std::string> texts;
  for (const TDialogRequest& request : Requests) texts.push_back(request.Text);
  return texts;
}

TStudioWindow::TStudioWindow() : config_("XDG_CONFIG_HOME", folder_.Path().string()) {
  Dialogs() = {};
  form_ = new TMainIDEDesForm(Application);
}

TStudioWindow::~TStudioWindow() {
  Destroy();
  Dialogs() = {};
}

void TStudioWindow::Destroy() {
  delete form_;
  form_ = nullptr;
  Application->ProcessMessages();
}

std::string TStudioWindow::SettingsFile(const std::string& Name) const { return folder_.File("VelkoPascal/" + Name); }

std::string TStudioWindow::CopyDocument(const std::string& Name) const {
  const std::string copy = folder_.File(Name);
  std::filesystem::copy_file(std::string(VELKO_TEST_DATA) + "/" + Name, copy);
  return copy;
}

namespace {
// Looks for the modal form on each pass of the message loop until it is there.
void actOnModal(const std::function<void(TCustomForm*)>& Act, int PassesLeft) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->FormState().Contains(fsModal)) {
      Act(Screen->Forms(i));
      return;
    }
  if (PassesLeft > 0) Application->QueueAsyncCall([Act, PassesLeft] { actOnModal(Act, PassesLeft - 1); });
}
}  // namespace

void OnNextModal(const std::function<void(TCustomForm*)>& Act, const std::function<void()>& Action) {
  Application->QueueAsyncCall([Act] { actOnModal(Act, 1000); });
  Action();
}

void AnswerNextModal(int Result, const std::function<void()>& Action) {
  OnNextModal([Result](TCustomForm* Form) { Form->SetModalResult(Result); }, Action);
}
