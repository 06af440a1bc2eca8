// TxDbf over damaged and hostile files, written byte by byte: each gives a
// clear error or the right value, and nothing on disk is overwritten or lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "dbf/xdbf.h"
#include "dbf/byte_order.h"
#include "dbf/engine_errors.h"
#include "platform/db/field.h"
#include "tests/support/temp_folder.h"

namespace {

std::string Descriptor(const char* Name, char Letter, int Length) {
  std::string d(32, '\0');
  std::memcpy(d.data(), Name, std::strlen(Name));
  d[11] = Letter;
  d[16] = char(Length);
  return d;
}

// A dBase IV table with the fields NAME (C 10) and NOTES (M 10) and one record
// ("alpha", its memo in block 8).
std::string TableBytes() {
  std::string fields = Descriptor("NAME", 'C', 10) + Descriptor("NOTES", 'M', 10);
  std::string header(32, '\0');
  auto* h = reinterpret_cast<std::uint8_t*>(header.data());
  h[0] = 0x8B;
  PutIntLE(h + 4, 1);
  PutWordLE(h + 8, std::uint16_t(32 + fields.size() + 1));
  PutWordLE(h + 10, 21);
  h[29] = 0x57;
  return header + fields + "\r" + " alpha              8" + "\x1A";
}

// Its memo file: the 512-byte header with the block length and next free
// block given, then "first value" (in block 8 when blocks are 64 bytes).
std::string MemoBytes(int BlockLength, std::uint32_t NextFree) {
  std::string bytes(512, '\0');
  auto* h = reinterpret_cast<std::uint8_t*>(bytes.data());
  PutIntLE(h, NextFree);
  PutWordLE(h + 20, std::uint16_t(BlockLength));
  std::string value = "first value";
  std::string block(8, '\0');
  std::memcpy(block.data(), "\xFF\xFF\x08\x00", 4);
  PutIntLE(reinterpret_cast<std::uint8_t*>(block.data()) + 4, std::uint32_t(value.size() + 8));
  block += value;
  block.resize(64, ' ');
  bytes.resize(std::max<std::size_t>(512, std::size_t(8 * BlockLength)), '\0');
  return bytes + block;
}

std::unique_ptr<TxDbf> OpenDbf(const std::string& FileName) {
  auto table = std::make_unique<TxDbf>();
  table->SetTableName(FileName);
  table->Open();
  return table;
}

std::string OpenMessage(const std::string& FileName) {
  try {
    OpenDbf(FileName);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "opened";
}

}  // namespace

TEST(TxDbfBadInput, ANameThatIsNoFileSaysWhatItIs) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.File("dir.dbf"));
  ASSERT_EQ(::mkfifo(folder.File("pipe.dbf").c_str(), 0600), 0);
  EXPECT_EQ(OpenMessage(folder.File("dir.dbf")),
            "Open: \"" + folder.File("dir.dbf") + "\" is a directory, not a file.");
  EXPECT_EQ(OpenMessage(folder.File("pipe.dbf")),
            "Open: \"" + folder.File("pipe.dbf") + "\" is a named pipe, not a file.");
}

// A next free block of 0 or past every block number: the new value goes to
// the end of the memo file and the old one reads as before.
TEST(TxDbfBadInput, ABrokenNextFreeBlockLosesNoMemo) {
  for (std::uint32_t nextFree : {0u, 0xFFFFFFFFu}) {
    TTempFolder folder;
    folder.Write("t.dbf", TableBytes());
    std::string memo = MemoBytes(64, nextFree);
    folder.Write("t.dbt", memo);
    auto table = OpenDbf(folder.File("t.dbf"));
    EXPECT_EQ(table->FieldByName("NOTES")->AsString(), "first value");
    table->Append();
    table->FieldByName("NAME")->SetAsString("beta");
    table->FieldByName("NOTES")->SetAsString("second value");
    table->Post();
    table->First();
    EXPECT_EQ(table->FieldByName("NOTES")->AsString(), "first value");
    table->Next();
    EXPECT_EQ(table->FieldByName("NOTES")->AsString(), "second value");
    table.reset();
    std::string after = ReadFileBytes(folder.File("t.dbt"));
    EXPECT_EQ(after.substr(4, memo.size() - 4), memo.substr(4)) << nextFree;
    EXPECT_EQ(after.substr(memo.size() + 8, 12), "second value");
    EXPECT_EQ(GetIntLE(reinterpret_cast<const std::uint8_t*>(after.data())), 10u);
  }
}

// Blocks of one byte cannot hold a block head: the memo reads empty, and
// storing one is refused with the record left unwritten.
TEST(TxDbfBadInput, AMemoBlockOfOneByteIsRefused) {
  TTempFolder folder;
  folder.Write("t.dbf", TableBytes());
  std::string memo = MemoBytes(1, 600);
  folder.Write("t.dbt", memo);
  std::string table = TableBytes();
  auto dbf = OpenDbf(folder.File("t.dbf"));
  EXPECT_EQ(dbf->FieldByName("NOTES")->AsString(), "");
  dbf->Append();
  dbf->FieldByName("NOTES")->SetAsString("value");
  EXPECT_THROW(dbf->Post(), EDbfError);
  dbf->Cancel();
  dbf.reset();
  EXPECT_EQ(ReadFileBytes(folder.File("t.dbt")), memo);
  EXPECT_EQ(ReadFileBytes(folder.File("t.dbf")), table);
}

// A header that gives no record size opens without fields; an append is
// refused and writes nothing.
TEST(TxDbfBadInput, ATableWithoutRecordSizeRefusesAppends) {
  TTempFolder folder;
  std::string table = TableBytes();
  table[10] = table[11] = '\0';
  folder.Write("t.dbf", table);
  folder.Write("t.dbt", MemoBytes(64, 9));
  auto dbf = OpenDbf(folder.File("t.dbf"));
  EXPECT_EQ(dbf->FieldCount(), 0);
  dbf->Append();
  try {
    dbf->Post();
    ADD_FAILURE() << "posted";
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message,
              "Cannot write a record to \"" + folder.File("t.dbf") + "\": the table header gives no record size.");
  }
  dbf->Cancel();
  dbf.reset();
  EXPECT_EQ(ReadFileBytes(folder.File("t.dbf")), table);
}
