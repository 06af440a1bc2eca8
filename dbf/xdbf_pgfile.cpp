/*
 * Treats a file or memory stream as numbered pages of fixed size, with an optional header and
 * byte-range locks for sharing. OpenFile settles the mode, the stream and the need for locks;
 * offsets then follow from the header and page sizes, and block transfers go through ReadBlock and
 * WriteBlock. The cached size and FNeedRecalc tie transfers to the record count, so a change of
 * sizes has to mark the count for recalculation. Header changes wait in memory until FlushHeader,
 * but are written at once in shared mode.
 */
#include "dbf/xdbf_pgfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "dbf/xdbf_errors.h"
#include "dbf/xdbf_osfile.h"
#include "dbf/xdbf_paths.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// The virtual lock scheme of table files: the whole file is the range that ends
// at 0xF0000000, page n the single byte 0xEFFFFFFE - n, all far above any real
// data so that readers are never blocked.
constexpr std::uint32_t kVirtualFileStart = 0xB46535FEu;
// The range takes in the bytes of pages 0 to 1000000000, so a lock on the whole file collides with
// a lock on one of those pages.
constexpr std::uint32_t kVirtualFileLength = 1000000002u;
constexpr std::uint32_t kVirtualPageBase = 0xEFFFFFFEu;

}  // namespace

bool IsCreateMode(TPagedOpenMode Mode) {
  return Mode == pmMemoryCreate || Mode == pmExclusiveCreate || Mode == pmSharedCreate;
}

// Read-only counts as shared because others may write meanwhile, so the size is still checked for
// changes.
bool IsSharedMode(TPagedOpenMode Mode) {
  return Mode == pmSharedCreate || Mode == pmSharedOpen || Mode == pmReadOnly;
}

bool IsMemoryMode(TPagedOpenMode Mode) { return Mode == pmMemoryCreate || Mode == pmMemoryOpen; }

TPagedFile::TPagedFile() = default;

TPagedFile::~TPagedFile() {
  // No virtual calls from here: descendants have gone already.
  if (FFileLocked && FHandle >= 0) {
    std::uint32_t offset, length;
    FileLockRange(offset, length);
    OsUnlockRange(FHandle, offset, length);
  }
  if (FActive) {
    try {
      FlushHeader();
    } catch (...) {
    }
  }
  FOwnedStream.reset();
  OsClose(FHandle);
}

// A record of 1024 with pages of 512 gives 2. SetRecordSize makes both sizes equal, so a page size
// that differs has to be set after it.
void TPagedFile::UpdatePagesPerRecord() { FPagesPerRecord = FPageSize != 0 ? FRecordSize / FPageSize : 0; }

void TPagedFile::SetHeaderOffset(int Offset) {
  if (Offset == FHeaderOffset) return;
  // A changed header belongs to the old place and must be written before the offset moves.
  FlushHeader();
  FHeaderOffset = Offset;
}

void TPagedFile::SetRecordSize(int Size) {
  if (Size == FRecordSize) return;
  FRecordSize = Size;
  FPageSize = Size;
  FNeedRecalc = true;
  UpdatePagesPerRecord();
}

void TPagedFile::SetHeaderSize(int Size) {
  if (Size == FHeaderSize) return;
  FlushHeader();
  FHeaderSize = Size;
  if (Size > 0) FHeader.assign(std::size_t(Size), 0);
  FNeedRecalc = true;
  ReadHeader();
}

void TPagedFile::SetPageOffsetByHeader(bool Value) {
  if (Value == FPageOffsetByHeader) return;
  FPageOffsetByHeader = Value;
  FNeedRecalc = true;
}

void TPagedFile::SetPageSize(int Size) {
  FPageSize = Size;
  FNeedRecalc = true;
  UpdatePagesPerRecord();
}

void TPagedFile::SetFileName(const std::string& Value) {
  if (!FActive) FFileName = DbfNormalizePath(Value);
}

void TPagedFile::SetStream(TStream* Value) {
  if (!FActive) FStream = Value;
}

