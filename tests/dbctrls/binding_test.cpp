// The data-aware controls as scripts see them: the grid's click event runs
// the script routine with the column.
#include <gtest/gtest.h>

#include "core/type_descriptors.h"
#include "platform/dbctrls/db_grid.h"
#include "tests/support/script_host.h"

TEST(DataControlsBinding, AGridClickRunsTheScriptRoutineWithTheColumn) {
  TScriptHost host(
      "program GridClick;\n"
      "var G: TDBGrid; C: TColumn;\n"
      "procedure TitleClicked(Column: TColumn);\n"
      "begin\n"
      "  Print('title ' + Column.FieldName);\n"
      "end;\n"
      "begin\n"
      "  G := TDBGrid.Create(nil);\n"
      "  C := TColumn(G.Columns.Add);\n"
      "  C.FieldName := 'NAME';\n"
      "  G.OnTitleClick := @TitleClicked;\n"
      "  Print(G);\n"
      "end.\n");
  ASSERT_TRUE(host.CompileAndRun()) << (host.Messages.empty() ? "" : host.Messages.front());
  ASSERT_EQ(host.Exception, "");
  // The script printed the grid's reference.
  ASSERT_EQ(host.Printed.size(), 1u);
  auto* grid = dynamic_cast<TDBGrid*>(LiveObjects::Resolve(std::stoll(host.Printed[0])));
  ASSERT_NE(grid, nullptr);
  grid->OnTitleClick(grid->Columns()->Items(0));
  EXPECT_EQ(host.Printed.back(), "title NAME");
  // Field is the one member the importer adds, read-only, and the navigator is one type.
  auto* field = dynamic_cast<TClassPublicProp*>(host.Compiler.Types.Find("TColumn")->FindMember("Field"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Setter, nullptr);
  int navigators = 0;
  for (int i = 0; i < host.Compiler.Types.Count(); ++i)
    navigators += host.Compiler.Types.GetItem(i)->Name == "TDBNavigator";
  EXPECT_EQ(navigators, 1);
  delete grid;
}
