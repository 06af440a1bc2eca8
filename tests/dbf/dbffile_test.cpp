/*
 * Tests creating, opening and changing table files on disk. Most tests write a small table with
 * Create, overwrite header or descriptor bytes with Patch, and open the file again with OpenTable,
 * so that the engine meets headers it would not have written itself. They then check the parsed
 * fields, the error text or the raw bytes of the file. Each test works in a temporary folder of
 * its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dbf/byte_order.h"
#include "dbf/engine_errors.h"
#include "dbf/engine_settings.h"
#include "dbf/file_paths.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

struct Spec {
  const char* name;
  char letter;
  int size;
};

// Writes an empty table and returns its name, so the call can be nested in others. The local
// TDbfFile is destroyed on return, before a caller patches or reopens the file. autoInc goes to
// every field, whatever its letter.
std::string Create(const std::string& name, TXBaseVersion level, std::initializer_list<Spec> fields,
                   std::uint8_t langId = 38, std::uint32_t autoInc = 0) {
  TDbfFieldDefs defs;
  defs.DbfVersion = level;
  for (const Spec& s : fields) {
    TDbfFieldDef* f = defs.AddFieldDef();
    f->FieldName = s.name;
    f->SetSize(s.size);
    // The letter goes in last, when the size is known: for 'N' the dataset type depends on it.
    f->SetNativeFieldType(s.letter);
    f->AutoInc = autoInc;
  }
  TDbfFile table;
  table.SetFileName(name);
  table.SetMode(pmExclusiveCreate);
  table.DbfVersion = level;
  table.FileLangId = langId;
  table.Open();
  table.CreateTable(defs, 512);
  return name;
}

// Reads the whole file again on each call, so the result shows what is on disk at that moment.
std::string Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Patch(const std::string& name, long offset, const std::string& bytes) {
  // "r+b" updates the existing file without truncating it, so bytes outside the patch stay as they
  // were.
  FILE* f = std::fopen(name.c_str(), "r+b");
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_NE(f, nullptr);
  std::fseek(f, offset, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::uint8_t Byte(const std::string& name, std::size_t offset) { return std::uint8_t(Bytes(name).at(offset)); }

}  // namespace

TEST(DbfTable, LevelFromTheVersionByte) {
  // Byte 0 of the file is the version and byte 29 the language id. The version does not always
  // settle the level: 0x03 is expected to open as tlDbase3 with language 0 but as tlDbase4 with
  // language 38.
  struct Case {
    std::uint8_t version, lang;
    TXBaseVersion level;
  };
  const Case cases[] = {
      {0x03, 0, tlDbase3}, {0x03, 38, tlDbase4}, {0x83, 0, tlDbase3}, {0x8B, 0, tlDbase4},
      {0x30, 0, tlFoxPro}, {0x31, 0, tlFoxPro},  {0xF5, 0, tlFoxPro}, {0x02, 0, tlFoxPro},
  };
  TTempFolder folder;
  for (const Case& c : cases) {
    std::string name = Create(folder.File("v.dbf"), tlDbase4, {{"A", 'C', 5}});
    Patch(name, 0, std::string(1, char(c.version)));
    Patch(name, 29, std::string(1, char(c.lang)));
    EXPECT_EQ(OpenTable(name)->DbfVersion, c.level) << std::hex << int(c.version) << " " << int(c.lang);
  }
  // These versions need a file created at level 7, because its layout differs: a 68-byte header
  // and 48-byte descriptors instead of 32 and 32.
  for (std::uint8_t v : {0x04, 0x8C}) {
    std::string name = Create(folder.File("v7.dbf"), tlDbase7, {{"A", 'C', 5}});
    Patch(name, 0, std::string(1, char(v)));
    EXPECT_EQ(OpenTable(name)->DbfVersion, tlDbase7);
  }
  std::string name = Create(folder.File("v0.dbf"), tlDbase4, {{"A", 'C', 5}});
  Patch(name, 0, std::string(1, '\0'));
  try {
    OpenTable(name);
    FAIL() << "opened";
  } catch (const EDbfError& e) {
    EXPECT_STREQ(e.what(), "Invalid DBF file.");
  }
}

TEST(DbfTable, BadDescriptorsAreRefused) {
  TTempFolder folder;
  // The value also picks the place: the zero byte overwrites the first character of the field name
  // at 32, while 'Q' overwrites the type letter at 32 + 11.
  for (const char* patch : {"\0", "Q"}) {
    std::string name = Create(folder.File("bad.dbf"), tlDbase4, {{"A", 'C', 5}});
    Patch(name, *patch ? 32 + 11 : 32, std::string(1, *patch));
    EXPECT_THROW(OpenTable(name), EDbfError);
  }
}

TEST(DbfTable, CodePageFromLanguageByteOrDriverName) {
  TTempFolder folder;
  std::string iv = Create(folder.File("iv.dbf"), tlDbase4, {{"A", 'C', 5}}, 201);
  EXPECT_EQ(OpenTable(iv)->UseCodePage, 1251);
  // With language id 0 the file names no code page, and the global default for opening applies.
  Patch(iv, 29, std::string(1, '\0'));
  EXPECT_EQ(OpenTable(iv)->UseCodePage, DbfGlobals().DefaultOpenCodePage);

  struct Case {
    const char* driver;
    int codePage;
  };
  // Digits in the driver name give the page, as 866 in "DB866RU0". Names without digits, such as
  // "DBWINUS0", are expected to give 1251, and an empty name gives 0.
  for (Case c : {Case{"DB866RU0", 866}, Case{"DBWINUS0", 1251}, Case{"DB1251RU0", 1251}, Case{"FOXDE437", 437},
                 Case{"DBHEBREW", 1251}, Case{"", 0}}) {
    std::string vii = Create(folder.File("vii.dbf"), tlDbase7, {{"A", 'C', 5}});
    // All 32 bytes of the name are replaced, so nothing remains of the longer name Create may have
    // written there.
    std::string driver(32, '\0');
    std::copy(c.driver, c.driver + std::strlen(c.driver), driver.begin());
    Patch(vii, 32, driver);
    auto table = OpenTable(vii);
    EXPECT_EQ(table->FileCodePage, c.codePage) << c.driver;
    EXPECT_EQ(table->LanguageStr(), c.driver);
  }
  std::string made = Create(folder.File("made.dbf"), tlDbase7, {{"A", 'C', 5}}, 38);
  // The explicit length 9 brings the terminating zero into the comparison.
  EXPECT_EQ(Bytes(made).substr(32, 9), std::string("DB866RU0\0", 9));
  auto table = OpenTable(made);
  EXPECT_EQ(table->UseCodePage, 866);
  EXPECT_EQ(table->FileLangId, 38);
}

TEST(DbfTable, DescriptorsAsWritten) {
  TTempFolder folder;
  std::string fox = Create(folder.File("fox.dbf"), tlFoxPro, {{"WIDE", 'C', 300}, {"N", 'N', 4}});
  std::string bytes = Bytes(fox);
  // 300 is 1 * 256 + 44: a long FoxPro character field keeps the low part of its size in
  // descriptor byte 16 and the high part in byte 17.
  EXPECT_EQ(std::uint8_t(bytes[32 + 16]), 44);
  EXPECT_EQ(std::uint8_t(bytes[32 + 17]), 1);
  EXPECT_EQ(GetIntLE(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 64 + 12), 301u);  // the field's offset
  // 32 bytes of header, two descriptors of 32, one terminator and the 263 bytes that end a FoxPro
  // header make 360.
  EXPECT_EQ(GetWordLE(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 8), 2 * 32 + 33 + 263);
  auto table = OpenTable(fox);
  EXPECT_EQ(table->FieldDefs.Items(0)->Size(), 300);
  EXPECT_EQ(table->FieldDefs.Items(1)->Offset, 301);
  // The deletion mark, 300 bytes of text and 4 digits: 1 + 300 + 4.
  EXPECT_EQ(table->RecordSize(), 305);

  std::string vii = Create(folder.File("seven.dbf"), tlDbase7, {{"ID", '+', 4}, {"A_LONG_FIELD_NAME", 'C', 5}}, 38, 7);
  bytes = Bytes(vii);
  // The first level 7 descriptor starts at 68 and keeps its next autoincrement number at byte 42.
  EXPECT_EQ(GetIntLE(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 68 + 42), 7u);
  EXPECT_EQ(bytes.substr(68 + 48, 17), "A_LONG_FIELD_NAME");
  auto seven = OpenTable(vii, pmExclusiveOpen);
  EXPECT_TRUE(seven->HasAutoInc);
  std::vector<std::uint8_t> rec(std::size_t(seven->RecordSize()));
  seven->InitRecord(rec.data());
  // Insert returns the new record's number. Afterwards rec holds the number that was handed out,
  // 7, and the field definition holds the next one, 8.
  EXPECT_EQ(seven->Insert(rec.data()), 1);
  std::int32_t id = 0;
  seven->GetFieldData(1, ftAutoInc, false, rec.data(), &id);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(seven->FieldDefs.Items(0)->AutoInc, 8u);
}

TEST(DbfTable, FoxProNullFlags) {
  TTempFolder folder;
  std::string name =
      Create(folder.File("nulls.dbf"), tlFoxPro, {{"N1", 'N', 5}, {"I1", 'I', 4}, {"_NullFlags", '0', 1}});
  // Byte 18 of a descriptor holds the field flags, and 0x02 marks the field as nullable. Only such
  // fields get a bit in _NullFlags, numbered in field order, so the flag field itself has position
  // -1.
  Patch(name, 32 + 18, "\x02");
  Patch(name, 64 + 18, "\x02");
  auto table = OpenTable(name, pmExclusiveOpen);
  ASSERT_NE(table->NullField, nullptr);
  EXPECT_EQ(table->FieldDefs.Items(0)->NullPosition, 0);
  EXPECT_EQ(table->FieldDefs.Items(1)->NullPosition, 1);
  EXPECT_EQ(table->FieldDefs.Items(2)->NullPosition, -1);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  table->InitRecord(rec.data());
  EXPECT_EQ(rec[std::size_t(table->NullField->Offset)], 0xFF);
  // GetFieldData counts fields from 1, while FieldDefs.Items counts from 0.
  EXPECT_FALSE(table->GetFieldData(1, ftInteger, false, rec.data(), nullptr));
  EXPECT_FALSE(table->GetFieldData(2, ftInteger, false, rec.data(), nullptr));  // zero bytes, but flagged
  std::int32_t v = 0;
  // Storing a value clears the null bit of I1 alone; N1 must stay null.
  table->SetFieldData(2, ftInteger, false, &v, rec.data());
  EXPECT_TRUE(table->GetFieldData(2, ftInteger, false, rec.data(), nullptr));
  EXPECT_FALSE(table->GetFieldData(1, ftInteger, false, rec.data(), nullptr));
  // A null source sets the bit again.
  table->SetFieldData(2, ftInteger, false, nullptr, rec.data());
  EXPECT_FALSE(table->GetFieldData(2, ftInteger, false, rec.data(), nullptr));
}

TEST(DbfTable, DbaseSevenDefaultsAndRequiredFlags) {
  TTempFolder folder;
  std::string name = Create(folder.File("props.dbf"), tlDbase7, {{"NAME", 'C', 4}, {"QTY", 'N', 5}});
  std::string bytes = Bytes(name);
  // 68 for the header, 2 * 48 for the descriptors and 1 for the terminator: 165.
  int header = 68 + 2 * 48 + 1;
  // The field properties after the descriptors: QTY required, its default 42.
  std::string props(16 + 2 * 15 + 5, '\0');
  auto p = reinterpret_cast<std::uint8_t*>(props.data());
  // The block starts with the number of properties, 2, and the offset of the first one, 16. Each
  // property takes 15 bytes, so they lie at 16 and 31, and the default's text follows at 46.
  // Inside a property, bytes 2-3 are the field number counted from 1, byte 4 is the kind (1
  // required, 4 default), and bytes 11-14 give the offset and length of the data within the block.
  PutWordLE(p, 2);
  PutWordLE(p + 2, 16);
  PutWordLE(p + 16 + 2, 2);
  p[16 + 4] = 1;
  PutWordLE(p + 31 + 2, 2);
  p[31 + 4] = 4;
  PutWordLE(p + 31 + 11, 46);
  PutWordLE(p + 31 + 13, 5);
  props.replace(46, 5, "   42");
  std::string rebuilt = bytes.substr(0, std::size_t(header)) + props + bytes.substr(std::size_t(header));
  // The header size must grow with the inserted block, from 165 to 216, or the records would be
  // looked for inside the properties.
  PutWordLE(reinterpret_cast<std::uint8_t*>(rebuilt.data()) + 8, std::uint16_t(header + props.size()));
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is opened.
  std::ofstream(name, std::ios::binary | std::ios::trunc) << rebuilt;

  auto table = OpenTable(name);
  EXPECT_FALSE(table->FieldDefs.Items(0)->Required);
  EXPECT_TRUE(table->FieldDefs.Items(1)->Required);
  EXPECT_TRUE(table->FieldDefs.Items(1)->HasDefault);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  table->InitRecord(rec.data());
  std::int32_t qty = 0;
  // InitRecord has already put the default into the new record; NAME has no default and stays
  // without a value.
  ASSERT_TRUE(table->GetFieldData(2, ftInteger, false, rec.data(), &qty));
  EXPECT_EQ(qty, 42);
  EXPECT_FALSE(table->GetFieldData(1, ftString, false, rec.data(), nullptr));
}

TEST(DbfTable, LockFieldIsStampedWhenARecordIsLocked) {
  TTempFolder folder;
  std::string name = Create(folder.File("stamp.dbf"), tlDbase4, {{"_DBASELOCK", 'C', 16}, {"X", 'C', 2}});
  auto table = OpenTable(name, pmSharedOpen);
  ASSERT_NE(table->LockField, nullptr);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  table->InitRecord(rec.data());
  table->SetFieldData(2, ftString, false, "ab", rec.data());
  ASSERT_EQ(table->Insert(rec.data()), 1);
  // Points into rec, so after ReadRecord refills that buffer it shows the stamp read back from the
  // file. The earlier count is therefore copied out first.
  const std::uint8_t* lock = rec.data() + table->LockField->Offset;
  std::uint16_t appended = GetWordLE(lock);
  table->LockRecord(1, rec.data());
  table->UnlockRecord(1, rec.data());
  table->ReadRecord(1, rec.data());
  EXPECT_EQ(GetWordLE(lock), appended + 1);  // the edit counts one change more
  const std::string& user = DbfGlobals().UserName;
  // The user name starts at byte 8 of the 16-byte field, which leaves room for its first 8
  // characters.
  int len = std::min(8, int(user.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lock) + 8, std::size_t(len)), user.substr(0, std::size_t(len)));
}

TEST(DbfTable, CompanionFilesInAnyCase) {
  TTempFolder folder;
  std::string name = Create(folder.File("CUSTOMER.DBF"), tlDbase4, {{"NOTE", 'M', 10}});
  EXPECT_TRUE(DbfFileExists(folder.File("CUSTOMER.DBT")));
  {
    // The inner block closes the table, so its memo file can be renamed afterwards.
    auto table = OpenTable(name, pmExclusiveOpen);
    std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
    table->InitRecord(rec.data());
    TMemoryStream value;
    value.WriteBuffer("kept", 4);
    int block = 0;
    // The memo is written before the field, because the field stores the block number that
    // WriteMemo leaves in block.
    table->MemoFile->WriteMemo(block, 0, &value);
    table->SetFieldData(1, ftInteger, false, &block, rec.data());
    table->Insert(rec.data());
  }
  std::filesystem::rename(folder.File("CUSTOMER.DBT"), folder.File("Customer.dbt"));
  EXPECT_EQ(FindCompanionFile(name, ".dbt"), folder.File("Customer.dbt"));
  // When no such file exists, the extension follows the case of the table's own name: CUSTOMER.DBF
  // gives .MDX and t.dbf gives .mdx, whatever case was asked for.
  EXPECT_EQ(FindCompanionFile(name, ".mdx"), folder.File("CUSTOMER.MDX"));
  EXPECT_EQ(FindCompanionFile(folder.File("t.dbf"), ".MDX"), folder.File("t.mdx"));
  // A Windows path with "\" separators opens the same table.
  std::string windows = folder.Path().string() + "\\CUSTOMER.DBF";
  auto table = OpenTable(windows);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  table->ReadRecord(1, rec.data());
  // Reading the memo text also proves that the renamed memo file was found through the Windows
  // path.
  EXPECT_EQ(ValueText(*table, *table->FieldDefs.Items(0), rec.data()), "kept");
}

TEST(DbfTable, MissingProductionIndex) {
  TTempFolder folder;
  std::string name = Create(folder.File("t.dbf"), tlDbase4, {{"A", 'C', 5}});
  // Byte 28 marks the table as having a production index, though no index file exists yet.
  Patch(name, 28, "\x01");
  int asked = 0;
  {
    TDbfFile table;
    table.SetFileName(name);
    table.SetMode(pmExclusiveOpen);
    table.OnIndexMissing = [&](bool& drop) {
      ++asked;
      // Answering false keeps the mark. Without a handler, as in the last open of this test, the
      // mark is cleared.
      drop = false;
    };
    table.Open();
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Byte(name, 28), 1);
  std::ofstream(folder.File("T.MDX")) << "x";
  // The returned table is a temporary, destroyed at the end of the statement, so the byte is read
  // after the table is gone.
  OpenTable(name, pmExclusiveOpen);
  EXPECT_EQ(Byte(name, 28), 1);  // the index is there, in another case
  std::filesystem::remove(folder.File("T.MDX"));
  OpenTable(name, pmExclusiveOpen);
  EXPECT_EQ(Byte(name, 28), 0);
}

namespace {

// Returns the error text, or "opened" on success, so that an unexpected success fails the caller's
// string comparison.
std::string OpenError(const std::string& name) {
  try {
    OpenTable(name, pmSharedOpen);
  } catch (const EDbfError& e) {
    return e.what();
  }
  return "opened";
}

void AppendBlank(TDbfFile& table) {
  std::vector<std::uint8_t> record(std::size_t(table.RecordSize()));
  table.InitRecord(record.data());
  table.Insert(record.data());
}

// The two bytes of a header word, low byte first: 256 gives 00 01. They are built as a list of
// characters, so zero bytes are kept. The value must lie in 0 to 65535.
std::string Word(int value) { return {char(value & 0xFF), char(value >> 8)}; }

}  // namespace

// Descriptors and sizes whose values would be read from or written to other
// bytes are refused with the reason, and the refused file is left as it was.
TEST(DbfTable, FieldsAndHeadersThatDoNotFitAreRefused) {
  struct Case {
    TXBaseVersion level;
    Spec field;
    std::vector<std::pair<long, std::string>> patches;
    const char* reason;
  };
  // The end of a field counts the deletion mark: 1 + 255 = 256, and for FoxPro 1 + 255 * 256 + 5 =
  // 65286. Where the length itself is at fault, the record size at byte 10 is raised to match, as
  // 26 for a 25-byte 'N', so that the bounds check passes and the length rule gives the reason.
  // The untouched file has 66 bytes: 65 of header and an end mark.
  const Case cases[] = {
      {tlDbase4,
       {"A", 'C', 5},
       {{32 + 16, "\xFF"}, {10, Word(1)}},
       "Field \"A\" ends at byte 256, past the record size 1."},
      {tlFoxPro, {"A", 'C', 5}, {{32 + 17, "\xFF"}}, "Field \"A\" ends at byte 65286, past the record size 6."},
      {tlDbase4,
       {"B", 'B', 10},
       {{32 + 16, "\xFF"}, {10, Word(256)}},
       "Field \"B\" is 255 bytes long, which a 'B' field cannot be."},
      {tlFoxPro,
       {"B", 'B', 8},
       {{32 + 16, "\x02"}, {10, Word(3)}},
       "Field \"B\" is 2 bytes long, which a 'B' field cannot be."},
      {tlDbase4,
       {"N", 'N', 5},
       {{32 + 16, "\x19"}, {10, Word(26)}},
       "Field \"N\" is 25 bytes long, which a 'N' field cannot be."},
      {tlDbase4,
       {"A", 'C', 5},
       {{8, Word(0xFFFF)}},
       "The header size 65535 runs past the end of the file (66 bytes)."},
      {tlDbase4, {"A", 'C', 5}, {{8, Word(5)}}, "The header size 5 is smaller than the table header (32 bytes)."},
  };
  TTempFolder folder;
  for (const Case& c : cases) {
    std::string name = Create(folder.File("bad.dbf"), c.level, {c.field});
    for (const auto& [offset, bytes] : c.patches) Patch(name, offset, bytes);
    // Taken after the patches, so the comparison shows whether the failed open wrote anything.
    std::string before = Bytes(name);
    EXPECT_EQ(OpenError(name), std::string("Invalid DBF file.\r\n") + c.reason);
    EXPECT_EQ(Bytes(name), before) << c.reason;
  }
}

// A record longer than its fields is fine: the rest of it is kept as padding.
TEST(DbfTable, PaddedRecordsStayValid) {
  TTempFolder folder;
  std::string name = Create(folder.File("pad.dbf"), tlDbase4, {{"A", 'C', 5}});
  // The record size goes from 6 to 12 while the table is still empty, so no stored record is cut
  // differently.
  Patch(name, 10, Word(12));
  auto table = OpenTable(name, pmExclusiveOpen);
  AppendBlank(*table);
  AppendBlank(*table);
  EXPECT_EQ(table->GetRecordCount(), 2);
  table.reset();
  // A 65-byte header, two records at the full 12 bytes and one end mark: 90.
  EXPECT_EQ(Bytes(name).size(), 65u + 2 * 12 + 1);
}

// The documented open of a header without sizes stays; changes are refused
// and write nothing.
TEST(DbfTable, ZeroSizesOpenWithoutFieldsAndRefuseChanges) {
  TTempFolder folder;
  for (long sizeAt : {8L, 10L}) {
    std::string name = Create(folder.File("zero.dbf"), tlDbase4, {{"A", 'C', 5}});
    { AppendBlank(*OpenTable(name, pmExclusiveOpen)); }
    // Offset 8 holds the header size and 10 the record size; either one being zero must give the
    // same behaviour. The table already has a record, so a stray write would show.
    Patch(name, sizeAt, Word(0));
    std::string before = Bytes(name);
    auto table = OpenTable(name, pmSharedOpen);
    EXPECT_EQ(table->FieldDefs.Count(), 0);
    std::uint8_t record[8] = {};
    try {
      table->Insert(record);
      ADD_FAILURE() << "appended";
    } catch (const EDbfError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot write a record to \"" + name + "\": the table header gives no record size.");
    }
    EXPECT_THROW(table->LockRecord(1, record), EDbfError);
    table.reset();
    EXPECT_EQ(Bytes(name), before) << sizeAt;
  }
}

// Sizes that do not divide the file into whole records (a record or header
// size made larger than the file's) leave the count in the header alone, put
// no end mark when the open corrects the header (here the memo bit of the
// version byte), and refuse appends and edits: written by them, a record
// would land on others.
TEST(DbfTable, MisalignedSizesNeitherRecountNorOverwrite) {
  TTempFolder folder;
  // Three 6-byte records make a file of 65 + 18 + 1 = 84 bytes. A record size of 65535 or 24
  // exceeds the 19 bytes after the header. A header size of 69 leaves 15 bytes, or 14 without the
  // end mark, and neither is a multiple of 6.
  for (auto [offset, value] : {std::pair{10L, 0xFFFF}, std::pair{8L, 65 + 4}, std::pair{10L, 4 * 6}}) {
    std::string name = Create(folder.File("mis.dbf"), tlDbase4, {{"A", 'C', 5}});
    {
      auto table = OpenTable(name, pmExclusiveOpen);
      for (int i = 0; i < 3; ++i) AppendBlank(*table);
    }
    Patch(name, offset, Word(value));
    // Sets the memo bit although the table has no memo field, which makes the open write a
    // corrected version byte.
    Patch(name, 0, "\x83");
    std::string before = Bytes(name);
    auto table = OpenTable(name, pmSharedOpen);
    std::vector<std::uint8_t> record(std::size_t(table->RecordSize()), ' ');
    EXPECT_THROW(table->Insert(record.data()), EDbfError);
    // Depending on the sizes, the opened table may report no records, and then there is no record
    // 1 to lock.
    if (table->GetRecordCount() > 0) {
      EXPECT_THROW(table->LockRecord(1, record.data()), EDbfError);
    }
    table.reset();
    std::string after = Bytes(name);
    EXPECT_EQ(after[0], '\x03');
    // The version byte is checked on its own above, and bytes 1 to 3 are the date of the last
    // update, which a header write may change. From byte 4 on nothing may differ.
    EXPECT_EQ(after.substr(4), before.substr(4)) << offset << " " << value;
  }
}
