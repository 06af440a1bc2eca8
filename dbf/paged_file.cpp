/*
 * Reads, writes and locks a file of equal pages behind an optional header, keeping a cached size
 * and page count beside it. OpenFile settles the mode and builds the stream; CalcPageOffset turns
 * page numbers into the byte offsets that records are read and written at. Changes of size or
 * layout set needRecalc_, and GetRecordCount works the count out when next asked. Header changes
 * wait in header_ until FlushHeader writes them. Shared modes set needLocks_, which makes
 * GetRecordCount look up the file size afresh, WriteHeader write at once and the page and file
 * locks be really taken.
 */
#include "dbf/paged_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <thread>

#include "dbf/engine_errors.h"
#include "dbf/file_access.h"
#include "dbf/file_paths.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/scoped_value.h"

namespace {

// The virtual lock scheme of table files: the whole file is the range that ends
// at 0xF0000000, page n the single byte 0xEFFFFFFE - n, all far above any real
// data so that readers are never blocked.
constexpr std::uint32_t kVirtualFileStart = 0xB46535FEu;
// Start plus length is 0xF0000000, so the whole-file range takes in the bytes of pages 0 to
// 1,000,000,000, and a page lock of one process conflicts with the file lock of another.
constexpr std::uint32_t kVirtualFileLength = 1000000002u;
constexpr std::uint32_t kVirtualPageBase = 0xEFFFFFFEu;

}  // namespace

bool IsCreateMode(TPagedOpenMode Mode) {
  return Mode == pmMemoryCreate || Mode == pmExclusiveCreate || Mode == pmSharedCreate;
}

// Read-only counts as shared: others may still write the file, so it needs locks and fresh sizes
// too.
bool IsSharedMode(TPagedOpenMode Mode) { return Mode == pmSharedCreate || Mode == pmSharedOpen || Mode == pmReadOnly; }

bool IsMemoryMode(TPagedOpenMode Mode) { return Mode == pmMemoryCreate || Mode == pmMemoryOpen; }

TPagedFile::TPagedFile() = default;

TPagedFile::~TPagedFile() {
  // No virtual calls from here: descendants have gone already.
  if (fileLocked_ && handle_ >= 0) {
    std::uint32_t offset, length;
    fileLockRange(offset, length);
    OsUnlockRange(handle_, offset, length);
  }
  // CloseFile writes a changed header and raises when that fails; a file
  // still open here is being dropped without it, mostly after another failure
  // while that one unwinds, and a destructor must not throw. A header that
  // cannot be written now leaves on disk the one last written (for a table,
  // its record count and date of change); the failure already on its way
  // is the one the user sees.
  if (active_) {
    try {
      FlushHeader();
    } catch (...) {
    }
  }
  ownedStream_.reset();
  OsClose(handle_);
}

void TPagedFile::updatePagesPerRecord() { pagesPerRecord_ = pageSize_ != 0 ? recordSize_ / pageSize_ : 0; }

void TPagedFile::SetHeaderOffset(int Offset) {
  if (Offset == headerOffset_) return;
  // A pending header still belongs at the old offset, so it is written before the offset moves.
  FlushHeader();
  headerOffset_ = Offset;
}

void TPagedFile::SetRecordSize(int Size) {
  if (Size == recordSize_) return;
  recordSize_ = Size;
  // One page per record until SetPageSize says otherwise, so SetPageSize has to come after this
  // call: a 1024-byte record over 512-byte pages then gives a pagesPerRecord_ of 2.
  pageSize_ = Size;
  needRecalc_ = true;
  updatePagesPerRecord();
}

void TPagedFile::SetHeaderSize(int Size) {
  if (Size == headerSize_) return;
  FlushHeader();
  headerSize_ = Size;
  if (Size > 0) header_.assign(std::size_t(Size), 0);
  needRecalc_ = true;
  ReadHeader();
}

void TPagedFile::SetPageOffsetByHeader(bool Value) {
  if (Value == pageOffsetByHeader_) return;
  pageOffsetByHeader_ = Value;
  needRecalc_ = true;
}

void TPagedFile::SetPageSize(int Size) {
  pageSize_ = Size;
  needRecalc_ = true;
  updatePagesPerRecord();
}

void TPagedFile::SetFileName(const std::string& Value) {
  if (!active_) fileName_ = DbfNormalizePath(Value);
}

void TPagedFile::SetStream(TStream* Value) {
  if (!active_) stream_ = Value;
}

