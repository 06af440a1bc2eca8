// The SQL statement editor as a user opens it: the "..." of a query's SQL in
// the object inspector, with the form's code open in the editor.
#include "tests/e2e/studio/designer_e2e.h"

TEST_F(DesignerE2E, TheSqlEditorOpensForAMultiDatabaseAndAFirebirdQuery) {
  TE2ESession& s = Session();
  const std::string document = WriteFormDocument("shop/shop.lm9",
                                                 "  object ZQuery1: TZQuery\n    Left = 40\n    Top = 40\n  end\n"
                                                 "  object IBQuery1: TIBQuery\n    Left = 120\n    Top = 40\n  end\n",
                                                 "    ZQuery1: TZQuery;\n    IBQuery1: TIBQuery;\n");
  StartStudio(document);
  const TE2EWindow form = OpenForm();
  ASSERT_TRUE(form) << s.Report();
  // Each query's tile, and the place of SQL among its properties by name.
  const struct {
    int Left;
    int SqlRow;
  } queries[] = {{40, 17}, {120, 11}};
  for (const auto& query : queries) {
    ClickForm(form, query.Left + 16, 56);
    const TE2ERect row = ClickInspectorRow(query.SqlRow);
    ASSERT_GT(row.Height, 0) << s.Report();
    // The row's "..." button, at its right end.
    s.Click(row.Right() - 8, row.Top + row.Height / 2);
    const TE2EWindow editor = s.WaitForWindow("SQL Editor");
    ASSERT_TRUE(editor) << s.Report();
    // The window is laid out whole: the statement kinds along the top, the
    // buttons along the bottom, inside the screen.
    EXPECT_GE(editor.Left, 0);
    EXPECT_LE(editor.Right(), s.ScreenWidth());
    s.SaveScreen(query.Left == 40 ? "zeos" : "firebird");
    s.Focus(editor);
    s.Key("Escape");
    EXPECT_TRUE(s.WaitForWindowGone("SQL Editor")) << s.Report();
  }
}
