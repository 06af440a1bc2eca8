#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zipper.h"
#include "platform/rtl/vputils.h"
#include "test_util.h"

namespace {
std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p.get())) > 0;) out.append(buf, n);
  return out;
}

struct EventLog : TObject {
  std::vector<std::string> lines;
  void Start(TObject*, const std::string& name) { lines.push_back("start " + name); }
  void End(TObject*, double ratio) { lines.push_back("end " + std::to_string(int(ratio))); }
  void Progress(TObject*, double pct) { lines.push_back("pct " + std::to_string(int(pct))); }
};

void makeZip(const std::string& path, const char* name, const std::string& data) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  char* copy = static_cast<char*>(malloc(data.size()));
  memcpy(copy, data.data(), data.size());
  zip_file_add(z, name, zip_source_buffer(z, copy, data.size(), 1), 0);
  zip_close(z);
}
}  // namespace

TEST(ZipperTest, RoundTripCheckedByUnzip) {
  TempDir tmp;
  WriteFileBytes(tmp.path("a.txt"), "hello hello hello hello hello hello\n");
  std::filesystem::create_directory(tmp.path("sub"));
  WriteFileBytes(tmp.path("sub/b.txt"), "x");
  std::string zipName = tmp.path("t.zip");
  {
    TxZipper z;
    EventLog log;
    z.OnStartFile = TOnStartFileEvent::Of<&EventLog::Start>(&log);
    z.OnEndFile = TOnEndOfFileEvent::Of<&EventLog::End>(&log);
    z.FileName = zipName;
    z.FileComment = "comment!";
    TZipFileEntry* a = z.Entries()->AddFileEntry(tmp.path("a.txt"));
    EXPECT_EQ(a->ArchiveFileName(), tmp.path("a.txt"));  // follows the disk name while unset
    z.Entries()->AddFileEntry(tmp.path("sub/b.txt"), "sub/b.txt");
    z.Entries()->AddFileEntry(tmp.path("sub"), "sub");
    TZipFileEntry* stored = z.Entries()->AddFileEntry(tmp.path("a.txt"), "stored.txt");
    stored->CompressionLevel = clnone;
    z.ZipAllFiles();
    std::string absName = tmp.path("a.txt").substr(1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"start " + absName, "end 66", "start sub/b.txt", "end -200",
                                                   "start sub", "end 0", "start stored.txt", "end 0"}));
    EXPECT_EQ(a->Size, 36);
    EXPECT_TRUE(S_ISREG(a->Attributes));
  }
  std::string listing = run("unzip -l '" + zipName + "'");
  EXPECT_NE(listing.find("comment!"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" sub/b.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" sub/\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("4 files"), std::string::npos) << listing;
  EXPECT_NE(run("unzip -t '" + zipName + "'").find("No errors detected"), std::string::npos);

  TxUnZipper u;
  u.FileName = zipName;
  u.Examine();
  EXPECT_EQ(u.FileComment(), "comment!");
  ASSERT_EQ(u.Entries()->Count(), 4);
  TFullZipFileEntry* e0 = u.Entries()->Entries(0);
  EXPECT_EQ(e0->Size, 36);
  EXPECT_EQ(e0->CompressedSize, 12u);
  EXPECT_EQ(e0->OS, OS_UNIX);
  EXPECT_FALSE(e0->IsDirectory());
  EXPECT_TRUE(u.Entries()->Entries(2)->IsDirectory());
  EXPECT_EQ(u.Entries()->Entries(3)->CompressMethod, ZIP_CM_STORE);
  EXPECT_EQ(u.Entries()->Entries(3)->DiskFileName, "");

  u.OutputPath = tmp.path("out");
  EventLog log;
  u.OnProgress = TZipProgressEvent::Of<&EventLog::Progress>(&log);
  u.OnPercent = 50;
  TStringList only;
  only.Add("sub/b.txt");
  only.Add("stored.txt");
  u.UnZipFiles(&only);
  EXPECT_EQ(ReadFileBytes(tmp.path("out/sub/b.txt")), "x");
  EXPECT_EQ(ReadFileBytes(tmp.path("out/stored.txt")), "hello hello hello hello hello hello\n");
  EXPECT_FALSE(std::filesystem::exists(tmp.path("out") + tmp.path("a.txt")));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"pct 0", "pct 100", "pct 0", "pct 100"}));
  u.Files()->Clear();
  u.UnZipAllFiles();
  EXPECT_EQ(ReadFileBytes(tmp.path("out") + tmp.path("a.txt")), "hello hello hello hello hello hello\n");
}

