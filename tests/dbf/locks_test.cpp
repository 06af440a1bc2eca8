// Tables shared between processes: record locks keep another process from
// editing, concurrent appends get consecutive numbers and a right header count,
// a killed writer leaves a table whose count is repaired when it is opened,
// and every wait for a lock ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

#include "dbf/byte_order.h"
#include "dbf/engine_errors.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

// A pipe for one byte messages between the test and its child processes.
struct Pipe {
  // Both ends are inherited through fork, so a Pipe must be built before the Spawn that uses it.
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void Send(char c) { EXPECT_EQ(::write(fd[1], &c, 1), 1); }
  // Blocks until a byte arrives, which makes it the point where one process waits for the other.
  // End of file or a failed read gives 0, which matches none of the letters sent.
  char Receive() {
    char c = 0;
    return ::read(fd[0], &c, 1) == 1 ? c : 0;
  }
};

// Runs Body in a child process; its answer (or 99 for an exception) is the
// child's exit code.
pid_t Spawn(const std::function<int()>& Body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // Only the exit code reaches the parent; a failed EXPECT inside the child does not count in
    // the parent's result. Body's own locals, such as its table, are destroyed when it returns,
    // but _exit skips the destructors of objects copied from the parent, such as the test's
    // folder.
    int code = 99;
    try {
      code = Body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %d: %s\n", int(::getpid()), e.what());
    }
    ::_exit(code);
  }
  return pid;
}

// Waits for the child to end and reaps it, so call it once for each pid. Death by a signal gives
// -1, which no normal exit code can equal.
int ExitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A dBase IV table with a one-letter text field WHO and a number SEQ.
std::string MakeTable(const TTempFolder& folder, int Records) {
  std::string name = folder.File("shared.dbf");
  TDbfFieldDefs defs;
  defs.Add("WHO", ftString, 1);
  defs.Add("SEQ", ftInteger, 5);
  TDbfFile create;
  create.SetFileName(name);
  create.SetMode(pmExclusiveCreate);
  create.DbfVersion = tlDbase4;
  create.Open();
  create.CreateTable(defs, 512);
  create.Close();
  // Creation and filling are two separate opens: the file is closed after CreateTable and opened
  // again for the inserts.
  auto table = OpenTable(name, pmExclusiveOpen);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  for (int i = 1; i <= Records; ++i) {
    // WHO is left as InitRecord sets it; only SEQ gets a value, equal to the record number.
    table->InitRecord(rec.data());
    std::int32_t seq = i;
    table->SetFieldData(2, ftInteger, false, &seq, rec.data());
    table->Insert(rec.data());
  }
  return name;
}

std::string Who(TDbfFile& t, const std::uint8_t* rec) {
  // One letter and the terminating zero, matching the field length of 1 in MakeTable.
  char buf[2];
  return t.GetFieldData(1, ftString, false, rec, buf) ? buf : "";
}

int Seq(TDbfFile& t, const std::uint8_t* rec) {
  std::int32_t v = 0;
  t.GetFieldData(2, ftInteger, false, rec, &v);
  return v;
}

// Returns the record number that Insert gave, which the tests compare with the expected position.
int Append(TDbfFile& t, const char* who, int seq) {
  std::vector<std::uint8_t> rec(std::size_t(t.RecordSize()));
  t.InitRecord(rec.data());
  std::int32_t s = seq;
  t.SetFieldData(1, ftString, false, who, rec.data());
  t.SetFieldData(2, ftInteger, false, &s, rec.data());
  return t.Insert(rec.data());
}

// Reads the little-endian count at bytes 4 to 7 with plain file calls, so it shows what is in the
// file and not what an open table remembers. A file that cannot be opened gives 0.
std::uint32_t HeaderCount(const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "rb");
  std::uint8_t head[8] = {};
  if (f) {
    EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
  }
  return GetIntLE(head + 4);
}

}  // namespace

