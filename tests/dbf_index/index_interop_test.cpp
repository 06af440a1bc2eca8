// NDX files built by another program (the xbase64 utility dbfutil1) are read,
// searched and extended by ours, and read back by an independent reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "dbf/table_file.h"
#include "dbf/index_cursor.h"
#include "dbf/index_file.h"
#include "tests/support/dbf/index_test_util.h"
#include "platform/rtl/variant.h"

namespace {

// The xbase64 tools of this system build an NDX correctly only while its keys
// fit one node (24 of them); beyond that their trees lose keys, so the files
// built here stay within one node and this program's inserts split them.
constexpr int kForeignRecords = 20;

class ForeignNdx : public ::testing::Test {
 protected:
  void SetUp() override {
    table = MakeTable({{"NAME", 'C', 12}, {"AGE", 'N', 5}}, folder.File("people.dbf"), tlDbase3, 0);
    for (int i = 0; i < kForeignRecords; ++i) AppendRecord(i);
    table->Close();
    // dbfutil1 reads its answers from the terminal: open the table, then make
    // each index from the index menu.
    std::string script =
        "1\\n1\\npeople.dbf\\n99\\n4\\n2\\nname.ndx\\nN\\nNAME\\n8\\n2\\nage.ndx\\nU\\nAGE\\n99\\n99\\n";
    bool found = false;
    std::string out = RunProgram("cd " + folder.Path().string() + " && printf '" + script + "' | dbfutil1", found);
    built = found && out.find("name.ndx created") != std::string::npos &&
            out.find("age.ndx created") != std::string::npos;
    table = std::make_unique<TDbfFile>();
    table->SetFileName(folder.File("people.dbf"));
    table->SetMode(pmExclusiveOpen);
    table->Open();
  }

  static std::string NameOf(int I) { return "N" + std::to_string(I * 7 % 13); }
  static int AgeOf(int I) { return I * 11 % 17 - 3; }

  int AppendRecord(int I) {
    TRecord r(*table);
    r.Text("NAME", NameOf(I)).Int("AGE", AgeOf(I));
    images.emplace_back(r.Data(), r.Data() + table->RecordSize());
    return table->Insert(r.Data());
  }

  std::unique_ptr<TIndexFile> OpenIndex(const std::string& Name) {
    auto index = std::make_unique<TIndexFile>(table.get());
    index->SetFileName(folder.File(Name));
    index->SetMode(pmExclusiveOpen);
    index->Open();
    index->SelectTagByNumber(0);
    return index;
  }

  // The record numbers in the order of the tag.
  static std::vector<int> Walk(TIndexFile& Index) {
    std::vector<int> order;
    Index.MoveBeforeFirst();
    while (Index.MoveNext()) order.push_back(Index.CurrentRecNo());
    return order;
  }

  TTempFolder folder;
  std::unique_ptr<TDbfFile> table;
  std::vector<std::vector<std::uint8_t>> images;
  bool built = false;
};

TEST_F(ForeignNdx, CharacterKeysAreWalkedSearchedAndExtended) {
  if (!built) GTEST_SKIP() << "dbfutil1 (libxbase64-bin) is not installed or made no index";
  auto index = OpenIndex("name.ndx");
  EXPECT_EQ(index->KeyType(), 'C');
  EXPECT_EQ(index->KeyLength(), 12);
  EXPECT_EQ(index->DuplicateRule, 0);
  EXPECT_FALSE(index->Descending);
  std::vector<int> order = Walk(*index);
  ASSERT_EQ(order.size(), std::size_t(kForeignRecords));
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LE(NameOf(order[i - 1] - 1) + std::string(12, ' '), NameOf(order[i] - 1) + std::string(12, ' '));

  TIndexCursor cursor(index.get());
  std::vector<std::uint8_t> key(12);
  for (int i = 0; i < kForeignRecords; ++i) {
    cursor.KeyFromText(Variant(NameOf(i)), key.data());
    ASSERT_TRUE(index->Find(key.data(), stEqual)) << NameOf(i);
    EXPECT_EQ(NameOf(index->CurrentRecNo() - 1), NameOf(i));
  }
  cursor.KeyFromText(Variant("N10"), key.data());
  EXPECT_TRUE(index->Find(key.data(), stGreater));
  EXPECT_EQ(NameOf(index->CurrentRecNo() - 1), "N11");
  cursor.KeyFromText(Variant("N99"), key.data());
  EXPECT_FALSE(index->Find(key.data(), stEqual));

  // This program's inserts split the foreign node; the trees stay sound for
  // this program and for an independent reader.
  for (int i = kForeignRecords; i < 200; ++i) {
    int n = AppendRecord(i);
    ASSERT_TRUE(index->AddRecordKeys(n, images.back().data()));
  }
  std::string error;
  std::vector<TTagEntry> entries;
  WalkTagTree(*index, error, &entries);
  EXPECT_EQ(error, "");
  ASSERT_EQ(entries.size(), 200u);
  index->Close();
  bool found = false;
  std::string dump = RunProgram("index_dump " + folder.File("name.ndx") + " ''", found);
  if (!found || dump.empty()) return;
  std::size_t lines = std::size_t(std::count(dump.begin(), dump.end(), '\n'));
  EXPECT_EQ(lines, 200u);
  std::size_t at = 0;
  for (const TTagEntry& e : entries) {
    std::string expected = e.Key + " " + std::to_string(e.RecNo) + "\n";
    EXPECT_EQ(dump.compare(at, expected.size(), expected), 0) << expected;
    at += expected.size();
  }
}

TEST_F(ForeignNdx, NumericUniqueKeys) {
  if (!built) GTEST_SKIP() << "dbfutil1 (libxbase64-bin) is not installed or made no index";
  auto index = OpenIndex("age.ndx");
  EXPECT_EQ(index->KeyType(), 'N');
  EXPECT_EQ(index->KeyLength(), 8);
  EXPECT_EQ(index->DuplicateRule, 1);
  std::map<int, int> firstOfAge;
  for (int i = kForeignRecords - 1; i >= 0; --i) firstOfAge[AgeOf(i)] = i + 1;
  std::vector<int> expected;
  for (auto& [age, recNo] : firstOfAge) expected.push_back(recNo);
  EXPECT_EQ(Walk(*index), expected);
  TIndexCursor cursor(index.get());
  std::uint8_t key[8];
  for (auto& [age, recNo] : firstOfAge) {
    EXPECT_FALSE(cursor.KeyFromValue(Variant(age), key));
    ASSERT_TRUE(index->Find(key, stEqual)) << age;
    EXPECT_EQ(index->CurrentRecNo(), recNo);
  }
  EXPECT_FALSE(cursor.KeyFromValue(Variant(1000), key));
  EXPECT_FALSE(index->Find(key, stGreaterEqual));
}

}  // namespace