std::int64_t TPagedFile::CalcPageOffset(int PageNo) const {
  if (!pageOffsetByHeader_) return std::int64_t(PageNo) * pageSize_;
  // Page 0 is the start of the file and page 1 follows the header. With header offset 0, header
  // size 97 and pages of 50 bytes, page 3 starts at 2 * 50 + 97 = 197.
  if (PageNo == 0) return 0;
  return std::int64_t(PageNo - 1) * pageSize_ + headerOffset_ + headerSize_;
}

std::int64_t TPagedFile::streamSize() const {
  struct stat st;
  if (isOwnFile() && ::fstat(handle_, &st) == 0) return st.st_size;
  return stream_->GetSize();
}

int TPagedFile::GetRecordCount() {
  if (needLocks_ && stream_) {
    std::int64_t size = streamSize();
    // Another process may have grown or cut the file. Testing for a difference, not just growth,
    // also takes back a cached size that a read past the end had raised.
    if (size != cachedSize_) {
      cachedSize_ = size;
      needRecalc_ = true;
    }
  }
  if (needRecalc_) {
    std::int64_t count = 0;
    if (pageSize_ != 0 && active_)
      count = (pageOffsetByHeader_ ? cachedSize_ - headerSize_ - headerOffset_ : cachedSize_) / pageSize_;
    // A file shorter than its header can give a negative count, taken here as 0; the division has
    // dropped an unfinished last page.
    recordCount_ = int(std::clamp<std::int64_t>(count, 0, INT32_MAX));
    needRecalc_ = false;
  }
  return recordCount_;
}

void TPagedFile::SetRecordCount(int Count) {
  if (Count == GetRecordCount()) return;
  std::int64_t size = std::int64_t(Count) * pageSize_;
  if (pageOffsetByHeader_) size += headerSize_ + headerOffset_;
  stream_->SetSize(size);
  cachedSize_ = size;
  recordCount_ = Count;
  needRecalc_ = false;
}

bool TPagedFile::IsRecordPresent(int PageNo) {
  // A shared file is asked for its size again just when PageNo lies above the count last seen,
  // which spares a system call for lower pages. Page 0 passes as present.
  if (!needLocks_ || PageNo > presentCount_) presentCount_ = GetRecordCount();
  return PageNo >= 0 && PageNo <= presentCount_;
}

// An offset past the cached size means the file grew by other hands: the
// count is computed again from the new size.
void TPagedFile::raiseCachedSize(std::int64_t Size) {
  if (Size <= cachedSize_) return;
  cachedSize_ = Size;
  needRecalc_ = true;
}

int TPagedFile::ReadBlock(void* Buffer, int Count, std::int64_t Offset) {
  bool direct = isOwnFile();
  if (!direct) stream_->Seek(Offset, soBeginning);
  raiseCachedSize(Offset);
  auto* p = static_cast<std::uint8_t*>(Buffer);
  int done = 0;
  while (done < Count) {
    std::int64_t n = direct ? ::pread(handle_, p + done, std::size_t(Count - done), Offset + done)
                            : stream_->Read(p + done, Count - done);
    // One call may bring fewer bytes than asked, so the loop goes on until Count is reached; the
    // end of the file or an error ends it, and the caller sees a short count.
    if (n <= 0) break;
    done += int(n);
  }
  return done;
}

std::int64_t TPagedFile::WriteBlock(const void* Buffer, int Count, std::int64_t Offset) {
  bool direct = isOwnFile();
  if (!direct) stream_->Seek(Offset, soBeginning);
  raiseCachedSize(Offset);
  auto* p = static_cast<const std::uint8_t*>(Buffer);
  int done = 0;
  while (done < Count) {
    std::int64_t n = direct ? ::pwrite(handle_, p + done, std::size_t(Count - done), Offset + done)
                            : stream_->Write(p + done, Count - done);
    if (n <= 0) break;
    done += int(n);
  }
  // Nothing is raised here: the flag stays set until ResetError, so a caller can write several
  // blocks and look at WriteError once.
  if (done < Count) writeError_ = true;
  return Offset + done;
}

void TPagedFile::Reserve(std::int64_t Offset, std::int64_t Length) {
  if (Length <= 0 || !isOwnFile()) return;
  // Past the limit a write would end the process (SIGXFSZ), not come up short.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      Offset + Length > std::int64_t(limit.rlim_cur))
    throw EDbfWriteError(DbfMessages::WriteError);
  // The blocks are given to the file beyond its end, which stays where it is.
  while (::fallocate(handle_, FALLOC_FL_KEEP_SIZE, Offset, Length) != 0) {
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS) return;
    throw EDbfWriteError(DbfMessages::WriteError);
  }
}

