// The compile check on documents read from files, its messages in the code
// editor window's list.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "project/project_options.h"
#include "studio/editor/editor_form.h"
#include "studio/shell/ide_engine.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"

namespace {

// Runs the studio's compile check on whole projects and judges it by the lines left in the message
// list. check() opens a document and starts the compile, and the tests read the list as soon as it
// returns, so they rely on the check having ended by then. The recorded dialog requests, the
// editor form and the open project show the side effects.
class CompileCheck : public ::testing::Test {
 protected:
  void check(const std::string& Document) {
    ProjectManagerForm->OpenProject(window_.CopyDocument(Document));
    window_->ActSaveAndCompileExecute(nullptr);
  }
  // The lines of the code editor window's message list.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    // Without an editor form the list counts as empty and has() is false, so a test that expects a
    // line to be absent must show in another way that the check ran.
    if (!EditorForm) return out;
    TStrings* items = EditorForm->ListBox1->Items();
    for (int i = 0; i < items->Count(); ++i) out.push_back(items->Get(i));
    return out;
  }
  bool has(const std::string& Prefix) const {
    const std::vector<std::string> all = lines();
    // rfind from position 0 can match only at the start, so this tests the prefix without
    // searching the whole line.
    return std::any_of(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
  }
  TStudioWindow window_;
};

TEST_F(CompileCheck, ErrorsGoToTheMessageListAndSkipTheUnusedReport) {
  check("errors.lm9");
  EXPECT_TRUE(has("[Ошибка] Unit1(3,5): ")) << ::testing::PrintToString(lines());
  EXPECT_FALSE(has("Модуль "));
  EXPECT_TRUE(Dialogs().Requests.empty());
}

TEST_F(CompileCheck, ASuccessfulCheckNamesTheModulesNobodyUses) {
  check("unused.lm9");
  const std::vector<std::string> all = lines();
  ASSERT_FALSE(all.empty());
  EXPECT_FALSE(has("[Ошибка]")) << ::testing::PrintToString(all);
  // Progress first, the report last.
  EXPECT_GT(all.size(), 1u);
  EXPECT_EQ(all.back(), "Модуль Unit2 ни где не используется");
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("Модуль ", 0) == 0; }), 1);
  EXPECT_TRUE(Dialogs().Requests.empty());
  EXPECT_FALSE(window_->CompileCheckRunning());
}

TEST_F(CompileCheck, OnlyTheExactExtendedDialectNameSelectsIt) {
  // "vpascal" in lower case is the Pascal dialect, where ":=" assigns.
  check("vpascal.lm9");
  EXPECT_FALSE(has("[Ошибка]")) << ::testing::PrintToString(lines());
  // Only the option of the open project changes here; calling check() instead would open the
  // document anew.
  ProjectManagerForm->ProjectOptions->Language = "VPASCAL";
  window_->ActSaveAndCompileExecute(nullptr);
  EXPECT_TRUE(has("[Ошибка] Check(6,9): ")) << ::testing::PrintToString(lines());
}

TEST_F(CompileCheck, WhileItRunsNoSecondCheckAndNoClosing) {
  // What the user does while the first message is shown.
  bool canClose = true, ran = false;
  int linesBefore = -1;
  // Queued before the check starts, so it runs in time only if the check handles queued calls
  // while it works; ran proves that it did.
  Application->QueueAsyncCall([&] {
    ran = true;
    linesBefore = int(lines().size());
    window_->ActSaveAndCompileExecute(nullptr);
    // canClose starts as true, so a false can only come from this call.
    window_->FormCloseQuery(nullptr, canClose);
    window_->ActCloseAll->Execute();
  });
  check("unused.lm9");
  ASSERT_TRUE(ran);
  // The second check would have emptied the list.
  EXPECT_GE(int(lines().size()), linesBefore);
  EXPECT_GT(linesBefore, 0);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(ProjectManagerForm->IsProjectOpen());
}

TEST_F(CompileCheck, WithoutAProjectNothingHappens) {
  window_->ActSaveAndCompileExecute(nullptr);
  EXPECT_FALSE(EditorForm);
  EXPECT_TRUE(Dialogs().Requests.empty());
}

}  // namespace
