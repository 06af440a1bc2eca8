// The form designer and the object inspector as a user meets them: new
// controls, copies, the inspector's rows, fonts and cursors chosen there, and
// new frames in the project tree.
#include <regex>

#include "tests/e2e/studio/designer_e2e.h"

namespace {

const char kButton[] =
    "  object Button1: TButton\n    Left = 200\n    Height = 25\n    Top = 200\n    Width = 75\n"
    "    Caption = 'Button1'\n    TabOrder = 0\n  end\n";

// The object text of the component Name in a saved form: from its "object"
// line to its "end".
std::string ObjectBlock(const std::string& Text, const std::string& Name) {
  const std::size_t start = Text.find("object " + Name + ":");
  if (start == std::string::npos) return {};
  const std::size_t end = Text.find("\n  end", start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The number a property line "Name = 12" of Block holds, -1 without one.
int IntegerProperty(const std::string& Block, const std::string& Name) {
  std::smatch match;
  if (!std::regex_search(Block, match, std::regex("\n *" + Name + " = (-?[0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

}  // namespace

// A label dropped from the palette reads "Label1" and has a width; copies of a
// button come last in the tab order; the form is given no ActiveControl; the
// inspector shows a form's properties from the top of its grid.
TEST_F(DesignerE2E, NewControlsCopiesAndTheInspectorAsAUserMeetsThem) {
  TE2ESession& s = Session();
  const std::string document = WriteFormDocument("shop/shop.lm9", kButton, "    Button1: TButton;\n");
  StartStudio(document);
  const TE2EWindow form = OpenForm();
  ASSERT_TRUE(form) << s.Report();

  // The form selected: its rows fill the grid from its top.
  ClickForm(form, 450, 350);
  const std::vector<TE2ERect> rows = InspectorRows();
  const TE2EWindow inspector = Inspector();
  EXPECT_GE(rows.size(), 15u) << s.SaveScreen("inspector");
  ASSERT_FALSE(rows.empty()) << s.Report();
  EXPECT_LT(rows.front().Top, inspector.Top + inspector.Height / 2);
  s.SaveScreen("inspector_rows");

  // Standard page: main menu, pop-up menu, button, label.
  s.Focus(MainBar());
  const std::vector<TE2ERect> palette = PaletteButtons();
  ASSERT_GE(palette.size(), 4u) << s.Report();
  s.Click(palette[3].Left + palette[3].Width / 2, palette[3].Top);
  ClickForm(form, 40, 120);
  EXPECT_TRUE(s.WaitUntil([&] {
    return s.Grab().Count({form.X(40), form.Y(120), 60, 20}, E2EDark) > 15;
  })) << s.SaveScreen("label");

  // Two copies of the button.
  ClickForm(form, 237, 212);
  s.Key("ctrl+c");
  s.Key("ctrl+v");
  s.Settle();
  ClickForm(form, 237, 212);
  s.Key("ctrl+c");
  s.Key("ctrl+v");
  s.Settle();
  s.SaveScreen("designer");

  s.Focus(MainBar());
  s.Key("ctrl+shift+s");
  const std::string saved = WaitForSavedText(document, "object Label1: TLabel");
  ASSERT_FALSE(saved.empty()) << TE2ESession::ReadFile(document) << s.Report();
  const std::string label = ObjectBlock(saved, "Label1");
  EXPECT_NE(label.find("Caption = 'Label1'"), std::string::npos) << label;
  EXPECT_GT(IntegerProperty(label, "Width"), 20) << label;
  EXPECT_EQ(IntegerProperty(ObjectBlock(saved, "Button1"), "TabOrder"), 0) << saved;
  EXPECT_EQ(IntegerProperty(ObjectBlock(saved, "Button2"), "TabOrder"), 1) << saved;
  EXPECT_EQ(IntegerProperty(ObjectBlock(saved, "Button3"), "TabOrder"), 2) << saved;
  EXPECT_EQ(saved.find("ActiveControl"), std::string::npos) << saved;
}

// A font's size and style chosen in the font dialog and a cursor chosen from
// the list are kept, saved and read back; moving the mouse over the design
// does not change the cursor.
TEST_F(DesignerE2E, AFontAndACursorChosenInTheInspectorAreKept) {
  TE2ESession& s = Session();
  const std::string document = WriteFormDocument("shop/shop.lm9", kButton, "    Button1: TButton;\n");
  StartStudio(document);
  TE2EWindow form = OpenForm();
  ASSERT_TRUE(form) << s.Report();
  ClickForm(form, 237, 212);
  // A button's rows: ... Constraints (9), Cursor (10), ... Font (16).
  TE2ERect row = ClickInspectorRow(16);
  ASSERT_GT(row.Height, 0) << s.Report();
  s.Click(row.Right() - 8, row.Top + row.Height / 2);
  const TE2EWindow dialog = s.WaitForWindow("Выбор шрифта");
  ASSERT_TRUE(dialog) << s.Report();
  s.Focus(dialog);
  // The style list's second line, then the size typed into its field.
  s.Click(dialog.X(285), dialog.Y(69));
  s.Click(dialog.X(453), dialog.Y(35));
  s.Key("ctrl+a");
  s.Type("16");
  s.SaveScreen("font_dialog");
  s.Key("Return");
  ASSERT_TRUE(s.WaitForWindowGone("Выбор шрифта")) << s.Report();

  row = ClickInspectorRow(10);
  s.Click(row.Left + row.Width * 2 / 3, row.Top + row.Height / 2);
  s.Key("ctrl+a");
  s.Type("crHandPoint");
  s.Key("Return");
  s.Settle();
  // The mouse over the button and its handles: the designer shows its own
  // cursors there.
  s.Focus(form);
  for (int x : {210, 240, 272, 276, 300}) s.MoveTo(form.X(x), form.Y(212));
  s.Settle();

  s.Focus(MainBar());
  s.Key("ctrl+shift+s");
  std::string saved = WaitForSavedText(document, "Cursor = crHandPoint");
  ASSERT_FALSE(saved.empty()) << TE2ESession::ReadFile(document) << s.Report();
  std::string button = ObjectBlock(saved, "Button1");
  EXPECT_NE(button.find("Font.Style = [fsItalic]"), std::string::npos) << button;
  EXPECT_EQ(IntegerProperty(button, "Font.Height"), -21) << button;  // 16 points at 96 pixels per inch

  // Read back: the project opened again, its button moved a pixel to the
  // right (Ctrl+Right) and saved again keeps them.
  s.Focus(MainBar());
  s.Key("ctrl+o");
  const TE2EWindow open = s.WaitForWindow("Открыть файл");
  ASSERT_TRUE(open) << s.Report();
  s.Focus(open);
  s.Type(document);
  s.Key("Return");
  ASSERT_TRUE(s.WaitForWindowGone("Открыть файл")) << s.Report();
  form = OpenForm();
  ASSERT_TRUE(form) << s.Report();
  ClickForm(form, 237, 212);
  s.Key("ctrl+Right");
  s.Settle();
  s.Focus(MainBar());
  s.Key("ctrl+shift+s");
  ASSERT_TRUE(s.WaitUntil([&] {
    return IntegerProperty(ObjectBlock(TE2ESession::ReadFile(document), "Button1"), "Left") == 201;
  })) << "the project was not saved again\n"
      << TE2ESession::ReadFile(document) << s.Report();
  button = ObjectBlock(TE2ESession::ReadFile(document), "Button1");
  EXPECT_NE(button.find("Cursor = crHandPoint"), std::string::npos) << button;
  EXPECT_NE(button.find("Font.Style = [fsItalic]"), std::string::npos) << button;
  EXPECT_EQ(IntegerProperty(button, "Font.Height"), -21) << button;
}

// A frame made from "Файл" is listed in the project tree at once, under the
// program, as the third row; saving the module asks for its name and keeps it
// there, and the project then holds it.
TEST_F(DesignerE2E, ANewFrameJoinsTheProjectTreeWhenItIsMade) {
  TE2ESession& s = Session();
  const std::string document = WriteFormDocument("shop/shop.lm9", kButton, "    Button1: TButton;\n");
  StartStudio(document);
  const TE2EWindow manager = s.WaitForWindow("Менеджер проекта");
  ASSERT_TRUE(manager) << s.Report();
  const TE2ERect third{manager.X(40), manager.Y(40), 120, 18};
  s.Focus(manager);
  EXPECT_EQ(s.Grab().Count(third, E2EDark), 0);

  const TE2EWindow main = MainBar();
  s.Focus(main);
  s.Click(main.X(26), main.Y(8));  // "Файл"
  s.Settle();
  s.Click(main.X(82), main.Y(163));  // "Создать фрейм"
  const TE2EWindow frame = s.WaitForWindow("Frame1");
  ASSERT_TRUE(frame) << s.Report();
  s.SaveScreen("frame");
  s.Focus(manager);
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab().Count(third, E2EDark) > 10; })) << s.SaveScreen("tree-new");

  s.Focus(MainBar());
  s.Key("ctrl+s");  // "Сохранить модуль": its name is asked for
  const TE2EWindow dialog = s.WaitForWindow("Модули");
  ASSERT_TRUE(dialog) << s.Report();
  s.Focus(dialog);
  s.Key("Return");
  ASSERT_TRUE(s.WaitForWindowGone("Модули")) << s.Report();
  s.Focus(manager);
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab().Count(third, E2EDark) > 10; })) << s.SaveScreen("tree-saved");

  s.Focus(MainBar());
  s.Key("ctrl+shift+s");
  EXPECT_FALSE(WaitForSavedText(document, "TZoFrame").empty()) << TE2ESession::ReadFile(document);
}
