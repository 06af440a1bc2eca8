// The report designer opened from a report on a designed form: a report drawn
// there is kept with the form, read back with the project, previewed over its
// data and exported.
#include <filesystem>

#include "tests/e2e/studio/designer_e2e.h"
#include "tests/support/run_command.h"

namespace {

// The designer's window as its code lays it out: a menu bar 20 pixels high,
// the tool bar under it (32), the tabs of the pages (26), then the page; the
// side panel, 210 wide, at the right below the tool bar.
struct TDesignerWindow {
  TE2EWindow Window;
  int X(int Dx) const { return Window.X(Dx); }
  int Y(int Dy) const { return Window.Y(Dy); }
  // Page coordinates to the screen.
  int PageX(int X) const { return Window.X(X); }
  int PageY(int Y) const { return Window.Y(78 + Y); }
  // The side panel's points.
  int SideX(int X) const { return Window.X(890 + X); }
  int SideY(int Y) const { return Window.Y(52 + Y); }
  // The view kinds' buttons, after the three file buttons.
  int ToolX(int Index) const { return Window.X(240 + 94 * Index + 46); }
  int ToolY() const { return Window.Y(36); }
};

}  // namespace

class ReportDesignerE2E : public DesignerE2E {
 protected:
  // Selects the report's tile and double-clicks it: the designer opens.
  TDesignerWindow OpenDesigner(const TE2EWindow& Form) {
    TE2ESession& s = Session();
    ClickForm(Form, 56, 56);
    s.DoubleClick(Form.X(56), Form.Y(56));
    TDesignerWindow designer{s.WaitForWindow("Report designer")};
    if (designer.Window) s.Focus(designer.Window);
    return designer;
  }
  void Press(int X, int Y) {
    Session().Click(X, Y);
    Session().Settle();
  }
  // The prepared pages, written by the preview's "Save" in the format File's
  // extension names; the preview is closed afterwards.
  std::string Export(const TDesignerWindow& Designer, const std::string& File) {
    TE2ESession& s = Session();
    Press(Designer.X(4 + 76 * 2 + 36), Designer.ToolY());  // "Preview"
    const TE2EWindow preview = s.WaitForWindow("Preview");
    if (!preview) return {};
    // The row of twelve buttons, "Close" the last, fits the window.
    EXPECT_GE(preview.Width, 4 + 68 * 12);
    s.Focus(preview);
    s.SaveScreen("preview");
    Press(preview.X(4 + 68 * 8 + 32), preview.Y(16));  // "Save"
    const TE2EWindow dialog = s.WaitForWindow("Сохранить файл как");
    if (!dialog) return {};
    s.Focus(dialog);
    s.Type(File);
    s.Key("Return");
    const std::string bytes = s.WaitForFile(File);
    s.Focus(preview);
    Press(preview.X(4 + 68 * 11 + 32), preview.Y(16));  // "Close"
    s.WaitForWindowGone("Preview");
    return bytes;
  }
};

