// TxDbf end to end: tables created, filled, browsed, edited, filtered,
// searched, packed and restructured through the dataset, and read back with an
// independent reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "dbf/xdbf.h"
#include "dbf/engine_errors.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/rtl/date_time.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

// The order of the fields is relied on: the restructuring test reaches QTY as item 2, and the rows
// expected from the independent reader list the values in this order. NOTES is a memo, so these
// tables also own a .dbt file that packing and restructuring must carry along.
const std::vector<FieldSpec> kPeople = {
    {"NAME", 'C', 20, 0},  {"AMOUNT", 'N', 8, 2}, {"QTY", 'N', 6, 0},   {"BORN", 'D', 8, 0},
    {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"RATE", 'F', 12, 4},
};

// Exclusive is set before Open, as the open is what claims the table. Tests that pack pass true,
// because PackTable on a shared table raises ExclusiveAccessRequired.
std::unique_ptr<TxDbf> OpenDbf(const std::string& FileName, bool Exclusive = false) {
  auto table = std::make_unique<TxDbf>();
  table->SetTableName(FileName);
  table->Exclusive = Exclusive;
  table->Open();
  return table;
}

// Fills three fields and leaves BORN, ACTIVE, NOTES and RATE unset, which is why the row read back
// after restructuring has empty columns.
void AppendPerson(TxDbf& t, const std::string& Name, double Amount, int Qty) {
  t.Append();
  t.FieldByName("NAME")->SetAsString(Name);
  t.FieldByName("AMOUNT")->SetAsFloat(Amount);
  t.FieldByName("QTY")->SetAsInteger(Qty);
  t.Post();
}

// Walks the dataset as it currently shows itself, so the filter and the ShowDeleted setting decide
// which names come back. It leaves the cursor at the end, and callers must position again before
// they edit or delete.
std::vector<std::string> Names(TxDbf& t) {
  std::vector<std::string> names;
  for (t.First(); !t.Eof(); t.Next()) names.push_back(t.FieldByName("NAME")->AsString());
  return names;
}

}  // namespace

// 1,000 records of Cyrillic text in an 866 and a 1251 table, with every kind of
// field, read back through the dataset and by dbfread.
TEST(TxDbfTables, CyrillicRecordsRoundTripThroughAnIndependentReader) {
  struct Case {
    int LanguageId;
    const char* Encoding;
  };
  for (Case c : {Case{101, "cp866"}, Case{201, "cp1251"}}) {
    SCOPED_TRACE(c.Encoding);
    TTempFolder dir;
    std::string file = dir.File("people.dbf");
    MakeTable(file, 4, c.LanguageId, kPeople);
    auto t = OpenDbf(file, true);
    // Both indexes are made while the table is still empty, so every key in them comes from the
    // Post calls below. The search for №999 and the range 10 to 12 therefore test index upkeep,
    // not index building.
    t->AddIndex("NAME", "NAME", {});
    t->AddIndex("QTY", "QTY", {});
    EXPECT_EQ(t->IndexDefs()->Count(), 2);
    EXPECT_EQ(t->CodePage(), c.LanguageId == 101 ? 866 : 1251);
    for (int i = 1; i <= 1000; ++i) {
      t->Append();
      t->FieldByName("NAME")->SetAsString("Иванов №" + std::to_string(i));
      t->FieldByName("AMOUNT")->SetAsFloat(i + 0.25);
      t->FieldByName("QTY")->SetAsInteger(i);
      // The day stays within 1 to 28, so it is valid in every month. For i = 500 the month is 1 +
      // 8 and the day 1 + 24, which gives the 2000-09-25 expected below.
      t->FieldByName("BORN")->SetAsDateTime(EncodeDate(2000, 1 + i % 12, 1 + i % 28));
      t->FieldByName("ACTIVE")->SetAsBoolean(i % 2 == 0);
      // Only every hundredth record gets a memo, so both cases are read back: record 500 has a
      // text of two lines, record 1 an empty column.
      if (i % 100 == 0) t->FieldByName("NOTES")->SetAsString("Заметка\nстрока " + std::to_string(i));
      t->FieldByName("RATE")->SetAsFloat(i / 8.0);
      t->Post();
    }
    EXPECT_EQ(t->RecordCount(), 1000);
    // No index is selected yet, so record number 500 is the 500th record appended and its fields
    // can be worked out from i = 500.
    t->SetRecNo(500);
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Иванов №500");
    EXPECT_EQ(t->FieldByName("NOTES")->AsString(), "Заметка\nстрока 500");
    EXPECT_DOUBLE_EQ(t->FieldByName("AMOUNT")->AsFloat(), 500.25);
    EXPECT_TRUE(t->FieldByName("ACTIVE")->AsBoolean());
    t->SetIndexName("NAME");
    EXPECT_TRUE(t->SearchKey(Variant("Иванов №999"), stEqual));
    EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 999);
    t->SetIndexName("QTY");
    // Both ends of the range belong to it: 10, 11 and 12 make three records.
    t->SetRange(Variant(10), Variant(12));
    EXPECT_EQ(t->ExactRecordCount(), 3);
    // The table is closed before another program reads the file, since it was opened for exclusive
    // use.
    t->Close();

    std::string error;
    std::vector<std::string> rows = ReadWithDbfread(file, c.Encoding, error);
    if (!error.empty()) GTEST_SKIP() << error;
    ASSERT_EQ(rows.size(), 1000u);
    // RATE is 500 / 8 = 62.5, and the reader's output shows the line break of the memo as a
    // backslash and an n.
    EXPECT_EQ(rows[499], "Иванов №500|500.25|500|2000-09-25|True|Заметка\\nстрока 500|62.5");
    EXPECT_EQ(rows[0], "Иванов №1|1.25|1|2000-02-02|False||0.125");
  }
}

