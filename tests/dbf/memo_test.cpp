#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "dbf/byte_order.h"
#include "dbf/engine_errors.h"
#include "dbf/memo_file.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

std::unique_ptr<TMemoFile> NewMemo(const std::string& name, TXBaseVersion level, int blockSize, bool fox = false) {
  std::unique_ptr<TMemoFile> memo;
  if (fox) memo = std::make_unique<TFoxProMemoFile>(nullptr);
  else memo = std::make_unique<TDbaseMemoFile>(nullptr);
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

// No block length, or one shorter than a block's head: values read empty and
// writing one is refused, leaving the file as it was.
TEST(MemoFiles, UnusableBlockLengthReadsEmptyAndRefusesValues) {
  TTempFolder folder;
  std::string name = folder.File("short.dbt");
  for (int length : {0, 1, 7}) {
    std::string before = std::string(512, '\0') + std::string(512, 'v');
    before[20] = char(length);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << before;
    TDbaseMemoFile memo(nullptr);
    memo.SetFileName(name);
    memo.SetMode(pmExclusiveOpen);
    memo.DbfVersion = tlDbase4;
    memo.OpenMemo();
    EXPECT_EQ(Read(memo, 1), "");
    try {
      Write(memo, "text");
      ADD_FAILURE() << "written";
    } catch (const EDbfError& e) {
      EXPECT_EQ(std::string(e.what()),
                length == 0 ? "Cannot write a memo value: the memo file \"" + name + "\" has no block length."
                            : "Cannot write a memo value: the memo file \"" + name + "\" has the block length " +
                                  std::to_string(length) + ", too short for a block.");
    }
    memo.CloseMemo();
    EXPECT_EQ(FileBytes(name), before) << length;
  }
}

namespace {

// A dBase IV or FoxPro memo file with blocks of 64 bytes: the header (blocks 0
// to 7) with the next free block given, then the values "first" (block 8) and
// "second" (block 9).
std::string MemoWithTwoValues(bool fox, std::uint32_t nextFree) {
  std::string bytes(512 + 128, ' ');
  std::fill(bytes.begin(), bytes.begin() + 512, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  if (fox) {
    PutIntBE(p, nextFree);
    PutWordBE(p + 6, 64);
  } else {
    PutIntLE(p, nextFree);
    PutWordLE(p + 20, 64);
  }
  int block = 8;
  for (std::string value : {"first", "second"}) {
    std::uint8_t* head = p + 64 * block++;
    if (fox) {
      PutIntBE(head, 1);
      PutIntBE(head + 4, std::uint32_t(value.size()));
    } else {
      std::memcpy(head, "\xFF\xFF\x08\x00", 4);
      PutIntLE(head + 4, std::uint32_t(value.size() + 8));
    }
    std::memcpy(head + 8, value.data(), value.size());
  }
  return bytes;
}

std::unique_ptr<TMemoFile> OpenMemo(const std::string& name, bool fox, TPagedOpenMode mode = pmSharedOpen) {
  std::unique_ptr<TMemoFile> memo;
  if (fox) memo = std::make_unique<TFoxProMemoFile>(nullptr);
  else memo = std::make_unique<TDbaseMemoFile>(nullptr);
  memo->SetFileName(name);
  memo->SetMode(mode);
  memo->DbfVersion = fox ? tlFoxPro : tlDbase4;
  memo->OpenMemo();
  return memo;
}

}  // namespace

std::uint32_t NextFreeBlockIn(const std::string& bytes, bool fox) {
  auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return fox ? GetIntBE(p) : GetIntLE(p);
}

// A next free block in the header behind the end of the file (its last
// appends never written to the header), past the end, or beyond any block
// number: the next value goes to the end of the file, and the values there
// stay. An open for writing moves a header behind the end up to it at once.
TEST(MemoFiles, AppendsGoPastTheEndOfTheFileWhateverTheHeaderSays) {
  TTempFolder folder;
  for (TPagedOpenMode mode : {pmSharedOpen, pmExclusiveOpen})
    for (bool fox : {false, true})
      for (std::uint32_t nextFree : {0u, 1u, 7u, 8u, 9u, 0xFFFFFFFFu, 11u, 1000u}) {
        SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(fox) + " " + std::to_string(nextFree));
        std::string name = folder.File(fox ? "m.fpt" : "m.dbt");
        std::string before = MemoWithTwoValues(fox, nextFree);
        std::ofstream(name, std::ios::binary | std::ios::trunc) << before;
        auto memo = OpenMemo(name, fox, mode);
        EXPECT_EQ(NextFreeBlockIn(FileBytes(name), fox), nextFree < 10 ? 10u : nextFree);
        EXPECT_EQ(Write(*memo, "third"), 10);
        EXPECT_EQ(Read(*memo, 8), "first");
        EXPECT_EQ(Read(*memo, 9), "second");
        EXPECT_EQ(Read(*memo, 10), "third");
        memo.reset();
        std::string after = FileBytes(name);
        EXPECT_EQ(after.substr(4), before.substr(4) + after.substr(before.size()));
        EXPECT_EQ(NextFreeBlockIn(after, fox), 11u);
      }
}

// A value rewritten in place stays out of the header and of the free blocks.
TEST(MemoFiles, InPlaceWritesStayInsideTheValuesBlocks) {
  TTempFolder folder;
  std::string name = folder.File("m.dbt");
  std::string before = MemoWithTwoValues(false, 10);
  std::ofstream(name, std::ios::binary) << before;
  auto memo = OpenMemo(name, false);
  EXPECT_EQ(Write(*memo, "into the header", 1, 20), 10);
  EXPECT_EQ(Write(*memo, "into free blocks", 12, 20), 11);
  EXPECT_EQ(Write(*memo, "in place", 9, 6), 9);
  EXPECT_EQ(Read(*memo, 8), "first");
  EXPECT_EQ(Read(*memo, 9), "in place");
  memo.reset();
  EXPECT_EQ(FileBytes(name).substr(4, 508), before.substr(4, 508));
}
