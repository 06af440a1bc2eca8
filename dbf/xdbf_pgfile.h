// The paged file: the base of every file of the table engine (table, memo and
// index files). A file is an optional fixed-size header followed by equal pages
// addressed by number; it is opened shared, exclusively, read-only or in memory,
// and locks pages, the whole file, or virtual offsets beyond the data that other
// processes see.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/streams.h"

enum TPagedOpenMode {
  pmNone, pmMemoryCreate, pmMemoryOpen, pmExclusiveCreate, pmExclusiveOpen, pmSharedCreate, pmSharedOpen,
  pmReadOnly
};

bool IsCreateMode(TPagedOpenMode Mode);
bool IsSharedMode(TPagedOpenMode Mode);
bool IsMemoryMode(TPagedOpenMode Mode);

class TPagedFile {
 public:
  TPagedFile();
  TPagedFile(const TPagedFile&) = delete;
  TPagedFile& operator=(const TPagedFile&) = delete;
  virtual ~TPagedFile();

  // How long a waiting lock keeps trying before it raises EDbfError naming the
  // file, in milliseconds (process-wide).
  static inline int LockWaitTimeout = 30000;

  virtual void SetHeaderOffset(int Offset);
  virtual void SetRecordSize(int Size);
  virtual void SetHeaderSize(int Size);
  virtual void SetPageOffsetByHeader(bool Value);
  // One byte-range lock (or, with Wait, retried every 10 ms until it is held,
  // another error ends it, or LockWaitTimeout raises).
  virtual bool LockSection(std::uint32_t Offset, std::uint32_t Length, bool Wait);
  virtual bool UnlockSection(std::uint32_t Offset, std::uint32_t Length);
  virtual void CloseFile();
  virtual void OpenFile();
  virtual void TryExclusive();
  virtual void EndExclusive();
  virtual int ReadRecord(int PageNo, void* Buffer);
  virtual void WriteRecord(int PageNo, const void* Buffer);
  virtual void WriteHeader();
  virtual void Flush() {}

  // Ignored while the file is open.
  void SetFileName(const std::string& Value);
  // A memory stream for the memory modes; the caller keeps ownership.
  void SetStream(TStream* Value);
  void SetPageSize(int Size);
  void SetRecordCount(int Count);
  int GetRecordCount();
  bool IsRecordPresent(int PageNo);
  std::int64_t CalcPageOffset(int PageNo) const;
  void ReadHeader();
  void FlushHeader();
  int ReadBlock(void* Buffer, int Count, std::int64_t Offset);
  // Answers the offset after the bytes written.
  std::int64_t WriteBlock(const void* Buffer, int Count, std::int64_t Offset);
  void ResetError() { FWriteError = false; }
  void CheckExclusiveAccess() const;
  void DisableForceCreate();
  void DeleteFile();
  bool LockPage(int PageNo, bool Wait);
  bool UnlockPage(int PageNo);
  bool LockAllPages(bool Wait);
  void UnlockAllPages();

  TStream* Stream() const { return FStream; }
  int HeaderOffset() const { return FHeaderOffset; }
  int HeaderSize() const { return FHeaderSize; }
  int RecordSize() const { return FRecordSize; }
  int PageSize() const { return FPageSize; }
  int PagesPerRecord() const { return FPagesPerRecord; }
  std::int64_t CachedSize() const { return FCachedSize; }
  std::uint8_t* Header() { return FHeader.data(); }
  const std::uint8_t* Header() const { return FHeader.data(); }
  bool Active() const { return FActive; }
  bool PageOffsetByHeader() const { return FPageOffsetByHeader; }
  TPagedOpenMode Mode() const { return FMode; }
  void SetMode(TPagedOpenMode Value) { FMode = Value; }
  TPagedOpenMode TempMode() const { return FTempMode; }
  bool AutoCreate() const { return FAutoCreate; }
  void SetAutoCreate(bool Value) { FAutoCreate = Value; }
  bool NeedLocks() const { return FNeedLocks; }
  bool VirtualLocks() const { return FVirtualLocks; }
  void SetVirtualLocks(bool Value) { FVirtualLocks = Value; }
  bool FileLocked() const { return FFileLocked; }
  const std::string& FileName() const { return FFileName; }
  bool WriteError() const { return FWriteError; }
  bool HeaderModified() const { return FHeaderModified; }

 protected:
  void MarkHeaderModified() { FHeaderModified = true; }

  TStream* FStream = nullptr;
  int FHeaderOffset = 0;
  int FHeaderSize = 0;
  int FRecordSize = 0;
  int FPageSize = 0;
  int FRecordCount = 0;
  int FPagesPerRecord = 0;
  std::int64_t FCachedSize = 0;
  int FPresentCount = 0;
  std::vector<std::uint8_t> FHeader;
  bool FActive = false;
  bool FNeedRecalc = false;
  bool FHeaderModified = false;
  bool FPageOffsetByHeader = true;
  TPagedOpenMode FMode = pmReadOnly;
  TPagedOpenMode FTempMode = pmNone;
  TPagedOpenMode FUserMode = pmReadOnly;
  bool FAutoCreate = false;
  bool FNeedLocks = false;
  bool FVirtualLocks = true;
  bool FFileLocked = false;
  std::string FFileName;
  bool FWriteError = false;

 private:
  void UpdatePagesPerRecord();
  void RaiseCachedSize(std::int64_t Size);
  // Whether the stream is the file opened here: its size, reads and writes
  // then go to the file directly, one system call each instead of the seeks
  // of the stream, which a shared file pays on every record it counts, reads
  // and writes.
  bool IsOwnFile() const { return FHandle >= 0 && FStream == FOwnedStream.get(); }
  std::int64_t StreamSize() const;
  // The byte range of a page lock and of the whole-file lock.
  void PageLockRange(int PageNo, std::uint32_t& Offset, std::uint32_t& Length) const;
  void FileLockRange(std::uint32_t& Offset, std::uint32_t& Length) const;

  int FHandle = -1;                          // the open file in the file modes
  std::unique_ptr<TStream> FOwnedStream;     // the stream over FHandle, or a memory stream made here
};
