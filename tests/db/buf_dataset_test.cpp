// The buffered and memory datasets: orders, the change log, filters, and their
// files checked against the platform's own datasets (built with fpc; without it
// those tests skip).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/mem_dataset.h"
#include "platform/db/row_memory.h"
#include "platform/rtl/date_time.h"
#include "tests/db/db_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Adds the definitions only; the caller still has to create the dataset before it takes rows.
void defineFields(TDataSet& d) {
  d.FieldDefs()->Add("S", ftString, 10);
  d.FieldDefs()->Add("I", ftInteger);
  d.FieldDefs()->Add("F", ftFloat);
  d.FieldDefs()->Add("D", ftDateTime);
  d.FieldDefs()->Add("B", ftBoolean);
  d.FieldDefs()->Add("L", ftLargeint);
  d.FieldDefs()->Add("M", ftMemo);
}

// Sets just S and I, so the other five fields of the row stay null.
void addRow(TDataSet& d, const char* s, int i) {
  d.Append();
  d.FieldByName("S")->SetAsString(s);
  d.FieldByName("I")->SetAsInteger(i);
  d.Post();
}

// Collects one field as text in the current order and under the current filter. It moves the
// cursor and leaves it at the end, so a caller that needs a certain row has to go there again.
std::vector<std::string> column(TDataSet& d, const char* Field) {
  std::vector<std::string> values;
  d.First();
  while (!d.Eof()) {
    values.push_back(d.FieldByName(Field)->AsString());
    d.Next();
  }
  return values;
}

// A dataset of the seven field types with three rows, one of them all null
// but its text, holding Cyrillic text and a memo.
void fillSample(TBufDataset& d) {
  defineFields(d);
  d.CreateDataset();
  d.Append();
  d.FieldByName("S")->SetAsString("ab");
  d.FieldByName("I")->SetAsInteger(7);
  d.FieldByName("F")->SetAsFloat(1.5);
  // Half a day is added, so the value is noon and the time part has to survive as well.
  d.FieldByName("D")->SetAsDateTime(EncodeDate(2020, 1, 2) + 0.5);
  d.FieldByName("B")->SetAsBoolean(true);
  // Larger than 32 bits can hold, so a field cut to an integer would show.
  d.FieldByName("L")->SetAsLargeInt(4886718345LL);
  // Markup signs and quotes, which an XML packet has to escape and restore.
  d.FieldByName("M")->SetAsString("memo <&> \"x\"");
  d.Post();
  addRow(d, "Жк", -3);
  d.Append();
  d.FieldByName("S")->SetAsString("n");
  d.Post();
}

TEST(BufDataset, IndexFieldNamesAndAddIndexOrderTheRows) {
  TBufDataset d;
  defineFields(d);
  d.CreateDataset();
  addRow(d, "b", 2);
  addRow(d, "Б", 1);
  addRow(d, "a", 3);
  addRow(d, "б", 4);
  d.SetIndexFieldNames("I");
  EXPECT_EQ(column(d, "S"), (std::vector<std::string>{"Б", "b", "a", "б"}));
  // Letter case is ignored, so Б and б tie and keep the order they were added in, 1 before 4.
  // Descending order puts Cyrillic before Latin, then b before a.
  d.AddIndex("ByText", "S", {ixDescending, ixCaseInsensitive});
  d.SetIndexName("ByText");
  EXPECT_EQ(column(d, "I"), (std::vector<std::string>{"1", "4", "2", "3"}));
  // A new row joins the order where it belongs.
  addRow(d, "c", 5);
  // Two Cyrillic rows come first and b and a last, so c belongs at position 2.
  EXPECT_EQ(column(d, "S").at(2), "c");
  // Empty index fields bring back the order in which the rows were added.
  d.SetIndexFieldNames("");
  EXPECT_EQ(column(d, "I"), (std::vector<std::string>{"2", "1", "3", "4", "5"}));
  EXPECT_THROW(d.SetIndexName("Missing"), EDatabaseError);
}

TEST(BufDataset, ABlobStreamForReadingAndWritingKeepsTheValueItStartsFrom) {
  TBufDataset d;
  fillSample(d);
  d.First();
  d.Edit();
  {
    std::unique_ptr<TStream> stream(d.CreateBlobStream(d.FieldByName("M"), bmReadWrite));
    // Opening the stream must not touch the value; it changes only through the write below.
    EXPECT_EQ(d.FieldByName("M")->AsString(), "memo <&> \"x\"");
    stream->Seek(0, soEnd);
    stream->WriteBytes("!");
  }
  EXPECT_EQ(d.FieldByName("M")->AsString(), "memo <&> \"x\"!");
  d.Post();
}

