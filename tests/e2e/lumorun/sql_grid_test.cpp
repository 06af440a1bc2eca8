// A data grid over a TZQuery on an SQLite table whose text column declares no
// length: a text of hundreds of characters, Cyrillic among them, typed into
// its cell reaches the database whole, as sqlite3 reads it.
#include <string>

#include "tests/e2e/harness/e2e_session.h"
#include "tests/support/run_command.h"

namespace {

// The document: the table is made on the first run, the window's title says
// how many notes there are; "Закрыть" posts what is being edited and ends.
// The grid's place and column widths are fixed so the test knows where the
// cells are.
const char* const kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoEngineApp Version="1">
  <Options>object ProjOption: TProjectOptions
  Title = 'Notes'
  AppName = 'Notes'
  Language = 'PASCAL'
  MinVMajor = 2
  MinVMinor = 0
  MinVRevision = 26
end
</Options>
  <Metadata>
    <Notes ImageIndex="2">
      <Code>program Notes;
var
  F: TForm;
  C: TZConnection;
  Q: TZQuery;
  S: TDataSource;
  G: TxDBGrid;
  B: TButton;
  Col: TxColumn;

procedure CloseClick(Sender: TObject);
begin
  if Q.State in [dsEdit, dsInsert] then Q.Post;
  Q.Close;
  C.Disconnect;
  F.Close;
end;

procedure AddColumn(const Name: string; Width: Integer);
begin
  Col := G.Columns.Add;
  Col.FieldName := Name;
  Col.Width := Width;
end;

begin
  C := TZConnection.Create(Application);
  C.Protocol := 'sqlite-3';
  C.Database := ParamStr(ParamCount) + 'notes.db';
  C.Connect;
  C.ExecuteDirect('CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, body TEXT, tag TEXT)');
  C.ExecuteDirect('INSERT OR IGNORE INTO notes VALUES (1, ''short'', ''a'')');
  Q := TZQuery.Create(Application);
  Q.Connection := C;
  Q.SQL.Text := 'SELECT id, body, tag FROM notes ORDER BY id';
  Q.Open;
  S := TDataSource.Create(Application);
  S.DataSet := Q;
  F := TForm.Create(Application);
  F.SetBounds(0, 0, 560, 320);
  F.Caption := 'Notes ' + IntToStr(Q.RecordCount);
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(8, 8, 540, 250);
  G.DataSource := S;
  AddColumn('id', 60);
  AddColumn('body', 360);
  AddColumn('tag', 100);
  B := TButton.Create(F);
  B.Parent := F;
  B.SetBounds(448, 280, 100, 28);
  B.Caption := 'Закрыть';
  B.OnClick := @CloseClick;
  F.ShowModal;
end.
</Code>
    </Notes>
  </Metadata>
</LumoEngineApp>
)";

}  // namespace

using SqlGridE2E = TE2ETest;

// A click into the body cell of the first row, 420 characters typed (every
// tenth a Cyrillic letter), Tab to leave the cell, then the close button:
// sqlite3 reads the whole text.
TEST_F(SqlGridE2E, ALongTextTypedIntoATextColumnReachesTheDatabaseWhole) {
  TE2ESession& s = Session();
  if (RunCommand("command -v sqlite3 >/dev/null && echo ok") != "ok\n") GTEST_SKIP() << "sqlite3 is missing";
  s.Home().Write("app/notes.lm9", kDocument);
  s.Home().Write("data/.keep", "");
  const std::string folder = s.Home().File("data") + "/";
  TE2EProgram& run = s.Start("lumorun", {s.Home().File("app/notes.lm9"), folder});
  TE2EWindow form = s.WaitForWindow("Notes 1", std::chrono::seconds(60), run.Pid());
  ASSERT_TRUE(form) << s.Report();
  s.Focus(form);
  s.Settle();
  // The first data row lies under the title row; both are well under 40 pixels high.
  s.Click(form.X(8 + 1 + 12 + 60 + 180), form.Y(8 + 1 + 30));
  s.Settle();
  std::string text;
  for (int i = 0; i < 42; ++i) text += "abcdefghiж";
  s.Type(text);
  s.Key("Tab");
  s.Settle();
  s.SaveScreen("typed");
  s.Click(form.X(448 + 50), form.Y(280 + 14));
  EXPECT_EQ(run.WaitForExit(), 0) << s.Report();
  EXPECT_EQ(RunCommand("sqlite3 " + folder + "notes.db 'SELECT length(body), body FROM notes WHERE id = 1'"),
            "420|" + text + "\n");
}