TEST(ZipperTest, StreamsNamesInCodePagesAndErrors) {
  TempDir tmp;
  TxZipper z;
  TMemoryStream data;
  data.WriteBytes("из памяти");
  TZipFileEntry* e = z.Entries()->AddFileEntry("", "Привет.txt");
  e->Stream = &data;
  z.Entries()->UTF8NamesToCP866();
  EXPECT_EQ(e->ArchiveFileName(), UTF8ToDOSCP("Привет.txt"));
  TMemoryStream archive;
  z.SaveToStream(&archive);
  archive.SaveToFile(tmp.path("s.zip"));

  // The archive comes from a stream the handler hands over, and goes back to it.
  struct Provider : TObject {
    TMemoryStream* source;
    int closed = 0;
    void Open(TObject*, TObject*& s) { s = source; }
    void Close(TObject*, TObject*& s) { closed += s == source; }
  } provider;
  provider.source = &archive;
  TxUnZipper u;
  u.OnOpenInputStream = TCustomInputStreamEvent::Of<&Provider::Open>(&provider);
  u.OnCloseInputStream = TCustomInputStreamEvent::Of<&Provider::Close>(&provider);
  u.OutputPath = tmp.path("out");
  u.UnZipAllFiles();
  EXPECT_EQ(provider.closed, 1);
  EXPECT_EQ(ReadFileBytes(tmp.path("out/") + UTF8ToDOSCP("Привет.txt")), "из памяти");

  // Zipping one list and then another gives each archive its own files.
  WriteFileBytes(tmp.path("one.txt"), "1");
  WriteFileBytes(tmp.path("two.txt"), "2");
  TxZipper lists;
  TStringList files;
  files.Add(tmp.path("one.txt"));
  lists.ZipFiles(tmp.path("l1.zip"), &files);
  files.SetText(tmp.path("two.txt"));
  lists.ZipFiles(tmp.path("l2.zip"), &files);
  EXPECT_EQ(lists.Entries()->Count(), 0);
  TxUnZipper check;
  check.FileName = tmp.path("l2.zip");
  check.Examine();
  ASSERT_EQ(check.Entries()->Count(), 1);
  EXPECT_EQ(check.Entries()->Entries(0)->ArchiveFileName(), tmp.path("two.txt").substr(1));

  TxZipper missing;
  missing.FileName = tmp.path("m.zip");
  missing.Entries()->AddFileEntry(tmp.path("none.txt"));
  try {
    missing.ZipAllFiles();
    FAIL();
  } catch (const EZipError& err) {
    EXPECT_EQ(std::string(err.what()), "File \"" + tmp.path("none.txt") + "\" does not exist.");
  }
  TxUnZipper bad;
  bad.FileName = tmp.path("none.zip");
  EXPECT_THROW(bad.Examine(), EFOpenError);
  WriteFileBytes(tmp.path("text.zip"), "not a zip");
  bad.FileName = tmp.path("text.zip");
  EXPECT_THROW(bad.Examine(), EFOpenError);
}

TEST(ZipperTest, NamesLeavingTheOutputFolderAreRefused) {
  TempDir tmp;
  makeZip(tmp.path("evil.zip"), "../evil.txt", "boom");
  TxUnZipper u;
  u.FileName = tmp.path("evil.zip");
  u.OutputPath = tmp.path("out");
  EXPECT_THROW(u.UnZipAllFiles(), EZipError);
  EXPECT_FALSE(std::filesystem::exists(tmp.path("evil.txt")));
  makeZip(tmp.path("abs.zip"), "/abs.txt", "ok");
  u.FileName = tmp.path("abs.zip");
  u.UnZipAllFiles();
  EXPECT_EQ(ReadFileBytes(tmp.path("out/abs.txt")), "ok");
}

TEST(ZipperTest, HandlerExceptionsLeaveTheOperation) {
  TempDir tmp;
  WriteFileBytes(tmp.path("a.txt"), "abc");
  struct Thrower : TObject {
    void Progress(TObject*, double) { throw EAbort("stop"); }
  } thrower;
  TxZipper z;
  z.OnProgress = TZipProgressEvent::Of<&Thrower::Progress>(&thrower);
  z.FileName = tmp.path("t.zip");
  z.Entries()->AddFileEntry(tmp.path("a.txt"), "a.txt");
  EXPECT_THROW(z.ZipAllFiles(), EAbort);
  EXPECT_FALSE(std::filesystem::exists(tmp.path("t.zip")));
}
