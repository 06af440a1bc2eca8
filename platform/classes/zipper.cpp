/*
 * Writes and reads zip archives through libzip. For writing, ZipAllFiles or SaveToStream opens the
 * target and TZipper::build compresses each file entry into a scratch archive, copies the
 * compressed data into the target and closes it. For reading, an Archive object holds the open
 * input while examine fills the entry list and extract writes each chosen entry below OutputPath.
 * Both sides share TZipCommon, whose startFile, progress and endFile raise the events; startFile
 * has to come first for each entry because it resets the progress state. Failures are raised as
 * exceptions, with local owner objects releasing archives and temporary files.
 */
#include "platform/classes/zipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zip_library.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/core_shared.h"

VELKO_CLASS_DEFINE(EZipError, Exception, [] { return static_cast<TObject*>(new EZipError); })
VELKO_CLASS_DEFINE(TZipFileEntry, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TFullZipFileEntry, TZipFileEntry, nullptr)
VELKO_CLASS_DEFINE(TZipFileEntries, TCollection, [] { return static_cast<TObject*>(new TZipFileEntries); })
VELKO_CLASS_DEFINE(TFullZipFileEntries, TZipFileEntries, [] { return static_cast<TObject*>(new TFullZipFileEntries); })
VELKO_CLASS_DEFINE(TZipper, TObject, [] { return static_cast<TObject*>(new TZipper); })
VELKO_CLASS_DEFINE(TUnZipper, TObject, [] { return static_cast<TObject*>(new TUnZipper); })
VELKO_CLASS_DEFINE(TxZipper, TZipper, [] { return static_cast<TObject*>(new TxZipper); })
VELKO_CLASS_DEFINE(TxUnZipper, TUnZipper, [] { return static_cast<TObject*>(new TxUnZipper); })

namespace {
// The order is the ordinal order of the compression level, and kMethods and kLevels below are
// indexed by the same value, so the three lists must change together.
constexpr const char* kCompressionLevelNames[] = {"clnone", "clfastest", "cldefault", "clmax"};
constinit const TTypeInfo TI_UTF8String{tkAString, "UTF8String"};
}  // namespace
constinit const TTypeInfo TI_Tcompressionlevel = EnumTypeInfo("Tcompressionlevel", kCompressionLevelNames);

VELKO_PUBLISH(TZipFileEntry) {
  P.Property("ArchiveFileName", &TI_AnsiString, &TZipFileEntry::ArchiveFileName, &TZipFileEntry::SetArchiveFileName);
  // Both names use the same getter and setter, so writing one property changes the other; only the
  // type record differs. DiskFileName below is doubled in the same way.
  P.Property("UTF8ArchiveFileName", &TI_UTF8String, &TZipFileEntry::ArchiveFileName,
             &TZipFileEntry::SetArchiveFileName);
  P.Field("DiskFileName", &TI_AnsiString, &TZipFileEntry::DiskFileName);
  P.Field("UTF8DiskFileName", &TI_UTF8String, &TZipFileEntry::DiskFileName);
  P.Field("Size", &TI_Int64, &TZipFileEntry::Size);
  P.Field("DateTime", &TI_TDateTime, &TZipFileEntry::DateTime);
  P.Field("OS", &TI_Byte, &TZipFileEntry::OS);
  P.Field("Attributes", &TI_LongWord, &TZipFileEntry::Attributes);
  P.Field("CompressionLevel", &TI_Tcompressionlevel, &TZipFileEntry::CompressionLevel);
}
VELKO_PUBLISH(TFullZipFileEntry) {}
VELKO_PUBLISH(TZipFileEntries) {}
VELKO_PUBLISH(TFullZipFileEntries) {}
VELKO_PUBLISH(TZipper) {}
VELKO_PUBLISH(TUnZipper) {}

VELKO_PUBLISH(TxZipper) {
  using C = TxZipper;
  P.Field("BufferSize", &TI_LongWord, static_cast<std::uint32_t C::*>(&C::BufferSize));
  P.Field("OnPercent", &TI_LongInt, static_cast<std::int32_t C::*>(&C::OnPercent));
  P.Event("OnProgress", static_cast<TZipProgressEvent C::*>(&C::OnProgress));
  P.Event("OnStartFile", static_cast<TOnStartFileEvent C::*>(&C::OnStartFile));
  P.Event("OnEndFile", static_cast<TOnEndOfFileEvent C::*>(&C::OnEndFile));
  P.Property("Files", ClassTypeInfo(TStrings::StaticClass()), &C::Files);
  P.Field("InMemSize", &TI_Int64, static_cast<std::int64_t C::*>(&C::InMemSize));
  P.Property("Entries", ClassTypeInfo(TZipFileEntries::StaticClass()), &C::Entries, &C::SetEntries);
}