TEST(TxDbfTables, Level7TableNumbersItsAutoincrementFields) {
  TTempFolder dir;
  std::string file = dir.File("auto.dbf");
  MakeTable(file, 7, 201, {{"ID", '+', 4, 0}, {"NAME", 'C', 10, 0}, {"STAMP", '@', 8, 0}, {"COUNT", 'I', 4, 0}});
  auto t = OpenDbf(file);
  // ID is never assigned here: the table numbers the records 1, 2 and 3 itself. The last pass has
  // i = 2, hence COUNT 20.
  for (int i = 0; i < 3; ++i) {
    t->Append();
    t->FieldByName("NAME")->SetAsString("n" + std::to_string(i));
    t->FieldByName("COUNT")->SetAsInteger(i * 10);
    t->Post();
  }
  t->First();
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 1);
  t->Last();
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 3);
  EXPECT_EQ(t->FieldByName("COUNT")->AsInteger(), 20);
}

TEST(TxDbfRecords, EditDeleteUndeleteAndCounts) {
  TTempFolder dir;
  std::string file = dir.File("t.dbf");
  MakeTable(file, 4, 201, kPeople);
  auto t = OpenDbf(file);
  for (const char* name : {"Anna", "Boris", "Clara", "Dmitri", "Elena"}) AppendPerson(*t, name, 1, 1);

  t->First();
  t->Next();
  t->Edit();
  t->FieldByName("NAME")->SetAsString("Bob");
  t->Post();
  EXPECT_EQ(Names(*t), (std::vector<std::string>{"Anna", "Bob", "Clara", "Dmitri", "Elena"}));

  // Names has run to the end of the table, so the cursor is brought back to the second record
  // before the delete.
  t->First();
  t->Next();
  t->Delete();
  EXPECT_EQ(Names(*t), (std::vector<std::string>{"Anna", "Clara", "Dmitri", "Elena"}));
  // Deleting only marks the record: four are visible while the file still holds five.
  EXPECT_EQ(t->ExactRecordCount(), 4);
  EXPECT_EQ(t->PhysicalRecordCount(), 5);

  // ShowDeleted is followed by Refresh before the cursor moves. The marked record then shows up at
  // its old physical place, 2, and Undelete works on that current record.
  t->ShowDeleted = true;
  t->Refresh();
  t->First();
  t->Next();
  EXPECT_TRUE(t->IsDeleted());
  EXPECT_EQ(t->PhysicalRecNo(), 2);
  t->Undelete();
  EXPECT_FALSE(t->IsDeleted());
  t->ShowDeleted = false;
  t->Refresh();
  EXPECT_EQ(t->ExactRecordCount(), 5);
}

