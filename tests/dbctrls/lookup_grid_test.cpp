// Lookup controls writing keys, and the data grid browsing and editing a table
// through real keys and clicks.
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_string.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_controls.h"
#include "platform/gui/in_place_editor.h"
#include "tests/dbctrls/dbctrls_support.h"

namespace {

const std::vector<TFieldSpec> kCities = {{"ID", 'N', 5, 0}, {"CITY", 'C', 20, 0}};
const std::vector<std::vector<std::string>> kCityRows = {{"1", "Paris"}, {"2", "Rome"}, {"3", "Oslo"}};

class TColumnSink : public TComponent {
 public:
  TColumnSink() : TComponent(nullptr) {}
  void OnColumn(TObject* Column) { Columns.push_back(static_cast<TColumn*>(Column)); }
  std::vector<TColumn*> Columns;
};

}  // namespace

TEST(LookupControls, ChoosingAnItemWritesItsKey) {
  TTableForm t({{"NAME", 'C', 10, 0}, {"HOME", 'N', 5, 0}, {"WORK", 'N', 5, 0}}, {{"Anna", "1", "2"}});
  TDataSource* cities = t.AddTable("cities", kCities, kCityRows);
  auto* combo = t.Add<TDBLookupComboBox>(8, 8, 150, 23);
  auto* list = t.Add<TDBLookupListBox>(8, 40, 150, 80);
  for (auto [control, field] : {std::pair<TFieldBinding*, const char*>{combo, "HOME"}, {list, "WORK"}}) {
    control->SetDataSource(t.Source);
    control->SetDataField(field);
  }
  combo->SetListSource(cities);
  combo->SetKeyField("ID");
  combo->SetListField("CITY");
  list->SetListSource(cities);
  list->SetKeyField("ID");
  list->SetListField("CITY");
  t.Show();
  EXPECT_EQ(combo->Items()->Text(), "Paris\nRome\nOslo\n");
  EXPECT_EQ(combo->Text(), "Paris");
  EXPECT_EQ(list->ItemIndex(), 1);

  combo->SetFocus();
  KeyClick(combo, Qt::Key_Down);
  KeyClick(combo, Qt::Key_Down);
  EXPECT_EQ(t.Table->FieldByName("HOME")->AsInteger(), 3);
  const TRect paris = list->ItemRect(0);
  Click(list, paris.Left + 5, paris.Top + 2);
  EXPECT_EQ(t.Table->FieldByName("WORK")->AsInteger(), 1);
  EXPECT_EQ(combo->KeyValue().toInt64(), 3);
  t.Table->Post();
  EXPECT_EQ(t.FileRecords(), std::vector<std::string>{"Anna|3|1"});
}

// A lookup field brings its own list; the key goes into the field it names.
TEST(LookupControls, ALookupFieldListsItsDatasetAndWritesItsKeyField) {
  TTableForm t({{"NAME", 'C', 10, 0}, {"HOME", 'N', 5, 0}}, {{"Anna", "2"}});
  TDataSource* cities = t.AddTable("cities", kCities, kCityRows);
  t.Table->Close();
  for (int i = 0; i < t.Table->FieldDefs()->Count(); ++i) t.Table->FieldDefs()->Items(i)->CreateField(t.Form.get());
  auto* lookup = new TStringField(t.Form.get());
  lookup->SetFieldName("HOMECITY");
  lookup->SetSize(20);
  lookup->SetFieldKind(fkLookup);
  lookup->SetKeyFields("HOME");
  lookup->SetLookupDataSet(cities->DataSet());
  lookup->SetLookupKeyFields("ID");
  lookup->SetLookupResultField("CITY");
  lookup->SetDataSet(t.Table);
  t.Table->Open();
  auto* combo = t.Add<TDBLookupComboBox>(8, 8, 150, 23);
  combo->SetDataSource(t.Source);
  combo->SetDataField("HOMECITY");
  t.Show();
  EXPECT_EQ(combo->Text(), "Rome");
  combo->SetFocus();
  KeyClick(combo, Qt::Key_Up);
  t.Table->Post();
  EXPECT_EQ(t.FileRecords(), std::vector<std::string>{"Anna|1"});
}

