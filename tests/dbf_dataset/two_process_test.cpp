// Two processes editing one table: an edit holds its record lock until post,
// another process's edit of that record fails at once, and appends of both
// processes keep every record.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "dbf/xdbf.h"
#include "dbf/engine_errors.h"
#include "platform/db/field.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

std::unique_ptr<TxDbf> OpenShared(const std::string& FileName) {
  auto table = std::make_unique<TxDbf>();
  table->SetTableName(FileName);
  table->Open();
  return table;
}

// Runs Child in a forked process and answers its exit code.
template <class Body>
pid_t Fork(Body Child) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 1;
    try {
      code = Child();
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  return pid;
}

// An edit of a record another open holds fails at once and leaves the
// dataset browsing.
void ExpectEditRefused(TxDbf& Table) {
  try {
    Table.Edit();
    ADD_FAILURE() << "a record held by another open was edited";
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, DbfMessages::RecordLocked);
  }
  EXPECT_EQ(Table.State(), dsBrowse);
}

int Wait(pid_t Pid) {
  int status = 0;
  ::waitpid(Pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TxDbfTwoProcesses, AnEditedRecordIsLockedForTheOtherProcess) {
  TTempFolder dir;
  std::string file = dir.File("shared.dbf");
  MakeTable(file, 4, 201, {{"NAME", 'C', 20, 0}, {"N", 'N', 6, 0}});
  {
    auto t = OpenShared(file);
    for (int i = 1; i <= 3; ++i) {
      t->Append();
      t->FieldByName("N")->SetAsInteger(i);
      t->Post();
    }
  }
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = Fork([&] {
    auto t = OpenShared(file);
    t->First();
    t->Edit();
    t->FieldByName("NAME")->SetAsString("child");
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) return 3;
    if (::read(done[0], &c, 1) != 1) return 4;
    t->Post();
    return 0;
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  auto t = OpenShared(file);
  t->First();
  ExpectEditRefused(*t);
  t->Next();
  t->Edit();  // another record is free
  t->FieldByName("NAME")->SetAsString("parent");
  t->Post();
  ASSERT_EQ(::write(done[1], "d", 1), 1);
  EXPECT_EQ(Wait(child), 0);
  t->First();
  t->Edit();  // free again after the other process posted
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "child");
  t->Cancel();
}

TEST(TxDbfTwoProcesses, AppendsOfBothProcessesAreAllKept) {
  TTempFolder dir;
  std::string file = dir.File("append.dbf");
  MakeTable(file, 4, 201, {{"WHO", 'C', 1, 0}, {"N", 'N', 6, 0}});
  auto appendMany = [&](const char* who) {
    auto t = OpenShared(file);
    for (int i = 0; i < 200; ++i) {
      t->Append();
      t->FieldByName("WHO")->SetAsString(who);
      t->FieldByName("N")->SetAsInteger(i);
      t->Post();
    }
    return 0;
  };
  pid_t child = Fork([&] { return appendMany("c"); });
  appendMany("p");
  EXPECT_EQ(Wait(child), 0);
  auto t = OpenShared(file);
  EXPECT_EQ(t->PhysicalRecordCount(), 400);
  int fromChild = 0;
  for (t->First(); !t->Eof(); t->Next()) fromChild += t->FieldByName("WHO")->AsString() == "c";
  EXPECT_EQ(fromChild, 200);
}

// Exclusive use asked for while another open is there stays shared without an
// error of its own; the table lock keeps the other open's edits out.
TEST(TxDbfTwoProcesses, ExclusiveUseAndTableLocksBetweenOpens) {
  TTempFolder dir;
  std::string file = dir.File("excl.dbf");
  MakeTable(file, 4, 201, {{"NAME", 'C', 20, 0}, {"N", 'N', 6, 0}});
  auto a = OpenShared(file);
  for (const char* name : {"b", "c", "a"}) {
    a->Append();
    a->FieldByName("NAME")->SetAsString(name);
    a->Post();
  }
  a->TryExclusive();
  EXPECT_TRUE(a->Exclusive);
  a->EndExclusive();
  EXPECT_FALSE(a->Exclusive);

  auto b = OpenShared(file);
  a->TryExclusive();
  EXPECT_FALSE(a->Exclusive);
  EXPECT_TRUE(a->LockTable(false));
  EXPECT_FALSE(b->LockTable(false));
  b->First();
  ExpectEditRefused(*b);
  a->UnlockTable();
  b->Edit();
  b->Cancel();

  // Making an index needs the table alone: refused while b has it open,
  // made once b is gone, and seen by b when it opens again.
  try {
    a->AddIndex("NAME", "NAME", {});
    ADD_FAILURE() << "an index was made while another open used the table";
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, DbfMessages::ExclusiveAccessRequired);
  }
  EXPECT_FALSE(a->Exclusive);
  b->Close();
  a->AddIndex("NAME", "NAME", {});
  EXPECT_FALSE(a->Exclusive);
  a->SetIndexName("NAME");
  a->First();
  EXPECT_EQ(a->FieldByName("NAME")->AsString(), "a");
  b->Open();
  b->SetIndexName("NAME");
  b->Last();
  EXPECT_EQ(b->FieldByName("NAME")->AsString(), "c");
  a->Append();
  a->FieldByName("NAME")->SetAsString("d");
  a->FieldByName("N")->SetAsInteger(-1);
  a->Post();
  b->Refresh();
  b->Last();
  EXPECT_EQ(b->FieldByName("NAME")->AsString(), "d");

  b->Close();
  a->AddIndex("n.ndx", "N", {});
  a->SetIndexName("n.ndx");
  a->First();
  EXPECT_EQ(a->FieldByName("NAME")->AsString(), "d");
}