TEST(TxDbfRecords, MemoEditedTwiceKeepsOneValueAndCancelDiscardsIt) {
  TTempFolder dir;
  std::string file = dir.File("m.dbf");
  MakeTable(file, 4, 201, kPeople);
  auto t = OpenDbf(file);
  AppendPerson(*t, "A", 1, 1);
  // The record just appended is still the current one, so it can be edited without moving. Two
  // assignments within one edit must leave only the second value.
  t->Edit();
  t->FieldByName("NOTES")->SetAsString("first");
  t->FieldByName("NOTES")->SetAsString("второй");
  t->Post();
  EXPECT_EQ(t->FieldByName("NOTES")->AsString(), "второй");
  t->Edit();
  t->FieldByName("NOTES")->SetAsString("discarded");
  t->Cancel();
  EXPECT_EQ(t->FieldByName("NOTES")->AsString(), "второй");
  std::unique_ptr<TStream> s(t->CreateBlobStream(t->FieldByName("NOTES"), bmRead));
  EXPECT_EQ(s->ReadAll(), "второй");
  // After Cancel the dataset is browsing again: a stream for reading is granted in that state, one
  // for writing is refused.
  EXPECT_THROW(std::unique_ptr<TStream>(t->CreateBlobStream(t->FieldByName("NOTES"), bmWrite)), EDbfError);
}

TEST(TxDbfFilters, ExpressionAndRoutineFilters) {
  TTempFolder dir;
  std::string file = dir.File("f.dbf");
  MakeTable(file, 4, 201, kPeople);
  auto t = OpenDbf(file);
  for (int i = 1; i <= 6; ++i) AppendPerson(*t, "Имя" + std::to_string(i), i, i);
  t->SetFilter("QTY > 3");
  t->SetFiltered(true);
  EXPECT_EQ(Names(*t), (std::vector<std::string>{"Имя4", "Имя5", "Имя6"}));
  EXPECT_EQ(t->ExactRecordCount(), 3);
  // The routine works together with the expression, and a record must pass both: QTY > 3 leaves 4,
  // 5 and 6, then the routine takes out 5. The event refers to this local object, so notFive has
  // to live for as long as the event is set.
  struct NotFive : TObject {
    void Filter(TObject* ds, bool& accept) {
      accept = static_cast<TDataSet*>(ds)->FieldByName("QTY")->AsInteger() != 5;
    }
  } notFive;
  t->OnFilterRecord = TFilterRecordEvent::Of<&NotFive::Filter>(&notFive);
  t->Refresh();
  EXPECT_EQ(Names(*t), (std::vector<std::string>{"Имя4", "Имя6"}));

  // Finding applies the filter while the dataset shows every record.
  t->OnFilterRecord.Clear();
  t->SetFiltered(false);
  EXPECT_EQ(Names(*t).size(), 6u);
  auto name = [&] { return t->FieldByName("NAME")->AsString(); };
  // The expression is still QTY > 3 although Filtered is off, so the first match is the fourth
  // record.
  ASSERT_TRUE(t->FindFirst());
  EXPECT_EQ(name(), "Имя4");
  ASSERT_TRUE(t->FindNext());
  EXPECT_EQ(name(), "Имя5");
  ASSERT_TRUE(t->FindLast());
  EXPECT_EQ(name(), "Имя6");
  // A search that finds nothing returns false and leaves the cursor on the record it was on.
  EXPECT_FALSE(t->FindNext());
  EXPECT_EQ(name(), "Имя6");
  ASSERT_TRUE(t->FindPrior());
  EXPECT_EQ(name(), "Имя5");
  // Plain moves ignore the filter: from Имя5 to Имя6, back twice to Имя4, and once more to Имя3,
  // which the filter would reject.
  t->Next();
  EXPECT_EQ(name(), "Имя6");
  t->Prior();
  t->Prior();
  EXPECT_EQ(name(), "Имя4");
  t->Prior();
  EXPECT_EQ(name(), "Имя3");
}