TEST(BufDataset, TheChangeLogCountsCancelsAndMerges) {
  TBufDataset d;
  defineFields(d);
  d.CreateDataset();
  addRow(d, "a", 1);
  addRow(d, "b", 2);
  // Makes the two added rows the base state; without it they would count as inserts and
  // CancelUpdates would remove them too.
  d.MergeChangeLog();
  EXPECT_EQ(d.ChangeCount(), 0);
  d.First();
  d.Edit();
  d.FieldByName("S")->SetAsString("edited");
  d.Post();
  EXPECT_EQ(d.UpdateStatus(), usModified);
  // The old value is the one from the last merge, not from the latest post.
  EXPECT_EQ(d.FieldByName("S")->OldValue().toString(), "a");
  d.Next();
  d.Delete();
  addRow(d, "c", 3);
  EXPECT_EQ(d.UpdateStatus(), usInserted);
  // One edit, one deletion and one insertion since the merge.
  EXPECT_EQ(d.ChangeCount(), 3);
  d.CancelUpdates();
  EXPECT_EQ(d.ChangeCount(), 0);
  EXPECT_EQ(column(d, "S"), (std::vector<std::string>{"a", "b"}));
}

TEST(BufDataset, AFilterTextSelectsRowsAndOneItCannotEvaluateIsRefused) {
  TBufDataset d;
  defineFields(d);
  d.CreateDataset();
  addRow(d, "Иван", 1);
  addRow(d, "иванов", 2);
  addRow(d, "Пётр", 3);
  // The asterisk stands for any ending and case is ignored, so Иван and иванов both match. I > 1
  // then drops the first, and the second half of the condition adds Пётр.
  d.SetFilter("(S = 'ИВАН*' and I > 1) or I = 3");
  d.SetFilterOptions({foCaseInsensitive});
  d.SetFiltered(true);
  EXPECT_EQ(column(d, "I"), (std::vector<std::string>{"2", "3"}));
  // While the filter is on, only the rows it lets through are counted.
  EXPECT_EQ(d.RecordCount(), 2);
  d.SetFiltered(false);
  d.SetFilter("S === 1");
  // With filtering off, SetFilter takes any text; it is judged when filtering is switched on, and
  // a refusal leaves Filtered false.
  EXPECT_THROW(d.SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(d.Filtered());
  d.SetFilter("Nope = 1");
  EXPECT_THROW(d.SetFiltered(true), EDatabaseError);
}

// A constant compared with a field is read as a value of the field's type:
// ISO and the locale's dates, numbers, decimals and Booleans; LIKE takes "%"
// and "_" (one letter, Cyrillic too); a constant that is no such value is
// refused, named.
TEST(BufDataset, AFilterComparesConstantsAsValuesOfTheFieldsType) {
  TBufDataset d;
  d.FieldDefs()->Add("ID", ftInteger);
  d.FieldDefs()->Add("D", ftDate);
  d.FieldDefs()->Add("T", ftDateTime);
  d.FieldDefs()->Add("N", ftBCD, 4);
  d.FieldDefs()->Add("S", ftString);
  d.FieldDefs()->Add("B", ftBoolean);
  d.CreateDataset();
  // Rows 3 and 5 share the leap day, so an equality test has to find two rows; row 4 lies before
  // 1900.
  const TDateTime days[] = {EncodeDate(2024, 1, 15), EncodeDate(2023, 12, 31), EncodeDate(2024, 2, 29),
                            EncodeDate(1899, 12, 31), EncodeDate(2024, 2, 29)};
  const char* names[] = {"Иван", "Иванов", "Пётр", "ivan_1", "%ok"};
  for (int i = 0; i < 5; ++i) {
    d.Append();
    d.FieldByName("ID")->SetAsInteger(i + 1);
    d.FieldByName("D")->SetAsDateTime(days[i]);
    // The minute grows with the row: on the shared day row 3 has 10:02 and row 5 has 10:04, both
    // later than the 10:01 in the filter.
    d.FieldByName("T")->SetAsDateTime(days[i] + EncodeTime(10, i, 0, 0));
    // Row 4 becomes 27 followed by 99999999999.9993. At that size neighbouring doubles lie about
    // 0.0005 apart, so only an exact decimal comparison tells .9993 from .9992.
    d.FieldByName("N")->SetAsString(std::to_string(i * 9) + "99999999999.999" + std::to_string(i));
    d.FieldByName("S")->SetAsString(names[i]);
    d.FieldByName("B")->SetAsBoolean(i % 2 == 1);
    d.Post();
  }
  // The same day written in the locale's format, which has to be understood next to the ISO form.
  const std::string localDay = DateToStr(EncodeDate(2024, 2, 29));
  // Each filter is paired with the IDs it must leave, in row order. A field may stand on either
  // side, and a quoted number works for an integer field. ID > 2.5 is compared without rounding,
  // so row 3 belongs to the result. The underscore takes one character rather than one byte, so
  // '_ван' finds Иван with its two-byte first letter.
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"D >= '2024-01-01'", {1, 3, 5}},
      {"D = '2024-02-29'", {3, 5}},
      {"D < '1900-01-01'", {4}},
      {"D = '" + localDay + "'", {3, 5}},
      {"'2024-01-01' <= D", {1, 3, 5}},
      {"T > '2024-02-29 10:01'", {3, 5}},
      {"T = '2024-01-15 10:00:00.000'", {1}},
      {"N >= '999999999999.9991'", {2, 3, 4, 5}},
      {"N = 2799999999999.9993", {4}},
      {"N = 2799999999999.9992", {}},
      {"ID > '3'", {4, 5}},
      {"ID > 2.5", {3, 4, 5}},
      {"B = 'True'", {2, 4}},
      {"S LIKE 'Иван%'", {1, 2}},
      {"S LIKE '_ван'", {1}},
      {"S LIKE '%_1'", {4}},
      {"S LIKE '%ok'", {5}},
      {"not S like '%в%'", {3, 4, 5}},
  };
  for (const auto& [filter, ids] : cases) {
    d.SetFilter(filter);
    d.SetFiltered(true);
    // The loop uses one dataset for the whole table, so each filter is switched off again before
    // the next is set.
    EXPECT_EQ(WalkIds(d), ids) << filter;
    d.SetFiltered(false);
  }
  for (const char* bad : {"D > '2024-13-01'", "ID = 'many'", "N < 'x1'", "B = 'perhaps'"}) {
    d.SetFilter(bad);
    try {
      d.SetFiltered(true);
      ADD_FAILURE() << "filtered by " << bad;
    } catch (const EDatabaseError& e) {
      // The constant stands last in each of these filters, so the text from the first quote on is
      // the constant with its quotes, and the message must contain it.
      const std::string literal = std::string(bad).substr(std::string(bad).find('\''));
      EXPECT_NE(e.Message.find(literal), std::string::npos) << e.Message;
    }
  }
}

