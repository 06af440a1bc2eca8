/*
 * Packs files with TxZipper and unpacks archives with TxUnZipper, checking each against something
 * independent: the unzip command for what was written, and archives built directly with libzip for
 * what is read. A test names an archive or hands over a stream, adds or examines entries, runs the
 * operation, and then compares the files on disk and the logged events. Everything happens in
 * temporary folders. The later tests use archives whose names or links lead out of the output
 * folder, and check the folders around it as well.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zipper.h"
#include "platform/rtl/core_shared.h"
#include "test_util.h"
#include "tests/support/run_command.h"

namespace {
// Ratios and percentages are cut to whole numbers, so 66.7 is logged as "end 66".
struct EventLog : TObject {
  std::vector<std::string> lines;
  void Start(TObject*, const std::string& name) { lines.push_back("start " + name); }
  void End(TObject*, double ratio) { lines.push_back("end " + std::to_string(int(ratio))); }
  void Progress(TObject*, double pct) { lines.push_back("pct " + std::to_string(int(pct))); }
};

// Builds a one-entry archive through libzip, so the entry name does not pass through TxZipper.
void makeZip(const std::string& path, const char* name, const std::string& data) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  char* copy = static_cast<char*>(malloc(data.size()));
  memcpy(copy, data.data(), data.size());
  // The final 1 gives the malloc'ed copy to libzip, which frees it. The bytes are read only in
  // zip_close, so they have to live until then.
  zip_file_add(z, name, zip_source_buffer(z, copy, data.size(), 1), 0);
  zip_close(z);
}
}  // namespace

TEST(ZipperTest, RoundTripCheckedByUnzip) {
  TTempFolder tmp;
  WriteFileBytes(tmp.File("a.txt"), "hello hello hello hello hello hello\n");
  std::filesystem::create_directory(tmp.File("sub"));
  WriteFileBytes(tmp.File("sub/b.txt"), "x");
  std::string zipName = tmp.File("t.zip");
  {
    TxZipper z;
    EventLog log;
    z.OnStartFile = TOnStartFileEvent::Of<&EventLog::Start>(&log);
    z.OnEndFile = TOnEndOfFileEvent::Of<&EventLog::End>(&log);
    z.FileName = zipName;
    z.FileComment = "comment!";
    TZipFileEntry* a = z.Entries()->AddFileEntry(tmp.File("a.txt"));
    EXPECT_EQ(a->ArchiveFileName(), tmp.File("a.txt"));  // follows the disk name while unset
    z.Entries()->AddFileEntry(tmp.File("sub/b.txt"), "sub/b.txt");
    z.Entries()->AddFileEntry(tmp.File("sub"), "sub");
    TZipFileEntry* stored = z.Entries()->AddFileEntry(tmp.File("a.txt"), "stored.txt");
    stored->CompressionLevel = clnone;
    z.ZipAllFiles();
    // The archive stores an absolute path without its leading slash.
    std::string absName = tmp.File("a.txt").substr(1);
    // The ratio is the share saved: 36 bytes packed into 12 give 66, while the single byte "x"
    // grows to 3 and gives -200. The stored file and the folder save nothing, so they give 0.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"start " + absName, "end 66", "start sub/b.txt", "end -200",
                                                   "start sub", "end 0", "start stored.txt", "end 0"}));
    EXPECT_EQ(a->Size, 36);
    EXPECT_TRUE(S_ISREG(a->Attributes));
  }
  std::string listing = RunCommand("unzip -l '" + zipName + "'");
  EXPECT_NE(listing.find("comment!"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" sub/b.txt"), std::string::npos) << listing;
  // The folder was added as "sub" and is written with a trailing slash, which marks it as a
  // folder.
  EXPECT_NE(listing.find(" sub/\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("4 files"), std::string::npos) << listing;
  EXPECT_NE(RunCommand("unzip -t '" + zipName + "'").find("No errors detected"), std::string::npos);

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

  u.OutputPath = tmp.File("out");
  EventLog log;
  u.OnProgress = TZipProgressEvent::Of<&EventLog::Progress>(&log);
  u.OnPercent = 50;
  TStringList only;
  only.Add("sub/b.txt");
  only.Add("stored.txt");
  // Only the two listed names are extracted; a.txt stays out until the full run below.
  u.UnZipFiles(&only);
  EXPECT_EQ(ReadFileBytes(tmp.File("out/sub/b.txt")), "x");
  EXPECT_EQ(ReadFileBytes(tmp.File("out/stored.txt")), "hello hello hello hello hello hello\n");
  // The stored name lacks its leading slash, so the file would land at the output folder followed
  // by its whole original path.
  EXPECT_FALSE(std::filesystem::exists(tmp.File("out") + tmp.File("a.txt")));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"pct 0", "pct 100", "pct 0", "pct 100"}));
  u.Files()->Clear();
  u.UnZipAllFiles();
  EXPECT_EQ(ReadFileBytes(tmp.File("out") + tmp.File("a.txt")), "hello hello hello hello hello hello\n");
}

TEST(ZipperTest, StreamsNamesInCodePagesAndErrors) {
  TTempFolder tmp;
  TxZipper z;
  TMemoryStream data;
  data.WriteBytes("из памяти");
  TZipFileEntry* e = z.Entries()->AddFileEntry("", "Привет.txt");
  // The content comes from this stream, which is why the entry has an empty disk name.
  e->Stream = &data;
  z.Entries()->UTF8NamesToCP866();
  EXPECT_EQ(e->ArchiveFileName(), UTF8ToDOSCP("Привет.txt"));
  TMemoryStream archive;
  z.SaveToStream(&archive);
  archive.SaveToFile(tmp.File("s.zip"));

  // The archive comes from a stream the handler hands over, and goes back to it.
  struct Provider : TObject {
    TMemoryStream* source;
    int closed = 0;
    void Open(TObject*, TObject*& s) { s = source; }
    // Adds 1 only when the stream handed back is the very one that Open supplied.
    void Close(TObject*, TObject*& s) { closed += s == source; }
  } provider;
  provider.source = &archive;
  TxUnZipper u;
  u.OnOpenInputStream = TCustomInputStreamEvent::Of<&Provider::Open>(&provider);
  u.OnCloseInputStream = TCustomInputStreamEvent::Of<&Provider::Close>(&provider);
  u.OutputPath = tmp.File("out");
  u.UnZipAllFiles();
  EXPECT_EQ(provider.closed, 1);
  // The name on disk keeps its code page 866 bytes; extraction does not turn it back into UTF-8.
  EXPECT_EQ(ReadFileBytes(tmp.File("out/") + UTF8ToDOSCP("Привет.txt")), "из памяти");

  // Zipping one list and then another gives each archive its own files.
  WriteFileBytes(tmp.File("one.txt"), "1");
  WriteFileBytes(tmp.File("two.txt"), "2");
  TxZipper lists;
  TStringList files;
  files.Add(tmp.File("one.txt"));
  lists.ZipFiles(tmp.File("l1.zip"), &files);
  files.SetText(tmp.File("two.txt"));
  lists.ZipFiles(tmp.File("l2.zip"), &files);
  // ZipFiles leaves no entries behind; otherwise the second archive would also hold one.txt.
  EXPECT_EQ(lists.Entries()->Count(), 0);
  TxUnZipper check;
  check.FileName = tmp.File("l2.zip");
  check.Examine();
  ASSERT_EQ(check.Entries()->Count(), 1);
  EXPECT_EQ(check.Entries()->Entries(0)->ArchiveFileName(), tmp.File("two.txt").substr(1));

  TxZipper missing;
  missing.FileName = tmp.File("m.zip");
  // Adding a file that does not exist is accepted; the error comes from ZipAllFiles.
  missing.Entries()->AddFileEntry(tmp.File("none.txt"));
  try {
    missing.ZipAllFiles();
    FAIL();
  } catch (const EZipError& err) {
    EXPECT_EQ(std::string(err.what()), "File \"" + tmp.File("none.txt") + "\" does not exist.");
  }
  TxUnZipper bad;
  bad.FileName = tmp.File("none.zip");
  EXPECT_THROW(bad.Examine(), EFOpenError);
  WriteFileBytes(tmp.File("text.zip"), "not a zip");
  bad.FileName = tmp.File("text.zip");
  // A file that exists but is no archive raises the same exception class as a missing one.
  EXPECT_THROW(bad.Examine(), EFOpenError);
}

TEST(ZipperTest, NamesLeavingTheOutputFolderAreRefused) {
  TTempFolder tmp;
  makeZip(tmp.File("evil.zip"), "../evil.txt", "boom");
  TxUnZipper u;
  u.FileName = tmp.File("evil.zip");
  u.OutputPath = tmp.File("out");
  EXPECT_THROW(u.UnZipAllFiles(), EZipError);
  // This is where "out/../evil.txt" would have landed.
  EXPECT_FALSE(std::filesystem::exists(tmp.File("evil.txt")));
  // An absolute name is not refused: it is taken as relative to the output folder, so "/abs.txt"
  // becomes out/abs.txt.
  makeZip(tmp.File("abs.zip"), "/abs.txt", "ok");
  u.FileName = tmp.File("abs.zip");
  u.UnZipAllFiles();
  EXPECT_EQ(ReadFileBytes(tmp.File("out/abs.txt")), "ok");
}

namespace {
// One entry of an archive made for a test: a file with its bytes, a folder
// (Data empty, name ending in "/"), or a link with its target as Data.
struct TestEntry {
  std::string Name;
  std::string Data;
  bool Link = false;
};

// Writes the entries in the order given, which matters because a link can affect the entries after
// it. A failed ASSERT here returns from this helper only; the calling test goes on with its
// failure recorded.
void makeArchive(const std::string& path, const std::vector<TestEntry>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const TestEntry& e : entries) {
    if (!e.Link && !e.Name.empty() && e.Name.back() == '/') {
      zip_dir_add(z, e.Name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // The extra byte keeps the size above zero for empty data, since malloc(0) may return null.
    // libzip takes over the buffer and frees it.
    char* copy = static_cast<char*>(malloc(e.Data.size() + 1));
    memcpy(copy, e.Data.data(), e.Data.size());
    zip_int64_t at = zip_file_add(z, e.Name.c_str(), zip_source_buffer(z, copy, e.Data.size(), 1), ZIP_FL_ENC_UTF_8);
    ASSERT_GE(at, 0) << e.Name;
    // The Unix mode sits in the upper 16 bits of the external attributes. S_IFLNK there makes the
    // entry a link, and its data is then read as the target.
    if (e.Link) zip_file_set_external_attributes(z, zip_uint64_t(at), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// What lies in Folder (and, with Deep, in its sub-folders; links are not
// followed), as "name" for files, "name/" for folders and "name->target" for
// links.
std::vector<std::string> listing(const std::filesystem::path& folder, bool Deep) {
  std::vector<std::string> names;
  for (auto it = std::filesystem::recursive_directory_iterator(folder); it != std::filesystem::end(it); ++it) {
    // Works on the text of the path alone. A relative path that resolved links would report a link
    // under its target's name.
    std::string name = it->path().lexically_relative(folder).generic_string();
    // Links are tested first, because is_directory follows them and would show a link to a folder
    // as a plain folder.
    if (it->is_symlink()) name += "->" + std::filesystem::read_symlink(it->path()).string();
    else if (it->is_directory()) name += "/";
    names.push_back(name);
    if (!Deep) it.disable_recursion_pending();
  }
  // Directory iteration has no fixed order, so the names are sorted to compare equal to the
  // expected lists.
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// Archives made to write outside the output folder: by name, by a link that
// leads out, or through links that earlier entries made. Each is refused or
// kept inside; afterwards nothing outside the output folder was made, changed
// or removed, and no link inside leads out.
TEST(ZipperTest, HostileArchivesWriteNothingOutsideTheOutputFolder) {
  struct Case {
    const char* Title;
    std::vector<TestEntry> Entries;
    bool Refused;
    std::vector<std::string> Inside;  // what the output folder holds afterwards
  };
  // The archives lie in a folder of their own, so that base holds nothing but keep.txt and out.
  TTempFolder archives;
  TTempFolder base;
  const std::string outside = base.Path().string();
  // In the link chain, x points to the output folder itself, so b with the target "x/.." means its
  // parent, and b/f would land beside keep.txt. Where l comes first, "y/.." looks harmless until y
  // is made as a link to "."; then l leads out too, and it has to be gone afterwards. Entries made
  // before the refusal stay if they lead nowhere outside, hence "x->." and "y->." in the results.
  // In the last case the file written through l ends up in sub.
  const std::vector<Case> cases = {
      {"a name climbing out", {{"../a", "x"}}, true, {}},
      {"a name climbing out deeper", {{"d/../../a", "x"}}, true, {}},
      {"an absolute name", {{"/abs", "x"}}, false, {"abs"}},
      {"a link chain", {{"x", ".", true}, {"b", "x/..", true}, {"b/f", "x"}}, true, {"x->."}},
      {"a folder through the link chain", {{"x", ".", true}, {"b", "x/..", true}, {"b/d/", ""}}, true, {"x->."}},
      {"a link to an absolute path", {{"l", outside, true}, {"l/f", "x"}}, true, {}},
      {"a link out, then a file through it", {{"l", "..", true}, {"l/keep.txt", "changed"}}, true, {}},
      {"a link made to lead out by a later link",
       {{"l", "y/..", true}, {"y", ".", true}, {"l/keep.txt", "changed"}},
       true,
       {"y->."}},
      {"a link left leading out by a later link", {{"l", "y/..", true}, {"y", ".", true}}, true, {"y->."}},
      {"a file replacing a link", {{"l", "sub", true}, {"sub/", ""}, {"./l", "file"}}, false, {"l", "sub/"}},
      {"a file through a link inside",
       {{"sub/", ""}, {"l", "sub", true}, {"l/f", "in"}},
       false,
       {"l->sub", "sub/", "sub/f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    const std::string zipName = archives.File("hostile.zip");
    makeArchive(zipName, c.Entries);
    // Each case starts with an empty output folder and a rewritten keep.txt. remove_all deletes
    // links themselves and not what they point to.
    std::filesystem::remove_all(base.File("out"));
    std::filesystem::create_directory(base.File("out"));
    WriteFileBytes(base.File("keep.txt"), "kept");
    TxUnZipper u;
    u.FileName = zipName;
    u.OutputPath = base.File("out");
    if (c.Refused) EXPECT_THROW(u.UnZipAllFiles(), EZipError);
    else EXPECT_NO_THROW(u.UnZipAllFiles());
    // The listing of base shows files added or removed beside the output folder; reading keep.txt
    // shows whether it was overwritten through a link.
    EXPECT_EQ(listing(base.Path(), false), (std::vector<std::string>{"keep.txt", "out/"}));
    EXPECT_EQ(ReadFileBytes(base.File("keep.txt")), "kept");
    EXPECT_EQ(listing(base.File("out"), true), c.Inside);
  }
}

TEST(ZipperTest, HandlerExceptionsLeaveTheOperation) {
  TTempFolder tmp;
  WriteFileBytes(tmp.File("a.txt"), "abc");
  struct Thrower : TObject {
    void Progress(TObject*, double) { throw EAbort("stop"); }
  } thrower;
  TxZipper z;
  z.OnProgress = TZipProgressEvent::Of<&Thrower::Progress>(&thrower);
  z.FileName = tmp.File("t.zip");
  z.Entries()->AddFileEntry(tmp.File("a.txt"), "a.txt");
  // The handler's EAbort arrives with its own type, not turned into an EZipError, and no partly
  // written archive stays under the target name.
  EXPECT_THROW(z.ZipAllFiles(), EAbort);
  EXPECT_FALSE(std::filesystem::exists(tmp.File("t.zip")));
}