TEST(TxDbfFilters, AFilterThatDoesNotCompileIsReportedAndTheTableStaysOpen) {
  TTempFolder dir;
  std::string file = dir.File("f.dbf");
  MakeTable(file, 4, 201, kPeople);
  TxDbf t;
  t.SetTableName(file);
  t.SetFilter("QTY >");
  t.SetFiltered(true);
  // Open throws and still leaves the table active, so an exception from Open does not mean that
  // the table is closed. The faulty filter text is kept as well.
  EXPECT_ANY_THROW(t.Open());
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(t.Filter(), "QTY >");
}

TEST(TxDbfSearch, LocateScansWithPartialAndCaseRules) {
  TTempFolder dir;
  std::string file = dir.File("s.dbf");
  MakeTable(file, 4, 201, kPeople);
  auto t = OpenDbf(file);
  for (const char* name : {"Jones", "Smith", "Брown"}) AppendPerson(*t, name, 1, 1);
  // With loPartialKey the start of the value is enough, so "Sm" finds Smith. Case still counts
  // until loCaseInsensitive is added, as the two searches for "sm" show.
  EXPECT_TRUE(t->Locate("NAME", Variant("Sm"), {loPartialKey}));
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Smith");
  EXPECT_FALSE(t->Locate("NAME", Variant("sm"), {loPartialKey}));
  EXPECT_TRUE(t->Locate("NAME", Variant("sm"), {loPartialKey, loCaseInsensitive}));
  EXPECT_EQ(t->Lookup("NAME", Variant("Jones"), "QTY").toString(), "1");
}

TEST(TxDbfMaintenance, PackKeepsLiveRecordsInOrderAndLeavesNoOtherFiles) {
  TTempFolder dir;
  std::string file = dir.File("p.dbf");
  MakeTable(file, 4, 201, kPeople);
  auto t = OpenDbf(file, true);
  for (int i = 1; i <= 5; ++i) AppendPerson(*t, "r" + std::to_string(i), i, i);
  t->Last();
  t->FieldByName("NOTES");  // memo kept across the pack
  t->Edit();
  t->FieldByName("NOTES")->SetAsString("memo of five");
  t->Post();
  // Physical numbers stay put when a record is only marked as deleted, so deleting 2 does not
  // shift 4. The pack below then keeps 1, 3 and 5.
  for (int recNo : {2, 4}) {
    t->SetPhysicalRecNo(recNo);
    t->Delete();
  }
  t->PackTable();
  EXPECT_EQ(t->PhysicalRecordCount(), 3);
  EXPECT_EQ(Names(*t), (std::vector<std::string>{"r1", "r3", "r5"}));
  t->Last();
  EXPECT_EQ(t->FieldByName("NOTES")->AsString(), "memo of five");
  // A name with _1 added is what restructuring gives the backup it keeps, as the next test shows.
  // A pack must leave neither such a table nor such a memo file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("p_1.dbf")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("p_1.dbt")));

  auto shared = std::make_unique<TxDbf>();
  // The exclusive open has to end before the same file can be opened shared.
  t->Close();
  shared = OpenDbf(file, false);
  try {
    shared->PackTable();
    FAIL() << "a shared table was packed";
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, DbfMessages::ExclusiveAccessRequired);
  }
}

