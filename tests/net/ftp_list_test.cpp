// Directory listings as FTP servers send them, parsed into entries.
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/net/ftp_list.h"

namespace {

struct TListingCase {
  const char* Line;
  const char* Name;
  bool Directory;
  bool Readable;
  std::int64_t Size;
  const char* Time;  // yyyy-mm-dd hh:nn, "" when the line carries none
};

TEST(FtpList, ParsesTheCommonListingForms) {
  const TListingCase cases[] = {
      {"-rw-r--r--   1 owner    group         1234 Mar 05 14:07 report.txt", "report.txt", false, true, 1234,
       "2026-03-05 14:07"},
      {"drwxr-xr-x   2 owner    group         4096 Jan 15  2023 old stuff", "old stuff", true, true, 4096,
       "2023-01-15 00:00"},
      // Later than today without a year: last year's.
      {"-rw-------   1 owner    group   6000000000 Dec 30 09:00 big.iso", "big.iso", false, true, 6000000000LL,
       "2025-12-30 09:00"},
      {"--w-------   1 owner    9 Feb  1 10:00 nogroup.bin", "nogroup.bin", false, false, 9, "2026-02-01 10:00"},
      {"lrwxrwxrwx   1 owner    group           11 Jun  7 08:30 current -> release-1.2", "current", false, true, 11,
       "2026-06-07 08:30"},
      {"-rw-r--r-- 1 owner group 77 2024-11-02 23:59 iso.txt", "iso.txt", false, true, 77, "2024-11-02 23:59"},
      {"01-15-24  03:45PM       <DIR>          Projects", "Projects", true, false, 0, "2024-01-15 15:45"},
      {"12-01-1999  12:05AM                 2048 old.dat", "old.dat", false, true, 2048, "1999-12-01 00:05"},
      {"+i8388621.29609,m824255902,/,\tdev", "dev", true, false, 0, "1996-02-13 23:58"},
      {"+i8388621.44468,m839956783,r,s10376,\tRFCEPLF", "RFCEPLF", false, true, 10376, "1996-08-13 17:19"},
  };
  const TDateTime today = EncodeDate(2026, 12, 14) + EncodeTime(20, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TFTPListRec entry;
    bool parsed = ParseFtpEplfLine(c.Line, entry);
    for (const char* mask : {"p * * * S M D T n", "p * * S M D T n", "p * * * S I H n", "d t z n"})
      if (!parsed) parsed = ParseFtpLineByMask(c.Line, mask, today, entry);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(entry.FileName, c.Name);
    EXPECT_EQ(entry.Directory, c.Directory);
    EXPECT_EQ(entry.Readable, c.Readable);
    EXPECT_EQ(entry.FileSize, c.Size);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", entry.FileTime), c.Time);
    EXPECT_EQ(entry.OriginalLine, c.Line);
  }
}

TEST(FtpList, LinesNoMaskFitsAndUnsafeNamesAreLeftUnparsed) {
  TFTPList list;
  for (const char* line :
       {"total 24", "-rw-r--r-- 1 o g 5 Mar 05 14:07 fine.txt", "-rw-r--r-- 1 o g 5 Mar 05 14:07 ../../etc/passwd",
        "drwxr-xr-x 1 o g 5 Mar 05 14:07 ..", "drwxr-xr-x 1 o g 5 Mar 05 14:07 .", "+m1,r,\tsub/dir",
        "-rw-r--r-- 1 o g x Mar 05 14:07 a", "01-15-24  13:45PM  <DIR>  Bad"})
    list.Lines()->Add(line);
  list.ParseLines();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->FileName, "fine.txt");
  EXPECT_EQ(list.Items(0)->Mask, "p * * * S M D T n");
  EXPECT_EQ(list.UnparsedLines()->Count(), 7);

  // A mask of the script's own serves a server with another form.
  list.Lines()->Clear();
  list.Lines()->Add("300 file.bin");
  list.ParseLines();
  EXPECT_EQ(list.Count(), 0);
  list.Masks()->Add("S n");
  list.ParseLines();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->FileSize, 300);

  TFTPList copy;
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_NE(copy.Items(0), list.Items(0));
  EXPECT_EQ(copy.Items(0)->FileName, "file.bin");
  EXPECT_EQ(copy.Masks()->Count(), list.Masks()->Count());
}

}  // namespace
