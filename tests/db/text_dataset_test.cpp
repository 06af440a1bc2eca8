// The fixed-format and delimited text datasets: how lines become records and
// records lines again, and their files checked against the platform's own
// datasets (built with fpc; without it those tests skip).
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/fixed_format_dataset.h"
#include "tests/db/db_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test puts a small text file into a temporary folder, opens a dataset on it, changes records
// through the fields and compares the bytes of the file afterwards. Changes reach the file when
// the dataset is closed, saved under another name or destroyed, so the bytes are read after that
// point. The schema helper replaces former entries, since some tests reuse a dataset with another
// schema. The last tests exchange files with a Free Pascal program in both directions and compare
// the records each side reads.
void setSchema(TFixedFormatDataSet& d, std::initializer_list<const char*> Lines) {
  d.Schema()->Clear();
  for (const char* line : Lines) d.Schema()->Add(line);
}

TEST(FixedFormatDataSet, LinesAreCutByTheSchemaAndOnlyChangedRecordsAreRewritten) {
  TTempFolder folder;
  // The lines cover the edge cases: a CRLF ending, a short line, an empty one, one of spaces, one
  // with text past the last column, and a last line with two-byte letters and no line ending.
  folder.Write("a.txt", "abcdeXYZ12\r\nab\n\n   \n  x  Y Z12extra\nЖкabc123456789");
  TFixedFormatDataSet d;
  d.FileName = folder.File("a.txt");
  setSchema(d, {"A=5", "B=3", "C=2"});
  d.Open();
  EXPECT_EQ(d.FieldByName("B")->Size(), 3);
  // Widths count bytes; a field the line does not reach is null, trailing
  // spaces are dropped.
  EXPECT_EQ(RowsText(d, true),
            "[abcde]|[XYZ]|[12]|\n[ab]|null|null|\nnull|null|null|\n[]|null|null|\n[  x]|[Y Z]|[12]|\n"
            "[Жкa]|[bc1]|[23]|\n");
  d.First();
  d.Edit();
  d.FieldByName("B")->SetAsString("Q");
  d.Post();
  d.Append();
  d.FieldByName("A")->SetAsString("new");
  // Too long for two bytes; the file gets "to".
  d.FieldByName("C")->SetAsString("toolong");
  d.Post();
  d.Close();
  // The edited and the new record are padded to their full widths. Untouched lines keep their
  // short or extra text, but get a plain line feed as their ending.
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")),
            "abcdeQ  12\nab\n\n   \n  x  Y Z12extra\nЖкabc123456789\nnew     to\n");

  d.Open();
  // Of the seven records, the empty line and the one of spaces go.
  d.RemoveBlankRecords();
  EXPECT_EQ(d.RecordCount(), 5);
  // This rewrites the untouched records as well: longer lines are cut to the ten bytes of the
  // schema, and "ab" is padded to ten.
  d.RemoveExtraColumns();
  d.Close();
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")), "abcdeQ  12\nab        \n  x  Y Z12\nЖкabc123\nnew     to\n");
}

TEST(FixedFormatDataSet, WithoutASchemaEachLineIsOneField) {
  TTempFolder folder;
  folder.Write("a.txt", "ab\nabcdefgh\nabcd");
  TFixedFormatDataSet d;
  d.FileName = folder.File("a.txt");
  d.Open();
  ASSERT_EQ(d.FieldCount(), 1);
  EXPECT_EQ(d.Fields()->Fields(0)->FieldName(), "Line");
  // The longest line sets the width of the single field.
  EXPECT_EQ(d.Fields()->Fields(0)->Size(), 8);
  EXPECT_EQ(d.RecordCount(), 3);
  d.Close();
  // A missing file is an error unless it need not exist; then the fields
  // without a width take the default record length.
  d.FileName = folder.File("missing.txt");
  EXPECT_THROW(d.Open(), Exception);
  d.FileMustExist = false;
  setSchema(d, {"A", "B=3"});
  d.Open();
  EXPECT_EQ(d.FieldByName("A")->Size(), 250);
  d.Append();
  d.FieldByName("B")->SetAsString("q");
  d.Post();
  d.Close();
  // The null field A is written as 250 spaces, so that B starts at its proper column.
  EXPECT_EQ(ReadFileBytes(folder.File("missing.txt")), std::string(250, ' ') + "q  \n");
}