// A filter of thousands of conditions, or brackets thousands deep, is
// refused with an error instead of running out of stack.
TEST(BufDataset, AFilterNestedTooDeepIsRefused) {
  TBufDataset d;
  defineFields(d);
  d.CreateDataset();
  addRow(d, "a", 1);
  const int deep = 5000;
  std::string chain = "I = 1";
  for (int i = 0; i < deep; ++i) chain += " or I = 1";
  std::string nots;
  for (int i = 0; i < deep; ++i) nots += "not ";
  // Three ways to nest deeply: a long chain of operators, brackets within brackets, and a row of
  // prefix operators. At 5000 levels each one is over the limit of 1000.
  for (const std::string& filter :
       {chain, std::string(deep, '(') + "I = 1" + std::string(deep, ')'), nots + "I = 1"}) {
    d.SetFilter(filter);
    try {
      d.SetFiltered(true);
      ADD_FAILURE() << "filtered by " << filter.substr(0, 20);
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message.find("more than 1000 operators and brackets nested"), std::string::npos);
    }
  }
  // With 900 operators the filter stays below the limit and has to work; the single row meets its
  // first condition.
  std::string fits = "I = 1";
  for (int i = 0; i < 900; ++i) fits += " or I = 2";
  d.SetFilter(fits);
  d.SetFiltered(true);
  EXPECT_EQ(d.RecordCount(), 1);
}

TEST(BufDataset, FindingAppliesTheFilterTextWhileFilteredIsOff) {
  TBufDataset d;
  defineFields(d);
  d.CreateDataset();
  for (int i = 1; i <= 5; ++i) addRow(d, i % 2 ? "odd" : "even", i);
  d.SetFilter("S = 'even'");
  // The filter text is set but not switched on, so all five rows still count.
  EXPECT_EQ(d.RecordCount(), 5);
  EXPECT_TRUE(d.FindFirst());
  EXPECT_EQ(d.FieldByName("I")->AsInteger(), 2);
  EXPECT_TRUE(d.FindNext());
  EXPECT_EQ(d.FieldByName("I")->AsInteger(), 4);
  EXPECT_FALSE(d.FindNext());
  // A search that finds nothing leaves the cursor on the row it started from.
  EXPECT_EQ(d.FieldByName("I")->AsInteger(), 4);
  EXPECT_TRUE(d.FindPrior());
  EXPECT_EQ(d.FieldByName("I")->AsInteger(), 2);
  // Browsing still shows every record.
  d.Next();
  EXPECT_EQ(d.FieldByName("I")->AsInteger(), 3);
  d.SetFilter("S === 1");
  EXPECT_THROW(d.FindFirst(), EDatabaseError);
  // A filter that cannot be evaluated must not move the cursor either.
  EXPECT_EQ(d.FieldByName("I")->AsInteger(), 3);
  EXPECT_EQ(d.RecordCount(), 5);
}

TEST(BufDataset, PacketsRoundTripInBothFormatsWithTheChangeLog) {
  for (TDataPacketFormat format : {dfBinary, dfXML}) {
    TBufDataset d;
    fillSample(d);
    // Merged first, so that the edit below is the only entry in the change log.
    d.MergeChangeLog();
    d.First();
    d.Edit();
    d.FieldByName("S")->SetAsString("e1");
    d.Post();
    std::string expected = RowsText(d);
    TMemoryStream stream;
    d.SaveToStream(&stream, format);
    // Loading reads from the current position, which saving left at the end.
    stream.SetPosition(0);
    TBufDataset loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(RowsText(loaded), expected) << format;
    EXPECT_EQ(loaded.ChangeCount(), 1) << format;
    loaded.CancelUpdates();
    loaded.First();
    // The packet carries the value from before the edit too, so the loaded dataset can still go
    // back from "e1" to "ab".
    EXPECT_EQ(loaded.FieldByName("S")->AsString(), "ab") << format;
  }
}

