// A process appending records with memo values to a table it holds
// exclusively is killed (SIGKILL) in the middle of its work; another process
// then appends. Every record the killed process posted keeps its memo value,
// as this system and dbfread read them, at every level with and without a
// production index.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dbf/xdbf.h"
#include "dbf/index_defs.h"
#include "platform/db/field.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

void makeCrashTable(const std::string& FileName, int Level, bool WithIndex) {
  TxDbf t;
  t.SetTableName(FileName);
  t.SetTableLevel(Level);
  TDbfFieldDefs defs;
  defs.Add("ID", ftInteger);
  defs.Add("NOTE", ftMemo);
  if (WithIndex) {
    TDbfIndexDef* def = t.IndexDefs()->Add();
    def->SetIndexFile("ID");
    def->SetSortField("ID");
  }
  t.CreateTableEx(&defs);
}

void appendNoted(TxDbf& Table, int Id) {
  Table.Append();
  Table.FieldByName("ID")->SetAsInteger(Id);
  Table.FieldByName("NOTE")->SetAsString(MemoNote(Id));
  Table.Post();
}

// Starts a process that appends records 1, 2, … to the table held exclusively
// and writes each number to Report once its Post has returned.
pid_t startWriter(const std::string& FileName, int Report) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  try {
    TxDbf t;
    t.SetTableName(FileName);
    t.Exclusive = true;
    t.Open();
    for (int id = 1; id < 1000000; ++id) {
      appendNoted(t, id);
      if (::write(Report, &id, sizeof id) != sizeof id) ::_exit(3);
    }
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(0);
}

// The numbers the writer reported before it was killed: Wanted of them are
// waited for, then the writer is killed while it goes on appending.
std::vector<int> killWriterAfter(const std::string& FileName, int Wanted) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t writer = startWriter(FileName, report[1]);
  ::close(report[1]);
  std::vector<int> posted;
  int id = 0;
  while (int(posted.size()) < Wanted && ::read(report[0], &id, sizeof id) == sizeof id) posted.push_back(id);
  ::kill(writer, SIGKILL);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;
  while (::read(report[0], &id, sizeof id) == sizeof id) posted.push_back(id);
  ::close(report[0]);
  return posted;
}

}  // namespace

TEST(TxDbfCrash, AKilledExclusiveWritersMemosSurviveTheNextAppend) {
  struct Case {
    int Level;
    bool WithIndex;
  };
  for (const Case c :
       {Case{3, false}, Case{4, false}, Case{4, true}, Case{7, false}, Case{7, true}, Case{25, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.Level) + (c.WithIndex ? " with an index" : ""));
    TTempFolder dir;
    const std::string table = dir.File("crash.dbf");
    makeCrashTable(table, c.Level, c.WithIndex);
    std::vector<int> posted = killWriterAfter(table, 25);
    ASSERT_GE(posted.size(), 25u);

    // Another process appends after the crash.
    const int after = 1000000;
    {
      TxDbf t;
      t.SetTableName(table);
      t.Exclusive = true;
      t.Open();
      appendNoted(t, after);
    }
    posted.push_back(after);

    // Every record there (the killed writer may have posted one more than it
    // reported) holds its own value; every reported one is there.
    std::map<int, std::string> expected;
    TxDbf t;
    t.SetTableName(table);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      const int id = t.FieldByName("ID")->AsInteger();
      EXPECT_EQ(t.FieldByName("NOTE")->AsString(), MemoNote(id)) << "record " << id;
      expected[id] = std::to_string(id) + "|" + MemoNote(id);
    }
    for (int id : posted) EXPECT_TRUE(expected.count(id)) << "record " << id << " is gone";
    if (c.WithIndex) {
      t.SetIndexName("ID");
      int walked = 0;
      for (t.First(); !t.Eof(); t.Next()) ++walked;
      EXPECT_EQ(walked, int(expected.size()));
    }
    t.Close();

    std::string error;
    std::vector<std::string> read = c.Level == 7 ? ReadLevel7WithDbfread(table, "ascii", error)
                                                 : ReadWithDbfread(table, "ascii", error);
    if (ReaderMissing(error)) GTEST_SKIP() << error;
    EXPECT_EQ(error, "");
    std::map<int, std::string> readBack;
    for (const std::string& row : read) readBack[std::stoi(row)] = row;
    EXPECT_EQ(readBack.size(), expected.size());
    for (const auto& [id, row] : expected) EXPECT_EQ(readBack[id], row) << "dbfread's record " << id;
  }
}
