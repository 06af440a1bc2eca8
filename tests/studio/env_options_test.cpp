// The settings files: what the options dialog writes, what reading applies,
// the fitting rules, and what happens when the folder cannot be made or a file
// is damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/check_box.h"
#include "platform/gui/color_box.h"
#include "platform/gui/group_box.h"
#include "platform/gui/list_box.h"
#include "platform/gui/menus.h"
#include "platform/gui/screen.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "studio/shell/env_options.h"
#include "studio/shell/env_options_form.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"
#include "tests/support/run_command.h"

namespace {

// Every attribute of the file as "element path/attribute=value", read by an
// independent XML reader.
std::string AttributesOf(const std::string& FileName) {
  // Elements are walked depth first and the keys within each are sorted, so the text follows the
  // element order of the file but not its attribute order. The root prints its tag alone and has
  // an empty path, which gives "Designer/GridStep=8" and not "CONFIG/Designer/GridStep=8".
  // FileName goes to the shell in single quotes, so it must not contain one.
  return RunCommand(
      "python3 -c \"import sys, xml.etree.ElementTree as T\n"
      "def walk(e, path):\n"
      "  for k in sorted(e.attrib): print(path + '/' + k + '=' + e.attrib[k])\n"
      "  for c in e: walk(c, path + '/' + c.tag if path else c.tag)\n"
      "r = T.parse(sys.argv[1]).getroot()\n"
      "print(r.tag)\n"
      "walk(r, '')\" '" +
      FileName + "'");
}

TEST(EnvOptions, OkWithTheDefaultsWritesEveryKey) {
  TStudioWindow window;
  AnswerNextModal(mrOk, [&] { window->ActEnvOptionsExecute(nullptr); });
  // The whole text is compared, so an added or renamed key fails here. There is no IDE element in
  // it: OK in the dialog writes the options, while window positions are written by
  // ActSaveIDEElementsExecute.
  EXPECT_EQ(AttributesOf(window.SettingsFile("EnvOptions.xml")),
            "CONFIG\n"
            "Designer/ControlKeyMove=2\nDesigner/ControlKeyResize=0\nDesigner/FirstSelectThenDrag=False\n"
            "Designer/GridStep=8\nDesigner/MovObjMethod=1\nDesigner/ShowGrid=True\nDesigner/ShowHints=True\n"
            "Designer/TaskBarBehavior=1\n"
            "Editor/ControlKeyMode=0\nEditor/FontName=Courier New\nEditor/FontSize=10\n"
            "Editor/ReadOnlyEditorColor=16777215\nEditor/ReadOnlyGrayFont=True\n"
            "Language/LangID=0\n");
  // The highlighter's colours went with them and read back the same.
  TSynRPasSyn colors(nullptr);
  // A fresh highlighter takes the colours from the file, so a match with the window's own one
  // shows that they survived the round trip.
  LoadHighlighterColors(colors, window.SettingsFile("SynColors.cfg"));
  for (int i = 0; i < colors.AttrCount(); ++i) {
    SCOPED_TRACE(colors.Attribute(i)->StoredName());
    EXPECT_EQ(colors.Attribute(i)->Foreground, window->SynPasSyn1->Attribute(i)->Foreground);
    EXPECT_EQ(colors.Attribute(i)->Style.Bits, window->SynPasSyn1->Attribute(i)->Style.Bits);
  }
  // The loop only compares two highlighters with each other. This literal pins an actual colour,
  // so both sides being equally wrong would still show.
  EXPECT_EQ(colors.StringAttri->Foreground, TColor(8421440));
  EXPECT_TRUE(Dialogs().Requests.empty());
  // Cancel writes nothing.
  std::filesystem::remove(window.SettingsFile("EnvOptions.xml"));
  // The file from the first run was removed just before, so its absence afterwards can be put down
  // to Cancel.
  AnswerNextModal(mrCancel, [&] { window->ActEnvOptionsExecute(nullptr); });
  EXPECT_FALSE(std::filesystem::exists(window.SettingsFile("EnvOptions.xml")));
}

TEST(EnvOptions, TheDialogEditsACopyOfTheColoursAndItsChoicesApplyOnOk) {
  TStudioWindow window;
  // Cancel has to come first: the dialog checks below expect navy keywords, and after the OK pass
  // they are red.
  for (int result : {int(mrCancel), int(mrOk)}) {
    OnNextModal(
        [&](TCustomForm* Form) {
          auto* dialog = static_cast<TEnvOptForm*>(Form);
          TListBox* attributes = dialog->ListBox1;
          // ASSERT leaves this lambda only, not the test, so a failure here also skips the
          // SetModalResult at its end.
          ASSERT_EQ(attributes->Items()->Count(), 5);
          EXPECT_EQ(attributes->Items()->Get(1), "Ключевые слова");
          // Nothing selected: the attribute controls change nothing.
          dialog->ColorBox1->SetSelected(clRed);
          // The handler is called by hand in place of the user's change event. Red stays in the
          // box but must not reach an attribute.
          dialog->ColorBox1Change(nullptr);
          attributes->SetItemIndex(1);
          dialog->ListBox1Click(nullptr);
          // Clicking the entry loads its attribute into the controls. Navy replacing the red left
          // in the box also shows that the change made without a selection did not reach the
          // keywords.
          EXPECT_EQ(dialog->ColorBox1->Selected(), clNavy);
          EXPECT_TRUE(dialog->CheckBox2->Checked());
          dialog->ColorBox1->SetSelected(clRed);
          dialog->ColorBox1Change(nullptr);
          // Unlike the colour, the check box gets no explicit handler call. The italic style
          // expected after OK shows that setting it is enough.
          dialog->CheckBox3->SetChecked(true);
          dialog->MoveKeyGroup->SetItemIndex(1);
          dialog->SizeKeyGroup->SetItemIndex(1);
          dialog->LanguageGroup->SetItemIndex(1);
          Form->SetModalResult(result);
        },
        [&] { window->ActEnvOptionsExecute(nullptr); });
    // This looks at the window's own highlighter and not at the dialog's copy, so it shows whether
    // the edits were carried back.
    const TSynHighlighterAttributes* keywords = window->SynPasSyn1->KeyAttri;
    if (result == mrCancel) {
      EXPECT_EQ(keywords->Foreground, clNavy);
      EXPECT_EQ(EditorSettings().LangID, 0);
      continue;
    }
    EXPECT_EQ(keywords->Foreground, clRed);
    EXPECT_TRUE(keywords->Style.Contains(fsItalic));
    EXPECT_EQ(EditorSettings().LangID, 1);
    // Shift for moving and for sizing: the sizing keeps the Shift, moving takes Ctrl.
    EXPECT_EQ(window->EnvOptions.Designer.ControlKeyMove(), ssCtrl);
    EXPECT_EQ(window->EnvOptions.Designer.ControlKeyResize(), ssShift);
  }
  // The comments kept their colour in the copy that went back.
  EXPECT_EQ(window->SynPasSyn1->CommentAttri->Foreground, clGreen);
  // The editor settings outlive the window, so LangID 1 would otherwise be carried into the tests
  // that follow.
  EditorSettings() = {};
}

TEST(EnvOptions, ReadingAppliesTheFileWithTheFittingRules) {
  TStudioWindow window;
  const TScreenArea screen{1000, 700, 700};
  window.Folder().Write(
      "VelkoPascal/EnvOptions.xml",
      "<?xml version=\"1.0\"?><CONFIG><IDE><Main Left=\"100\" Top=\"0\" Width=\"5000\" Height=\"90\"/>"
      "<Inpector Left=\"2000\" Top=\"200\" Width=\"250\" Height=\"900\"/></IDE>"
      "<Designer GridStep=\"0\" ControlKeyMove=\"0\" ControlKeyResize=\"0\" TaskBarBehavior=\"2\"/>"
      "<Editor ControlKeyMode=\"7\" FontName=\"Mono\" FontSize=\"12\" ReadOnlyGrayFont=\"False\"/>"
      "<Language LangID=\"1\"/></CONFIG>");
  TEnvOptions options;
  TEditorSettings editor;
  // The results go into local objects and the screen size is passed in, so the fitting is checked
  // against 1000 by 700 whatever the real screen is.
  ReadEnvOptions(window.SettingsFile("EnvOptions.xml"), screen, options, editor);
  // The width is cut to what remains right of Left: 1000 - 100 = 900. The height of 90 fits and is
  // kept.
  EXPECT_EQ(options.Main, (TWindowBounds{100, 0, 900, 90}));
  // A window beyond the right edge is moved back with its width kept, so Left becomes 1000 - 250 =
  // 750. The height is cut to 700 - 200 = 500. The values come from the element spelled
  // "Inpector", and that spelling is part of the file format.
  EXPECT_EQ(options.Inspector, (TWindowBounds{750, 200, 250, 500}));
  // Defaults of what is missing: beside the inspector, at the right edge.
  EXPECT_EQ(options.ProjectManager, (TWindowBounds{736, 200, 250, 500}));
  // The editor starts 10 to the right of an inspector 250 wide, counted from the left edge and not
  // from the inspector's fitted Left of 750. That leaves 1000 - 260 = 740 for its width. The
  // project manager above sits at 1000 - 250 - 14 = 736.
  EXPECT_EQ(options.Editor, (TWindowBounds{260, 200, 740, 500}));
  // A step of 0 is not taken over from the file; the default of 8 stays.
  EXPECT_EQ(options.Designer.GridStep(), 8);
  // Both modifiers set to Shift end up different.
  EXPECT_EQ(options.Designer.ControlKeyResize(), ssShift);
  EXPECT_EQ(options.Designer.ControlKeyMove(), ssCtrl);
  EXPECT_EQ(options.TaskBarBehavior, tbSingleButton);
  EXPECT_EQ(editor.EditorControlKeys, (TShiftState{ssCtrl, ssShift}));
  EXPECT_EQ(editor.EditorFontName, "Mono");
  EXPECT_EQ(editor.EditorFontSize, 12);
  EXPECT_FALSE(editor.ReadOnlyGrayFont);
  // The file has no read-only colour, so the default applies, the same white that OK with the
  // defaults writes as 16777215.
  EXPECT_EQ(editor.ReadOnlyEditorColor, clWhite);
  EXPECT_EQ(editor.LangID, 1);

  // The window takes what it read when it is first shown.
  window.Folder().Write("VelkoPascal/history.txt", "/a/one.lm9\n/b/two.lm9\n");
  // The same file now goes through the window, which also fills the shared editor settings and the
  // list of last files, one entry for each line of history.txt.
  window->LoadEnvOptions();
  EXPECT_EQ(window->Left(), 100);
  EXPECT_EQ(EditorSettings().LangID, 1);
  EXPECT_EQ(window->NLastFiles->Count(), 2);
  EditorSettings() = {};
}

TEST(EnvOptions, WindowPositionsAreWrittenBesideTheOtherKeys) {
  TStudioWindow window;
  // The file starts with a language key alone, so finding it again after saving shows that
  // positions are merged into the existing document and do not replace it.
  window.Folder().Write("VelkoPascal/EnvOptions.xml",
                        "<?xml version=\"1.0\"?><CONFIG><Language LangID=\"1\"/></CONFIG>");
  window->SetBounds(10, 20, 800, 96);
  window->ActSaveIDEElementsExecute(nullptr);
  const std::string written = AttributesOf(window.SettingsFile("EnvOptions.xml"));
  // AttributesOf sorts the keys, so Height comes before Left, and Left, Top and Width follow one
  // another without a gap.
  EXPECT_NE(written.find("IDE/Main/Left=10\nIDE/Main/Top=20\nIDE/Main/Width=800\n"), std::string::npos) << written;
  EXPECT_NE(written.find("IDE/ProjectManager/Height="), std::string::npos);
  EXPECT_NE(written.find("Language/LangID=1"), std::string::npos);
  // Nothing of the temporary file is left.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(window.Folder().File("VelkoPascal")))
    ++files;
  EXPECT_EQ(files, 1);
}

TEST(EnvOptions, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
  TStudioWindow window;
  // A file where the settings folder should be.
  window.Folder().Write("VelkoPascal", "");
  window->ActSaveIDEElementsExecute(nullptr);
  AnswerNextModal(mrOk, [&] { window->ActEnvOptionsExecute(nullptr); });
  const std::string message = "Can'not create dir " + window.Folder().File("VelkoPascal/");
  // One message comes from each command. OK in the dialog stores both the options and the
  // highlighter's colours, yet reports the missing folder once.
  EXPECT_EQ(Dialogs().Texts(), (std::vector<std::string>{message, message}));
  // The file in the way is neither deleted nor turned into a folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(window.Folder().File("VelkoPascal")));
}

TEST(EnvOptions, ADamagedFileIsNamedOnceAndLeftUntilSettingsAreSaved) {
  TStudioWindow window;
  window.Folder().Write("VelkoPascal/EnvOptions.xml", "<CONFIG><IDE>");
  window->LoadEnvOptions();
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_NE(Dialogs().Requests[0].Text.find(window.SettingsFile("EnvOptions.xml")), std::string::npos);
  // Reading does not repair or replace the damaged text; the bytes stay as they were.
  EXPECT_EQ(ReadFileBytes(window.SettingsFile("EnvOptions.xml")), "<CONFIG><IDE>");
  // The defaults apply: the inspector below the bar, the project manager at the
  // right edge, the code editor right of the inspector.
  EXPECT_EQ(window->EnvOptions.Inspector.Top, window->Top() + window->Height() + 38);
  // This is the placing rule of the reading test, 250 for the width and 14 for the gap, applied to
  // the real screen.
  EXPECT_EQ(ProjectManagerForm->Left(), Screen->Width() - 250 - 14);
  EXPECT_EQ(ProjectManagerForm->Top(), window->EnvOptions.Inspector.Top);
  EXPECT_EQ(window->SavedEditorBounds, (TWindowBounds{270, window->EnvOptions.Inspector.Top, 800, 600}));
  window->ActSaveIDEElementsExecute(nullptr);
  // Saving has replaced the damaged text with a complete document, since the independent reader
  // could not parse the unclosed tags.
  EXPECT_NE(AttributesOf(window.SettingsFile("EnvOptions.xml")).find("IDE/Main/Left="), std::string::npos);
}

TEST(EnvOptions, HighlighterColorsReadBackAndANonIntegerFallsBack) {
  TTempFolder folder;
  TSynRPasSyn written(nullptr);
  // The three bytes differ, so a swapped byte order would be noticed.
  written.KeyAttri->Foreground = TColor(0x123456);
  written.KeyAttri->Style = TFontStyles{fsBold, fsUnderline};
  SaveHighlighterColors(written, folder.File("SynColors.cfg"));
  TSynRPasSyn read(nullptr);
  LoadHighlighterColors(read, folder.File("SynColors.cfg"));
  EXPECT_EQ(read.KeyAttri->Foreground, TColor(0x123456));
  // The set is stored as bits: bold is bit 0 and underline bit 2, so 1 + 4 = 5.
  EXPECT_EQ(read.KeyAttri->Style.Bits, 5u);

  folder.Write("odd.cfg", "[Reserved word]\nForeground=navy\nStyle=x\n[Comment]\n");
  TSynRPasSyn odd(nullptr);
  // Green differs from the fallback clWindowText, which lets the last check tell a key that is
  // missing from one that cannot be read.
  odd.CommentAttri->Foreground = clGreen;
  LoadHighlighterColors(odd, folder.File("odd.cfg"));
  // "navy" and "x" are no integers, so the colour falls back to clWindowText and the style to the
  // empty set. Colour names are not understood in this file.
  EXPECT_EQ(odd.KeyAttri->Foreground, clWindowText);
  EXPECT_EQ(odd.KeyAttri->Style.Bits, 0u);
  // A key that is not there leaves its part alone.
  EXPECT_EQ(odd.KeyAttri->Background, clNone);
  EXPECT_EQ(odd.CommentAttri->Foreground, clGreen);
}

}  // namespace
