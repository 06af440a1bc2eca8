// A data grid over a TxDbf table in a running document, driven with the mouse
// and keys: the table file, read afterwards by another DBF reader, changes
// only where the user typed; the cell editor covers its own cell; a title
// click that sorts keeps the record the user is on; the string grid below it
// shows a scroll bar for its 200 rows.
#include <cstdio>
#include <sstream>

#include "tests/e2e/lumorun/data_grid_e2e.h"

namespace {

// The document: the table is made on the first run (40 people), the window's
// title names the current record's ID, "Закрыть" closes the table and ends.
// The grid's place, row height and column widths are fixed so the test knows
// where each cell is.
const char* const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoEngineApp Version="1">
  <Options>object ProjOption: TProjectOptions
  Title = 'Grids'
  AppName = 'Grids'
  Language = 'PASCAL'
  MinVMajor = 2
  MinVMinor = 0
  MinVRevision = 26
end
</Options>
  <Metadata>
    <Grids ImageIndex="2">
      <Code>program Grids;
var
  F: TForm;
  T: TxDbf;
  S: TDataSource;
  G: TxDBGrid;
  SG: TStringGrid;
  B: TButton;
  W: TTimer;
  C: TxColumn;
  I: Integer;

procedure ShowRecord(Sender: TObject);
begin
  if T.Active and not T.IsEmpty then
    F.Caption := 'Grids ID ' + IntToStr(T.FieldByName('ID').AsInteger);
end;

procedure CloseClick(Sender: TObject);
begin
  if T.State in [dsEdit, dsInsert] then T.Post;
  T.Close;
  F.Close;
end;

procedure AddColumn(const Name: string; Width: Integer);
begin
  C := G.Columns.Add;
  C.FieldName := Name;
  C.Width := Width;
end;

begin
  T := TxDbf.Create(Application);
  T.FilePath := ParamStr(ParamCount);
  T.TableName := 'people.dbf';
  T.TableLevel := 4;
  if not FileExists(ParamStr(ParamCount) + 'people.dbf') then
  begin
    T.FieldDefs.Add('ID', ftInteger);
    T.FieldDefs.AddSize('NAME', ftString, 20);
    T.FieldDefs.AddSize('CITY', ftString, 20);
    T.FieldDefs.Add('AGE', ftInteger);
    T.CreateTable;
    T.Open;
    for I := 1 to 40 do
    begin
      T.Append;
      T.FieldByName('ID').AsInteger := I;
      T.FieldByName('NAME').AsString := 'Name' + IntToStr(I);
      T.FieldByName('CITY').AsString := 'City' + IntToStr(I);
      T.FieldByName('AGE').AsInteger := (I * 37) mod 101;
      T.Post;
    end;
    T.Close;
  end;
  T.Open;
  S := TDataSource.Create(Application);
  S.DataSet := T;
  F := TForm.Create(Application);
  F.SetBounds(0, 0, 560, 520);
  F.Caption := 'Grids';
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(8, 8, 520, 250);
  G.DataSource := S;
  AddColumn('ID', 60);
  AddColumn('NAME', 160);
  AddColumn('CITY', 160);
  AddColumn('AGE', 60);
  SG := TStringGrid.Create(F);
  SG.Parent := F;
  SG.SetBounds(8, 270, 520, 200);
  SG.RowCount := 200;
  SG.ColCount := 3;
  for I := 1 to 199 do SG.Cells[0, I] := IntToStr(I);
  B := TButton.Create(F);
  B.Parent := F;
  B.SetBounds(428, 480, 100, 28);
  B.Caption := 'Закрыть';
  B.OnClick := @CloseClick;
  W := TTimer.Create(F);
  W.Interval := 50;
  W.OnTimer := @ShowRecord;
  T.First;
  F.ShowModal;
end.
</Code>
    </Grids>
  </Metadata>
</LumoEngineApp>
)";

// The grid at (8, 8) of the form, its columns as the document sets them.
enum : int { kId = 0, kName = 1, kCity = 2, kAge = 3 };
TE2EGrid Grid{8, 8, {60, 160, 160, 60}};

std::string ExpectedTable(const std::function<void(int, std::string&, std::string&)>& Change = {}) {
  std::ostringstream out;
  for (int i = 1; i <= 40; ++i) {
    std::string name = "Name" + std::to_string(i), city = "City" + std::to_string(i);
    if (Change) Change(i, name, city);
    out << i << '|' << name << '|' << city << '|' << (i * 37) % 101 << '\n';
  }
  return out.str();
}

