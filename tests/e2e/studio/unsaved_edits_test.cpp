// Edits in the code editor that are not stored yet: closing the editor window
// asks about them as closing a page does, and stepping asks before it runs
// a document without them.
#include <filesystem>

#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, ClosingTheEditorWindowAsksAboutAnEditedPage) {
  TE2ESession& s = Session();
  const std::string document =
      WriteDocument("edits/edits.lm9", "PASCAL", "Edits", "program Edits;\nbegin\n  DebugValue(1);\nend.\n");
  TE2EProgram& studio = StartStudio(document);
  TE2EWindow editor = EditProgram();
  ASSERT_TRUE(editor) << s.Report();
  s.Key("ctrl+End");
  s.Type("\n// правка 2024");
  s.Settle();

  // Cancel: the window stays, with the edited page.
  std::vector<TE2EWindow> before = s.Windows();
  s.Close(editor);
  TE2EWindow question = WaitForNewWindow(before);
  ASSERT_TRUE(question) << "closing the edited editor asked nothing\n" << s.Report();
  EXPECT_EQ(question.Title, "Edits");
  s.Focus(question);
  s.Key("Escape");
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Refresh(question); })) << s.Report();
  s.Settle();
  editor = s.FindWindow("CodeEditor");
  ASSERT_TRUE(editor) << "Cancel closed the editor window\n" << s.Report();
  s.SaveScreen("kept_after_cancel");

  // Yes: the page goes into the project and the window closes; closing
  // LumoStudio then asks about the project, and Yes writes its file.
  before = s.Windows();
  s.Close(editor);
  question = WaitForNewWindow(before);
  ASSERT_TRUE(question) << s.Report();
  s.Focus(question);
  s.Key("Return");
  ASSERT_TRUE(s.WaitForWindowGone("CodeEditor")) << s.Report();
  before = s.Windows();
  s.Close(MainBar());
  question = WaitForNewWindow(before);
  ASSERT_TRUE(question) << "the edit stored into the project was not asked about\n" << s.Report();
  s.Focus(question);
  s.Key("Return");
  EXPECT_EQ(studio.WaitForExit(std::chrono::seconds(30)), 0) << s.Report();
  EXPECT_NE(TE2ESession::ReadFile(document).find("// правка 2024"), std::string::npos)
      << TE2ESession::ReadFile(document);
}

// A line added above the first instruction, then F8: the question comes, Yes
// stores the edit, and the arrow stops on the instruction where it now stands.
TEST_F(StudioE2E, StepAfterAnEditAsksAndStepsTheTextOnScreen) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("steps/steps.lm9", "PASCAL", "Steps",
                            "program Steps;\nbegin\n  DebugValue(1);\n  DebugValue(2);\nend.\n"));
  const TE2EWindow editor = EditProgram();
  ASSERT_TRUE(editor) << s.Report();
  s.Key("ctrl+Home");
  s.Key("End");
  s.Type("\n// шаг");
  s.Key("ctrl+Home");  // the caret out of the way of the text measured
  s.Settle();
  // Lines with black text right of the gutter: "program Steps;" and the two
  // instructions (the comment is green, the keywords navy). The first
  // instruction is the second of them, on the fourth line now.
  const TE2ERect page = EditorPage(editor);
  const TE2ERect text{page.Left + 100, page.Top, page.Width - 120, page.Height};
  std::vector<int> lines;
  ASSERT_TRUE(s.WaitUntil([&] { return (lines = s.Grab(text).RowBands(text, E2EDark, 3)).size() == 3; }))
      << s.Report();

  const std::vector<TE2EWindow> before = s.Windows();
  s.Key("F8");
  const TE2EWindow question = WaitForNewWindow(before);
  ASSERT_TRUE(question) << "F8 ran without asking about the edit\n" << s.Report();
  s.Focus(question);
  s.Key("Return");
  const TE2ERect gutter{editor.Left, page.Top, 30, page.Height};
  std::vector<int> arrow;
  ASSERT_TRUE(s.WaitUntil([&] { return !(arrow = s.Grab(gutter).RowBands(gutter, LimeArrow, 2)).empty(); },
                          std::chrono::seconds(40)))
      << s.Report();
  s.SaveScreen("stopped_on_the_edited_text");
  EXPECT_NEAR(arrow.front(), lines[1], 4);
}