void TPagedFile::TruncateTo(std::int64_t Size) {
  stream_->SetSize(Size);
  cachedSize_ = Size;
  needRecalc_ = true;
}

int TPagedFile::ReadRecord(int PageNo, void* Buffer) { return ReadBlock(Buffer, recordSize_, CalcPageOffset(PageNo)); }

void TPagedFile::WriteRecord(int PageNo, const void* Buffer) {
  // A record written past the end grows the cached size page by page.
  std::int64_t position = WriteBlock(Buffer, recordSize_, CalcPageOffset(PageNo));
  // A record written at the cached end keeps the count without a new division: 50 bytes written at
  // 197 in a file of 197 bytes move the size to 247 and add pagesPerRecord_. A write beyond a gap
  // has already set needRecalc_ in WriteBlock. With a record size of 0 the loop could not advance.
  if (recordSize_ > 0 && !needRecalc_) {
    while (cachedSize_ < position) {
      cachedSize_ += recordSize_;
      recordCount_ += pagesPerRecord_;
    }
  } else {
    raiseCachedSize(position);
  }
}

void TPagedFile::ReadHeader() {
  if (headerModified_) FlushHeader();
  if (headerSize_ <= 0) return;
  if (header_.size() < std::size_t(headerSize_)) header_.resize(std::size_t(headerSize_));
  int got = 0;
  if (stream_ && active_) {
    std::int64_t size = streamSize();
    if (size > headerOffset_)
      got = ReadBlock(header_.data(), int(std::min<std::int64_t>(headerSize_, size - headerOffset_)), headerOffset_);
  }
  // What the file does not hold reads as zero, so a new file starts with an all-zero header and no
  // bytes of an earlier one remain.
  std::fill(header_.begin() + got, header_.begin() + headerSize_, 0);
}

void TPagedFile::FlushHeader() {
  if (!headerModified_) return;
  if (stream_ && headerSize_ > 0) {
    raiseCachedSize(WriteBlock(header_.data(), headerSize_, headerOffset_));
  }
  headerModified_ = false;
}

void TPagedFile::WriteHeader() {
  headerModified_ = true;
  // Other processes read the header from the file, so a shared file gets it now; otherwise it
  // waits for a later flush, such as the one in CloseFile.
  if (needLocks_) FlushHeader();
}

void TPagedFile::OpenFile() {
  if (active_) return;
  // mode_ may turn into a create mode below; CloseFile puts userMode_ back, so a reopen starts
  // from the mode that was asked for.
  userMode_ = mode_;
  if (IsMemoryMode(mode_)) {
    if (!stream_) {
      mode_ = pmMemoryCreate;
      ownedStream_ = std::make_unique<TMemoryStream>();
      stream_ = ownedStream_.get();
    }
  } else {
    if (const char* kind = DbfNonFileKind(fileName_)) {
      mode_ = userMode_;
      throw Exception(DbfMessages::NotAFile(fileName_, kind));
    }
    if (!DbfFileExists(fileName_)) {
      if (autoCreate_) {
        // Reached just for a missing file, so AutoCreate leaves the mode of an existing one alone.
        // Read-only becomes pmSharedCreate, since a new file has to be writable.
        if (mode_ == pmExclusiveOpen) mode_ = pmExclusiveCreate;
        else if (mode_ == pmSharedOpen || mode_ == pmReadOnly) mode_ = pmSharedCreate;
      }
      if (!IsCreateMode(mode_)) {
        mode_ = userMode_;
        throw Exception(DbfMessages::FileNotFound(fileName_));
      }
    }
    bool write = mode_ != pmNone && mode_ != pmReadOnly;
    TOsShare share = (mode_ == pmExclusiveCreate || mode_ == pmExclusiveOpen) ? TOsShare::DenyWrite
                                                                              : TOsShare::DenyNone;
    // OsOpenShared may throw, and mode_ must not keep a create mode for a file that was not
    // opened.
    TScopeExit restoreMode([&] { mode_ = userMode_; });
    handle_ = OsOpenShared(fileName_, write, share, IsCreateMode(mode_));
    restoreMode.Dismiss();
    ownedStream_ = std::make_unique<THandleStream>(handle_);
    stream_ = ownedStream_.get();
  }
  cachedSize_ = streamSize();
  needLocks_ = IsSharedMode(mode_);
  needRecalc_ = true;
  active_ = true;
}

