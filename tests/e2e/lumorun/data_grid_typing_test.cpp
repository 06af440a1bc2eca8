// Typing into a data grid of a running document what users type: negative
// numbers, decimals with the separator the program uses, dates in the form
// users write them, Cyrillic, check boxes clicked and toggled with Space, and
// Escape after typing; the table, read afterwards by python3-dbfread, holds
// what was typed and nothing else. A second program changes the record being
// edited meanwhile: its change is kept. A grid whose rows are taller than the
// default and that shows a horizontal scroll bar paints every record it holds.
#include <sstream>

#include "tests/e2e/lumorun/data_grid_e2e.h"

namespace {

// The document: the table (code page 1251) is made on the first run, 30
// records; record 12 lives in "Самара". The program writes decimals with a
// comma. The window's title names the current record and whether it is being
// edited; "Закрыть" and closing the window both post what was typed.
const char* const kLedger = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoEngineApp Version="1">
  <Options>object ProjOption: TProjectOptions
  Title = 'Ledger'
  AppName = 'Ledger'
  Language = 'PASCAL'
  MinVMajor = 2
  MinVMinor = 0
  MinVRevision = 26
end
</Options>
  <Metadata>
    <Ledger ImageIndex="2">
      <Code>program Ledger;
var
  F: TForm;
  T: TxDbf;
  S: TDataSource;
  G: TxDBGrid;
  B: TButton;
  W: TTimer;
  C: TxColumn;
  I: Integer;

procedure ShowRecord(Sender: TObject);
var
  Mode: string;
begin
  if T.Active and not T.IsEmpty then
  begin
    if T.State = dsBrowse then Mode := 'browse' else Mode := 'edit';
    F.Caption := 'Ledger ID ' + IntToStr(T.FieldByName('ID').AsInteger) + ' ' + Mode;
  end;
end;

procedure PostTyped;
begin
  if T.Active and (T.State in [dsEdit, dsInsert]) then T.Post;
end;

procedure CloseClick(Sender: TObject);
begin
  F.Close;
end;

procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  PostTyped;
end;

procedure AddColumn(const Name: string; Width: Integer);
begin
  C := G.Columns.Add;
  C.FieldName := Name;
  C.Width := Width;
end;

begin
  DecimalSeparator := ',';
  T := TxDbf.Create(Application);
  T.FilePath := ParamStr(ParamCount);
  T.TableName := 'ledger.dbf';
  T.TableLevel := 4;
  T.LanguageID := 201;
  if not FileExists(ParamStr(ParamCount) + 'ledger.dbf') then
  begin
    T.FieldDefs.Add('ID', ftInteger);
    T.FieldDefs.AddSize('NAME', ftString, 20);
    T.FieldDefs.AddSize('CITY', ftString, 20);
    T.FieldDefs.Add('QTY', ftInteger);
    T.FieldDefs.Add('PRICE', ftFloat);
    T.FieldDefs.Add('BORN', ftDate);
    T.FieldDefs.Add('ACTIVE', ftBoolean);
    T.CreateTable;
    T.Open;
    for I := 1 to 30 do
    begin
      T.Append;
      T.FieldByName('ID').AsInteger := I;
      T.FieldByName('NAME').AsString := 'Name' + IntToStr(I);
      if I = 12 then T.FieldByName('CITY').AsString := 'Самара'
      else T.FieldByName('CITY').AsString := 'City' + IntToStr(I);
      T.FieldByName('QTY').AsInteger := I;
      T.FieldByName('PRICE').AsFloat := I + 0.5;
      T.FieldByName('BORN').AsDateTime := EncodeDate(2000, 1, I);
      T.FieldByName('ACTIVE').AsBoolean := I mod 2 = 1;
      T.Post;
    end;
    T.Close;
  end;
  T.Open;
  S := TDataSource.Create(Application);
  S.DataSet := T;
  F := TForm.Create(Application);
  F.SetBounds(0, 0, 700, 420);
  F.Caption := 'Ledger';
  F.OnCloseQuery := @FormCloseQuery;
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(8, 8, 670, 340);
  G.DataSource := S;
  AddColumn('ID', 40);
  AddColumn('NAME', 120);
  AddColumn('CITY', 120);
  AddColumn('QTY', 60);
  AddColumn('PRICE', 110);
  AddColumn('BORN', 100);
  AddColumn('ACTIVE', 60);
  B := TButton.Create(F);
  B.Parent := F;
  B.SetBounds(578, 360, 100, 28);
  B.Caption := 'Закрыть';
  B.OnClick := @CloseClick;
  W := TTimer.Create(F);
  W.Interval := 50;
  W.OnTimer := @ShowRecord;
  T.First;
  F.ShowModal;
  PostTyped;
  T.Close;
end.
</Code>
    </Ledger>
  </Metadata>
</LumoEngineApp>
)";

