// Tables made by other programs open with the right level, code page, fields,
// record count and values, memos included; what we read equals what the
// independent readers read.
#include <gtest/gtest.h>

#include "dbf/engine_errors.h"
#include "dbf/engine_settings.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

// Declares the path as a local of the calling scope, so it must stand straight in a test body.
// GTEST_SKIP returns from the whole test: inside a loop over kFixtures, one absent file also
// leaves out the rows after it.
#define FIXTURE_OR_SKIP(var, name)                           \
  std::string var = FixtureFile(std::string("dbf/") + name); \
  if (var.empty()) GTEST_SKIP() << "shared fixture " << name << " is not there";

// One row drives two tests: the open test checks each member, and the independent reader test uses
// the file name and nullMemo.
struct Expected {
  const char* file;
  TXBaseVersion level;
  int codePage;  // UseCodePage; 0 means the default open code page
  int records;
  int fields;
  const char* firstField;
  char firstLetter;
  // True where the table has memo fields but its memo file is absent, so a TNullMemoFile must take
  // its place.
  bool nullMemo;
};

const Expected kFixtures[] = {
    {"dbase_03.dbf", tlDbase3, 0, 14, 31, "POINT_ID", 'C', false},
    {"dbase_30.dbf", tlFoxPro, 1252, 34, 145, "ACCESSNO", 'C', false},
    {"dbase_83.dbf", tlDbase3, 0, 67, 15, "ID", 'N', false},
    {"dbase_83_missing_memo.dbf", tlDbase3, 0, 67, 15, "ID", 'N', true},
    {"dbase_8b.dbf", tlDbase4, 0, 10, 6, "CHARACTER", 'C', false},
    {"dbase_f5.dbf", tlFoxPro, 0, 975, 59, "NF", 'N', false},
    {"cp1251.dbf", tlFoxPro, 1251, 4, 2, "RN", 'N', false},
};

// Gives a codec name for the two Cyrillic code pages only; dbase_30.dbf with 1252, for instance,
// gets an empty name.
std::string CodecOf(int codePage) { return codePage == 866 ? "cp866" : codePage == 1251 ? "cp1251" : ""; }

}  // namespace

TEST(DbfFixtures, OpenWithTheirLevelCodePageFieldsAndCount) {
  for (const Expected& e : kFixtures) {
    FIXTURE_OR_SKIP(path, e.file);
    SCOPED_TRACE(e.file);
    auto table = OpenTable(path);
    EXPECT_EQ(table->DbfVersion, e.level);
    EXPECT_EQ(table->UseCodePage, e.codePage ? e.codePage : DbfGlobals().DefaultOpenCodePage);
    EXPECT_EQ(table->GetRecordCount(), e.records);
    // An assertion rather than an expectation, because the lines below read field 0 and would have
    // nothing to read in an empty list.
    ASSERT_EQ(table->FieldDefs.Count(), e.fields);
    EXPECT_EQ(table->FieldDefs.Items(0)->FieldName, e.firstField);
    EXPECT_EQ(table->FieldDefs.Items(0)->NativeFieldType(), e.firstLetter);
    // A memo object must exist exactly when there are memo fields. This covers
    // dbase_83_missing_memo.dbf too, where the object is there although the file is not.
    EXPECT_EQ(table->MemoFile != nullptr, table->HasBlobs());
    if (table->MemoFile) {
      EXPECT_EQ(dynamic_cast<TNullMemoFile*>(table->MemoFile.get()) != nullptr, e.nullMemo);
    }
  }
}

