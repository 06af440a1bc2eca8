/*
 * Exercises the paged file and the cursor that walks it, on real files in temporary folders and on
 * memory streams. A test sets a name or a mode, opens the file, then gives the record size and,
 * where there is one, the header size, since page offsets and record counts follow from these two.
 * Records are numbered from 1, and in a filled file the cursor can also stand before the first and
 * after the last. Creating and closing change the open mode, so the tests read it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "dbf/cursors.h"
#include "dbf/engine_errors.h"
#include "dbf/file_paths.h"
#include "dbf/paged_file.h"
#include "tests/dbf/dbf_test_util.h"

namespace {

void WriteBytes(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

}  // namespace

TEST(PagedFile, MissingFileIsCreatedOnlyWithAutoCreate) {
  TTempFolder folder;
  TPagedFile file;
  file.SetFileName(folder.File("new.dat"));
  try {
    file.OpenFile();
    FAIL() << "opened a missing file";
  } catch (const EDbfError&) {
    FAIL() << "the engine's error instead of the general one";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Open: file not found: \"" + folder.File("new.dat") + "\".");
  }
  EXPECT_FALSE(file.Active());
  EXPECT_EQ(file.Mode(), pmReadOnly);

  file.SetAutoCreate(true);
  file.OpenFile();
  EXPECT_EQ(file.Mode(), pmSharedCreate);  // created, and open for writing
  EXPECT_TRUE(file.NeedLocks());
  file.SetRecordSize(4);
  file.WriteRecord(1, "abcd");
  EXPECT_FALSE(file.WriteError());
  file.CloseFile();
  // Closing drops the mode that auto-creation had set and returns to the one from before the open.
  EXPECT_EQ(file.Mode(), pmReadOnly);
  EXPECT_TRUE(DbfFileExists(folder.File("new.dat")));
}

TEST(PagedFile, PagesFollowTheHeader) {
  TTempFolder folder;
  std::string name = folder.File("pages.dat");
  WriteBytes(name, std::string("HDR") + "aaaa" + "bbbb" + "cc");
  TPagedFile file;
  file.SetFileName(name);
  file.OpenFile();
  file.SetRecordSize(4);
  file.SetHeaderSize(3);
  EXPECT_EQ(file.CalcPageOffset(0), 0);
  EXPECT_EQ(file.CalcPageOffset(1), 3);
  EXPECT_EQ(file.CalcPageOffset(2), 7);
  // The file has 13 bytes, and the 10 after the header make two whole pages of 4.
  EXPECT_EQ(file.GetRecordCount(), 2);  // the partial page does not count
  EXPECT_TRUE(file.IsRecordPresent(2));
  EXPECT_FALSE(file.IsRecordPresent(3));
  char buf[5] = {};
  EXPECT_EQ(file.ReadRecord(2, buf), 4);
  EXPECT_STREQ(buf, "bbbb");
  EXPECT_EQ(std::memcmp(file.Header(), "HDR", 3), 0);
  file.SetPageOffsetByHeader(false);
  // Without the header as base, page 1 starts one whole record size into the file, at 4 instead of
  // 3.
  EXPECT_EQ(file.CalcPageOffset(1), 4);
  // Writing on a file open for reading only fails, and the error stays.
  file.WriteRecord(1, "zzzz");
  EXPECT_TRUE(file.WriteError());
  // A read that follows does not clear the error, which stays until ResetError.
  file.ReadRecord(1, buf);
  EXPECT_TRUE(file.WriteError());
  file.ResetError();
  EXPECT_FALSE(file.WriteError());
}

TEST(PagedFile, HeaderLongerThanTheFileReadsZero) {
  TTempFolder folder;
  std::string name = folder.File("short.dat");
  WriteBytes(name, "XY");
  TPagedFile file;
  file.SetFileName(name);
  file.OpenFile();
  file.SetRecordSize(10);
  file.SetHeaderSize(32);
  EXPECT_EQ(file.Header()[1], 'Y');
  for (int i = 2; i < 32; ++i) EXPECT_EQ(file.Header()[i], 0);
  EXPECT_EQ(file.GetRecordCount(), 0);
}

TEST(PagedFile, MemoryModes) {
  TPagedFile made;
  made.SetMode(pmMemoryOpen);
  made.OpenFile();
  // With no stream given, opening in memory makes a new one, and the mode reports that.
  EXPECT_EQ(made.Mode(), pmMemoryCreate);
  made.SetRecordSize(3);
  made.WriteRecord(1, "abc");
  made.WriteRecord(2, "def");
  EXPECT_EQ(made.GetRecordCount(), 2);
  EXPECT_TRUE(made.LockPage(1, true));  // nobody to share memory with

  TMemoryStream given;
  given.WriteBuffer("xyzuvw", 6);
  TPagedFile file;
  file.SetMode(pmMemoryOpen);
  file.SetStream(&given);
  file.OpenFile();
  file.SetRecordSize(3);
  char buf[4] = {};
  file.ReadRecord(2, buf);
  EXPECT_STREQ(buf, "uvw");
  file.CloseFile();
  EXPECT_EQ(given.GetSize(), 6);  // the caller's stream stays with the caller
}

TEST(PagedFile, OpenModesAndTheirForms) {
  EXPECT_TRUE(IsCreateMode(pmSharedCreate));
  EXPECT_FALSE(IsCreateMode(pmReadOnly));
  EXPECT_TRUE(IsSharedMode(pmReadOnly));
  EXPECT_FALSE(IsSharedMode(pmExclusiveOpen));
  TPagedFile file;
  file.SetMode(pmExclusiveCreate);
  file.DisableForceCreate();
  EXPECT_EQ(file.Mode(), pmExclusiveOpen);
  file.SetMode(pmSharedCreate);
  file.DisableForceCreate();
  EXPECT_EQ(file.Mode(), pmSharedOpen);
}

TEST(DbfCursor, WalksRecordNumbers) {
  TPagedFile empty;
  empty.SetMode(pmMemoryOpen);
  empty.OpenFile();
  empty.SetRecordSize(2);
  TDbfCursor cursor(&empty);
  cursor.First();
  // Even when it finds nothing, Next leaves the position before the first record and stands at 1.
  EXPECT_FALSE(cursor.Next());
  EXPECT_EQ(cursor.RecordNo(), 1);
  // Last returns the record count and stands one past it, except in an empty file, where it stands
  // at 0.
  EXPECT_EQ(cursor.Last(), 0);
  EXPECT_EQ(cursor.RecordNo(), 0);

  TPagedFile five;
  five.SetMode(pmMemoryOpen);
  five.OpenFile();
  five.SetRecordSize(2);
  for (int i = 1; i <= 5; ++i) five.WriteRecord(i, "rr");
  TDbfCursor walk(&five);
  EXPECT_EQ(walk.Last(), 5);
  EXPECT_EQ(walk.RecordNo(), 6);
  EXPECT_TRUE(walk.Prior());
  EXPECT_EQ(walk.SequenceNo(), 5);
  walk.First();
  EXPECT_TRUE(walk.Next());
  EXPECT_EQ(walk.RecordNo(), 1);
  EXPECT_FALSE(walk.Prior());
  // A second step back stays at 0 and does not go negative.
  EXPECT_FALSE(walk.Prior());
  EXPECT_EQ(walk.RecordNo(), 0);
  EXPECT_EQ(walk.SequenceCount(), 5);
}