TEST(FixedFormatDataSet, SaveFileAsAndStreamsCarryTheRecords) {
  TTempFolder folder;
  folder.Write("a.txt", "ab12\ncd34\n");
  TFixedFormatDataSet d;
  d.FileName = folder.File("a.txt");
  setSchema(d, {"A=2", "B=2"});
  d.Open();
  // Saving under a new name also moves the dataset to that file: the record added next goes to
  // b.txt, and a.txt stays as it was.
  d.SaveFileAs(folder.File("b.txt"));
  EXPECT_EQ(d.FileName, folder.File("b.txt"));
  d.Append();
  d.FieldByName("A")->SetAsString("n");
  d.Post();
  d.Close();
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")), "ab12\ncd34\n");
  EXPECT_EQ(ReadFileBytes(folder.File("b.txt")), "ab12\ncd34\nn   \n");

  TMemoryStream stream;
  d.Open();
  d.SavetoStream(&stream);
  d.Close();
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  TFixedFormatDataSet other;
  other.FileName = folder.File("c.txt");
  setSchema(other, {"A=2", "B=2"});
  other.LoadFromStream(&stream);
  // B was null when "n" was added. Its padded line now reaches that column, so it reads back as an
  // empty text.
  EXPECT_EQ(RowsText(other, true), "[ab]|[12]|\n[cd]|[34]|\n[n]|[]|\n");
  other.Close();
  // Records from a stream are not written anywhere until changed.
  EXPECT_FALSE(std::ifstream(folder.File("c.txt")).good());
}

TEST(FixedFormatDataSet, ReadOnlyRefusesChangesAndAChangedDatasetIsSavedWhenFreed) {
  TTempFolder folder;
  folder.Write("a.txt", "ab\n");
  {
    TFixedFormatDataSet d;
    d.FileName = folder.File("a.txt");
    d.ReadOnly = true;
    d.Open();
    EXPECT_THROW(d.Edit(), EDatabaseError);
    d.Close();
    d.ReadOnly = false;
    d.Open();
    d.Append();
    d.Fields()->Fields(0)->SetAsString("cd");
    d.Post();
  }
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")), "ab\ncd\n");
}

TEST(FixedFormatDataSet, ASchemaWiderThanTheRecordIsRefusedAndNothingIsLost) {
  TTempFolder folder;
  folder.Write("a.txt", "ab12\n");
  TFixedFormatDataSet d;
  d.FileName = folder.File("a.txt");
  // The record is exactly as wide as the first schema, 2 + 2. The third column added later makes
  // it 6 and too wide.
  d.DefaultRecordLength = 4;
  setSchema(d, {"A=2", "B=2"});
  d.Open();
  d.Edit();
  d.FieldByName("A")->SetAsString("zz");
  d.Post();
  TMemoryStream wide;
  wide.WriteBytes("abcdef\n");
  wide.SetPosition(0);
  setSchema(d, {"A=2", "B=2", "C=2"});
  try {
    d.LoadFromStream(&wide);
    ADD_FAILURE() << "a schema wider than the record was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.Message).find("6 characters wide"), std::string::npos) << e.Message;
  }
  // The refused load must leave the dataset open with its edited record, which Close then writes
  // in the old layout although the schema has changed.
  EXPECT_TRUE(d.Active());
  EXPECT_EQ(RowsText(d, true), "[zz]|[12]|\n");
  d.Close();
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")), "zz12\n");
  EXPECT_THROW(d.Open(), EDatabaseError);
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")), "zz12\n");
}