std::int64_t TPagedFile::CalcPageOffset(int PageNo) const {
  if (!FPageOffsetByHeader) return std::int64_t(PageNo) * FPageSize;
  if (PageNo == 0) return 0;
  // With header offset 0, a header of 512 bytes and pages of 100, page 1 starts at 512 and page 3
  // at 712.
  return std::int64_t(PageNo - 1) * FPageSize + FHeaderOffset + FHeaderSize;
}

std::int64_t TPagedFile::StreamSize() const {
  struct stat st;
  if (IsOwnFile() && ::fstat(FHandle, &st) == 0) return st.st_size;
  return FStream->GetSize();
}

int TPagedFile::GetRecordCount() {
  // Another process may have changed the size of a shared file, so it is asked for on every call.
  if (FNeedLocks && FStream) {
    std::int64_t size = StreamSize();
    if (size != FCachedSize) {
      FCachedSize = size;
      FNeedRecalc = true;
    }
  }
  if (FNeedRecalc) {
    std::int64_t count = 0;
    // A size of 1350 with a 512-byte header at offset 0 and pages of 100 gives 8; the incomplete
    // ninth page is not counted.
    if (FPageSize != 0 && FActive)
      count = (FPageOffsetByHeader ? FCachedSize - FHeaderSize - FHeaderOffset : FCachedSize) / FPageSize;
    FRecordCount = int(std::clamp<std::int64_t>(count, 0, INT32_MAX));
    FNeedRecalc = false;
  }
  return FRecordCount;
}

void TPagedFile::SetRecordCount(int Count) {
  if (Count == GetRecordCount()) return;
  std::int64_t size = std::int64_t(Count) * FPageSize;
  if (FPageOffsetByHeader) size += FHeaderSize + FHeaderOffset;
  FStream->SetSize(size);
  FCachedSize = size;
  FRecordCount = Count;
  FNeedRecalc = false;
}

bool TPagedFile::IsRecordPresent(int PageNo) {
  // In shared mode the count is asked for again only when the page lies past the last known count,
  // which spares a size query for each record.
  if (!FNeedLocks || PageNo > FPresentCount) FPresentCount = GetRecordCount();
  return PageNo >= 0 && PageNo <= FPresentCount;
}

// An offset past the cached size means the file grew by other hands: the
// count is computed again from the new size.
void TPagedFile::RaiseCachedSize(std::int64_t Size) {
  if (Size <= FCachedSize) return;
  FCachedSize = Size;
  FNeedRecalc = true;
}

int TPagedFile::ReadBlock(void* Buffer, int Count, std::int64_t Offset) {
  bool direct = IsOwnFile();
  if (!direct) FStream->Seek(Offset, soBeginning);
  RaiseCachedSize(Offset);
  auto* p = static_cast<std::uint8_t*>(Buffer);
  int done = 0;
  // One call may deliver fewer bytes than asked, so it is repeated until all are there or nothing
  // more comes. The caller recognises the end of the file by a short count.
  while (done < Count) {
    std::int64_t n = direct ? ::pread(FHandle, p + done, std::size_t(Count - done), Offset + done)
                            : FStream->Read(p + done, Count - done);
    if (n <= 0) break;
    done += int(n);
  }
  return done;
}

std::int64_t TPagedFile::WriteBlock(const void* Buffer, int Count, std::int64_t Offset) {
  bool direct = IsOwnFile();
  if (!direct) FStream->Seek(Offset, soBeginning);
  RaiseCachedSize(Offset);
  auto* p = static_cast<const std::uint8_t*>(Buffer);
  int done = 0;
  while (done < Count) {
    std::int64_t n = direct ? ::pwrite(FHandle, p + done, std::size_t(Count - done), Offset + done)
                            : FStream->Write(p + done, Count - done);
    if (n <= 0) break;
    done += int(n);
  }
  // A short write throws nothing: it sets FWriteError, and the result is the position really
  // reached.
  if (done < Count) FWriteError = true;
  return Offset + done;
}

int TPagedFile::ReadRecord(int PageNo, void* Buffer) {
  return ReadBlock(Buffer, FRecordSize, CalcPageOffset(PageNo));
}

