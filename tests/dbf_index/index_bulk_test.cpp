// Tags made over a filled table are built from all keys at once; they must
// hold exactly what a tag made first and kept in step by appends holds, in the
// same order, and pass every check of a sound file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/table_indexes.h"
#include "dbf/index_checks.h"
#include "dbf/index_file.h"
#include "tests/support/dbf/index_test_util.h"

namespace {

constexpr int kRecords = 2500;  // three levels of nodes

const char* const kStems[] = {"Петров", "андреев", "СИДОРОВ", "Борисов", "ivanov", "Ivanov", "Яковлев", "ёлкин"};

// Record i of both tables; names, numbers and dates repeat, every 11th record
// is deleted.
void Fill(TRecord& R, int I) {
  unsigned h = unsigned(I) * 2654435761u;
  R.Text("NAME", std::string(kStems[h % 8]) + " " + std::to_string((h >> 8) % 300))
      .Int("QTY", int((h >> 4) % 97) - 40)
      .Date("BORN", 1950 + int(h % 60), 1 + int(h % 12), 1 + int(h % 28));
  if (I % 11 == 0) R.Deleted();
}

std::vector<TTagEntry> Entries(TIndexFile& Index) {
  std::string error;
  std::vector<TTagEntry> entries;
  WalkTagTree(Index, error, &entries);
  EXPECT_EQ(error, "");
  return entries;
}

}  // namespace

TEST(IndexBulkBuild, MatchesTagsKeptByAppends) {
  struct Case {
    const char* File;
    const char* Expression;
    TIndexOptions Options;
  };
  const Case cases[] = {
      {"NAME", "NAME", {}},
      {"UNAME", "NAME", {ixUnique}},
      {"DNAME", "NAME", {ixDescending}},
      {"QTY", "QTY", {}},
      {"DQTY", "QTY", {ixDescending, ixUnique}},
      {"MIXED", "DTOS(BORN)+NAME", {}},
      {"byname.ndx", "NAME", {}},
      {"byqty.ndx", "QTY", {ixUnique}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TTempFolder folder, otherFolder;  // an NDX file is named alike for both tables
    const std::vector<TFieldSpec> fields{{"NAME", 'C', 20}, {"QTY", 'N', 6}, {"BORN", 'D', 8}};
    // Filled first, then indexed: the keys go in all at once.
    auto filled = MakeTable(fields, folder.File("filled.dbf"), tlDbase4, 0x65);
    for (int i = 1; i <= kRecords; ++i) {
      TRecord r(*filled);
      Fill(r, i);
      filled->Insert(r.Data());
    }
    TDbfIndexList filledIndexes(filled.get());
    filledIndexes.OpenIndex(folder.File(c.File), c.Expression, c.Options, true);
    // Indexed first, then filled: one key at a time.
    auto grown = MakeTable(fields, otherFolder.File("grown.dbf"), tlDbase4, 0x65);
    TDbfIndexList grownIndexes(grown.get());
    grownIndexes.OpenIndex(otherFolder.File(c.File), c.Expression, c.Options, true);
    for (int i = 1; i <= kRecords; ++i) {
      TRecord r(*grown);
      Fill(r, i);
      int recNo = grown->Insert(r.Data());
      grownIndexes.AddRecordKeys(recNo, r.Data());
    }
    TIndexFile* built = filledIndexes.IndexFiles().front().get();
    TIndexFile* kept = grownIndexes.IndexFiles().front().get();
    built->Flush();
    kept->Flush();
    EXPECT_EQ(CheckIndexFile(*built), TIndexProblems{});
    built->SelectTag(built->IsMdx() ? c.File : "");
    kept->SelectTag(kept->IsMdx() ? c.File : "");
    std::vector<TTagEntry> builtEntries = Entries(*built);
    EXPECT_GT(builtEntries.size(), c.Options.Contains(ixUnique) ? 50u : std::size_t(kRecords - 1));
    EXPECT_TRUE(builtEntries == Entries(*kept));
  }
}