TEST(SdfDataSet, DelimitedFieldsWithQuotesHeadersAndNulls) {
  TTempFolder folder;
  // Covers quoted delimiters, doubled quotes, missing and surplus fields, blanks, and an empty
  // pair of quotes.
  folder.Write("s.csv",
               "name,age,city\r\nAnn, 31 ,\"New, York\"\n\"Bob \"\"B\"\" Jr\",7\nЖк,1,2,3,4\n , ,\na,\"\",c\n");
  TSdfDataSet d;
  d.FileName = folder.File("s.csv");
  d.FirstLineAsSchema = true;
  d.Open();
  EXPECT_EQ(d.Schema()->Text(), "name\nage\ncity\n");
  // Leading spaces stay and trailing ones go. A field of blanks is an empty text, but a missing
  // field and an empty pair of quotes are null.
  EXPECT_EQ(RowsText(d, true),
            "[Ann]|[ 31]|[New, York]|\n[Bob \"B\" Jr]|[7]|null|\n[Жк]|[1]|[2]|\n[]|[]|null|\n[a]|null|[c]|\n");
  d.First();
  d.Edit();
  d.FieldByName("name")->SetAsString("Anna");
  d.Post();
  d.Append();
  // Each of the three texts holds something that forces quotes: the delimiter, a quote, which is
  // doubled as well, and a line break.
  d.FieldByName("name")->SetAsString("has,comma");
  d.FieldByName("age")->SetAsString("has \"q\"");
  d.FieldByName("city")->SetAsString("line\nbreak");
  d.Post();
  d.Append();
  d.FieldByName("name")->SetAsString("x");
  d.Post();
  d.Close();
  // Only the edited line loses the space after 31. The untouched one with five values keeps the
  // two that have no field.
  EXPECT_EQ(ReadFileBytes(folder.File("s.csv")),
            "name,age,city\nAnna, 31,\"New, York\"\n\"Bob \"\"B\"\" Jr\",7\nЖк,1,2,3,4\n , ,\na,\"\",c\n"
            "\"has,comma\",\"has \"\"q\"\"\",\"line\nbreak\"\nx,,\n");
  // A quoted line break splits the record unless multi-line fields are allowed.
  d.AllowMultiLine = true;
  d.Open();
  d.Last();
  d.Prior();
  EXPECT_EQ(d.FieldByName("city")->AsString(), "line\nbreak");
  // Five records from the start and two appended; the one with the line break counts once.
  EXPECT_EQ(d.RecordCount(), 7);
}

TEST(SdfDataSet, OtherDelimitersNumberedFieldsAndStrippedDelimiters) {
  TTempFolder folder;
  folder.Write("t.txt", "a;\"b;c\";d\n");
  TSdfDataSet d;
  d.FileName = folder.File("t.txt");
  d.Delimiter = ';';
  // With this set, the new record is written as "w" and not as "w;;".
  d.StripTrailingDelimiters = true;
  d.Open();
  // With neither a schema nor a header line, the fields are named by number.
  EXPECT_EQ(d.Schema()->Text(), "Field1\nField2\nField3\n");
  EXPECT_EQ(RowsText(d, true), "[a]|[b;c]|[d]|\n");
  d.Append();
  d.FieldByName("Field1")->SetAsString("w");
  d.Post();
  d.Close();
  EXPECT_EQ(ReadFileBytes(folder.File("t.txt")), "a;\"b;c\";d\nw\n");
}

// ---- against the platform's datasets

// Appends the rows (null: no value) to the file of the dataset, and answers
// the records as read back from it.
std::string writtenAndReadBack(TFixedFormatDataSet& d, std::initializer_list<std::array<const char*, 3>> Rows) {
  d.Open();
  for (const auto& row : Rows) {
    d.Append();
    // Expects a dataset with at least three fields. A null entry skips the assignment, so the
    // field stays null and does not become an empty text.
    for (int i = 0; i < 3; ++i)
      if (row[std::size_t(i)]) d.Fields()->Fields(i)->SetAsString(row[std::size_t(i)]);
    d.Post();
  }
  // Closing and opening again sends the values through the file, so the answer shows what was
  // written and not what was in memory.
  d.Close();
  d.Open();
  std::string text = RowsText(d, true);
  d.Close();
  return text;
}