class DataGridE2E : public TE2ETest {
 protected:
  void SetUp() override {
    TE2ETest::SetUp();
    if (IsSkipped()) return;
    if (!HasDbfread()) GTEST_SKIP() << "python3-dbfread is missing";
    TE2ESession& s = Session();
    s.Home().Write("app/grids.lm9", kDocument);
    s.Home().Write("data/.keep", "");
    folder_ = s.Home().File("data") + "/";
    table_ = folder_ + "people.dbf";
  }

  // Starts the document; the window once its title names record 1.
  TE2EWindow Start() {
    TE2ESession& s = Session();
    run_ = &s.Start("lumorun", {s.Home().File("app/grids.lm9"), folder_});
    TE2EWindow form = s.WaitForWindow("Grids ID 1", std::chrono::seconds(60), run_->Pid());
    if (!form) return form;
    s.Focus(form);
    s.Settle();
    EXPECT_TRUE(s.WaitUntil([&] { return Grid.MeasureRow(s.Grab(), form, kName); })) << "no grid lines found";
    return form;
  }

  void Close(const TE2EWindow& Form) {
    Session().Click(Form.X(478), Form.Y(494));
    EXPECT_EQ(run_->WaitForExit(), 0) << Session().Report();
  }

  bool TitleIs(const TE2EWindow& Form, const std::string& Title) {
    return Session().WaitUntil([&] { return Session().Refresh(Form).Title == Title; }, std::chrono::seconds(10));
  }

  std::string folder_, table_;
  TE2EProgram* run_ = nullptr;
};

}  // namespace

// Clicking cells and moving with Up, Down and PageDown without typing leaves
// every field as it was; what is typed lands in the field typed into, also
// after the NAME column was dragged behind CITY.
TEST_F(DataGridE2E, OnlyTypedFieldsChange) {
  TE2ESession& s = Session();
  TE2EWindow form = Start();
  ASSERT_TRUE(form) << s.Report();

  s.Click(MidX(Grid.Cell(form, kName, 2)), MidY(Grid.Cell(form, kName, 2)));
  ASSERT_TRUE(TitleIs(form, "Grids ID 3")) << s.Report();
  for (const char* key : {"Down", "Up", "Next", "Down"}) {
    s.Key(key);
    s.Settle(std::chrono::milliseconds(150));
  }
  s.Click(MidX(Grid.Cell(form, kCity, 4)), MidY(Grid.Cell(form, kCity, 4)));
  s.Settle(std::chrono::milliseconds(150));
  for (const char* key : {"Down", "Next", "Up"}) {
    s.Key(key);
    s.Settle(std::chrono::milliseconds(150));
  }
  s.SaveScreen("moved");
  Close(form);
  EXPECT_EQ(ReadTable(table_), ExpectedTable());

  // Typing into a cell: the editor covers that cell only, and the text typed
  // replaces the field's; Down saves it.
  form = Start();
  ASSERT_TRUE(form) << s.Report();
  const TE2ERect name5 = Grid.Cell(form, kName, 4);
  s.Click(MidX(name5), MidY(name5));
  ASSERT_TRUE(TitleIs(form, "Grids ID 5")) << s.Report();
  s.Settle();
  // The data cells (the indicator column shows the edit state).
  const TE2ERect grid{form.X(8 + 1 + 12), form.Y(8), 520 - 12, 250};
  const TE2EImage before = s.Grab(grid);
  s.Type("Zoe");
  s.Settle();
  const TE2EImage editing = s.Grab(grid);
  s.SaveScreen("editing");
  int left = grid.Right(), top = grid.Bottom(), right = grid.Left, bottom = grid.Top;
  for (int y = grid.Top; y < grid.Bottom(); ++y)
    for (int x = grid.Left; x < grid.Right(); ++x)
      if (before.Pixel(x, y) != editing.Pixel(x, y)) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  ASSERT_LT(left, right) << "the editor did not show";
  // What changed lies in the cell (its grid lines may be drawn over).
  EXPECT_GE(left, name5.Left - 2);
  EXPECT_LE(right, name5.Right() + 2);
  EXPECT_GE(top, name5.Top - 2);
  EXPECT_LE(bottom, name5.Bottom() + 2);
  s.Key("Down");
  ASSERT_TRUE(TitleIs(form, "Grids ID 6")) << s.Report();

  // NAME dragged behind CITY: the third column is now NAME.
  s.Drag(MidX(Grid.Title(form, kName)), MidY(Grid.Title(form, kName)), Grid.Title(form, kCity).Right() - 10,
         MidY(Grid.Title(form, kCity)));
  s.Settle();
  const TE2ERect moved{Grid.Cell(form, kName, 7).Left + Grid.Widths[kCity], Grid.Cell(form, kName, 7).Top,
                       Grid.Widths[kName], Grid.Row};
  s.Click(MidX(moved), MidY(moved));
  ASSERT_TRUE(TitleIs(form, "Grids ID 8")) << s.Report();
  s.Type("Ivo");
  s.Key("Up");
  ASSERT_TRUE(TitleIs(form, "Grids ID 7")) << s.Report();
  s.SaveScreen("typed");
  Close(form);
  EXPECT_EQ(ReadTable(table_), ExpectedTable([](int Id, std::string& Name, std::string&) {
              if (Id == 5) Name = "Zoe";
              if (Id == 8) Name = "Ivo";
            }));
}