void TPagedFile::CloseFile() {
  if (!active_) return;
  FlushHeader();
  // A memory stream stays attached, so its contents are there when the file is opened again.
  if (!IsMemoryMode(mode_)) {
    if (fileLocked_) UnlockAllPages();
    ownedStream_.reset();
    stream_ = nullptr;
    OsClose(handle_);
    handle_ = -1;
  }
  fileLocked_ = false;
  mode_ = userMode_;
  active_ = false;
  presentCount_ = 0;
}

void TPagedFile::TryExclusive() {
  if (tempMode_ != pmNone || !IsSharedMode(mode_)) return;
  // The mode to go back to is kept as an open mode, so that EndExclusive does not create the file
  // again.
  tempMode_ = mode_ == pmReadOnly ? pmReadOnly : pmSharedOpen;
  CloseFile();
  // Set after CloseFile, which puts mode_ back to userMode_.
  mode_ = pmExclusiveOpen;
  try {
    OpenFile();
  } catch (const Exception&) {
    // Another process has the file open: stay shared, the caller looks at Mode.
    EndExclusive();
  }
}

void TPagedFile::EndExclusive() {
  if (tempMode_ == pmNone) return;
  CloseFile();
  mode_ = tempMode_;
  tempMode_ = pmNone;
  OpenFile();
}

void TPagedFile::CheckExclusiveAccess() const {
  if (IsSharedMode(mode_)) throw EDbfError(DbfMessages::ExclusiveAccessRequired);
}

void TPagedFile::DisableForceCreate() {
  if (mode_ == pmExclusiveCreate) mode_ = pmExclusiveOpen;
  else if (mode_ == pmSharedCreate) mode_ = pmSharedOpen;
}

void TPagedFile::DeleteFile() {
  if (!active_) ::unlink(fileName_.c_str());
}

bool TPagedFile::LockSection(std::uint32_t Offset, std::uint32_t Length, bool Wait) {
  if (handle_ < 0) return true;  // memory streams have nobody to share with
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitTimeout);
  for (;;) {
    TOsLockResult r = OsLockRange(handle_, Offset, Length);
    if (r == TOsLockResult::Locked) return true;
    if (!Wait || r == TOsLockResult::Failed) return false;
    if (std::chrono::steady_clock::now() >= deadline) throw EDbfError(DbfMessages::LockTimeout(fileName_));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TPagedFile::UnlockSection(std::uint32_t Offset, std::uint32_t Length) {
  if (handle_ < 0) return true;
  return OsUnlockRange(handle_, Offset, Length);
}

void TPagedFile::pageLockRange(int PageNo, std::uint32_t& Offset, std::uint32_t& Length) const {
  if (virtualLocks_) {
    Offset = kVirtualPageBase - std::uint32_t(PageNo);
    Length = 1;
  } else {
    Offset = std::uint32_t(CalcPageOffset(PageNo));
    Length = std::uint32_t(recordSize_);
  }
}

void TPagedFile::fileLockRange(std::uint32_t& Offset, std::uint32_t& Length) const {
  if (virtualLocks_) {
    Offset = kVirtualFileStart;
    Length = kVirtualFileLength;
  } else {
    Offset = 0;
    Length = 0x7FFFFFFFu;
  }
}

bool TPagedFile::LockPage(int PageNo, bool Wait) {
  // Without sharing there is nobody to keep out, and the whole-file lock covers the pages already,
  // so no page lock is taken.
  if (!needLocks_ || fileLocked_) return true;
  std::uint32_t offset, length;
  pageLockRange(PageNo, offset, length);
  return LockSection(offset, length, Wait);
}

bool TPagedFile::UnlockPage(int PageNo) {
  if (!needLocks_ || fileLocked_) return true;
  std::uint32_t offset, length;
  pageLockRange(PageNo, offset, length);
  return UnlockSection(offset, length);
}

bool TPagedFile::LockAllPages(bool Wait) {
  if (!needLocks_ || fileLocked_) return true;
  std::uint32_t offset, length;
  fileLockRange(offset, length);
  fileLocked_ = LockSection(offset, length, Wait);
  return fileLocked_;
}

void TPagedFile::UnlockAllPages() {
  if (!needLocks_ || !fileLocked_) return;
  std::uint32_t offset, length;
  fileLockRange(offset, length);
  // A failed unlock leaves the flag set, so the lock still counts as held and a later call can try
  // again.
  if (UnlockSection(offset, length)) fileLocked_ = false;
}