// A second program: record 12's CITY becomes "Held".
const char* const kPoster = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoEngineApp Version="1">
  <Options>object ProjOption: TProjectOptions
  Title = 'Poster'
  AppName = 'Poster'
  Language = 'PASCAL'
  MinVMajor = 2
  MinVMinor = 0
  MinVRevision = 26
end
</Options>
  <Metadata>
    <Poster ImageIndex="2">
      <Code>program Poster;
var
  T: TxDbf;
begin
  T := TxDbf.Create(Application);
  T.FilePath := ParamStr(ParamCount);
  T.TableName := 'ledger.dbf';
  T.Open;
  if T.Locate('ID', 12, []) then
  begin
    T.Edit;
    T.FieldByName('CITY').AsString := 'Held';
    T.Post;
  end;
  T.Close;
end.
</Code>
    </Poster>
  </Metadata>
</LumoEngineApp>
)";

// Nine columns over the table's default fields, a memo among them, in a grid
// 400 pixels high: wider than the grid, so a horizontal scroll bar shows.
const char* const kWide = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoEngineApp Version="1">
  <Options>object ProjOption: TProjectOptions
  Title = 'Wide'
  AppName = 'Wide'
  Language = 'PASCAL'
  MinVMajor = 2
  MinVMinor = 0
  MinVRevision = 26
end
</Options>
  <Metadata>
    <Wide ImageIndex="2">
      <Code>program Wide;
var
  F: TForm;
  T: TxDbf;
  S: TDataSource;
  G: TxDBGrid;
  C: TxColumn;
  W: TTimer;
  I: Integer;

procedure ShowRecord(Sender: TObject);
begin
  if T.Active and not T.IsEmpty then
    F.Caption := 'Wide ID ' + IntToStr(T.FieldByName('ID').AsInteger);
end;

begin
  T := TxDbf.Create(Application);
  T.FilePath := ParamStr(ParamCount);
  T.TableName := 'wide.dbf';
  T.TableLevel := 4;
  T.LanguageID := 201;
  T.FieldDefs.Add('ID', ftInteger);
  T.FieldDefs.AddSize('NAME', ftString, 20);
  T.FieldDefs.AddSize('CITY', ftString, 20);
  T.FieldDefs.Add('QTY', ftInteger);
  T.FieldDefs.Add('PRICE', ftFloat);
  T.FieldDefs.Add('BORN', ftDate);
  T.FieldDefs.Add('ACTIVE', ftBoolean);
  T.FieldDefs.Add('NOTE', ftMemo);
  T.FieldDefs.AddSize('CODE', ftString, 10);
  T.CreateTable;
  T.Open;
  for I := 1 to 40 do
  begin
    T.Append;
    T.FieldByName('ID').AsInteger := I;
    T.FieldByName('NAME').AsString := 'Name' + IntToStr(I);
    T.FieldByName('NOTE').AsString := 'Note ' + IntToStr(I);
    T.FieldByName('CODE').AsString := 'C' + IntToStr(I);
    T.Post;
  end;
  T.First;
  S := TDataSource.Create(Application);
  S.DataSet := T;
  F := TForm.Create(Application);
  F.SetBounds(0, 0, 520, 440);
  F.Caption := 'Wide';
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(8, 8, 500, 400);
  G.DataSource := S;
  for I := 0 to T.Fields.Count - 1 do
  begin
    C := G.Columns.Add;
    C.FieldName := T.Fields[I].FieldName;
  end;
  W := TTimer.Create(F);
  W.Interval := 50;
  W.OnTimer := @ShowRecord;
  F.ShowModal;
  if T.State in [dsEdit, dsInsert] then T.Cancel;
  T.Close;