TEST(DbfLocks, RecordLockBlocksAnotherProcessesEdit) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 3);
  Pipe toChild, toParent;
  // The letters fix the order: the child locks record 2 and sends L, the parent tries its locks
  // and sends G, and the child then edits, unlocks and sends U.
  pid_t child = Spawn([&] {
    auto table = OpenTable(name, pmSharedOpen);
    std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
    table->LockRecord(2, rec.data());
    toParent.Send('L');
    toChild.Receive();
    table->SetFieldData(1, ftString, false, "C", rec.data());
    // Takes the record buffer because the edit is written as part of unlocking; U may only be sent
    // after it, or the parent could read the old letter.
    table->UnlockRecord(2, rec.data());
    toParent.Send('U');
    return 0;
  });
  ASSERT_EQ(toParent.Receive(), 'L');
  auto table = OpenTable(name, pmSharedOpen);
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  try {
    table->LockRecord(2, rec.data());
    FAIL() << "locked a record another process holds";
  } catch (const EDbfError& e) {
    EXPECT_STREQ(e.what(), "Record locked.");
  }
  EXPECT_FALSE(table->LockPage(2, false));
  EXPECT_FALSE(table->LockAllPages(false));  // the table lock takes in every record lock
  table->LockRecord(1, rec.data());          // other records stay free
  table->UnlockRecord(1, rec.data());
  toChild.Send('G');
  ASSERT_EQ(toParent.Receive(), 'U');
  table->LockRecord(2, rec.data());
  EXPECT_EQ(Who(*table, rec.data()), "C");  // the edit of the other process is read
  table->UnlockRecord(2, rec.data());
  EXPECT_EQ(ExitCode(child), 0);
}

TEST(DbfLocks, ConcurrentAppendsGetConsecutiveNumbers) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 0);
  constexpr int kEach = 150;
  Pipe start;
  std::vector<pid_t> children;
  for (const char* who : {"A", "B"}) {
    children.push_back(Spawn([&, who] {
      auto table = OpenTable(name, pmSharedOpen);
      // Each child takes one byte from the shared pipe, so the parent sends two. Which child gets
      // which byte does not matter, and a byte sent early waits in the pipe.
      start.Receive();
      for (int i = 1; i <= kEach; ++i) Append(*table, who, i);
      return 0;
    }));
  }
  start.Send('1');
  start.Send('2');
  for (pid_t c : children) EXPECT_EQ(ExitCode(c), 0);

  auto table = OpenTable(name);
  ASSERT_EQ(table->GetRecordCount(), 2 * kEach);
  EXPECT_EQ(HeaderCount(name), std::uint32_t(2 * kEach));
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  int last[2] = {0, 0};
  for (int n = 1; n <= 2 * kEach; ++n) {
    table->ReadRecord(n, rec.data());
    // The first byte of a DBF record is its deletion mark; a blank means the record is live.
    ASSERT_EQ(rec[0], ' ') << "record " << n;
    std::string who = Who(*table, rec.data());
    ASSERT_TRUE(who == "A" || who == "B") << "record " << n;
    // Each writer's numbers must rise by one however the two interleave. For A1, B1, A2 the entry
    // for A goes 0, 1, 2 and the one for B goes 0, 1; a lost or doubled append breaks the chain.
    int& previous = last[who == "B"];
    EXPECT_EQ(Seq(*table, rec.data()), previous + 1) << "record " << n;
    previous = Seq(*table, rec.data());
  }
}

TEST(DbfLocks, KilledWriterLeavesACountRepairedOnOpen) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 0);
  Pipe started;
  pid_t child = Spawn([&] {
    auto table = OpenTable(name, pmSharedOpen);
    // Never ends by itself: the kill may land at any point of an append after the twentieth, so
    // the test can only ask for a count of at least 20.
    for (int i = 1;; ++i) {
      Append(*table, "K", i);
      if (i == 20) started.Send('S');
    }
    return 0;
  });
  ASSERT_EQ(started.Receive(), 'S');
  ::kill(child, SIGKILL);
  EXPECT_EQ(ExitCode(child), -1);

  auto table = OpenTable(name, pmSharedOpen);
  int count = table->GetRecordCount();
  EXPECT_GE(count, 20);
  EXPECT_EQ(HeaderCount(name), std::uint32_t(count));
  std::vector<std::uint8_t> rec(std::size_t(table->RecordSize()));
  // Leaves out the last record, whose writing the kill may have cut short.
  for (int n = 1; n < count; ++n) {
    table->ReadRecord(n, rec.data());
    EXPECT_EQ(Seq(*table, rec.data()), n);
  }
  // The repaired table takes appends again.
  EXPECT_EQ(Append(*table, "N", 0), count + 1);
  EXPECT_EQ(HeaderCount(name), std::uint32_t(count + 1));
}