TEST(TxDbfMaintenance, RestructureConvertsNumbersByValueAndKeepsABackup) {
  TTempFolder dir;
  std::string file = dir.File("r.dbf");
  MakeTable(file, 4, 201, kPeople);
  {
    auto t = OpenDbf(file);
    AppendPerson(*t, "Ёж", 12.5, 123);
    t->Edit();
    t->FieldByName("NOTES")->SetAsString("заметка");
    t->Post();
  }
  TxDbf t;
  t.SetTableName(file);
  t.Open();
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  // The definitions are copied while the table is open, so the copy can be changed and used after
  // Close.
  for (int i = 0; i < t.DbfFieldDefs()->Count(); ++i) defs.AddFieldDef()->Assign(t.DbfFieldDefs()->Items(i));
  t.Close();
  TDbfFieldDef* qty = defs.Items(2);
  // QTY goes from six digits without decimals to width 8 with two decimals. The number 123 must
  // stay 123 by value, and the independent reader shows it as 123.0 because the column now has
  // decimals.
  qty->SetSize(8);
  qty->SetPrecision(2);
  t.RestructureTable(&defs, false);
  EXPECT_TRUE(std::filesystem::exists(dir.File("r_1.dbf")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("r_1.dbt")));
  t.Open();
  EXPECT_EQ(t.FieldByName("QTY")->AsString(), "123");
  EXPECT_DOUBLE_EQ(t.FieldByName("QTY")->AsFloat(), 123.0);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Ёж");
  EXPECT_EQ(t.FieldByName("NOTES")->AsString(), "заметка");
  t.Close();
  std::string error;
  std::vector<std::string> rows = ReadWithDbfread(file, "cp1251", error);
  if (error.empty()) {
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "Ёж|12.5|123.0|||заметка|");
  }

  // A value that no longer fits is refused before any file is replaced.
  TDbfFieldDefs narrow;
  narrow.DbfVersion = tlDbase4;
  for (int i = 0; i < defs.Count(); ++i) narrow.AddFieldDef()->Assign(defs.Items(i));
  // Four characters with two decimals leave one digit before the point, so 123 cannot be stored.
  // The call must fail with no further numbered backup made and the old value still readable.
  narrow.Items(2)->SetSize(4);
  narrow.Items(2)->SetPrecision(2);
  EXPECT_THROW(t.RestructureTable(&narrow, false), EDbfError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("r_2.dbf")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("r_3.dbf")));
  t.Open();
  EXPECT_EQ(t.FieldByName("QTY")->AsString(), "123");
  t.Close();

  // Whole numbers right-aligned in a wider and then a narrower field.
  for (int width : {9, 5}) {
    // Each pass starts from the file the one before it left: 123 goes from width 8 with two
    // decimals to a whole number of width 9, then to one of width 5.
    narrow.Items(2)->SetSize(width);
    narrow.Items(2)->SetPrecision(0);
    t.RestructureTable(&narrow, false);
    t.Open();
    EXPECT_EQ(t.FieldByName("QTY")->AsInteger(), 123);
    t.Close();
  }
}

TEST(TxDbfMaintenance, RestructureOfALowLevelTableRefusesLettersItCannotHold) {
  TTempFolder dir;
  std::string file = dir.File("l.dbf");
  MakeTable(file, 4, 201, {{"A", 'C', 5, 0}});
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase7;
  TDbfFieldDef* def = defs.AddFieldDef();
  def->FieldName = "N";
  def->SetNativeFieldType('I');
  TxDbf t;
  t.SetTableName(file);
  try {
    t.RestructureTable(&defs, false);
    FAIL();
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, "Invalid field type ' \"I\" (#49) ' for field 'N'.");
  }
}