TEST(BufDataset, BadPacketsAreRefusedAndTheDatasetKeepsItsRows) {
  TTempFolder folder;
  TBufDataset d;
  fillSample(d);
  d.SaveToFile(folder.File("good.bin"));
  std::string good;
  {
    std::ifstream in(folder.File("good.bin"), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A real packet with its last five bytes missing, so the trouble shows only at the end of the
  // load.
  folder.Write("short.bin", good.substr(0, good.size() - 5));
  folder.Write("foreign.bin", "PK\x03\x04 not a packet");
  folder.Write("bad.xml", "<DATAPACKET><METADATA><FIELDS>");
  for (const char* name : {"short.bin", "foreign.bin", "bad.xml"}) {
    EXPECT_THROW(d.LoadFromFile(folder.File(name)), EDatabaseError) << name;
    // A load that fails halfway must leave the three rows already there.
    EXPECT_EQ(d.RecordCount(), 3) << name;
  }
  try {
    d.LoadFromFile(folder.File("foreign.bin"));
  } catch (const EDatabaseError& e) {
    // The message has to show how the foreign file begins, so a user can tell what was picked.
    EXPECT_NE(std::string(e.Message).find("PK"), std::string::npos);
  }
}

// A large block given back serves the next load it fits, whole: a list that
// was handed a larger block than it asked for gives it back at its own size.
TEST(RowMemory, BlocksGivenBackServeLaterLoadsWhole) {
  constexpr std::size_t large = (std::size_t(3) << 20) + 12345;
  void* first = nullptr;
  {
    TRowMemory block = TakeRowMemory(large);
    first = block.get();
    // Fills the block with a pattern; the list below must overwrite it with its own values.
    std::memset(first, 7, large);
  }
  using TList = std::vector<std::int64_t, TRowMemoryAllocator<std::int64_t>>;
  {
    // With large = 3158073 the list asks for 393759 values of 8 bytes, 3150072 in all, which is
    // 8001 bytes less than the block holds.
    TList list(large / 8 - 1000, 5);  // smaller, but fits without wasting half
    EXPECT_EQ(static_cast<void*>(list.data()), first);
    EXPECT_EQ(list.back(), 5);
  }
  TRowMemory again = TakeRowMemory(large);
  // Needs the full size again, so it succeeds only if the list's smaller request did not shrink
  // the block on its return.
  EXPECT_EQ(again.get(), first);
  TRowMemory other = TakeRowMemory(large);
  // The first block is still held by again, so a second request must get different memory.
  EXPECT_NE(other.get(), first);
}

// A text field of size 0 keeps texts of any length through packets of both
// formats, a memory dataset's file and an order by it.
TEST(BufDataset, TextsOfAnyLengthTravelWhole) {
  std::string longest;
  // Alternates z with я, 302 letters of one byte and 301 of two, which makes 904 bytes; a cut at a
  // fixed byte count could fall inside a letter.
  for (int i = 0; i < 603; ++i) longest += i % 2 ? "я" : "z";
  TTempFolder folder;
  for (TDataPacketFormat format : {dfBinary, dfXML}) {
    TBufDataset d;
    d.FieldDefs()->Add("ID", ftInteger);
    d.FieldDefs()->Add("T", ftString);
    d.CreateDataset();
    for (const std::string& text : {longest, std::string("b"), std::string("a") + longest}) {
      d.Append();
      // The row being appended is not counted yet, so the IDs come out as 1, 2 and 3.
      d.FieldByName("ID")->SetAsInteger(d.RecordCount() + 1);
      d.FieldByName("T")->SetAsString(text);
      d.Post();
    }
    d.SetIndexFieldNames("T");
    // The texts begin with z, b and a in the order they were added, so sorting reverses the IDs.
    EXPECT_EQ(WalkIds(d), (std::vector<int>{3, 2, 1}));
    d.SaveToFile(folder.File("t.packet"), format);
    TBufDataset loaded;
    loaded.LoadFromFile(folder.File("t.packet"));
    // The loaded dataset has no order set and shows the rows as they were added.
    EXPECT_EQ(column(loaded, "T"), (std::vector<std::string>{longest, "b", "a" + longest})) << int(format);
  }
  TMemDataset m;
  m.FieldDefs()->Add("T", ftString);
  m.CreateTable();
  m.Open();
  m.Append();
  m.FieldByName("T")->SetAsString(longest);
  m.Post();
  m.SaveToFile(folder.File("m.dat"), true);
  TMemDataset loaded;
  loaded.LoadFromFile(folder.File("m.dat"));
  EXPECT_EQ(column(loaded, "T"), std::vector<std::string>{longest});
}

TEST(MemDataset, SavesAndLoadsWithAndWithoutData) {
  TTempFolder folder;
  TMemDataset m;
  m.FieldDefs()->Add("S", ftString, 5);
  m.FieldDefs()->Add("I", ftInteger);
  m.FieldDefs()->Add("D", ftDate);
  m.CreateTable();
  m.Open();
  addRow(m, "Жк", 1);
  m.Append();
  // Posted without a value, so the file has to carry a row made only of nulls.
  m.Post();
  EXPECT_TRUE(m.FileModified);
  m.SaveToFile(folder.File("m.dat"), true);
  // With false only the field definitions are written.
  m.SaveToFile(folder.File("defs.dat"), false);
  EXPECT_FALSE(m.FileModified);
  TMemDataset loaded;
  loaded.LoadFromFile(folder.File("m.dat"));
  EXPECT_EQ(RowsText(loaded), "Жк|1|null|\nnull|null|null|\n");
  loaded.LoadFromFile(folder.File("defs.dat"));
  // Loading replaces what was there: the two rows are gone and the three fields come from the
  // file.
  EXPECT_EQ(loaded.RecordCount(), 0);
  EXPECT_EQ(loaded.FieldCount(), 3);
  folder.Write("bad.dat", "\x01\x00\x00\x00\xff\xff\xff\x7f");
  EXPECT_THROW(loaded.LoadFromFile(folder.File("bad.dat")), EDatabaseError);
}

// ---- against the platform's datasets

class FclOracle : public FpcOracleTest {
 protected:
  // The platform reads the file M saves and prints what we print of M; the
  // file it saves in turn reads here as M.
  void expectMemoryFilesReadBothWays(TMemDataset& m);
  // The same for packets of both formats, of a dataset that OurFill fills here
  // and the Pascal procedure Fill in PascalFill there; More checks what loaded.
  void expectPacketsTravelBothWays(
      void (*OurFill)(TBufDataset&), const char* PascalFill,
      const std::function<void(TBufDataset& loaded, TDataPacketFormat format)>& More = {});

  // Puts the program heading and the units in front of Body, which brings its own declarations,
  // main block and closing end. The unit cwstring gives the program its wide string conversion,
  // and xmldatapacketreader makes the XML format known to its datasets.
  std::string run(const std::string& Body, const std::string& Args = std::string()) {
    return RunProgram(
        "program oracle;\n{$mode objfpc}{$H+}\nuses cwstring, SysUtils, Classes, DB, BufDataset, "
        "memds, xmldatapacketreader;\n" +
            Body,
        Args);
  }
};

// The Pascal side of the comparison prints rows as RowsText does.
const char* printRows = R"(
procedure PrintRows(d: TDataSet);
var i: Integer;
begin
  d.First;
  while not d.EOF do begin
    for i := 0 to d.FieldCount - 1 do
      if d.Fields[i].IsNull then Write('null|') else Write(d.Fields[i].AsString, '|');
    WriteLn;
    d.Next;
  end;
end;
)";

TEST_F(FclOracle, PacketsWeWriteLoadThereAndTheirsLoadHere) {
  for (TDataPacketFormat format : {dfBinary, dfXML}) {
    TBufDataset d;
    fillSample(d);
    d.SaveToFile(folder_.File("ours.pkt"), format);
    // The program gets our file as its first argument and the format for its own file as the
    // second. It writes theirs.pkt under a relative name, which is then looked up in folder_.
    std::string theirs = run(std::string(printRows) + R"(
var d: TBufDataset;
begin
  d := TBufDataset.Create(nil);
  d.LoadFromFile(ParamStr(1));
  PrintRows(d);
  WriteLn(d.ChangeCount);
  d.FieldDefs.Clear;
  d.Close;
  d.Free;
  d := TBufDataset.Create(nil);
  d.FieldDefs.Add('S', ftString, 10);
  d.FieldDefs.Add('I', ftInteger);
  d.FieldDefs.Add('F', ftFloat);
  d.FieldDefs.Add('D', ftDateTime);
  d.FieldDefs.Add('B', ftBoolean);
  d.FieldDefs.Add('L', ftLargeint);
  d.FieldDefs.Add('M', ftMemo);
  d.CreateDataset;
  d.Append; d.Fields[0].AsString := 'ab'; d.Fields[1].AsInteger := 7; d.Fields[2].AsFloat := 1.5;
  d.Fields[3].AsDateTime := EncodeDate(2020, 1, 2) + 0.5; d.Fields[4].AsBoolean := True;
  d.Fields[5].AsLargeInt := 4886718345; d.Fields[6].AsString := 'memo <&> "x"'; d.Post;
  d.Append; d.Fields[0].AsString := 'Жк'; d.Fields[1].AsInteger := -3; d.Post;
  d.Append; d.Fields[0].AsString := 'n'; d.Post;
  if ParamStr(2) = 'xml' then d.SaveToFile('theirs.pkt', dfXML) else d.SaveToFile('theirs.pkt', dfBinary);
end.
)",
                             folder_.File("ours.pkt") + (format == dfXML ? " xml" : " bin"));
    std::string expected = RowsText(d);
    // After the rows the program prints its change count: the three inserts were never merged, so
    // the log must arrive with 3 entries.
    EXPECT_EQ(theirs, expected + "3\n") << format;
    TBufDataset loaded;
    loaded.LoadFromFile(folder_.File("theirs.pkt"));
    EXPECT_EQ(RowsText(loaded), expected) << format;
    EXPECT_EQ(loaded.ChangeCount(), 3) << format;
  }
}