VELKO_PUBLISH(TxUnZipper) {
  using C = TxUnZipper;
  P.Field("BufferSize", &TI_LongWord, static_cast<std::uint32_t C::*>(&C::BufferSize));
  P.Event("OnOpenInputStream", static_cast<TCustomInputStreamEvent C::*>(&C::OnOpenInputStream));
  P.Event("OnCloseInputStream", static_cast<TCustomInputStreamEvent C::*>(&C::OnCloseInputStream));
  P.Field("OnPercent", &TI_LongInt, static_cast<std::int32_t C::*>(&C::OnPercent));
  P.Event("OnProgress", static_cast<TZipProgressEvent C::*>(&C::OnProgress));
  P.Event("OnStartFile", static_cast<TOnStartFileEvent C::*>(&C::OnStartFile));
  P.Event("OnEndFile", static_cast<TOnEndOfFileEvent C::*>(&C::OnEndFile));
  P.Property("Files", ClassTypeInfo(TStrings::StaticClass()), &C::Files);
  P.Property("Entries", ClassTypeInfo(TFullZipFileEntries::StaticClass()), &C::Entries);
}

namespace {
TDateTime toDateTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

std::time_t fromDateTime(TDateTime dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
  tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  // A negative value lets mktime work out whether summer time applies on that date; 0 would shift
  // summer dates by the offset.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Compression method and level by TCompressionLevel.
const zip_int32_t kMethods[] = {ZIP_CM_STORE, ZIP_CM_DEFLATE, ZIP_CM_DEFLATE, ZIP_CM_DEFLATE};
// Indexed by the entry's CompressionLevel: 1 (clfastest) gives deflate at level 1, 2 (cldefault)
// gives deflate with level 0, which libzip takes as its default, and 3 (clmax) gives level 9.
const zip_uint32_t kLevels[] = {0, 1, 0, 9};

// The name an entry gets in the archive: no leading slashes.
std::string storedName(const std::string& name) {
  std::size_t i = name.find_first_not_of('/');
  return i == std::string::npos ? std::string() : name.substr(i);
}

[[noreturn]] void zipFailed(const std::string& what, zip_error_t* err) {
  // The text is built before zip_error_fini, because the string from zip_error_strerror belongs to
  // err. err must be initialised on entry and is used up afterwards.
  std::string text = what + ": " + ZipLibrary().zip_error_strerror(err);
  ZipLibrary().zip_error_fini(err);
  throw EZipError(text);
}

struct ZipCloser {
  // Discards an archive without writing it. It runs only when an exception leaves the owner before
  // release; after a good build libzip has already freed the handle in zip_close.
  void operator()(zip_t* z) const { ZipLibrary().zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Reads a libzip buffer source that holds a finished archive.
std::string readSource(zip_source_t* src) {
  std::string out;
  if (ZipLibrary().zip_source_open(src) != 0) return out;
  char buf[65536];
  for (zip_int64_t n; (n = ZipLibrary().zip_source_read(src, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  ZipLibrary().zip_source_close(src);
  return out;
}
}  // namespace

// ---- entries

bool TZipFileEntry::IsDirectory() const {
  // Unix entries with a mode are judged by the mode alone: 040755 is a folder, 0100644 is not,
  // whatever the name ends in. Other entries count as folders by the DOS directory bit 0x10 or,
  // failing that, by a trailing slash.
  if (OS == OS_UNIX && Attributes != 0) return S_ISDIR(Attributes);
  if (OS == OS_FAT && (Attributes & 0x10)) return true;
  std::string name = ArchiveFileName();
  return !name.empty() && name.back() == '/';
}

bool TZipFileEntry::IsLink() const { return OS == OS_UNIX && S_ISLNK(Attributes); }

void TZipFileEntry::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TZipFileEntry*>(Source);
  if (!src) return TCollectionItem::Assign(Source);
  archiveFileName_ = src->archiveFileName_;
  DiskFileName = src->DiskFileName;
  Size = src->Size;
  DateTime = src->DateTime;
  OS = src->OS;
  Attributes = src->Attributes;
  CompressionLevel = src->CompressionLevel;
  Stream = src->Stream;
}

TZipFileEntry* TZipFileEntries::AddFileEntry(const std::string& ADiskFileName, const std::string& AArchiveFileName) {
  auto* e = static_cast<TZipFileEntry*>(Add());
  e->DiskFileName = ADiskFileName;
  e->SetArchiveFileName(AArchiveFileName);
  return e;
}

void TZipFileEntries::AddFileEntries(TStrings* List) {
  for (int i = 0; i < List->Count(); ++i) AddFileEntry(List->Get(i));
}

// Rewrites the names of the entries present at the call, in place; entries added later keep their
// UTF-8 names. The conversion expects UTF-8, so a second call would misread non-ASCII names
// already converted.
void TZipFileEntries::UTF8NamesToCP1251() {
  for (int i = 0; i < Count(); ++i) Entries(i)->SetArchiveFileName(UTF8ToAnsiCP(Entries(i)->ArchiveFileName()));
}

void TZipFileEntries::UTF8NamesToCP866() {
  for (int i = 0; i < Count(); ++i) Entries(i)->SetArchiveFileName(UTF8ToDOSCP(Entries(i)->ArchiveFileName()));
}

// ---- TZipCommon

TZipCommon::TZipCommon(TObject* sender) : sender_(sender), files_(std::make_unique<TStringList>()) {}

TZipCommon::~TZipCommon() = default;

void TZipCommon::startFile(const std::string& name) {
  // Setting -1 tells progress that nothing has been reported for this file, so its first call gets
  // through.
  lastPercent_ = -1;
  OnStartFile(sender_, name);
}

// Reports whole percents at least OnPercent apart. With OnPercent 10, 0 is reported, 5 is dropped
// and 10 is reported; 100 passes regardless of the step, but the same number is not sent twice in
// a row. An OnPercent of 0 or less counts as 1, and an empty file goes straight to 100.
void TZipCommon::progress(std::int64_t done, std::int64_t total) {
  int pct = total > 0 ? int(done * 100 / total) : 100;
  int step = OnPercent > 0 ? OnPercent : 1;
  if (lastPercent_ >= 0 && pct < 100 && pct - lastPercent_ < step) return;
  if (pct == lastPercent_) return;
  lastPercent_ = pct;
  OnProgress(sender_, double(pct));
}

void TZipCommon::endFile(std::int64_t size, std::int64_t compressedSize) {
  // Passes the share saved in percent: 200 bytes packed into 50 give 75. The result is negative
  // when packing made the data larger, and an empty file or folder gives 0 instead of dividing by
  // zero.
  OnEndFile(sender_, size > 0 ? (1.0 - double(compressedSize) / double(size)) * 100.0 : 0.0);
}

// ---- TZipper

TZipper::TZipper() : TZipCommon(this), entries_(std::make_unique<TZipFileEntries>()) {}

TZipper::~TZipper() = default;

void TZipper::SetEntries(TZipFileEntries* Value) {
  if (Value) entries_->Assign(Value);
  else entries_->Clear();
}

void TZipper::Clear() {
  Files()->Clear();
  entries_->Clear();
}

void TZipper::ZipFiles(const std::string& AFileName, TStrings* FileList) {
  FileName = AFileName;
  ZipFiles(FileList);
}

// The list replaces Files, but build looks at Files only while Entries is empty. Entries left from
// an earlier run therefore win over FileList until Clear is called.
void TZipper::ZipFiles(TStrings* FileList) {
  Files()->Assign(FileList);
  ZipAllFiles();
}

void TZipper::SaveToFile(const std::string& AFileName) {
  FileName = AFileName;
  ZipAllFiles();
}

void TZipper::ZipAllFiles() {
  if (FileName.empty()) throw EZipError("No file name given for the zip archive");
  int errorCode = 0;
  ZipPtr archive(ZipLibrary().zip_open(FileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
  if (!archive) throw EFCreateError("Unable to create file \"" + FileName + "\"");
  build(archive.get());
  // build has closed the archive, and zip_close freed the handle, so ownership is dropped here. If
  // build throws, this is not reached and ZipCloser discards the unfinished archive.
  archive.release();
}

void TZipper::SaveToStream(TStream* AStream) {
  zip_error_t err;
  ZipLibrary().zip_error_init(&err);
  zip_source_t* src = ZipLibrary().zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!src) zipFailed("Cannot make a zip archive in memory", &err);
  // The archive takes over one reference to the source and gives it up when closed. The extra
  // reference, released by keep, leaves the finished bytes readable for readSource.
  ZipLibrary().zip_source_keep(src);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(src, ZipLibrary().zip_source_free);
  ZipPtr archive(ZipLibrary().zip_open_from_source(src, ZIP_TRUNCATE, &err));
  if (!archive) zipFailed("Cannot make a zip archive in memory", &err);
  build(archive.get());
  archive.release();
  AStream->WriteBytes(readSource(src));
}

// The data of one entry, read by libzip while it compresses; reports the
// entry's progress on the way.
struct ZipEntrySource {
  TZipper* zipper;
  TZipFileEntry* entry;
  std::int64_t size;
  std::int64_t done = 0;
  int fd = -1;
  zip_error_t error{};

  // libzip is C code, so no exception may pass through it. Whatever a stream or an event handler
  // throws is kept in pending_ and libzip gets a read error; build rethrows the kept exception
  // once zip_close has returned.
  static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<ZipEntrySource*>(state);
    try {
      return self->command(data, len, cmd);
    } catch (...) {
      self->zipper->pending_ = std::current_exception();
      ZipLibrary().zip_error_set(&self->error, ZIP_ER_READ, EIO);
      return -1;
    }
  }

  zip_int64_t command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        done = 0;
        if (entry->Stream) {
          entry->Stream->SetPosition(0);
        } else if ((fd = ::open(entry->DiskFileName.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
          ZipLibrary().zip_error_set(&error, ZIP_ER_OPEN, errno);
          return -1;
        }
        zipper->progress(0, size);
        return 0;
      case ZIP_SOURCE_READ: {
        std::int64_t n = entry->Stream ? entry->Stream->Read(data, std::int64_t(len)) : ::read(fd, data, len);
        if (n < 0) {
          ZipLibrary().zip_error_set(&error, ZIP_ER_READ, errno);
          return -1;
        }
        done += n;
        zipper->progress(done, size);
        return n;
      }
      case ZIP_SOURCE_CLOSE:
        if (fd >= 0) ::close(fd);
        // Resetting to -1 keeps a repeated close from closing a descriptor number that has since
        // been reused; it also stays -1 for stream entries.
        fd = -1;
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        ZipLibrary().zip_stat_init(st);
        st->size = zip_uint64_t(size);
        st->mtime = fromDateTime(entry->DateTime);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return ZipLibrary().zip_error_to_data(&error, data, len);
      case ZIP_SOURCE_FREE: return 0;
      case ZIP_SOURCE_SUPPORTS:
        return ZipLibrary().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                           ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default: ZipLibrary().zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }
};

// Each file is compressed on its own into a scratch archive (in memory, or in
// a temporary file from InMemSize on), so that its events come in order and
// its ratio is known; the final archive then takes the compressed data over
// unchanged.
struct TZipper::Build {
  struct Scratch {
    zip_source_t* buffer = nullptr;
    zip_t* archive = nullptr;
    std::string tempFile;
  };
  std::vector<Scratch> scratch;
  // Archives are discarded before their buffer reference is released and before the temporary file
  // is unlinked. build sets archive to nullptr once zip_close has freed it, so that it is not
  // freed twice here.
  ~Build() {
    for (Scratch& s : scratch) {
      if (s.archive) ZipLibrary().zip_discard(s.archive);
      if (s.buffer) ZipLibrary().zip_source_free(s.buffer);
      if (!s.tempFile.empty()) ::unlink(s.tempFile.c_str());
    }
  }
};

void TZipper::build(void* archivePtr) {
  auto* archive = static_cast<zip_t*>(archivePtr);
  // Without entries the Files list is zipped, each file under its own name.
  TZipFileEntries fromFiles;
  TZipFileEntries* entries = entries_.get();
  if (entries_->Count() == 0) {
    fromFiles.AddFileEntries(Files());
    entries = &fromFiles;
  }
  Build b;
  pending_ = nullptr;
  for (int i = 0; i < entries->Count(); ++i) {
    TZipFileEntry* e = entries->Entries(i);
    std::string name = storedName(e->ArchiveFileName());
    struct stat st {};
    if (!e->Stream) {
      if (::stat(e->DiskFileName.c_str(), &st) != 0)
        throw EZipError("File \"" + e->DiskFileName + "\" does not exist.");
      // Attributes and DateTime are filled in only while zero, so values set by the caller are
      // kept, and so are those found by an earlier run. Size is measured anew each time. Without a
      // Unix origin the DOS bits are used: 0x10 for a folder, 0x20 for a file.
      if (e->Attributes == 0) e->Attributes = e->OS == OS_UNIX ? st.st_mode : (S_ISDIR(st.st_mode) ? 0x10 : 0x20);
      if (e->DateTime == 0) e->DateTime = toDateTime(st.st_mtime);
      e->Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    } else {
      if (e->Attributes == 0 && e->OS == OS_UNIX) e->Attributes = S_IFREG | 0644;
      if (e->DateTime == 0) e->DateTime = Now();
      e->Size = e->Stream->GetSize();
    }
    startFile(name);
    zip_int64_t index;
    if (!e->Stream && S_ISDIR(st.st_mode)) {
      index = ZipLibrary().zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_GUESS);
      if (index < 0) throw EZipError("Cannot add \"" + name + "\": " + ZipLibrary().zip_strerror(archive));
      endFile(0, 0);
    } else {
      Build::Scratch& s = b.scratch.emplace_back();
      zip_error_t err;
      ZipLibrary().zip_error_init(&err);
      if (e->Size < InMemSize) {
        s.buffer = ZipLibrary().zip_source_buffer_create(nullptr, 0, 0, &err);
        if (!s.buffer) zipFailed("Cannot compress \"" + name + "\"", &err);
        // Closing the archive gives up one reference; the other keeps the buffer for reopening it
        // and is released in ~Build.
        ZipLibrary().zip_source_keep(s.buffer);
        s.archive = ZipLibrary().zip_open_from_source(s.buffer, ZIP_TRUNCATE, &err);
      } else {
        s.tempFile = (std::filesystem::temp_directory_path() / "velko-zip-XXXXXX").string();
        // mkstemp writes the real name over the X characters, so tempFile afterwards names the
        // file to open and to unlink. Only the name is needed here; libzip opens the file itself.
        int fd = ::mkstemp(s.tempFile.data());
        if (fd < 0) throw EZipError("Cannot make a temporary file for \"" + name + "\"");
        ::close(fd);
        int code = 0;
        s.archive = ZipLibrary().zip_open(s.tempFile.c_str(), ZIP_TRUNCATE, &code);
        ZipLibrary().zip_error_init_with_code(&err, code);
      }
      if (!s.archive) zipFailed("Cannot compress \"" + name + "\"", &err);
      // Must stay alive until zip_close has returned, since that call runs the callbacks on it.
      ZipEntrySource data{this, e, e->Size};
      ZipLibrary().zip_error_init(&data.error);
      zip_source_t* src = ZipLibrary().zip_source_function(s.archive, &ZipEntrySource::callback, &data);
      zip_int64_t tmpIndex = src ? ZipLibrary().zip_file_add(s.archive, "x", src, 0) : -1;
      if (tmpIndex < 0) {
        if (src) ZipLibrary().zip_source_free(src);
        throw EZipError("Cannot compress \"" + name + "\": " + ZipLibrary().zip_strerror(s.archive));
      }
      ZipLibrary().zip_set_file_compression(s.archive, zip_uint64_t(tmpIndex), kMethods[e->CompressionLevel],
                                            kLevels[e->CompressionLevel]);
      // The compression happens inside this call, and with it the progress events of the entry.
      int closed = ZipLibrary().zip_close(s.archive);
      ZipLibrary().zip_error_fini(&data.error);
      // The kept exception goes first, so the caller sees the original cause and not libzip's
      // general read error. If the close succeeded all the same, the handle is already freed and
      // must be cleared before ~Build runs.
      if (pending_) {
        if (closed == 0) s.archive = nullptr;
        std::rethrow_exception(std::exchange(pending_, nullptr));
      }
      if (closed != 0) throw EZipError("Cannot compress \"" + name + "\": " + ZipLibrary().zip_strerror(s.archive));
      s.archive = nullptr;
      // Open the finished scratch archive again to copy its entry.
      if (s.buffer) {
        ZipLibrary().zip_source_keep(s.buffer);
        s.archive = ZipLibrary().zip_open_from_source(s.buffer, ZIP_RDONLY, &err);
      } else {
        int code = 0;
        s.archive = ZipLibrary().zip_open(s.tempFile.c_str(), ZIP_RDONLY, &code);
        ZipLibrary().zip_error_init_with_code(&err, code);
      }
      if (!s.archive) zipFailed("Cannot compress \"" + name + "\"", &err);
      zip_stat_t zst;
      ZipLibrary().zip_stat_index(s.archive, 0, 0, &zst);
      endFile(e->Size, std::int64_t(zst.comp_size));
      // Taken over compressed, with the same method, so nothing is compressed twice.
      zip_source_t* copy = ZipLibrary().zip_source_zip(archive, s.archive, 0, ZIP_FL_COMPRESSED, 0, -1);
      index = copy ? ZipLibrary().zip_file_add(archive, name.c_str(), copy, ZIP_FL_ENC_GUESS) : -1;
      if (index < 0) {
        if (copy) ZipLibrary().zip_source_free(copy);
        throw EZipError("Cannot add \"" + name + "\": " + ZipLibrary().zip_strerror(archive));
      }
      ZipLibrary().zip_set_file_compression(archive, zip_uint64_t(index), kMethods[e->CompressionLevel],
                                            kLevels[e->CompressionLevel]);
    }
    ZipLibrary().zip_file_set_mtime(archive, zip_uint64_t(index), fromDateTime(e->DateTime), 0);
    // Unix modes live in the upper 16 bits: 0100644 is 0x81A4 and is stored as 0x81A40000. examine
    // shifts it back.
    if (e->OS == OS_UNIX)
      ZipLibrary().zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                    e->Attributes << 16);
    else ZipLibrary().zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, e->Attributes);
  }
  if (!FileComment.empty())
    ZipLibrary().zip_set_archive_comment(archive, FileComment.data(), zip_uint16_t(FileComment.size()));
  // The scratch archives must stay open until the final archive has copied
  // from them, so the archive is closed here; on failure the caller discards it.
  if (ZipLibrary().zip_close(archive) != 0)
    throw EZipError(std::string("Cannot write the zip archive: ") + ZipLibrary().zip_strerror(archive));
}

// ---- TUnZipper

TUnZipper::TUnZipper() : TZipCommon(this), entries_(std::make_unique<TFullZipFileEntries>()) {}

TUnZipper::~TUnZipper() = default;

void TUnZipper::Clear() {
  Files()->Clear();
  entries_->Clear();
}

// The open archive: from FileName, or from the stream OnOpenInputStream hands
// over (given back to OnCloseInputStream when done).
struct TUnZipper::Archive {
  TUnZipper* owner;
  zip_t* zip = nullptr;
  TObject* stream = nullptr;
  // Holds the whole input. libzip reads from this memory without copying it, so it must outlive
  // zip; ~Archive discards zip before the members are destroyed.
  std::string bytes;

  explicit Archive(TUnZipper* u) : owner(u) {
    zip_error_t err;
    ZipLibrary().zip_error_init(&err);
    if (u->OnOpenInputStream.Assigned()) u->OnOpenInputStream(u, stream);
    // Without a handler, or if it hands over no TStream, FileName is opened instead.
    if (auto* s = dynamic_cast<TStream*>(stream)) {
      s->SetPosition(0);
      bytes = s->ReadAll();
      zip_source_t* src = ZipLibrary().zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
      if (src && !(zip = ZipLibrary().zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err)))
        ZipLibrary().zip_source_free(src);
    } else {
      int code = 0;
      zip = ZipLibrary().zip_open(u->FileName.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    }
    ZipLibrary().zip_error_fini(&err);
    if (!zip) {
      // A constructor that throws gets no destructor call, so the stream is given back here.
      close();
      throw EFOpenError("Unable to open file \"" + u->FileName + "\"");
    }
  }
  ~Archive() {
    if (zip) ZipLibrary().zip_discard(zip);
    try {
      close();
    } catch (...) {
      // A failing close handler cannot be reported from here.
    }
  }
  void close() {
    if (owner->OnCloseInputStream.Assigned() && stream) {
      // Clearing stream first makes a second call do nothing, even when the handler throws.
      TObject* s = std::exchange(stream, nullptr);
      owner->OnCloseInputStream(owner, s);
    }
  }
};

void TUnZipper::Examine() {
  Archive a(this);
  examine(a);
  // Closed here and not left to the destructor, so that an exception from the close handler
  // reaches the caller.
  a.close();
}

// Rebuilds the entry list from the archive, so earlier contents of Entries are lost on each
// Examine or UnZipAllFiles. Names and comment are taken as raw bytes, without conversion.
void TUnZipper::examine(Archive& a) {
  entries_->Clear();
  int len = 0;
  const char* comment = ZipLibrary().zip_get_archive_comment(a.zip, &len, ZIP_FL_ENC_RAW);
  fileComment_ = comment ? std::string(comment, std::size_t(len)) : std::string();
  zip_int64_t n = ZipLibrary().zip_get_num_entries(a.zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (ZipLibrary().zip_stat_index(a.zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) continue;
    auto* e = static_cast<TFullZipFileEntry*>(entries_->Add());
    e->SetArchiveFileName(st.name);
    e->Size = std::int64_t(st.size);
    e->CompressedSize = st.comp_size;
    e->CRC32 = st.crc;
    e->CompressMethod = std::uint16_t(st.comp_method);
    e->DateTime = toDateTime(st.mtime);
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    ZipLibrary().zip_file_get_external_attributes(a.zip, zip_uint64_t(i), 0, &opsys, &attr);
    e->OS = opsys == ZIP_OPSYS_UNIX ? OS_UNIX : OS_FAT;
    // 0x81A40000 from a Unix archive gives the mode 0100644; from other systems only the low byte
    // with the DOS bits is kept.
    e->Attributes = opsys == ZIP_OPSYS_UNIX ? attr >> 16 : attr & 0xFF;
  }
}

namespace {
namespace fs = std::filesystem;

[[noreturn]] void refuseOutside(const std::string& name) {
  throw EZipError("Entry \"" + name + "\" lies outside the output folder");
}

// The parts of an entry's name below the output folder; refuses names that
// climb out ("..").
std::vector<std::string> entryParts(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t p = 0;
  while (p <= name.size()) {
    std::size_t q = name.find('/', p);
    if (q == std::string::npos) q = name.size();
    std::string part = name.substr(p, q - p);
    if (part == "..") refuseOutside(name);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    p = q + 1;
  }
  return parts;
}

// Whether the real path Path is Root or lies below it.
bool liesInside(const fs::path& Path, const fs::path& Root) {
  // Compared part by part, not as text: /out2/a is not inside /out, although the text begins the
  // same. Both paths must already be free of links and dots.
  auto [r, p] = std::mismatch(Root.begin(), Root.end(), Path.begin(), Path.end());
  return r == Root.end();
}

// Where an entry goes: the real output folder, and the real folder that holds
// the entry with the entry's own last name part.
struct TEntryPlace {
  fs::path Root;
  fs::path Folder;
  std::string Name;
};

// Walks the folders of an entry's name from the real output folder, making
// those that are missing. A name part that exists is followed to its real
// place (an earlier entry may have made it a link), which must lie inside the
// output folder: nothing is ever made or written outside it.
fs::path realFolder(const fs::path& Root, const std::vector<std::string>& Parts, std::size_t Count,
                    const std::string& name) {
  fs::path folder = Root;
  for (std::size_t i = 0; i < Count; ++i) {
    fs::path next = folder / Parts[i];
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(next, ec);
    if (st.type() == fs::file_type::not_found) {
      if (!fs::create_directory(next, ec) && ec)
        throw EFCreateError("Unable to create folder \"" + next.string() + "\": " + ec.message());
    } else if (st.type() == fs::file_type::symlink) {
      next = fs::canonical(next, ec);
      if (ec || !liesInside(next, Root)) refuseOutside(name);
    }
    if (!fs::is_directory(next, ec))
      throw EFCreateError("Unable to create folder \"" + next.string() + "\": it is not a folder");
    folder = std::move(next);
  }
  return folder;
}

// For a folder entry every part is made and Name stays empty, which tells extract that no file
// follows. Otherwise the last part is kept back: "docs/a.txt" gives the folder docs below Root and
// the Name a.txt.
TEntryPlace placeOf(const std::string& outputPath, const std::string& name, bool IsFolder) {
  const std::vector<std::string> parts = entryParts(name);
  const fs::path output(outputPath.empty() ? "." : outputPath);
  std::error_code ec;
  fs::create_directories(output, ec);
  TEntryPlace place;
  // canonical needs an existing path, so the output folder is made first; a failure to make it
  // shows up here.
  place.Root = fs::canonical(output, ec);
  if (ec) throw EFCreateError("Unable to create folder \"" + output.string() + "\": " + ec.message());
  if (IsFolder || parts.empty()) {
    place.Folder = realFolder(place.Root, parts, parts.size(), name);
    return place;
  }
  place.Folder = realFolder(place.Root, parts, parts.size() - 1, name);
  place.Name = parts.back();
  return place;
}

// A link may only lead to a place inside the output folder, as far as the
// path exists now; an absolute target never.
void checkLinkTarget(const TEntryPlace& Place, const std::string& Target, const std::string& name) {
  const fs::path target(Target);
  if (Target.empty() || target.is_absolute() || Target.find('\0') != std::string::npos) refuseOutside(name);
  std::error_code ec;
  // The target is relative to the folder that holds the link. With root /out and folder /out/docs,
  // "../img" leads to /out/img and is accepted, while "../../etc" leads to /etc and is refused.
  const fs::path real = fs::weakly_canonical(Place.Folder / target, ec);
  if (ec || !liesInside(real, Place.Root)) refuseOutside(name);
}
}  // namespace

void TUnZipper::extract(Archive& a, TFullZipFileEntry* e, std::int64_t index) {
  const std::string name = e->ArchiveFileName();
  // The name given to the events: the output folder as set, then the
  // entry's name.
  fs::path shown = fs::path(OutputPath.empty() ? "." : OutputPath);
  // A name with ".." raises here, before startFile and before anything is created.
  for (const std::string& part : entryParts(name)) shown /= part;
  const std::string targetName = shown.string();
  startFile(targetName);
  const TEntryPlace place = placeOf(OutputPath, name, e->IsDirectory());
  if (place.Name.empty()) {
    if (!e->IsDirectory()) throw EFCreateError("Unable to create file \"" + targetName + "\": it names a folder");
    endFile(0, 0);
    return;
  }
  const fs::path target = place.Folder / place.Name;
  zip_file_t* zf = ZipLibrary().zip_fopen_index(a.zip, zip_uint64_t(index), 0);
  if (!zf) throw EZipError("Cannot read \"" + name + "\": " + ZipLibrary().zip_strerror(a.zip));
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zf, ZipLibrary().zip_fclose);
  std::error_code ec;
  if (e->IsLink()) {
    // One byte more than PATH_MAX is offered so that a target that is too long shows up as got >
    // PATH_MAX instead of being cut short.
    std::string data(PATH_MAX + 1, '\0');
    std::size_t got = 0;
    for (zip_int64_t n;
         got < data.size() && (n = ZipLibrary().zip_fread(zf, data.data() + got, data.size() - got)) > 0;)
      got += std::size_t(n);
    if (got > PATH_MAX) throw EZipError("Entry \"" + name + "\" is a link longer than a path may be");
    data.resize(got);
    checkLinkTarget(place, data, name);
    // create_symlink fails on an existing name, so whatever stood there goes first; if the removal
    // fails, the error appears in the next call.
    fs::remove(target, ec);
    fs::create_symlink(data, target, ec);
    if (ec) throw EFCreateError("Unable to create file \"" + targetName + "\": " + ec.message());
    linksMade_.emplace_back(target.string(), name);
    endFile(e->Size, std::int64_t(e->CompressedSize));
    return;
  }
  // A link or file an earlier entry left at this name is replaced, never
  // written through.
  fs::remove(target, ec);
  // O_EXCL insists on creating the file, so the open fails if something still has that name, for
  // example a folder that is not empty.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw EFCreateError("Unable to create file \"" + targetName + "\": " + std::strerror(errno));
  THandleStream out(fd);
  // Closes the descriptor on every way out, including exceptions from event handlers and failed
  // reads.
  std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
  std::vector<char> buf(std::max<std::uint32_t>(BufferSize, 1024));
  std::int64_t done = 0;
  progress(0, e->Size);
  for (zip_int64_t n; (n = ZipLibrary().zip_fread(zf, buf.data(), buf.size())) != 0;) {
    if (n < 0) throw EZipError("Cannot read \"" + name + "\": " + ZipLibrary().zip_file_strerror(zf));
    out.WriteBuffer(buf.data(), n);
    done += n;
    progress(done, e->Size);
  }
  // Only the permission part is used: 0100644 & 07777 is 0644. fchmod is not subject to the umask,
  // unlike the mode given to open. Without such bits the mode from open stays.
  if (e->OS == OS_UNIX && (e->Attributes & 07777)) ::fchmod(fd, e->Attributes & 07777);
  struct timespec times[2];
  // Set after the last write, since writing would change the modification time again.
  times[0].tv_sec = times[1].tv_sec = fromDateTime(e->DateTime);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ::futimens(fd, times);
  endFile(e->Size, std::int64_t(e->CompressedSize));
}

// Links made of paths that did not exist yet may lead elsewhere once later
// entries made them: each link is looked at again when the extraction ends.
std::string TUnZipper::removeLinksLeadingOutside() {
  const auto links = std::exchange(linksMade_, {});
  if (links.empty()) return {};
  std::error_code ec;
  const fs::path root = fs::canonical(OutputPath.empty() ? "." : OutputPath, ec);
  std::string first;
  for (const auto& [path, entry] : links) {
    const fs::path real = fs::weakly_canonical(path, ec);
    if (!ec && liesInside(real, root)) continue;
    fs::remove(path, ec);
    if (first.empty()) first = entry;
  }
  return first;
}

void TUnZipper::UnZipAllFiles() {
  Archive a(this);
  examine(a);
  linksMade_.clear();
  try {
    for (int i = 0; i < entries_->Count(); ++i) {
      TFullZipFileEntry* e = entries_->Entries(i);
      // An empty Files list selects everything. Otherwise the full archive name has to be in the
      // list; the rest is skipped without events.
      if (Files()->Count() > 0 && Files()->IndexOf(e->ArchiveFileName()) < 0) continue;
      extract(a, e, i);
    }
  } catch (...) {
    removeLinksLeadingOutside();
    throw;
  }
  // Raised after the whole extraction, so the other entries are already on disk when the caller
  // gets the error.
  if (const std::string entry = removeLinksLeadingOutside(); !entry.empty()) refuseOutside(entry);
  a.close();
}

void TUnZipper::UnZipAllFiles(const std::string& AFileName) {
  FileName = AFileName;
  UnZipAllFiles();
}

// Files keeps this list afterwards, so a later UnZipAllFiles is limited to it as well. An empty
// FileList extracts everything.
void TUnZipper::UnZipFiles(TStrings* FileList) {
  Files()->Assign(FileList);
  UnZipAllFiles();
}

void TUnZipper::UnZipFiles(const std::string& AFileName, TStrings* FileList) {
  FileName = AFileName;
  UnZipFiles(FileList);
}