TEST(DbfLocks, HeaderCountFollowsTheFileSize) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 12);
  // The file holds 12 records, so one claim is too low and the other too high; opening must bring
  // both back to 12 in the file itself. The inner block closes the plain file handle before the
  // table is opened.
  for (std::uint32_t claimed : {10u, 14u}) {
    {
      FILE* f = std::fopen(name.c_str(), "r+b");
      std::uint8_t count[4];
      PutIntLE(count, claimed);
      std::fseek(f, 4, SEEK_SET);
      std::fwrite(count, 1, 4, f);
      std::fclose(f);
    }
    auto table = OpenTable(name, pmSharedOpen);
    EXPECT_EQ(table->GetRecordCount(), 12);
    EXPECT_EQ(HeaderCount(name), 12u) << claimed;
  }
}

TEST(DbfLocks, WaitForALockEndsWithAnErrorNamingTheFile) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 1);
  Pipe toChild, toParent;
  pid_t child = Spawn([&] {
    auto table = OpenTable(name, pmSharedOpen);
    if (!table->LockPage(0, false)) return 1;  // the header lock
    toParent.Send('H');
    toChild.Receive();
    return 0;
  });
  ASSERT_EQ(toParent.Receive(), 'H');
  // LockWaitTimeout is static and shared by every paged file in the process, so the old value is
  // put back below to keep the change out of later tests.
  int saved = TPagedFile::LockWaitTimeout;
  TPagedFile::LockWaitTimeout = 100;
  // Stands outside the try block: opening must succeed while the child holds the header lock, and
  // only the append may fail.
  auto table = OpenTable(name, pmSharedOpen);
  try {
    Append(*table, "W", 2);
    // Does not return as FAIL would, so the timeout is still restored and the child still gets its
    // G.
    ADD_FAILURE() << "appended under another process's header lock";
  } catch (const EDbfError& e) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
  TPagedFile::LockWaitTimeout = saved;
  EXPECT_TRUE(table->LockPage(2, false));  // the failed append released its record
  toChild.Send('G');
  EXPECT_EQ(ExitCode(child), 0);
  // With the header lock gone the same append gets number 2, so the failed one used up no record
  // number.
  EXPECT_EQ(Append(*table, "W", 2), 2);
}

TEST(DbfLocks, ShareModesBetweenOpens) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 1);
  auto shared = OpenTable(name, pmSharedOpen);
  EXPECT_THROW(OpenTable(name, pmExclusiveOpen), EFOpenError);
  auto other = OpenTable(name, pmSharedOpen);
  shared->TryExclusive();  // another open is there: stays shared, no error
  EXPECT_EQ(shared->Mode(), pmSharedOpen);
  // Closing the second open is what lets the next TryExclusive succeed.
  other.reset();
  shared->TryExclusive();
  EXPECT_EQ(shared->Mode(), pmExclusiveOpen);
  EXPECT_THROW(OpenTable(name, pmSharedOpen), EFOpenError);
  EXPECT_NO_THROW(OpenTable(name, pmReadOnly));  // readers do not write
  EXPECT_NO_THROW(shared->CheckExclusiveAccess());
  shared->EndExclusive();
  EXPECT_EQ(shared->Mode(), pmSharedOpen);
  try {
    shared->CheckExclusiveAccess();
    FAIL() << "no error";
  } catch (const EDbfError& e) {
    EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
  }
}

// All opens here are in one process. Classic POSIX record locks would fail this test twice:
// closing any descriptor of the file drops the process's locks, and two opens in one process never
// conflict. The locks must therefore belong to the single open.
TEST(DbfLocks, ClosingAnotherOpenKeepsTheLocks) {
  TTempFolder folder;
  std::string name = MakeTable(folder, 2);
  auto holder = OpenTable(name, pmSharedOpen);
  ASSERT_TRUE(holder->LockPage(1, false));
  OpenTable(name, pmSharedOpen).reset();  // opened and closed beside it
  auto other = OpenTable(name, pmSharedOpen);
  EXPECT_FALSE(other->LockPage(1, false));
  EXPECT_TRUE(other->LockPage(2, false));
  holder->UnlockPage(1);
  EXPECT_TRUE(other->LockPage(1, false));
}
