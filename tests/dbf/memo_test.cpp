#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "dbf/xdbf_bytes.h"
#include "dbf/xdbf_errors.h"
#include "dbf/xdbf_memo.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

std::unique_ptr<TMemoFile> NewMemo(const std::string& name, TXBaseVersion level, int blockSize, bool fox = false) {
  std::unique_ptr<TMemoFile> memo;
  if (fox)
    memo = std::make_unique<TFoxProMemoFile>(nullptr);
  else
    memo = std::make_unique<TDbaseMemoFile>(nullptr);
  memo->SetFileName(name);
  memo->SetMode(pmExclusiveCreate);
  memo->SetAutoCreate(true);
  memo->BlockSize = blockSize;
  memo->DbfVersion = level;
  memo->OpenMemo();
  return memo;
}

int Write(TMemoFile& memo, const std::string& value, int block = 0, int readSize = 0) {
  TMemoryStream s;
  s.WriteBuffer(value.data(), std::int64_t(value.size()));
  memo.WriteMemo(block, readSize, &s);
  return block;
}

std::string Read(TMemoFile& memo, int block) {
  TMemoryStream s;
  memo.ReadMemo(block, &s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.GetSize()));
}

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(MemoFiles, EmptyValuesTakeNoBlocks) {
  TTempFolder folder;
  auto memo = NewMemo(folder.File("m.dbt"), tlDbase3, 512);
  EXPECT_EQ(Write(*memo, ""), 0);
  EXPECT_EQ(Read(*memo, 0), "");
  memo.reset();  // an exclusive file writes its header when it closes
  EXPECT_EQ(FileBytes(folder.File("m.dbt")).size(), 512u);
}

TEST(MemoFiles, DbaseThreeEndsValuesWithTwoMarks) {
  TTempFolder folder;
  std::string name = folder.File("m.dbt");
  auto memo = NewMemo(name, tlDbase3, 512);
  std::string full(512, 'a');
  int block = Write(*memo, full);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(Read(*memo, block), full);
  memo->CloseMemo();
  // The value fills block 1; block 2 holds the two marks and blanks.
  std::string bytes = FileBytes(name);
  ASSERT_EQ(bytes.size(), 3u * 512);
  EXPECT_EQ(bytes.substr(1024, 3), "\x1A\x1A ");
  EXPECT_EQ(GetIntLE(reinterpret_cast<const std::uint8_t*>(bytes.data())), 3u);  // next free block
  EXPECT_EQ(bytes[16], 3);

  // A lone mark followed by a letter does not end the value.
  memo->SetMode(pmExclusiveOpen);
  memo->OpenMemo();
  std::string lone = std::string(100, 'b') + "\x1A" + "c" + std::string(600, 'd');
  int second = Write(*memo, lone);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(Read(*memo, second), lone);
}

TEST(MemoFiles, LongerValuesAreAppendedShorterOnesOverwrite) {
  TTempFolder folder;
  auto memo = NewMemo(folder.File("m.dbt"), tlDbase4, 512);
  int first = Write(*memo, std::string(100, 'x'));
  int second = Write(*memo, "other");
  EXPECT_EQ(second, first + 1);
  int same = Write(*memo, std::string(200, 'y'), first, 100);
  EXPECT_EQ(same, first);
  EXPECT_EQ(Read(*memo, first), std::string(200, 'y'));
  int moved = Write(*memo, std::string(700, 'z'), first, 200);
  EXPECT_EQ(moved, second + 1);
  EXPECT_EQ(Read(*memo, moved), std::string(700, 'z'));
  EXPECT_EQ(Read(*memo, second), "other");
}

TEST(MemoFiles, HeadsOfDbaseFourAndFoxPro) {
  TTempFolder folder;
  std::string dbt = folder.File("m4.dbt");
  {
    auto memo = NewMemo(dbt, tlDbase4, 512);
    EXPECT_EQ(Write(*memo, "hello\x1A\x1F\0x"), 1);
  }
  std::string bytes = FileBytes(dbt);
  EXPECT_EQ(GetWordLE(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 20), 512);
  EXPECT_EQ(bytes.substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
  EXPECT_EQ(GetIntLE(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 516), 7u + 8);

  std::string fpt = folder.File("m.fpt");
  {
    auto memo = NewMemo(fpt, tlFoxPro, 64, true);
    EXPECT_EQ(Write(*memo, std::string(100, 'q')), 8);  // the header fills blocks 0 to 7
    EXPECT_EQ(Read(*memo, 8), std::string(100, 'q'));
  }
  bytes = FileBytes(fpt);
  auto at = [&](std::size_t i) { return reinterpret_cast<const std::uint8_t*>(bytes.data()) + i; };
  EXPECT_EQ(GetIntBE(at(0)), 10u);  // 8 + two blocks of 64 for 8 + 100 bytes
  EXPECT_EQ(GetWordBE(at(6)), 64);
  EXPECT_EQ(GetIntBE(at(512)), 1u);
  EXPECT_EQ(GetIntBE(at(516)), 100u);
}

TEST(MemoFiles, MissingMemoFileReadsEmptyAndRefusesValues) {
  TNullMemoFile memo(nullptr);
  memo.SetFileName("/nowhere/t.dbt");
  memo.OpenMemo();
  EXPECT_EQ(Read(memo, 5), "");
  EXPECT_EQ(Write(memo, ""), 0);
  EXPECT_THROW(Write(memo, "text"), EDbfError);
}

TEST(MemoFiles, BlockLengthZeroReadsEmptyAndRefusesValues) {
  TTempFolder folder;
  std::string name = folder.File("zero.dbt");
  std::ofstream(name, std::ios::binary) << std::string(512, '\0') << std::string(512, 'v');
  TDbaseMemoFile memo(nullptr);
  memo.SetFileName(name);
  memo.SetMode(pmExclusiveOpen);
  memo.DbfVersion = tlDbase4;
  memo.OpenMemo();
  EXPECT_EQ(Read(memo, 1), "");
  EXPECT_THROW(Write(memo, "text"), EDbfError);
}
