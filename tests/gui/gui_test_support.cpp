/*
 * Sets up one application for the whole test run, without a visible screen, and gives tests the
 * means to answer dialogs and drive forms. Message dialogs go to a responder that logs each
 * request and takes its reply from the test or from a default. Modal forms are reached by queuing
 * a call before the code that opens them, since that code doesn't return until the form closes.
 * Settle lets pending work finish before a test looks at the result.
 */
#include "tests/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "platform/gui/form.h"
#include "platform/gui/screen.h"

namespace {
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The 0 keeps a platform already set in the environment. Qt reads the variable when the
    // application starts, so this must come before it is created.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& r, TDialogAnswer& a) {
      // The request is logged before it is answered, so the log already holds it when a test's
      // Answer runs.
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

// Registers itself before main runs. GoogleTest takes ownership of the environment, so nothing
// here deletes it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
}  // namespace

TDialogLog& Dialogs() {
  static TDialogLog log;
  return log;
}

std::vector<std::string> TDialogLog::Texts() const {
  std::vector<std::string> texts;
  for (const TDialogRequest& request : Requests) texts.push_back(request.Text);
  return texts;
}

TDialogAnswer Answered(TModalResult Result, const std::string& Value) {
  TDialogAnswer answer;
  answer.Result = Result;
  answer.Value = Value;
  // An empty value leaves Files empty, so the answer doesn't name a file with an empty name.
  if (!Value.empty()) answer.Files = {Value};
  return answer;
}

namespace {
// Looks for the modal form on each pass of the message loop until it is there.
void actOnModal(const std::function<void(TCustomForm*)>& Act, int PassesLeft) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->FormState().Contains(fsModal)) {
      Act(Screen->Forms(i));
      // Stops at the first modal form, because Act may close it and change the list being walked.
      return;
    }
  // Tries again on a later pass with one try fewer, and gives up quietly at zero. The captures are
  // copies because this call has returned by then.
  if (PassesLeft > 0) Application->QueueAsyncCall([Act, PassesLeft] { actOnModal(Act, PassesLeft - 1); });
}
}  // namespace

void OnNextModal(const std::function<void(TCustomForm*)>& Act, const std::function<void()>& Action) {
  // Must be queued before Action, which may block in the modal loop that runs it.
  Application->QueueAsyncCall([Act] { actOnModal(Act, 1000); });
  Action();
}

void AnswerNextModal(int Result, const std::function<void()>& Action) {
  OnNextModal([Result](TCustomForm* Form) { Form->SetModalResult(Result); }, Action);
}

// Gives null when the control's handle isn't a widget.
QWidget* NativeWidget(TWinControl* Control) { return dynamic_cast<QWidget*>(Control->Handle()); }

// Handling one message can post others, hence several rounds. Widgets released with deleteLater
// need the explicit send, as processing messages may leave them waiting.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