// The platform's text datasets count bytes only while the program keeps its
// default code page, so its programs do without cwstring.
class FclTextOracle : public FpcOracleTest {
 protected:
  std::string run(const std::string& Body, const std::string& Args) {
    // PrintRows uses the same notation as the expected row texts, so the program's output can be
    // compared directly. Body adds the variables and the main block.
    return RunProgram(R"(program oracle;
{$mode objfpc}{$H+}
uses SysUtils, Classes, DB, sdfdata;
procedure PrintRows(d: TDataSet);
var i: Integer;
begin
  d.First;
  while not d.EOF do begin
    for i := 0 to d.FieldCount - 1 do
      if d.Fields[i].IsNull then Write('null|') else Write('[', d.Fields[i].AsString, ']|');
    WriteLn;
    d.Next;
  end;
end;
)" + Body,
                      Args);
  }
};

TEST_F(FclTextOracle, FixedFormatFilesReadEqualBothWays) {
  TFixedFormatDataSet d;
  d.FileName = folder_.File("ours.txt");
  d.FileMustExist = false;
  setSchema(d, {"A=5", "B=3", "C=4"});
  // "Жк" fills the four bytes of C exactly, while "  lead" and "wide!" are cut to five and three
  // bytes.
  std::string expected = writtenAndReadBack(d, {{"abc", "12", "Жк"}, {"", "x", nullptr}, {"  lead", "wide!", "z"}});
  // Written records are padded: a null field reads back empty.
  EXPECT_EQ(expected, "[abc]|[12]|[Жк]|\n[]|[x]|[]|\n[  lea]|[wid]|[z]|\n");
  std::string theirs = run(R"(
var f: TFixedFormatDataSet;
begin
  f := TFixedFormatDataSet.Create(nil);
  f.Schema.Add('A=5'); f.Schema.Add('B=3'); f.Schema.Add('C=4');
  f.FileName := ParamStr(1);
  f.Open;
  PrintRows(f);
  f.SaveFileAs('theirs.txt');
  f.Close;
end.
)",
                           folder_.File("ours.txt"));
  EXPECT_EQ(theirs, expected);
  // The other direction: the file saved by the Pascal program must give the same records here.
  TFixedFormatDataSet loaded;
  loaded.FileName = folder_.File("theirs.txt");
  setSchema(loaded, {"A=5", "B=3", "C=4"});
  loaded.Open();
  EXPECT_EQ(RowsText(loaded, true), expected);
}

TEST_F(FclTextOracle, DelimitedFilesReadEqualBothWays) {
  TSdfDataSet d;
  d.FileName = folder_.File("ours.csv");
  d.FileMustExist = false;
  d.Delimiter = ';';
  d.FirstLineAsSchema = true;
  // The file does not exist yet, so the names come from here and are written as its header line.
  // The Pascal program sets no schema and has to find them there.
  setSchema(d, {"Name", "Note", "N"});
  std::string expected =
      writtenAndReadBack(d, {{"Иван", "a;b", "1"}, {"q \"x\"", nullptr, "2"}, {" sp", "tail  ", nullptr}});
  EXPECT_EQ(expected, "[Иван]|[a;b]|[1]|\n[q \"x\"]|null|[2]|\n[ sp]|[tail]|null|\n");
  std::string theirs = run(R"(
var f: TSdfDataSet;
begin
  f := TSdfDataSet.Create(nil);
  f.Delimiter := ';';
  f.FirstLineAsSchema := True;
  f.FileName := ParamStr(1);
  f.Open;
  Write(f.Schema.CommaText, '/');
  PrintRows(f);
  f.First; f.Edit; f.Fields[2].AsString := '7'; f.Post;
  f.SaveFileAs('theirs.csv');
  f.Close;
end.
)",
                           folder_.File("ours.csv"));
  EXPECT_EQ(theirs, "Name,Note,N/" + expected);
  TSdfDataSet loaded;
  loaded.FileName = folder_.File("theirs.csv");
  loaded.Delimiter = ';';
  loaded.FirstLineAsSchema = true;
  loaded.Open();
  // The program changed the third field of the first record from 1 to 7 before saving; the other
  // records must come back as they were.
  std::string edited = expected;
  edited.replace(edited.find("[1]"), 3, "[7]");
  EXPECT_EQ(RowsText(loaded, true), edited);
}

}  // namespace
