// TxDbf on a file system that fills up: appends and edits of records with
// memo values and an MDX index go on until the disk is full. Every Post that
// returned is there afterwards, whole, in the table, its memo file and its
// index (as this system and python3-dbfread read them); every Post that
// raised left the files as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dbf/xdbf.h"
#include "dbf/table_file.h"
#include "dbf/table_indexes.h"
#include "dbf/engine_errors.h"
#include "dbf/index_checks.h"
#include "platform/db/field.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

// A folder holding SizeKB kilobytes at most: a tmpfs mounted there where this
// process may mount one; else the test's child limits the size of the files it
// writes instead (RLIMIT_FSIZE), per file.
class TSmallFileSystem {
 public:
  TSmallFileSystem(const std::string& Path, int SizeKB) : path_(Path), sizeKB_(SizeKB) {
    std::filesystem::create_directories(path_);
    const std::string options = "size=" + std::to_string(SizeKB) + "k";
    mounted_ = ::mount("velko-small", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TSmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  // In the child that writes: the size limit when no file system was mounted.
  void LimitWhenNotMounted() const {
    if (mounted_) return;
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{rlim_t(sizeKB_) * 1024, rlim_t(sizeKB_) * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }

 private:
  std::string path_;
  int sizeKB_;
  bool mounted_ = false;
};

std::string rowOf(int Id, const std::string& Note) {
  return std::to_string(Id) + "|Имя " + std::to_string(Id) + "|" + Note;
}

void makeTable(const std::string& FileName) {
  TxDbf t;
  t.SetTableName(FileName);
  t.SetTableLevel(4);
  t.SetLanguageID(101);
  TDbfFieldDefs defs;
  defs.Add("ID", ftInteger);
  defs.Add("NAME", ftString, 20);
  defs.Add("NOTE", ftMemo);
  TDbfIndexDef* def = t.IndexDefs()->Add();
  def->SetIndexFile("ID");
  def->SetSortField("ID");
  t.CreateTableEx(&defs);
}

// Appends until the disk is full and goes on a while past that, then edits
// records with longer notes; writes one line per Post that returned:
// "ID|NAME|NOTE" as the record now stands.
void fillUntilFull(const std::string& FileName, const std::string& Journal) {
  TxDbf t;
  t.SetTableName(FileName);
  t.Exclusive = true;
  t.Open();
  std::vector<std::string> rows;
  int refused = 0;
  for (int id = 1; id <= 3000 && refused < 40; ++id) {
    t.Append();
    t.FieldByName("ID")->SetAsInteger(id);
    t.FieldByName("NAME")->SetAsString("Имя " + std::to_string(id));
    t.FieldByName("NOTE")->SetAsString(MemoNote(id));
    try {
      t.Post();
      rows.push_back(rowOf(id, MemoNote(id)));
    } catch (const EDbfWriteError&) {
      ++refused;
      t.Cancel();
    }
  }
  t.SetIndexName("ID");
  for (int id : {1, 2, 3}) {
    if (!t.Locate("ID", Variant(id), {})) continue;
    t.Edit();
    const std::string longer = MemoNote(id, 5000);
    t.FieldByName("NOTE")->SetAsString(longer);
    try {
      t.Post();
      rows[std::size_t(id - 1)] = rowOf(id, longer);
    } catch (const EDbfWriteError&) {
      t.Cancel();
    }
  }
  t.Close();
  std::ofstream out(Journal);
  out << refused << "\n";
  for (const std::string& row : rows) out << row << "\n";
}

// The rows alike, or the first that differs named (they are long).
void expectRows(const std::vector<std::string>& AActual, const std::vector<std::string>& AExpected,
                const char* AReader) {
  EXPECT_EQ(AActual.size(), AExpected.size()) << AReader;
  for (std::size_t i = 0; i < std::min(AActual.size(), AExpected.size()); ++i)
    if (AActual[i] != AExpected[i]) {
      ADD_FAILURE() << AReader << " row " << i << ": " << AActual[i].substr(0, 60) << "… (" << AActual[i].size()
                    << " bytes), expected " << AExpected[i].substr(0, 60) << "… (" << AExpected[i].size() << " bytes)";
      return;
    }
}

}  // namespace

TEST(TxDbfFullDisk, EveryPostThatReturnedIsWholeAndEveryOtherLeftNoTrace) {
  TTempFolder dir;
  TSmallFileSystem disk(dir.File("disk"), 256);
  const std::string table = dir.File("disk/full.dbf"), journal = dir.File("journal.txt");
  makeTable(table);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    disk.LimitWhenNotMounted();
    try {
      fillUntilFull(table, journal);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing child ended with status " << status;

  std::ifstream in(journal);
  int refused = 0;
  in >> refused;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.push_back(line);
  EXPECT_GT(refused, 0) << "the disk never filled";
  ASSERT_GT(expected.size(), 10u);

  // The system reads every record whole, in record order and through the index.
  TxDbf t;
  t.SetTableName(table);
  t.Exclusive = true;
  t.Open();
  std::vector<std::string> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back(t.FieldByName("ID")->AsString() + "|" + t.FieldByName("NAME")->AsString() + "|" +
                   t.FieldByName("NOTE")->AsString());
  expectRows(rows, expected, "TxDbf");
  t.SetIndexName("ID");
  std::vector<std::string> indexed;
  for (t.First(); !t.Eof(); t.Next()) indexed.push_back(t.FieldByName("ID")->AsString());
  ASSERT_EQ(indexed.size(), expected.size());
  // Appended in ID order (some refused on the way): the tag walks them so.
  for (std::size_t i = 0; i < indexed.size(); ++i) EXPECT_EQ(indexed[i], expected[i].substr(0, expected[i].find('|')));
  auto* indexes = dynamic_cast<TDbfIndexList*>(t.DbfFile()->Indexes);
  ASSERT_NE(indexes, nullptr);
  EXPECT_EQ(CheckIndexFile(*indexes->MdxFile()), TIndexProblems{});
  t.Close();

  // And so does another reader.
  std::string error;
  std::vector<std::string> read = ReadWithDbfread(table, "cp866", error);
  if (ReaderMissing(error)) GTEST_SKIP() << error;
  EXPECT_EQ(error, "");
  expectRows(read, expected, "dbfread");
}