TEST(DbfFixtures, ValuesOfKnownRecords) {
  FIXTURE_OR_SKIP(path, "dbase_83.dbf");
  auto table = OpenTable(path);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  // Captures rec by reference and decodes it at call time, so after the second ReadRecord the same
  // lambda answers for record 10.
  auto value = [&](const char* name) { return ValueText(*table, *table->FindFieldDef(name), rec.data()); };
  table->ReadRecord(1, rec.data());
  EXPECT_EQ(value("ID"), "87");
  EXPECT_EQ(value("CODE"), "1");
  EXPECT_EQ(value("NAME"), "Assorted Petits Fours");
  EXPECT_EQ(value("THUMBNAIL"), "graphics/00000001/t_1.jpg");
  EXPECT_EQ(value("PRICE"), "0");
  EXPECT_EQ(value("WEIGHT"), "5.51");
  EXPECT_EQ(value("TAXABLE"), "true");
  std::string memo = value("DESC");
  // The 74 characters include the closing CR LF, so this also checks that line breaks inside a
  // memo come through unchanged.
  EXPECT_EQ(memo.substr(0, 74), "Our Original assortment...a little taste of heaven for everyone.  Let us\r\n");
  EXPECT_TRUE(memo.ends_with("Plum Squares, Milk chocolate squares, and Raspberry Blanc.")) << memo;
  table->ReadRecord(10, rec.data());
  EXPECT_EQ(value("ID"), "34");
  EXPECT_EQ(value("NAME"), "Apricot Brandy Fruitcake");
  EXPECT_EQ(value("PRICE"), "37.95");
  EXPECT_EQ(value("TAXABLE"), "false");
  EXPECT_EQ(value("ACTIVE"), "true");
  EXPECT_TRUE(value("DESC").starts_with("Once tasted you will understand why we won The\r\nBoston Herald's"));

  FIXTURE_OR_SKIP(missing, "dbase_83_missing_memo.dbf");
  auto noMemo = OpenTable(missing);
  // Reuses the buffer sized for the first table, which relies on this table's records being no
  // longer than those of dbase_83.dbf.
  noMemo->ReadRecord(1, rec.data());
  EXPECT_EQ(ValueText(*noMemo, *noMemo->FindFieldDef("DESC"), rec.data()), "NULL");
  EXPECT_EQ(ValueText(*noMemo, *noMemo->FindFieldDef("NAME"), rec.data()), "Assorted Petits Fours");
}

TEST(DbfFixtures, FoxProDateTimesAndCyrillicText) {
  FIXTURE_OR_SKIP(path, "dbase_30.dbf");
  auto table = OpenTable(path);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  table->ReadRecord(1, rec.data());
  // Compared to the millisecond: a reader that rounded to whole seconds would give 17:13:05 and
  // fail.
  EXPECT_EQ(ValueText(*table, *table->FindFieldDef("UPDATED"), rec.data()), "2006-04-20 17:13:04.999");
  EXPECT_EQ(ValueText(*table, *table->FindFieldDef("CATDATE"), rec.data()), "1999-03-05");
  EXPECT_EQ(ValueText(*table, *table->FindFieldDef("CLASSES"), rec.data()), "Domestic Life\r\nWeddings\r\n");

  FIXTURE_OR_SKIP(cyr, "cp1251.dbf");
  auto cyrillic = OpenTable(cyr);
  std::vector<std::uint8_t> r(std::size_t(cyrillic->RecordSize()));
  cyrillic->ReadRecord(2, r.data());
  EXPECT_EQ(ValueText(*cyrillic, *cyrillic->FindFieldDef("NAME"), r.data()), "больничное");
}

TEST(DbfFixtures, GenuineDbaseTwoIsRefused) {
  FIXTURE_OR_SKIP(path, "dbase_02.dbf");
  try {
    OpenTable(path);
    // FAIL returns instead of throwing, so the handler below sees only what OpenTable throws.
    FAIL() << "opened";
  } catch (const EDbfError& e) {
    EXPECT_STREQ(e.what(), "Invalid DBF file.");
  }
}

TEST(DbfFixtures, IndependentReadersReadTheSameValues) {
  for (const Expected& e : kFixtures) {
    FIXTURE_OR_SKIP(path, e.file);
    SCOPED_TRACE(e.file);
    auto table = OpenTable(path);
    std::vector<std::string> ours = DumpTable(*table);
    for (const char* reader : {"dbfread", "pgdbf"}) {
      if (e.nullMemo && std::string(reader) == "pgdbf") continue;  // pgdbf refuses a table without its memo file
      std::string error;
      // The reader gets the codec of the code page our table settled on, so both sides decode text
      // alike.
      std::vector<std::string> theirs = IndependentDump(reader, path, CodecOf(table->UseCodePage), error);
      // Has to come before the assertion, since a reader that is not installed also leaves error
      // filled. The skip ends the test for the remaining fixtures as well.
      if (ReaderMissing(error)) GTEST_SKIP() << error;
      ASSERT_TRUE(error.empty()) << reader << ": " << error;
      EXPECT_EQ(FirstDifference(ours, theirs), "") << reader;
    }
  }
}