end.
</Code>
    </Wide>
  </Metadata>
</LumoEngineApp>
)";

enum : int { kId = 0, kName = 1, kCity = 2, kQty = 3, kPrice = 4, kBorn = 5, kActive = 6 };
TE2EGrid Grid{8, 8, {40, 120, 120, 60, 110, 100, 60}};

// The table as the document makes it, each record as dbfread prints it;
// Change may alter the fields of record Id (given as dbfread's texts).
std::string ExpectedLedger(const std::function<void(int Id, std::vector<std::string>& Fields)>& Change = {}) {
  std::ostringstream out;
  for (int i = 1; i <= 30; ++i) {
    std::vector<std::string> fields = {std::to_string(i),
                                       "Name" + std::to_string(i),
                                       i == 12 ? "Самара" : "City" + std::to_string(i),
                                       std::to_string(i),
                                       std::to_string(i) + ".5",
                                       std::string("2000-01-") + (i < 10 ? "0" : "") + std::to_string(i),
                                       i % 2 ? "True" : "False"};
    if (Change) Change(i, fields);
    for (std::size_t f = 0; f < fields.size(); ++f) out << (f ? "|" : "") << fields[f];
    out << '\n';
  }
  return out.str();
}

}  // namespace

// Outside the unnamed namespace: the tests derive from it.
class DataGridTypingE2E : public TE2ETest {
 protected:
  void SetUp() override {
    TE2ETest::SetUp();
    if (IsSkipped()) return;
    if (!HasDbfread()) GTEST_SKIP() << "python3-dbfread is missing";
    TE2ESession& s = Session();
    s.Home().Write("app/ledger.lm9", kLedger);
    s.Home().Write("app/poster.lm9", kPoster);
    s.Home().Write("app/wide.lm9", kWide);
    s.Home().Write("data/.keep", "");
    folder_ = s.Home().File("data") + "/";
    table_ = folder_ + "ledger.dbf";
  }

  // Starts the document; the window once its title names record 1.
  TE2EWindow Start() {
    TE2ESession& s = Session();
    run_ = &s.Start("lumorun", {s.Home().File("app/ledger.lm9"), folder_});
    TE2EWindow form = s.WaitForWindow("Ledger ID 1", std::chrono::seconds(60), run_->Pid());
    if (!form) return form;
    s.Focus(form);
    s.Settle();
    EXPECT_TRUE(s.WaitUntil([&] { return Grid.MeasureRow(s.Grab(), form, kName); })) << "no grid lines found";
    return form;
  }

  void ClickCell(const TE2EWindow& Form, int Column, int VisibleRow) {
    const TE2ERect cell = Grid.Cell(Form, Column, VisibleRow);
    Session().Click(MidX(cell), MidY(cell));
    Session().Settle(std::chrono::milliseconds(200));
  }

  bool TitleIs(const TE2EWindow& Form, const std::string& Title) {
    return Session().WaitUntil([&] { return Session().Refresh(Form).Title == Title; }, std::chrono::seconds(10));
  }

  std::string folder_, table_;
  TE2EProgram* run_ = nullptr;
};

