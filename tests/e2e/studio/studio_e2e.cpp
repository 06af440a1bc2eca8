/*
 * Drives the studio from outside, as a user does: it grabs the screen, finds menu titles and tree
 * lines by their dark pixels, and acts with clicks and keys. StartStudio comes before the window
 * helpers, because it sets studio_, whose process id narrows MainBar's search, and MainBar in turn
 * gives openMenu its coordinates. A document is written first by WriteDocument, and the path it
 * answers is handed to StartStudio.
 */
#include "tests/e2e/studio/studio_e2e.h"

#include <algorithm>
#include <cstdlib>

const char kStudioTitle[] = "Велко-Паскаль";

bool Letter(TE2EColor C) {
  // A pixel counts when its brightest channel is below 110 or its channels differ by more than 60.
  // Grey 160,160,160 fails both; navy 0,0,128 passes by its spread of 128.
  const int low = std::min({E2ERed(C), E2EGreen(C), E2EBlue(C)}),
            high = std::max({E2ERed(C), E2EGreen(C), E2EBlue(C)});
  return high < 110 || high - low > 60;
}

bool LimeArrow(TE2EColor C) { return E2EGreen(C) > 200 && E2ERed(C) < 100 && E2EBlue(C) < 100; }

bool RedInk(TE2EColor C) { return E2ERed(C) > 200 && E2EGreen(C) < 80 && E2EBlue(C) < 80; }

// Smoothing narrows the gap between red and green but keeps green and blue level: 0,128,128 mixed
// half with white is about 127,191,191, and its gap of 64 still passes.
bool StringTeal(TE2EColor C) { return E2EGreen(C) - E2ERed(C) > 30 && std::abs(E2EGreen(C) - E2EBlue(C)) < 20; }

namespace {

std::string XmlText(const std::string& Text) {
  std::string out;
  // Each source character is looked at once, so the ampersand of an entity added here is not
  // escaped again.
  for (char c : Text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

TE2EProgram& StudioE2E::StartStudio(const std::string& Document) {
  TE2ESession& s = Session();
  studio_ = &s.Start("lumostudio", Document.empty() ? std::vector<std::string>{} : std::vector{Document});
  const TE2EWindow main = s.WaitForWindow(kStudioTitle, std::chrono::seconds(90), studio_->Pid());
  // EXPECT, not ASSERT: a fatal assertion needs a void function, and this one has to answer a
  // reference.
  EXPECT_TRUE(main) << "LumoStudio's main bar never showed\n" << s.Report();
  return *studio_;
}

TE2EWindow StudioE2E::MainBar() { return Session().FindWindow(kStudioTitle, studio_ ? studio_->Pid() : 0); }

TE2EWindow StudioE2E::WaitForEditor() { return Session().WaitForWindow("CodeEditor"); }

void StudioE2E::openMenu(int Title) {
  TE2ESession& s = Session();
  const TE2EWindow main = MainBar();
  ASSERT_TRUE(main);
  s.Focus(main);
  // The titles are the groups of dark pixels along the bar's first line.
  std::vector<int> titles;
  // Waiting for seven bands keeps the index below valid for titles 0 to 6.
  ASSERT_TRUE(s.WaitUntil([&] {
    titles = s.Grab().ColumnBands({main.Left, main.Top + 2, main.Width, 16}, E2EDark, 8);
    return int(titles.size()) >= 7;
  })) << "the main menu's titles are not on the screen\n"
      << s.Report();
  s.Click(titles[std::size_t(Title)], main.Top + 9);
  s.Settle(std::chrono::milliseconds(300));
}

void StudioE2E::ChooseMenu(int Title, int Item) {
  openMenu(Title);
  // One press more than the index, because the first Down marks item 0: item 3 takes four.
  for (int i = 0; i <= Item; ++i) Session().Key("Down");
  Session().Key("Return");
}

void StudioE2E::ChooseMenuFromEnd(int Title, int ItemFromEnd) {
  openMenu(Title);
  for (int i = 0; i <= ItemFromEnd; ++i) Session().Key("Up");
  Session().Key("Return");
}

TE2EWindow StudioE2E::EditProgram() {
  TE2ESession& s = Session();
  OpenProjectLine(0);
  const TE2EWindow editor = WaitForEditor();
  if (!editor) return editor;
  s.Focus(editor);
  s.Click(editor.X(400), editor.Y(200));
  return editor;
}

TE2EWindow StudioE2E::WaitForNewWindow(const std::vector<TE2EWindow>& Before) {
  TE2ESession& s = Session();
  TE2EWindow found;
  // Windows are told apart by Id, so a changed caption does not make one new. Before has to be
  // taken ahead of the action that opens the window.
  s.WaitUntil([&] {
    for (const TE2EWindow& w : s.Windows())
      if (std::none_of(Before.begin(), Before.end(), [&](const TE2EWindow& b) { return b.Id == w.Id; })) found = w;
    return bool(found);
  });
  return found;
}

void StudioE2E::OpenProjectLine(int Line) {
  TE2ESession& s = Session();
  const TE2EWindow manager = s.WaitForWindow("Менеджер проекта");
  ASSERT_TRUE(manager) << s.Report();
  std::vector<int> lines;
  ASSERT_TRUE(s.WaitUntil([&] {
    lines = s.Grab().RowBands({manager.Left + 30, manager.Top, manager.Width - 40, manager.Height}, E2EDark, 3);
    return int(lines.size()) > Line;
  })) << "the project tree has no line "
      << Line << "\n"
      << s.Report();
  s.Focus(manager);
  s.DoubleClick(manager.Left + manager.Width / 2 - 40, lines[std::size_t(Line)]);
}

int StudioE2E::RedPixels(const TE2ERect& Rect) { return Session().Grab(Rect).Count(Rect, RedInk); }

std::string StudioE2E::WriteDocument(const std::string& FileName, const std::string& Language,
                                     const std::string& Program, const std::string& ProgramCode,
                                     const std::vector<TE2EModule>& Modules) {
  // Only the code is escaped. Program and module names become element names as they stand, so they
  // must be valid XML names.
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
      "  <Options>object ProjOption: TProjectOptions\n  Title = '" +
      Program + "'\n  AppName = '" + Program + "'\n  Language = '" + Language +
      "'\nend\n</Options>\n  <Metadata>\n    <" + Program + " ImageIndex=\"2\">\n      <Code>" + XmlText(ProgramCode) +
      "</Code>\n";
  if (!Modules.empty()) {
    text += "      <Child>\n";
    for (const TE2EModule& module : Modules)
      text += "        <" + module.Name + " ImageIndex=\"2\">\n          <Code>" + XmlText(module.Code) +
              "</Code>\n        </" + module.Name + ">\n";
    text += "      </Child>\n";
  }
  text += "    </" + Program + ">\n  </Metadata>\n</LumoEngineApp>\n";
  Session().Home().Write(FileName, text);
  return Session().Home().File(FileName);
}
