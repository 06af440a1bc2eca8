// The compile check on documents read from files, with the message list of a
// stand-in for the code editor window.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "project/projoption.h"
#include "studio/shell/ide_engine.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"

namespace {

class TRecordedMessages : public TIdeMessageList {
 public:
  void Clear() override {
    Lines.clear();
    ++Clears;
  }
  void Add(const std::string& Text) override {
    Lines.push_back(Text);
    if (OnAdd) OnAdd();
  }
  bool Has(const std::string& Prefix) const {
    return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
  }
  std::vector<std::string> Lines;
  int Clears = 0;
  std::function<void()> OnAdd;
};

class CompileCheck : public ::testing::Test {
 protected:
  void check(const std::string& Document) {
    ProjectManagerForm->OpenProject(window_.CopyDocument(Document));
    window_->MessageList = &messages_;
    window_->ActSaveAndCompileExecute(nullptr);
  }
  TStudioWindow window_;
  TRecordedMessages messages_;
};

TEST_F(CompileCheck, ErrorsGoToTheMessageListAndSkipTheUnusedReport) {
  check("errors.lm9");
  EXPECT_EQ(messages_.Clears, 1);
  EXPECT_TRUE(messages_.Has("[Ошибка] Unit1(3,5): ")) << ::testing::PrintToString(messages_.Lines);
  EXPECT_FALSE(messages_.Has("Модуль "));
  EXPECT_TRUE(Dialogs().Requests.empty());
}

TEST_F(CompileCheck, ASuccessfulCheckNamesTheModulesNobodyUses) {
  check("unused.lm9");
  ASSERT_FALSE(messages_.Lines.empty());
  EXPECT_FALSE(messages_.Has("[Ошибка]")) << ::testing::PrintToString(messages_.Lines);
  // Progress first, the report last.
  EXPECT_GT(messages_.Lines.size(), 1u);
  EXPECT_EQ(messages_.Lines.back(), "Модуль Unit2 ни где не используется");
  EXPECT_EQ(std::count_if(messages_.Lines.begin(), messages_.Lines.end(),
                          [](const std::string& l) { return l.rfind("Модуль ", 0) == 0; }),
            1);
  EXPECT_TRUE(Dialogs().Requests.empty());
  EXPECT_FALSE(window_->CompileCheckRunning());
}

TEST_F(CompileCheck, OnlyTheExactExtendedDialectNameSelectsIt) {
  // "vpascal" in lower case is the Pascal dialect, where ":=" assigns.
  check("vpascal.lm9");
  EXPECT_FALSE(messages_.Has("[Ошибка]")) << ::testing::PrintToString(messages_.Lines);
  ProjectManagerForm->ProjectOptions->Language = "VPASCAL";
  messages_.Lines.clear();
  window_->ActSaveAndCompileExecute(nullptr);
  EXPECT_TRUE(messages_.Has("[Ошибка] Check(6,9): ")) << ::testing::PrintToString(messages_.Lines);
}

TEST_F(CompileCheck, WhileItRunsNoSecondCheckAndNoClosing) {
  int nested = 0;
  bool canClose = true;
  messages_.OnAdd = [&] {
    if (nested++ > 0) return;
    window_->ActSaveAndCompileExecute(nullptr);
    window_->FormCloseQuery(nullptr, canClose);
    window_->ActCloseAll->Execute();
  };
  check("unused.lm9");
  EXPECT_EQ(messages_.Clears, 1);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(ProjectManagerForm->IsProjectOpen());
}

TEST_F(CompileCheck, WithoutAProjectNothingHappens) {
  window_->MessageList = &messages_;
  window_->ActSaveAndCompileExecute(nullptr);
  EXPECT_EQ(messages_.Clears, 0);
  EXPECT_TRUE(messages_.Lines.empty());
  EXPECT_TRUE(Dialogs().Requests.empty());
}

}  // namespace