TEST(DBGrid, BrowsesEditsAppendsAndDeletesRecords) {
  TTableForm t({{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}}, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  auto* grid = t.Add<TDBGrid>(8, 8, 300, 200);
  grid->SetDataSource(t.Source);
  TColumnSink sink;
  grid->OnTitleClick = TDBGridClickEvent::Of<&TColumnSink::OnColumn>(&sink);
  t.Show();
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_TRUE(grid->DefaultColumns());
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->CellHint(1, 0), "NAME");
  EXPECT_EQ(grid->CellHint(1, 2), "B");
  EXPECT_EQ(grid->CellHint(2, 3), "3");

  grid->SetFocus();
  KeyClick(grid, Qt::Key_Down);
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "B");
  EXPECT_EQ(grid->Row(), 2);
  // Typing opens the editor; Enter puts the text into the field.
  TypeText(grid, "X");
  ASSERT_TRUE(grid->EditorMode());
  KeyClick(grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(t.Table->State(), dsEdit);
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "X");
  // A click on a row posts the edit and moves there.
  const TRect rowA = grid->CellRect(2, 1);
  Click(grid, rowA.Left + 3, rowA.Top + 3);
  EXPECT_EQ(t.Table->State(), dsBrowse);
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "A");

  // Down on the last record appends one.
  KeyClick(grid, Qt::Key_End, Qt::ControlModifier);
  KeyClick(grid, Qt::Key_Down);
  EXPECT_EQ(t.Table->State(), dsInsert);
  TypeText(grid, "7");
  KeyClick(grid->Editor(), Qt::Key_Return);
  t.Table->Post();

  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrOk); };
  KeyClick(grid, Qt::Key_Home, Qt::ControlModifier);
  KeyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "X");

  const TRect title = grid->CellRect(1, 0);
  Click(grid, title.Left + 3, title.Top + 3);
  ASSERT_EQ(sink.Columns.size(), 1u);
  EXPECT_EQ(sink.Columns[0]->FieldName(), "NAME");

  EXPECT_EQ(t.FileRecords(), (std::vector<std::string>{"X|2", "C|3", "|7"}));
}

// Stored columns choose and title the fields; a column's Field follows the
// dataset being opened and closed.
TEST(DBGrid, StoredColumnsShowTheirFields) {
  TTableForm t({{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}}, {{"A", "1"}});
  auto* grid = t.Add<TDBGrid>(8, 8, 300, 200);
  TColumn* qty = grid->Columns()->Add();
  qty->SetFieldName("QTY");
  qty->Title()->SetCaption("Amount");
  grid->SetDataSource(t.Source);
  t.Show();
  EXPECT_FALSE(grid->DefaultColumns());
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->CellHint(1, 0), "Amount");
  EXPECT_EQ(grid->CellHint(1, 1), "1");
  EXPECT_EQ(qty->Field(), t.Table->FieldByName("QTY"));
  t.Table->Close();
  EXPECT_EQ(qty->Field(), nullptr);
  EXPECT_EQ(grid->Columns()->Count(), 1);
}

// What is typed waits in the editor until the cell is left; a value the field
// refuses is reported then and the editor keeps it, Escape drops it; the first
// key typed applies to the record as stored now, which another open changed.
TEST(DBGrid, TypedTextIsWrittenWhenTheCellIsLeft) {
  TTableForm t({{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}}, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  auto* grid = t.Add<TDBGrid>(8, 8, 300, 200);
  grid->SetDataSource(t.Source);
  t.Show();
  grid->SetFocus();
  // The first character opens the editor, the next go into it.
  TypeText(grid, "B");
  ASSERT_TRUE(grid->EditorMode());
  TypeText(grid->Editor(), "o");
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "A");
  KeyClick(grid->Editor(), Qt::Key_Down);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Row(), 2);

  // The second record's QTY: "1-2" is no number.
  KeyClick(grid, Qt::Key_Right);
  TypeText(grid, "1");
  TypeText(grid->Editor(), "-2");
  KeyClick(grid->Editor(), Qt::Key_Up);
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_EQ(Dialogs().Requests[0].Text, "Field \"QTY\" error: \"1-2\" is not a valid integer.");
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Editor()->Text(), "1-2");
  EXPECT_EQ(grid->Row(), 2);
  KeyClick(grid->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(t.Table->FieldByName("QTY")->AsString(), "2");

  // The third record changes in another open after the grid showed it.
  KeyClick(grid, Qt::Key_Down);
  KeyClick(grid, Qt::Key_Left);
  KeyClick(grid, Qt::Key_Return);
  ASSERT_TRUE(grid->EditorMode());
  {
    TxDbf other;
    other.SetTableName(t.FileName);
    other.Open();
    other.SetRecNo(3);
    other.Edit();
    other.FieldByName("NAME")->SetAsString("Held");
    other.Post();
  }
  KeyClick(grid->Editor(), Qt::Key_End);
  TypeText(grid->Editor(), "Q");
  EXPECT_EQ(grid->Editor()->Text(), "HeldQ");
  KeyClick(grid->Editor(), Qt::Key_Return);
  t.Table->Post();
  EXPECT_EQ(t.FileRecords(), (std::vector<std::string>{"Bo|1", "B|2", "HeldQ|3"}));
}
