// Colours of the code editor: the highlighters of both dialects with the
// IDE's colours, and colours chosen in "Параметры".
#include <algorithm>

#include "tests/e2e/studio/studio_e2e.h"

namespace {

// Text is drawn smoothed: its pixels are the colour blended with the white
// background, so colours are told apart by their hue.
bool Navy(TE2EColor C) { return E2EBlue(C) - E2ERed(C) > 40 && E2EBlue(C) - E2EGreen(C) > 40 && E2EBlue(C) < 210; }
bool Blue(TE2EColor C) { return E2EBlue(C) > 235 && E2EBlue(C) - E2ERed(C) > 60 && E2EBlue(C) - E2EGreen(C) > 60; }
bool Red(TE2EColor C) { return E2ERed(C) - E2EGreen(C) > 80 && std::abs(E2EGreen(C) - E2EBlue(C)) < 20; }

// The core of text, not the frames drawn around tabs.
bool InkOnly(TE2EColor C) { return E2ERed(C) < 60 && E2EGreen(C) < 60 && E2EBlue(C) < 60; }

const char kPascalModule[] =
    "unit Helper;\n\ninterface\n\nprocedure Greet;\n\nimplementation\n\nprocedure Greet;\nvar\n  S: string;\nbegin\n"
    "  S := 'text';\n  S := S + IntToStr(1234567890) + IntToStr(987654321);\nend;\n\nend.\n";
const char kExtendedModule[] =
    "unit Helper;\n\nimplementation\n\nprocedure Greet;\nvar\n  S: string;\nbegin\n"
    "  S := 'text';\n  S := S + IntToStr(1234567890) + IntToStr(987654321);\nend;\n\nend.\n";

}  // namespace

class StudioColours : public StudioE2E {
 protected:
  // Opens the module Helper of a document in Language; the editor's page.
  TE2ERect openHelper(const std::string& Language, const char* Module) {
    TE2ESession& s = Session();
    StartStudio(WriteDocument("colours/colours.lm9", Language, "Colours",
                              "program Colours;\nuses\n  Helper;\nbegin\n  Greet;\nend.\n", {{"Helper", Module}}));
    OpenProjectLine(1);
    const TE2EWindow editor = WaitForEditor();
    EXPECT_TRUE(editor) << s.Report();
    // The page above the message list.
    return {editor.Left, editor.Top + 30, editor.Width, editor.Height - 200};
  }
  int count(const TE2ERect& Area, bool (*Hue)(TE2EColor)) { return Session().Grab(Area).Count(Area, Hue); }
};

TEST_F(StudioColours, KeywordsStringsAndNumbersAreColouredInPascalModules) {
  const TE2ERect page = openHelper("PASCAL", kPascalModule);
  ASSERT_TRUE(Session().WaitUntil([&] { return count(page, Navy) > 40; })) << Session().Report();
  EXPECT_GT(count(page, Blue), 40);
  EXPECT_GT(count(page, StringTeal), 20);
}

TEST_F(StudioColours, KeywordsStringsAndNumbersAreColouredInExtendedModules) {
  const TE2ERect page = openHelper("VPASCAL", kExtendedModule);
  ASSERT_TRUE(Session().WaitUntil([&] { return count(page, Navy) > 40; })) << Session().Report();
  EXPECT_GT(count(page, Blue), 40);
  EXPECT_GT(count(page, StringTeal), 20);
  Session().SaveScreen("extended_module");
}

// "Параметры", page "Редактор": the sample shows the colours, keywords made
// red there are red in the sample and, after OK, in the code editor.
TEST_F(StudioColours, AKeywordColourChosenInTheOptionsReachesTheSampleAndTheEditor) {
  TE2ESession& s = Session();
  const TE2ERect page = openHelper("PASCAL", kPascalModule);
  ASSERT_TRUE(s.WaitUntil([&] { return count(page, Navy) > 40; })) << s.Report();
  ChooseMenu(4, 0);  // "Опции", "Параметры"
  const TE2EWindow dialog = s.WaitForWindow("Настройки среды");
  ASSERT_TRUE(dialog) << s.Report();
  // The dialog's own layout: the tabs along its top, the page below them.
  std::vector<int> tabs;
  ASSERT_TRUE(s.WaitUntil([&] {
    tabs = s.Grab().ColumnBands({dialog.Left, dialog.Top + 2, dialog.Width, 16}, InkOnly, 8);
    return tabs.size() >= 3;
  })) << s.Report();
  s.Click(tabs[1], dialog.Top + 9);  // "Редактор"
  const int pageLeft = dialog.Left + 2, pageTop = dialog.Top + 23;
  const TE2ERect sample{pageLeft + 356, pageTop + 8, 350, 300};
  // The sample: highlighted, one row per line (nothing wrapped).
  ASSERT_TRUE(s.WaitUntil([&] { return count(sample, Navy) > 40; })) << s.Report();
  const TE2ERect text{sample.Left + 40, sample.Top, sample.Width - 60, sample.Height - 24};
  EXPECT_EQ(s.Grab(sample).RowBands(text, Letter, 2).size(), 12u);
  s.SaveScreen("options_sample");
  s.Click(pageLeft + 60, pageTop + 40 + 24);        // "Ключевые слова"
  s.Click(pageLeft + 196 + 75, pageTop + 58 + 12);  // the text colour
  s.Settle();
  s.Type("clRed");
  s.Key("Return");
  EXPECT_TRUE(s.WaitUntil([&] { return count(sample, Red) > 40; })) << s.Report();
  s.Click(dialog.Left + 520 + 45, dialog.Bottom() - 42 + 8 + 13);  // "ОК"
  ASSERT_TRUE(s.WaitForWindowGone("Настройки среды")) << s.Report();
  EXPECT_TRUE(s.WaitUntil([&] { return count(page, Red) > 40 && count(page, Navy) < 10; })) << s.Report();
  // The colours are kept for the next start.
  EXPECT_NE(s.WaitForFile(s.ConfigFolder() + "/VelkoPascal/SynColors.cfg").find("Foreground=255\n"),
            std::string::npos);
}