TEST(TxDbfMaintenance, EmptyTableAndCopyFromWithDateTimesAsText) {
  TTempFolder dir;
  std::string file = dir.File("src.dbf");
  MakeTable(file, 7, 201, {{"NAME", 'C', 10, 0}, {"WHEN", '@', 8, 0}});
  auto src = OpenDbf(file);
  src->Append();
  src->FieldByName("NAME")->SetAsString("Пётр");
  // Adding 0.5 of a day makes the time noon, so the comparison with the copy covers the time as
  // well as the date.
  src->FieldByName("WHEN")->SetAsDateTime(EncodeDate(2024, 3, 5) + 0.5);
  src->Post();
  std::string text = src->FieldByName("WHEN")->AsString();

  src->Close();
  src->Exclusive = true;
  src->Open();
  src->AddIndex("NAME", "NAME", {});
  TxDbf copy;
  // The level 4 copy gets the date and time as a text field of 22 characters. The index comes
  // along too: NAME is selected on the copy below without being added there.
  copy.CopyFrom(src.get(), dir.File("copy.dbf"), true, 4);
  copy.Open();
  EXPECT_EQ(copy.DbfFieldDefs()->Items(1)->NativeFieldType(), 'C');
  EXPECT_EQ(copy.DbfFieldDefs()->Items(1)->Size(), 22);
  EXPECT_EQ(copy.FieldByName("NAME")->AsString(), "Пётр");
  EXPECT_EQ(copy.FieldByName("WHEN")->AsString(), text);
  copy.SetIndexName("NAME");
  EXPECT_TRUE(copy.SearchKey(Variant("Пётр"), stEqual));
  TStringList files;
  copy.GetFileNames(&files);
  EXPECT_EQ(files.Count(), 2);  // the table and its production index
  copy.Close();
  // Exclusive is changed while the table is closed and takes effect with the next Open, ahead of
  // EmptyTable.
  copy.Exclusive = true;
  copy.Open();
  copy.EmptyTable();
  EXPECT_EQ(copy.PhysicalRecordCount(), 0);
  EXPECT_TRUE(copy.Eof());
}

// A table made from the dataset's field definitions at each level, with a
// field of every dataset type the level holds, written and read back through
// the dataset and by dbfread.
TEST(TxDbfTables, EveryFieldTypeOfEachLevelFromTheDatasetsDefinitions) {
  struct Field {
    const char* Name;
    TFieldType Type;
    int Size;
    char Letter;  // what the level stores the type as
    Variant Value;
    const char* Read;  // the value read back, as text
  };
  // 0.75 of a day is 18:00, the time expected wherever a level stores date and time together.
  const Variant when(EncodeDate(2024, 2, 29) + 0.75);
  const Variant day(EncodeDate(2024, 2, 29));
  struct Level {
    int Number;
    std::vector<Field> Fields;
    const char* Dbfread;  // the record as dbfread reads it
  };
  const std::vector<Field> common = {
      {"TEXT", ftString, 12, 'C', Variant("Ёлка 1251"), "Ёлка 1251"},
      {"SMALL", ftSmallint, 0, 'N', Variant(-123), "-123"},
      {"WHOLE", ftInteger, 0, 'N', Variant(123456789), "123456789"},
      {"LARGE", ftLargeint, 0, 'N', Variant(1234567890123LL), "1234567890123"},
      {"REAL", ftFloat, 0, 'N', Variant(3.125), "3.125"},
      {"FLAG", ftBoolean, 0, 'L', Variant(true), "True"},
      {"DAY", ftDate, 0, 'D', day, "29-2-24"},
      {"NOTE", ftMemo, 0, 'M', Variant("длинный\nтекст"), "длинный\nтекст"},
  };
  std::vector<Level> levels = {
      {4, common, "Ёлка 1251|-123|123456789|1234567890123|3.125|True|2024-02-29|длинный\\nтекст|2024-02-29"},
      {7, common, ""},  // dbfread does not read level 7
      {25, common,
       "Ёлка 1251|-123|123456789|1234567890123|3.125|True|2024-02-29|длинный\\nтекст|2024-02-29 18:00:00|12.3456"},
  };
  // At level 4 a date and time is stored as a plain date, so the 18:00 is lost and only the day is
  // read back.
  levels[0].Fields.push_back({"WHEN", ftDateTime, 0, 'D', when, "29-2-24"});
  levels[1].Fields.push_back({"WHEN", ftDateTime, 0, '@', when, "29-2-24 18:00:00"});
  // The empty Variant marks a field the test does not assign; the table gives the first record the
  // number 1.
  levels[1].Fields.push_back({"ID", ftAutoInc, 0, '+', Variant(), "1"});
  levels[1].Fields.push_back({"COUNT", ftInteger, 0, 'I', Variant(-7), "-7"});
  // Entry 2 is WHOLE. Level 7 stores it under the letter I, so it is replaced in place, which
  // keeps the order of the columns.
  levels[1].Fields[2] = {"WHOLE", ftInteger, 0, 'I', Variant(2000000000), "2000000000"};
  levels[2].Fields.push_back({"WHEN", ftDateTime, 0, 'T', when, "29-2-24 18:00:00"});
  levels[2].Fields.push_back({"PRICE", ftCurrency, 0, 'Y', Variant(12.3456), "12.3456"});
  for (const Level& level : levels) {
    SCOPED_TRACE(level.Number);
    TTempFolder dir;
    TxDbf t;
    t.SetTableName(dir.File("all.dbf"));
    // The level and the language are set before the table is created, since the level decides
    // which letter each dataset type is stored as.
    t.SetTableLevel(level.Number);
    t.SetLanguageID(201);
    for (const Field& f : level.Fields) t.FieldDefs()->Add(f.Name, f.Type, f.Size);
    t.CreateTable();
    t.Open();
    for (std::size_t i = 0; i < level.Fields.size(); ++i)
      EXPECT_EQ(t.DbfFieldDefs()->Items(int(i))->NativeFieldType(), level.Fields[i].Letter) << level.Fields[i].Name;
    t.Append();
    for (const Field& f : level.Fields)
      if (!f.Value.isEmpty()) t.FieldByName(f.Name)->SetAsVariant(f.Value);
    t.Post();
    // Closing and opening again makes the values below come from the file and not from the record
    // buffer.
    t.Close();
    t.Open();
    for (const Field& f : level.Fields) EXPECT_EQ(t.FieldByName(f.Name)->AsString(), f.Read) << f.Name;
    t.Close();
    if (!*level.Dbfread) continue;
    std::string error;
    std::vector<std::string> rows = ReadWithDbfread(dir.File("all.dbf"), "cp1251", error);
    if (!error.empty()) GTEST_SKIP() << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], level.Dbfread);
  }
}