TEST_F(ReportDesignerE2E, AReportDesignedOnAFormIsKeptPreviewedAndExported) {
  TE2ESession& s = Session();
  s.Home().Write("data/goods.dbf",
                 DbfTableBytes({{"NAME", 20}, {"CODE", 13}},
                               {{"Tea", "4600001000011"}, {"Milk", "4600001000028"}, {"Cocoa", "4600001000035"}}));
  const std::string document = WriteFormDocument(
      "shop/shop.lm9",
      "  object frReport1: TfrReport\n    Left = 40\n    Top = 40\n  end\n"
      "  object xDbf1: TxDbf\n    FilePath = '" +
          s.Home().File("data") +
          "/'\n    TableName = 'goods.dbf'\n    Active = True\n    Left = 120\n    Top = 40\n  end\n"
          "  object frDBDataSet1: TfrDBDataSet\n    DataSet = xDbf1\n    Left = 200\n    Top = 40\n  end\n",
      "    frReport1: TfrReport;\n    xDbf1: TxDbf;\n    frDBDataSet1: TfrDBDataSet;\n");
  StartStudio(document);
  TE2EWindow form = OpenForm();
  ASSERT_TRUE(form) << s.Report();
  TDesignerWindow designer = OpenDesigner(form);
  ASSERT_TRUE(designer.Window) << s.Report();

  // A master data band over the report's data set.
  Press(designer.SideX(133), designer.SideY(531));  // the band's type
  s.Type("MasterD");
  s.Key("Return");
  Press(designer.SideX(133), designer.SideY(558));  // its data set
  s.Type("frDBDataSet1");
  Press(designer.SideX(54), designer.SideY(586));  // "Add band"
  // A memo clicked into it, holding the name field chosen with "DB Data".
  Press(designer.ToolX(0), designer.ToolY());
  Press(designer.PageX(60), designer.PageY(50));
  Press(designer.SideX(156), designer.SideY(211));  // "DB Data"
  TE2EWindow chooser = s.WaitForWindow("Select field");
  ASSERT_TRUE(chooser) << s.Report();
  // Escape leaves it as its "Cancel" does; then it is opened again.
  s.Focus(chooser);
  s.Key("Escape");
  ASSERT_TRUE(s.WaitForWindowGone("Select field")) << s.Report();
  s.Focus(designer.Window);
  Press(designer.SideX(156), designer.SideY(211));
  chooser = s.WaitForWindow("Select field");
  ASSERT_TRUE(chooser) << s.Report();
  s.Focus(chooser);
  Press(chooser.X(60), chooser.Y(18));    // the first field, NAME
  Press(chooser.X(152), chooser.Y(334));  // "OK"
  ASSERT_TRUE(s.WaitForWindowGone("Select field")) << s.Report();
  s.Focus(designer.Window);
  Press(designer.SideX(54), designer.SideY(211));  // "Apply"
  // A barcode beside it, with its digits typed into its text.
  Press(designer.ToolX(5), designer.ToolY());
  Press(designer.PageX(300), designer.PageY(50));
  Press(designer.SideX(100), designer.SideY(150));
  s.Type("4600001000011");
  Press(designer.SideX(54), designer.SideY(211));
  const TE2ERect barcode{designer.PageX(300), designer.PageY(40), 200, 40};
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab().Count(barcode, E2EDark) > 300; })) << s.SaveScreen("no_barcode");
  s.SaveScreen("report_designer");
  s.Key("alt+f");
  s.Key("c");  // File, Close
  s.Settle();

  s.Focus(MainBar());
  s.Key("ctrl+shift+s");
  ASSERT_FALSE(WaitForSavedText(document, "ReportForm = {").empty()) << TE2ESession::ReadFile(document);

  // The project opened again: the report is there, and it prints the table.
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
  designer = OpenDesigner(form);
  ASSERT_TRUE(designer.Window) << s.Report();
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab().Count(barcode, E2EDark) > 300; })) << s.SaveScreen("reopened");

  const std::string pdf = s.Home().File("out/goods.pdf");
  std::filesystem::create_directories(s.Home().File("out"));
  ASSERT_FALSE(Export(designer, pdf).empty()) << s.Report();
  const std::string text = RunCommand("pdftotext '" + pdf + "' -");
  for (const char* name : {"Tea", "Milk", "Cocoa"}) EXPECT_NE(text.find(name), std::string::npos) << text;
  const std::string png = s.Home().File("out/goods.png");
  ASSERT_FALSE(Export(designer, png).empty()) << s.Report();
  const std::string codes = RunCommand("zbarimg --quiet --raw '" + png + "' 2>/dev/null");
  EXPECT_NE(codes.find("4600001000011"), std::string::npos) << codes;
  s.Focus(designer.Window);
  s.Key("alt+f");
  s.Key("c");
  EXPECT_TRUE(s.WaitUntil([&] { return !s.FindWindow("Report designer"); })) << s.Report();
}