// Blobs (a binary one in base64, a graphic as text), BCD of both kinds,
// currency and the wide string kinds, in packets of both formats.
const char* pascalFillOtherKinds = R"(
procedure Fill(d: TBufDataset);
begin
  d.FieldDefs.Add('BL', ftBlob);
  d.FieldDefs.Add('BC', ftBCD, 4);
  d.FieldDefs.Add('CU', ftCurrency);
  d.FieldDefs.Add('WS', ftWideString, 10);
  d.FieldDefs.Add('WM', ftWideMemo);
  d.FieldDefs.Add('FW', ftFixedWideChar, 5);
  d.FieldDefs.Add('GR', ftGraphic);
  d.FieldDefs.Add('FB', ftFMTBcd, 4);
  d.CreateDataset;
  d.Append;
  d.Fields[0].AsString := 'ab'#0#1#255'z';
  d.Fields[1].AsCurrency := 12.3456;
  d.Fields[2].AsCurrency := -7.25;
  d.Fields[3].AsString := 'Жёлтый';
  d.Fields[4].AsString := 'Мемо <&> "ok"'#10'ёж';
  d.Fields[5].AsString := 'Щи';
  d.Fields[6].AsString := 'GIF89a';
  d.Fields[7].AsString := '-123456789012345678901234567890.0123';
  d.Post;
  d.Append; d.Fields[3].AsString := 'n'; d.Fields[1].AsCurrency := -0.0001; d.Fields[7].AsString := '0.5'; d.Post;