// Sorting by a title click keeps the current record (the window's title names
// it), for a new index and for switching between indexes; the table's records
// stay as they were.
TEST_F(DataGridE2E, TitleClickSortKeepsTheRecord) {
  TE2ESession& s = Session();
  TE2EWindow form = Start();
  ASSERT_TRUE(form) << s.Report();
  s.Click(MidX(Grid.Cell(form, kId, 6)), MidY(Grid.Cell(form, kId, 6)));
  ASSERT_TRUE(TitleIs(form, "Grids ID 7")) << s.Report();
  for (int i = 0; i < 5; ++i) s.Key("Next");
  ASSERT_TRUE(TitleIs(form, "Grids ID 40")) << s.Report();
  for (int column : {kAge, kName, kAge, kCity}) {
    s.Click(MidX(Grid.Title(form, column)), MidY(Grid.Title(form, column)));
    s.Settle();
    EXPECT_EQ(s.Refresh(form).Title, "Grids ID 40") << "after sorting by column " << column;
  }
  // A record in the middle, taken in the CITY order: AGE's order and record
  // order keep it too.
  s.Click(MidX(Grid.Cell(form, kId, 3)), MidY(Grid.Cell(form, kId, 3)));
  s.Settle();
  const std::string middle = s.Refresh(form).Title;
  EXPECT_NE(middle, "Grids ID 40");
  for (int column : {kAge, kCity}) {
    s.Click(MidX(Grid.Title(form, column)), MidY(Grid.Title(form, column)));
    s.Settle();
    EXPECT_EQ(s.Refresh(form).Title, middle) << "after sorting by column " << column;
  }
  s.SaveScreen("sorted");
  Close(form);
  EXPECT_EQ(ReadTable(table_), ExpectedTable());
}

// The string grid's 200 rows do not fit: a vertical scroll bar shows at its
// right edge, and dragging its thumb down scrolls the rows.
TEST_F(DataGridE2E, StringGridShowsAScrollBar) {
  TE2ESession& s = Session();
  TE2EWindow form = Start();
  ASSERT_TRUE(form) << s.Report();
  const TE2ERect strip{form.X(8 + 520 - 14), form.Y(270 + 4), 10, 150};
  const TE2ERect cells{form.X(12), form.Y(274), 300, 150};
  const TE2EImage first = s.Grab();
  // A scroll bar is not the white of the cells.
  EXPECT_LT(first.CountNear(strip, E2ERgb(255, 255, 255), 4), strip.Width * strip.Height / 2) << s.Report();
  s.Drag(form.X(8 + 520 - 9), form.Y(270 + 24), form.X(8 + 520 - 9), form.Y(270 + 120));
  EXPECT_TRUE(s.WaitUntil([&] {
    const TE2EImage now = s.Grab();
    int differing = 0;
    for (int y = cells.Top; y < cells.Bottom(); ++y)
      for (int x = cells.Left; x < cells.Right(); ++x) differing += now.Pixel(x, y) != first.Pixel(x, y);
    return differing > 100;
  })) << s.Report();
  s.SaveScreen("scrolled");
  Close(form);
}
