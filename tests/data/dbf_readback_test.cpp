// A table a script made through the table-engine binding, read back by an
// independent reader (dbfread under the system's python3; without it the test
// skips).
#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/script_host.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(DbfFromScript, ATableFilledWithCyrillicIndexedAndPackedReadsBackInDbfread) {
  if (RunCommand("/usr/bin/python3 -c 'import dbfread' 2>/dev/null && echo yes") != "yes\n")
    GTEST_SKIP() << "python3's dbfread (python3-dbfread) is not installed";
  TTempFolder folder;
  TScriptHost host(R"(program People;
var T: TxDbf;
begin
  T := TxDbf.Create(nil);
  T.FilePath := ')" +
                   folder.Path().string() + R"(/';
  T.TableName := 'people.dbf';
  T.TableLevel := 4;
  T.LanguageID := FoxLangId_Russia_1251;
  T.FieldDefs.AddSize('NAME', ftString, 20);
  T.FieldDefs.Add('AGE', ftInteger);
  T.CreateTable;
  T.Exclusive := True;
  T.Open;
  T.AddIndex('BYNAME', 'NAME', [ixCaseInsensitive]);
  T.Append; T.FN('NAME').AsString := 'Пётр'; T.FN('AGE').AsInteger := 30; T.Post;
  T.Append; T.FN('NAME').AsString := 'Анна'; T.FN('AGE').AsInteger := 25; T.Post;
  T.Append; T.FN('NAME').AsString := 'Иван Ёжиков'; T.FN('AGE').AsInteger := 41; T.Post;
  T.IndexName := 'BYNAME';
  T.First;
  T.Delete;
  T.PackTable;
  Print(T.RecordCount);
  T.Close;
  T.Free;
end.
)");
  ASSERT_TRUE(host.CompileAndRun()) << ::testing::PrintToString(host.Messages);
  ASSERT_EQ(host.Exception, "");
  EXPECT_EQ(host.Printed, std::vector<std::string>{"2"});
  // dbfread takes the code page from the table's language byte.
  std::string read = RunCommand(
      "/usr/bin/python3 -c 'import dbfread, sys\n"
      "t = dbfread.DBF(sys.argv[1])\n"
      "print(t.encoding, len(t.deleted))\n"
      "for r in t: print(r[\"NAME\"], r[\"AGE\"], sep=\"|\")' " +
      folder.File("people.dbf") + " 2>&1");
  EXPECT_EQ(read, "cp1251 0\nПётр|30\nИван Ёжиков|41\n");
}

}  // namespace