end;
)";

// Builds the rows of the Pascal Fill above; fields, sizes and values must change in both together,
// or the comparison fails for no fault of the format.
void fillOtherKinds(TBufDataset& d) {
  d.FieldDefs()->Add("BL", ftBlob);
  d.FieldDefs()->Add("BC", ftBCD, 4);
  d.FieldDefs()->Add("CU", ftCurrency);
  d.FieldDefs()->Add("WS", ftWideString, 10);
  d.FieldDefs()->Add("WM", ftWideMemo);
  d.FieldDefs()->Add("FW", ftFixedWideChar, 5);
  d.FieldDefs()->Add("GR", ftGraphic);
  d.FieldDefs()->Add("FB", ftFMTBcd, 4);
  d.CreateDataset();
  d.Append();
  // The NUL inside needs the explicit length: a, b, three bytes that are no letters, and z make 6.
  d.FieldByName("BL")->SetAsString(std::string("ab\0\x01\xffz", 6));
  d.FieldByName("BC")->SetAsFloat(12.3456);
  d.FieldByName("CU")->SetAsFloat(-7.25);
  d.FieldByName("WS")->SetAsString("Жёлтый");
  d.FieldByName("WM")->SetAsString("Мемо <&> \"ok\"\nёж");
  d.FieldByName("FW")->SetAsString("Щи");
  d.FieldByName("GR")->SetAsString("GIF89a");
  // Given as text because its 34 digits are more than a double can hold.
  d.FieldByName("FB")->SetAsString("-123456789012345678901234567890.0123");
  d.Post();
  d.Append();
  d.FieldByName("WS")->SetAsString("n");
  // The smallest step a scale of 4 allows, and negative, so both a lost digit and a lost sign
  // would show.
  d.FieldByName("BC")->SetAsFloat(-0.0001);
  d.FieldByName("FB")->SetAsFloat(0.5);
  d.Post();
}

TEST_F(FclOracle, BlobBcdCurrencyAndWideKindsTravelBothWays) {
  expectPacketsTravelBothWays(fillOtherKinds, pascalFillOtherKinds);
}

// Small integers, words, auto-increments, dates, times, fixed texts, GUIDs and
// fixed byte strings. (Variable byte strings are left out: the platform reads
// them back from its own binary packets as whatever memory follows.)
const char* pascalFillSmallKinds = R"(
procedure Fill(d: TBufDataset);
begin
  d.FieldDefs.Add('SI', ftSmallint);
  d.FieldDefs.Add('W', ftWord);
  d.FieldDefs.Add('AI', ftAutoInc);
  d.FieldDefs.Add('DA', ftDate);
  d.FieldDefs.Add('T', ftTime);
  d.FieldDefs.Add('FC', ftFixedChar, 5);
  d.FieldDefs.Add('G', ftGuid, 38);
  d.FieldDefs.Add('BY', ftBytes, 4);
  d.CreateDataset;
  d.Append;
  d.Fields[0].AsInteger := -32768;
  d.Fields[1].AsInteger := 65535;
  d.Fields[3].AsDateTime := EncodeDate(2021, 3, 4);
  d.Fields[4].AsDateTime := EncodeTime(23, 59, 58, 0);
  d.Fields[5].AsString := 'ab';
  d.Fields[6].AsString := '{01234567-89AB-CDEF-0123-456789ABCDEF}';
  d.Fields[7].AsString := 'x'#0'y';
  d.Post;
  d.Append; d.Fields[0].AsInteger := 7; d.Post;
end;
)";