// Each cell takes what is typed once it is left by Down, Tab, Enter or a
// click elsewhere; a check box toggles by clicks and by Space; Escape after
// typing keeps the stored value. Closing the window keeps the last cell.
TEST_F(DataGridTypingE2E, TypedValuesReachTheTable) {
  TE2ESession& s = Session();
  TE2EWindow form = Start();
  ASSERT_TRUE(form) << s.Report();

  ClickCell(form, kQty, 2);
  ASSERT_TRUE(TitleIs(form, "Ledger ID 3 browse")) << s.Report();
  s.Type("-5");
  s.Key("Down");
  ASSERT_TRUE(TitleIs(form, "Ledger ID 4 browse")) << s.Report();

  ClickCell(form, kPrice, 3);
  s.Type("-3,75");
  s.Key("Tab");
  ClickCell(form, kBorn, 4);
  ASSERT_TRUE(TitleIs(form, "Ledger ID 5 browse")) << s.Report();
  s.Type("01.02.2003");
  s.Key("Return");
  ClickCell(form, kName, 5);
  s.Type("Юлия Ёж");
  s.SaveScreen("typed_name");
  // A click on another record leaves the cell.
  ClickCell(form, kActive, 6);
  ASSERT_TRUE(TitleIs(form, "Ledger ID 7 edit")) << s.Report();
  // Record 7's box was ticked: three clicks leave it clear, Space on record 8
  // ticks it (it was clear).
  // Apart enough not to make a double click.
  s.Settle(std::chrono::milliseconds(600));
  ClickCell(form, kActive, 6);
  s.Settle(std::chrono::milliseconds(600));
  ClickCell(form, kActive, 6);
  s.Key("Down");
  ASSERT_TRUE(TitleIs(form, "Ledger ID 8 browse")) << s.Report();
  s.Key("space");
  // Typing then Escape keeps record 9's name.
  ClickCell(form, kName, 8);
  s.Type("Zzz");
  s.Key("Escape");
  s.Key("Down");
  // The last cell typed is kept as the window closes.
  ClickCell(form, kCity, 9);
  s.Type("Тверь");
  s.SaveScreen("before_close");
  s.Close(form);
  EXPECT_EQ(run_->WaitForExit(), 0) << s.Report();

  EXPECT_EQ(ReadTable(table_, "cp1251"), ExpectedLedger([](int Id, std::vector<std::string>& f) {
              if (Id == 3) f[kQty] = "-5";
              if (Id == 4) f[kPrice] = "-3.75";
              if (Id == 5) f[kBorn] = "2003-02-01";
              if (Id == 6) f[kName] = "Юлия Ёж";
              if (Id == 7) f[kActive] = "False";
              if (Id == 8) f[kActive] = "True";
              if (Id == 10) f[kCity] = "Тверь";
            }));
}

// A value the field refuses is reported as the cell is left; the editor keeps
// it, Escape brings the stored value back, and the table keeps it.
TEST_F(DataGridTypingE2E, ARefusedValueIsReportedAndEscapeRestores) {
  TE2ESession& s = Session();
  TE2EWindow form = Start();
  ASSERT_TRUE(form) << s.Report();
  ClickCell(form, kQty, 2);
  s.Type("1-2");
  s.Key("Down");
  // The message box: a second window of the program.
  TE2EWindow message;
  ASSERT_TRUE(s.WaitUntil([&] {
    for (const TE2EWindow& w : s.Windows())
      if (w.Pid == run_->Pid() && w.Id != form.Id) message = w;
    return bool(message);
  })) << "no error shown\n"
      << s.Report();
  s.SaveScreen("refused");
  s.Focus(message);
  s.Key("Return");
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Refresh(message); })) << s.Report();
  s.Focus(form);
  // Still on record 3, editing.
  EXPECT_TRUE(TitleIs(form, "Ledger ID 3 edit")) << s.Report();
  s.Key("Escape");
  s.Key("Down");
  ASSERT_TRUE(TitleIs(form, "Ledger ID 4 browse")) << s.Report();
  s.Click(form.X(628), form.Y(374));
  EXPECT_EQ(run_->WaitForExit(), 0) << s.Report();
  EXPECT_EQ(ReadTable(table_, "cp1251"), ExpectedLedger());
}

