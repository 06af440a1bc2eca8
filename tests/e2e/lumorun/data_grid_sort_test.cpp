// A title click on a data grid over a big table: while the index of the
// column is built the window shows a progress line at the grid's bottom, and
// Escape cancels the build, leaving the table in record order and the folder
// without an index file; the table's records, read by python3-dbfread, are
// untouched. The table is big enough (2·10^5 records) for the build to last
// until the progress line is seen and Escape pressed.
#include <sys/stat.h>

#include "tests/e2e/lumorun/data_grid_e2e.h"
#include "tests/support/dbf_reader.h"
#include "tests/support/run_command.h"

namespace {

constexpr int kRecords = 200000;

// The table is written by another program (python3, dBase III layout):
// ID N(8), NAME C(24); record i holds the name "N" + a number out of order.
const char* const kWriteTable = R"(import struct, sys
n = int(sys.argv[2])
fields = [(b"ID", b"N", 8), (b"NAME", b"C", 24)]
size = 1 + sum(f[2] for f in fields)
head = 32 + 32 * len(fields) + 1
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<BBBBIHH20x", 3, 126, 1, 1, n, head, size))
    for name, kind, width in fields:
        out.write(struct.pack("<11sc4xBB14x", name, kind, width, 0))
    out.write(b"\r")
    rows = bytearray()
    for i in range(1, n + 1):
        rows += b" %8d%-24s" % (i, b"N%07d" % (i * 7919 % n))
        if len(rows) > 1 << 20:
            out.write(rows)
            rows = bytearray()
    out.write(rows + b"\x1a")
)";

// The window's title names the current record and the table's index.
const char* const kBig = R"(<?xml version="1.0" encoding="UTF-8"?>
<LumoEngineApp Version="1">
  <Options>object ProjOption: TProjectOptions
  Title = 'Big'
  AppName = 'Big'
  Language = 'PASCAL'
  MinVMajor = 2
  MinVMinor = 0
  MinVRevision = 26
end
</Options>
  <Metadata>
    <Big ImageIndex="2">
      <Code>program Big;
var
  F: TForm;
  T: TxDbf;
  S: TDataSource;
  G: TxDBGrid;
  W: TTimer;
  C: TxColumn;

procedure ShowRecord(Sender: TObject);
begin
  if T.Active and not T.IsEmpty then
    F.Caption := 'Big ID ' + IntToStr(T.FieldByName('ID').AsInteger) + ' [' + T.IndexName + ']';
end;

begin
  T := TxDbf.Create(Application);
  T.FilePath := ParamStr(ParamCount);
  T.TableName := 'big.dbf';
  T.Open;
  S := TDataSource.Create(Application);
  S.DataSet := T;
  F := TForm.Create(Application);
  F.SetBounds(0, 0, 440, 340);
  F.Caption := 'Big';
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(8, 8, 420, 320);
  G.DataSource := S;
  C := G.Columns.Add;
  C.FieldName := 'ID';
  C.Width := 100;
  C := G.Columns.Add;
  C.FieldName := 'NAME';
  C.Width := 200;
  W := TTimer.Create(F);
  W.Interval := 50;
  W.OnTimer := @ShowRecord;
  F.ShowModal;
  T.Close;
end.
</Code>
    </Big>
  </Metadata>
</LumoEngineApp>
)";

bool FileExists(const std::string& Name) {
  struct stat info {};
  return ::stat(Name.c_str(), &info) == 0;
}

}  // namespace

class DataGridSortE2E : public TE2ETest {};

TEST_F(DataGridSortE2E, EscapeCancelsTheIndexBuildOfATitleSort) {
  if (!HasDbfread()) GTEST_SKIP() << "python3-dbfread is missing";
  TE2ESession& s = Session();
  s.Home().Write("app/big.lm9", kBig);
  s.Home().Write("app/write.py", kWriteTable);
  s.Home().Write("data/.keep", "");
  const std::string folder = s.Home().File("data") + "/";
  int exit = -1;
  RunCommand("/usr/bin/python3 " + s.Home().File("app/write.py") + " " + folder + "big.dbf " +
                 std::to_string(kRecords) + " 2>&1",
             &exit);
  ASSERT_EQ(exit, 0);
  const std::string before = RunCommand("md5sum < " + folder + "big.dbf");

  TE2EProgram& run = s.Start("lumorun", {s.Home().File("app/big.lm9"), folder});
  TE2EWindow form = s.WaitForWindow("Big ID 1 []", std::chrono::seconds(60), run.Pid());
  ASSERT_TRUE(form) << s.Report();
  s.Focus(form);
  TE2EGrid grid{8, 8, {100, 200}};
  ASSERT_TRUE(s.WaitUntil([&] { return grid.MeasureRow(s.Grab(), form, 1); })) << s.Report();

  // The progress line: a band of the hint colour (the part still to do) over
  // the grid's bottom rows.
  const TE2ERect bottom{form.X(8 + 1), form.Y(8 + 320 - 80), 420 - 2, 80};
  auto hint = [&] { return s.Grab(bottom).CountNear(bottom, E2ERgb(255, 255, 220), 12); };
  const TE2ERect title = grid.Title(form, 1);
  s.Click(MidX(title), MidY(title));
  ASSERT_TRUE(s.WaitUntil([&] { return hint() > 50; }, std::chrono::seconds(30))) << "no progress line\n"
                                                                                  << s.Report();
  s.SaveScreen("building");
  s.Key("Escape");
  EXPECT_TRUE(s.WaitUntil([&] { return hint() == 0; })) << s.Report();
  s.SaveScreen("cancelled");
  // Still in record order, on the first record, without an index.
  s.Settle();
  EXPECT_EQ(s.Refresh(form).Title, "Big ID 1 []") << s.Report();
  EXPECT_FALSE(FileExists(folder + "big.mdx"));
  s.Close(form);
  EXPECT_EQ(run.WaitForExit(), 0) << s.Report();
  EXPECT_EQ(RunCommand("md5sum < " + folder + "big.dbf"), before);
  std::string error;
  const std::vector<std::string> rows = ReadWithDbfread(folder + "big.dbf", "ascii", error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(int(rows.size()), kRecords);
  EXPECT_EQ(rows[1], "2|N0015838");
}