// The counterpart of the Pascal Fill above. SI and W hold the lowest signed and the highest
// unsigned 16-bit value, and AI is left unset on both sides.
void fillSmallKinds(TBufDataset& d) {
  d.FieldDefs()->Add("SI", ftSmallint);
  d.FieldDefs()->Add("W", ftWord);
  d.FieldDefs()->Add("AI", ftAutoInc);
  d.FieldDefs()->Add("DA", ftDate);
  d.FieldDefs()->Add("T", ftTime);
  d.FieldDefs()->Add("FC", ftFixedChar, 5);
  d.FieldDefs()->Add("G", ftGuid, 38);
  d.FieldDefs()->Add("BY", ftBytes, 4);
  d.CreateDataset();
  d.Append();
  d.FieldByName("SI")->SetAsInteger(-32768);
  d.FieldByName("W")->SetAsInteger(65535);
  d.FieldByName("DA")->SetAsDateTime(EncodeDate(2021, 3, 4));
  d.FieldByName("T")->SetAsDateTime(EncodeTime(23, 59, 58, 0));
  d.FieldByName("FC")->SetAsString("ab");
  d.FieldByName("G")->SetAsString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  // Three bytes with a NUL in the middle for a field of four, so neither the NUL nor the short
  // length may upset the transfer.
  d.FieldByName("BY")->SetAsString(std::string("x\0y", 3));
  d.Post();
  d.Append();
  d.FieldByName("SI")->SetAsInteger(7);
  d.Post();
}

TEST_F(FclOracle, SmallIntegerDateGuidAndByteKindsTravelBothWays) {
  expectPacketsTravelBothWays(fillSmallKinds, pascalFillSmallKinds, [](TBufDataset& loaded, TDataPacketFormat format) {
    // An XML packet writes fixed and plain texts alike.
    if (format == dfBinary) {
      EXPECT_EQ(loaded.FieldByName("FC")->DataType(), ftFixedChar);
    }
  });
}

// Packets the platform wrote with the dataset above, kept so that reading them
// is checked without fpc too.
TEST(BufDataset, PacketsThePlatformWroteWithBlobsBcdCurrencyAndWideKindsLoad) {
  // Only supplies the expected rows; nothing of it is saved here.
  TBufDataset ours;
  fillOtherKinds(ours);
  const std::string expected = RowsText(ours);
  for (const char* name : {"fcl_kinds.bin", "fcl_kinds.xml"}) {
    TBufDataset loaded;
    loaded.LoadFromFile(std::string(VELKO_TEST_DATA "/") + name);
    EXPECT_EQ(RowsText(loaded), expected) << name;
    EXPECT_EQ(loaded.FieldByName("WM")->ClassName(), "TWideMemoField") << name;
    // Decimals order by value, beyond what a float holds.
    loaded.Append();
    // Differs from the first row in the last of 34 digits and is lower by 0.0001. As doubles the
    // two would be equal, so only an exact order puts the new row first.
    loaded.FieldByName("FB")->SetAsString("-123456789012345678901234567890.0124");
    loaded.Post();
    loaded.SetIndexFieldNames("FB");
    loaded.First();
    EXPECT_EQ(loaded.FieldByName("FB")->AsString(), "-123456789012345678901234567890.0124") << name;
  }
}

TEST(BufDataset, AValueThatIsNotTextIsRefusedForAnXmlPacket) {
  TTempFolder folder;
  TBufDataset d;
  fillOtherKinds(d);
  // A first save with text in GR leaves a good file behind for the check further down.
  d.SaveToFile(folder.File("p.xml"), dfXML);
  d.First();
  d.Edit();
  d.FieldByName("GR")->SetAsString(std::string("\x89PNG\r\n\x1a\n", 8));
  d.Post();
  EXPECT_THROW(d.SaveToFile(folder.File("p.xml"), dfXML), EDatabaseError);
  TBufDataset old;
  // The refused save must not have damaged the earlier file, which still holds the old text.
  old.LoadFromFile(folder.File("p.xml"));
  EXPECT_EQ(old.FieldByName("GR")->AsString(), "GIF89a");
  // The binary packet carries any bytes.
  const std::string expected = RowsText(d);
  d.SaveToFile(folder.File("p.bin"), dfBinary);
  TBufDataset loaded;
  loaded.LoadFromFile(folder.File("p.bin"));
  EXPECT_EQ(RowsText(loaded), expected);
}

// Saves the dataset OurFill makes, lets the Pascal program load and print it, then has that
// program build the same rows with Fill and save them for loading here. Both directions are
// compared with the same RowsText, once for each format.
void FclOracle::expectPacketsTravelBothWays(
    void (*OurFill)(TBufDataset&), const char* PascalFill,
    const std::function<void(TBufDataset& loaded, TDataPacketFormat format)>& More) {
  for (TDataPacketFormat format : {dfBinary, dfXML}) {
    TBufDataset d;
    OurFill(d);
    d.SaveToFile(folder_.File("ours.pkt"), format);
    std::string theirs = run(std::string(printRows) + PascalFill + R"(
var d: TBufDataset;
begin
  d := TBufDataset.Create(nil);
  d.LoadFromFile(ParamStr(1));
  PrintRows(d);
  d.Free;
  d := TBufDataset.Create(nil);
  Fill(d);
  if ParamStr(2) = 'xml' then d.SaveToFile('theirs.pkt', dfXML) else d.SaveToFile('theirs.pkt', dfBinary);
end.
)",
                             folder_.File("ours.pkt") + (format == dfXML ? " xml" : " bin"));
    const std::string expected = RowsText(d);
    EXPECT_EQ(theirs, expected) << format;
    TBufDataset loaded;
    loaded.LoadFromFile(folder_.File("theirs.pkt"));
    EXPECT_EQ(RowsText(loaded), expected) << format;
    // More may be left out; calling an empty function would throw.
    if (More) More(loaded, format);
  }
}

