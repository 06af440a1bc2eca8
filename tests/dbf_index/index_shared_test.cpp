// Two processes append to one table and keep its index file up to date at the
// same time; afterwards every tag holds every record, in order.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/index_checks.h"
#include "dbf/index_file.h"
#include "tests/support/dbf/index_test_util.h"

namespace {

constexpr int kPerWriter = 400;

// One writer: its own table and index file objects over the shared files.
int Writer(const std::string& Folder, unsigned Seed) {
  try {
    TDbfFile table;
    table.SetFileName(Folder + "/shared.dbf");
    table.SetMode(pmSharedOpen);
    table.Open();
    TIndexFile index(&table);
    index.SetFileName(Folder + "/shared.mdx");
    index.SetMode(pmSharedOpen);
    index.Open();
    std::mt19937 rng(Seed);
    for (int i = 0; i < kPerWriter; ++i) {
      TRecord r(table);
      r.Text("NAME", "W" + std::to_string(Seed) + "-" + std::to_string(rng() % 100000)).Int("AGE", rng() % 1000);
      int n = table.Insert(r.Data());
      if (!index.AddRecordKeys(n, r.Data())) return 2;
    }
    index.Close();
    table.Close();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writer %u: %s\n", Seed, e.what());
    return 1;
  }
}

TEST(SharedIndex, TwoWritersKeepEveryTagComplete) {
  TTempFolder folder;
  {
    auto table = MakeTable({{"NAME", 'C', 60}, {"AGE", 'N', 4}}, folder.File("shared.dbf"));
    TIndexFile index(table.get());
    index.SetFileName(folder.File("shared.mdx"));
    index.SetMode(pmExclusiveCreate);
    index.Open();
    index.AddTag("NAME", "NAME", {});
    index.AddTag("AGE", "AGE", {ixDescending});
  }
  std::vector<pid_t> children;
  for (unsigned seed : {1u, 2u}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(Writer(folder.Path().string(), seed));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  TDbfFile table;
  table.SetFileName(folder.File("shared.dbf"));
  table.SetMode(pmExclusiveOpen);
  table.Open();
  ASSERT_EQ(table.GetRecordCount(), 2 * kPerWriter);
  TIndexFile index(&table);
  index.SetFileName(folder.File("shared.mdx"));
  index.SetMode(pmExclusiveOpen);
  index.Open();
  // Each tag holds every record once under its key, in order.
  EXPECT_EQ(CheckIndexFile(index), TIndexProblems{});
}

// A writer waits for another's lock of the index only as long as table locks
// wait, then gives up with an error naming the file.
TEST(SharedIndex, WaitsForAnotherWriterOnlySoLong) {
  TTempFolder folder;
  auto table = MakeTable({{"NAME", 'C', 10}}, folder.File("shared.dbf"));
  {
    TIndexFile index(table.get());
    index.SetFileName(folder.File("shared.ndx"));
    index.SetMode(pmExclusiveCreate);
    index.Open();
    index.AddTag("NAME", "", {});
  }
  auto open = [&] {
    auto index = std::make_unique<TIndexFile>(table.get());
    index->SetFileName(folder.File("shared.ndx"));
    index->SetMode(pmSharedOpen);
    index->Open();
    return index;
  };
  auto holder = open(), writer = open();
  ASSERT_TRUE(holder->LockPage(0, true));
  int saved = TPagedFile::LockWaitTimeout;
  TPagedFile::LockWaitTimeout = 200;
  TRecord r(*table);
  r.Text("NAME", "x");
  EXPECT_THROW(writer->AddRecordKeys(1, r.Data()), EDbfError);
  EXPECT_THROW(writer->AddRecordKeys(1, r.Data()), EDbfError);  // it still asks for the lock
  holder->UnlockPage(0);
  EXPECT_TRUE(writer->AddRecordKeys(1, r.Data()));
  TPagedFile::LockWaitTimeout = saved;
}

}  // namespace