// Another program changes record 12's city after the grid showed it: the
// first key typed applies to the city stored now, which the editor shows.
TEST_F(DataGridTypingE2E, AChangeByAnotherProgramIsKept) {
  TE2ESession& s = Session();
  TE2EWindow form = Start();
  ASSERT_TRUE(form) << s.Report();
  ClickCell(form, kCity, 11);
  ASSERT_TRUE(TitleIs(form, "Ledger ID 12 browse")) << s.Report();
  TE2EProgram& poster = s.Start("lumorun", {s.Home().File("app/poster.lm9"), folder_});
  ASSERT_EQ(poster.WaitForExit(std::chrono::seconds(60)), 0) << s.Report();
  s.Key("End");
  s.Type("Q");
  s.SaveScreen("fresh_value");
  s.Key("Down");
  ASSERT_TRUE(TitleIs(form, "Ledger ID 13 browse")) << s.Report();
  s.Click(form.X(628), form.Y(374));
  EXPECT_EQ(run_->WaitForExit(), 0) << s.Report();
  EXPECT_EQ(ReadTable(table_, "cp1251"), ExpectedLedger([](int Id, std::vector<std::string>& f) {
              if (Id == 12) f[kCity] = "HeldQ";
            }));
}

// In the layout above every record the grid holds is painted: the rows of ID
// texts under the title are as many as PageDown moves, and a record appended
// at the end shows (its indicator's insert mark is painted above the scroll
// bar).
TEST_F(DataGridTypingE2E, EveryRecordTheGridHoldsIsPainted) {
  TE2ESession& s = Session();
  TE2EProgram& run = s.Start("lumorun", {s.Home().File("app/wide.lm9"), folder_});
  TE2EWindow form = s.WaitForWindow("Wide ID 1", std::chrono::seconds(60), run.Pid());
  ASSERT_TRUE(form) << s.Report();
  s.Focus(form);
  s.Settle();
  // The first column's cell of the first record takes the focus.
  s.Click(form.X(8 + 1 + 12 + 20), form.Y(8 + 1 + 30));
  s.Settle();
  // The texts at the start of the second column (the names, left-aligned),
  // under the title row and above the horizontal scroll bar: one per painted
  // record.
  const TE2ERect names{form.X(8 + 1 + 12 + 100), form.Y(8 + 1 + 20), 40, 400 - 2 - 17 - 20};
  // Read once the picture stands still.
  std::vector<int> bands;
  s.WaitUntil([&] {
    std::vector<int> now = s.Grab().RowBands(names, E2EDark, 2);
    const bool still = now.size() >= 2 && now == bands;
    bands = now;
    return still;
  });
  ASSERT_GE(bands.size(), 2u) << s.Report();
  const int painted = int(bands.size());
  s.SaveScreen("wide");
  s.Key("Next");
  std::string centres;
  for (int y : bands) centres += std::to_string(y - form.Y(0)) + " ";
  EXPECT_TRUE(TitleIs(form, "Wide ID " + std::to_string(1 + painted))) << "text rows at " << centres << "\n"
                                                                       << s.Report();
  // Appended at the end: the insert mark (green) shows in the indicator column.
  s.Key("ctrl+End");
  ASSERT_TRUE(TitleIs(form, "Wide ID 40")) << s.Report();
  s.Key("Down");
  const TE2ERect indicator{form.X(8 + 1), form.Y(8 + 1), 12, 400 - 2};
  EXPECT_TRUE(
      s.WaitUntil([&] { return s.Grab().CountNear(indicator, E2ERgb(0, 0x80, 0), 40) > 4; }, std::chrono::seconds(5)))
      << s.Report();
  s.SaveScreen("appended");
  s.Key("Escape");
  s.Close(form);
  EXPECT_EQ(run.WaitForExit(), 0) << s.Report();
}