TEST(TxDbfTables, PathsLevelsAndFieldNamesOfTheDataset) {
  TxDbf t;
  t.SetFilePath("data");
  char self[4096];
  // readlink does not end the text with a zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string program(self, std::size_t(n));
  EXPECT_EQ(t.FilePath(), "data/");
  // A relative path is resolved against the folder of the running program, not against the current
  // directory.
  EXPECT_EQ(t.FilePathFull(), program.substr(0, program.rfind('/') + 1) + "data/");
  // Level 5 is not kept and becomes 4, while 25 is taken as given.
  t.SetTableLevel(5);
  EXPECT_EQ(t.TableLevel(), 4);
  t.SetTableLevel(25);
  EXPECT_EQ(t.TableLevel(), 25);

  // Two descriptors whose names differ only in case.
  TTempFolder dir;
  std::string file = dir.File("names.dbf");
  MakeTable(file, 4, 201, {{"NAME", 'C', 5, 0}, {"NAMF", 'C', 5, 0}});
  FILE* f = std::fopen(file.c_str(), "r+b");
  // The header takes 32 bytes and so does each field descriptor, so offset 64 is the name of the
  // second field. The new name is as long as NAMF, which leaves the zero after it intact. On
  // opening, the clashing name appears as NAME2.
  std::fseek(f, 32 + 32, SEEK_SET);
  std::fputs("name", f);
  std::fclose(f);
  t.SetTableName(file);
  t.Open();
  EXPECT_EQ(t.Fields()->Fields(0)->FieldName(), "NAME");
  EXPECT_EQ(t.Fields()->Fields(1)->FieldName(), "NAME2");
  // The table is still open here, and its name and level can only be changed while it is closed.
  EXPECT_THROW(t.SetTableName("other.dbf"), EDatabaseError);
  EXPECT_THROW(t.SetTableLevel(3), EDatabaseError);
}