void TPagedFile::WriteRecord(int PageNo, const void* Buffer) {
  // A record written past the end grows the cached size page by page.
  std::int64_t position = WriteBlock(Buffer, FRecordSize, CalcPageOffset(PageNo));
  // Tested after the write, because WriteBlock sets FNeedRecalc when the offset lies past the
  // cached size. With records and pages of 100, appending at a cached size of 712 raises it to 812
  // and the count by one.
  if (FRecordSize > 0 && !FNeedRecalc) {
    while (FCachedSize < position) {
      FCachedSize += FRecordSize;
      FRecordCount += FPagesPerRecord;
    }
  } else {
    RaiseCachedSize(position);
  }
}

void TPagedFile::ReadHeader() {
  // Pending changes are written first, or the read would overwrite them.
  if (FHeaderModified) FlushHeader();
  if (FHeaderSize <= 0) return;
  if (FHeader.size() < std::size_t(FHeaderSize)) FHeader.resize(std::size_t(FHeaderSize));
  int got = 0;
  if (FStream && FActive) {
    std::int64_t size = StreamSize();
    if (size > FHeaderOffset)
      got = ReadBlock(FHeader.data(), int(std::min<std::int64_t>(FHeaderSize, size - FHeaderOffset)), FHeaderOffset);
  }
  // A 512-byte header at offset 0 of a 100-byte file gets those 100 bytes and 412 zeros.
  std::fill(FHeader.begin() + got, FHeader.begin() + FHeaderSize, 0);
}

void TPagedFile::FlushHeader() {
  if (!FHeaderModified) return;
  if (FStream && FHeaderSize > 0) {
    RaiseCachedSize(WriteBlock(FHeader.data(), FHeaderSize, FHeaderOffset));
  }
  FHeaderModified = false;
}

void TPagedFile::WriteHeader() {
  FHeaderModified = true;
  if (FNeedLocks) FlushHeader();
}

void TPagedFile::OpenFile() {
  if (FActive) return;
  // FMode may turn into a create mode below; the requested mode is kept so that a failed open and
  // CloseFile can put it back.
  FUserMode = FMode;
  if (IsMemoryMode(FMode)) {
    if (!FStream) {
      FMode = pmMemoryCreate;
      FOwnedStream = std::make_unique<TMemoryStream>();
      FStream = FOwnedStream.get();
    }
  } else {
    if (!DbfFileExists(FFileName)) {
      if (FAutoCreate) {
        if (FMode == pmExclusiveOpen) FMode = pmExclusiveCreate;
        else if (FMode == pmSharedOpen || FMode == pmReadOnly) FMode = pmSharedCreate;
      }
      if (!IsCreateMode(FMode)) {
        FMode = FUserMode;
        throw Exception(DbfMessages::FileNotFound(FFileName));
      }
    }
    bool write = FMode != pmNone && FMode != pmReadOnly;
    TOsShare share = (FMode == pmExclusiveCreate || FMode == pmExclusiveOpen) ? TOsShare::DenyWrite : TOsShare::DenyNone;
    try {
      FHandle = OsOpenShared(FFileName, write, share, IsCreateMode(FMode));
    } catch (...) {
      FMode = FUserMode;
      throw;
    }
    FOwnedStream = std::make_unique<THandleStream>(FHandle);
    FStream = FOwnedStream.get();
  }
  FCachedSize = StreamSize();
  FNeedLocks = IsSharedMode(FMode);
  FNeedRecalc = true;
  FActive = true;
}

void TPagedFile::CloseFile() {
  if (!FActive) return;
  FlushHeader();
  // A memory stream outlives the close: FStream stays set, so the next OpenFile finds the same
  // data.
  if (!IsMemoryMode(FMode)) {
    if (FFileLocked) UnlockAllPages();
    FOwnedStream.reset();
    FStream = nullptr;
    OsClose(FHandle);
    FHandle = -1;
  }
  FFileLocked = false;
  FMode = FUserMode;
  FActive = false;
  FPresentCount = 0;
}