// The Pascal program saves the very rows it loaded, so the second comparison covers our writing,
// its reading and writing, and our reading in one chain.
void FclOracle::expectMemoryFilesReadBothWays(TMemDataset& m) {
  m.SaveToFile(folder_.File("ours.dat"), true);
  std::string theirs = run(std::string(printRows) + R"(
var m: TMemDataset;
begin
  m := TMemDataset.Create(nil);
  m.LoadFromFile(ParamStr(1));
  m.Open;
  PrintRows(m);
  m.SaveToFile('theirs.dat', True);
end.
)",
                           folder_.File("ours.dat"));
  const std::string expected = RowsText(m);
  EXPECT_EQ(theirs, expected);
  TMemDataset loaded;
  loaded.LoadFromFile(folder_.File("theirs.dat"));
  EXPECT_EQ(RowsText(loaded), expected);
}

TEST_F(FclOracle, MemoryDatasetFilesReadBothWays) {
  TMemDataset m;
  m.FieldDefs()->Add("S", ftString, 5);
  m.FieldDefs()->Add("I", ftInteger);
  m.FieldDefs()->Add("B", ftBoolean);
  m.FieldDefs()->Add("F", ftFloat);
  m.FieldDefs()->Add("DT", ftDateTime);
  m.FieldDefs()->Add("DA", ftDate);
  m.FieldDefs()->Add("T", ftTime);
  m.FieldDefs()->Add("W", ftWord);
  m.FieldDefs()->Add("SI", ftSmallint);
  m.CreateTable();
  m.Open();
  m.Append();
  m.FieldByName("S")->SetAsString("Жк");
  m.FieldByName("I")->SetAsInteger(-7);
  m.FieldByName("B")->SetAsBoolean(true);
  m.FieldByName("F")->SetAsFloat(2.5);
  // Three quarters of a day is 18:00, a fraction a double holds exactly.
  m.FieldByName("DT")->SetAsDateTime(EncodeDate(2021, 3, 4) + 0.75);
  m.FieldByName("DA")->SetAsDateTime(EncodeDate(1999, 12, 31));
  m.FieldByName("T")->SetAsDateTime(0.25);
  m.FieldByName("W")->SetAsInteger(65535);
  m.FieldByName("SI")->SetAsInteger(-2);
  m.Post();
  m.Append();
  m.FieldByName("I")->SetAsInteger(3);
  m.Post();
  expectMemoryFilesReadBothWays(m);
}

TEST_F(FclOracle, MemoryDatasetFilesWithBcdCurrencyAndWideStringsReadBothWays) {
  TMemDataset m;
  m.FieldDefs()->Add("BC", ftBCD, 4);
  m.FieldDefs()->Add("FB", ftFMTBcd, 4);
  m.FieldDefs()->Add("CU", ftCurrency);
  m.FieldDefs()->Add("WS", ftWideString, 10);
  m.CreateTable();
  m.Open();
  m.Append();
  m.FieldByName("BC")->SetAsFloat(12.3456);
  m.FieldByName("FB")->SetAsString("-123456789012345678901234567890.0123");
  m.FieldByName("CU")->SetAsFloat(-7.25);
  m.FieldByName("WS")->SetAsString("Жёлтый");
  m.Post();
  m.Append();
  // A row of nulls alone, to check how these kinds mark a missing value.
  m.Post();
  expectMemoryFilesReadBothWays(m);
}

TEST_F(FclOracle, AHundredThousandRecordsRoundTrip) {
  constexpr int records = 100000;
  TBufDataset d;
  d.FieldDefs()->Add("I", ftInteger);
  d.FieldDefs()->Add("S", ftString, 20);
  d.FieldDefs()->Add("F", ftFloat);
  d.CreateDataset();
  for (int i = 0; i < records; ++i) {
    d.Append();
    d.FieldByName("I")->SetAsInteger(i);
    // Every tenth row leaves the text null, which spreads 10000 nulls through the file.
    if (i % 10 != 0) d.FieldByName("S")->SetAsString("Запись " + std::to_string(i));
    // Quarters are exact in binary, so both sides can print the same digits.
    d.FieldByName("F")->SetAsFloat(i * 0.25);
    d.Post();
  }
  // Without a change log: the platform saves one of this size very slowly.
  d.MergeChangeLog();
  d.SaveToFile(folder_.File("ours.pkt"));
  std::string expected = RowsText(d);
  std::string theirs = run(std::string(printRows) + R"(
var d: TBufDataset;
begin
  d := TBufDataset.Create(nil);
  d.LoadFromFile(ParamStr(1));
  PrintRows(d);
  d.SaveToFile('theirs.pkt');
end.
)",
                           folder_.File("ours.pkt"));
  // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both texts of a hundred
  // thousand lines on failure; the line count gives a first hint instead.
  EXPECT_TRUE(theirs == expected) << "the platform read " << SplitLines(theirs).size() << " lines";
  TBufDataset loaded;
  loaded.LoadFromFile(folder_.File("theirs.pkt"));
  EXPECT_EQ(loaded.RecordCount(), records);
  EXPECT_TRUE(RowsText(loaded) == expected);
}

}  // namespace