void TPagedFile::TryExclusive() {
  if (FTempMode != pmNone || !IsSharedMode(FMode)) return;
  // A shared create mode comes back as shared open, so that EndExclusive does not create the file
  // anew.
  FTempMode = FMode == pmReadOnly ? pmReadOnly : pmSharedOpen;
  CloseFile();
  // CloseFile puts the user's mode back into FMode, so this assignment must follow it; the same
  // order holds in EndExclusive.
  FMode = pmExclusiveOpen;
  try {
    OpenFile();
  } catch (const Exception&) {
    // Another process has the file open: stay shared, the caller looks at Mode.
    EndExclusive();
  }
}

void TPagedFile::EndExclusive() {
  if (FTempMode == pmNone) return;
  CloseFile();
  FMode = FTempMode;
  FTempMode = pmNone;
  OpenFile();
}

void TPagedFile::CheckExclusiveAccess() const {
  if (IsSharedMode(FMode)) throw EDbfError(DbfMessages::ExclusiveAccessRequired);
}

void TPagedFile::DisableForceCreate() {
  if (FMode == pmExclusiveCreate) FMode = pmExclusiveOpen;
  else if (FMode == pmSharedCreate) FMode = pmSharedOpen;
}

void TPagedFile::DeleteFile() {
  if (!FActive) ::unlink(FFileName.c_str());
}

// Answers true when locked and false when refused without Wait or when the lock call fails
// outright; waiting past LockWaitTimeout throws EDbfError. The lock is tried at least once, then
// about every 10 milliseconds.
bool TPagedFile::LockSection(std::uint32_t Offset, std::uint32_t Length, bool Wait) {
  if (FHandle < 0) return true;  // memory streams have nobody to share with
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitTimeout);
  for (;;) {
    TOsLockResult r = OsLockRange(FHandle, Offset, Length);
    if (r == TOsLockResult::Locked) return true;
    if (!Wait || r == TOsLockResult::Failed) return false;
    if (std::chrono::steady_clock::now() >= deadline) throw EDbfError(DbfMessages::LockTimeout(FFileName));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TPagedFile::UnlockSection(std::uint32_t Offset, std::uint32_t Length) {
  if (FHandle < 0) return true;
  return OsUnlockRange(FHandle, Offset, Length);
}

void TPagedFile::PageLockRange(int PageNo, std::uint32_t& Offset, std::uint32_t& Length) const {
  if (FVirtualLocks) {
    // Page numbers count down from the base, so page 5 locks the single byte 0xEFFFFFF9.
    Offset = kVirtualPageBase - std::uint32_t(PageNo);
    Length = 1;
  } else {
    Offset = std::uint32_t(CalcPageOffset(PageNo));
    Length = std::uint32_t(FRecordSize);
  }
}

void TPagedFile::FileLockRange(std::uint32_t& Offset, std::uint32_t& Length) const {
  if (FVirtualLocks) {
    Offset = kVirtualFileStart;
    Length = kVirtualFileLength;
  } else {
    Offset = 0;
    Length = 0x7FFFFFFFu;
  }
}

bool TPagedFile::LockPage(int PageNo, bool Wait) {
  // A file lock already covers its pages and an unshared file needs no locks, so both cases
  // succeed without a lock call. UnlockPage uses the same test.
  if (!FNeedLocks || FFileLocked) return true;
  std::uint32_t offset, length;
  PageLockRange(PageNo, offset, length);
  return LockSection(offset, length, Wait);
}

bool TPagedFile::UnlockPage(int PageNo) {
  if (!FNeedLocks || FFileLocked) return true;
  std::uint32_t offset, length;
  PageLockRange(PageNo, offset, length);
  return UnlockSection(offset, length);
}

bool TPagedFile::LockAllPages(bool Wait) {
  if (!FNeedLocks || FFileLocked) return true;
  std::uint32_t offset, length;
  FileLockRange(offset, length);
  FFileLocked = LockSection(offset, length, Wait);
  return FFileLocked;
}

void TPagedFile::UnlockAllPages() {
  if (!FNeedLocks || !FFileLocked) return;
  std::uint32_t offset, length;
  FileLockRange(offset, length);
  // The flag stays set when unlocking fails, since the lock may still be held.
  if (UnlockSection(offset, length)) FFileLocked = false;
}
