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
  pmNone,
  pmMemoryCreate,
  pmMemoryOpen,
  pmExclusiveCreate,
  pmExclusiveOpen,
  pmSharedCreate,
  pmSharedOpen,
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
  void ResetError() { writeError_ = false; }
  // Makes sure Length bytes from Offset can be written without running out of
  // space, without changing the file's size; raises EDbfWriteError when the
  // file system (or the process's file size limit) cannot give them. Files in
  // memory, and file systems that cannot reserve, need nothing.
  void Reserve(std::int64_t Offset, std::int64_t Length);
  // Cuts the file back to Size bytes (after a failed append).
  void TruncateTo(std::int64_t Size);
  void CheckExclusiveAccess() const;
  void DisableForceCreate();
  void DeleteFile();
  bool LockPage(int PageNo, bool Wait);
  bool UnlockPage(int PageNo);
  bool LockAllPages(bool Wait);
  void UnlockAllPages();

  TStream* Stream() const { return stream_; }
  int HeaderOffset() const { return headerOffset_; }
  int HeaderSize() const { return headerSize_; }
  int RecordSize() const { return recordSize_; }
  int PageSize() const { return pageSize_; }
  int PagesPerRecord() const { return pagesPerRecord_; }
  std::int64_t CachedSize() const { return cachedSize_; }
  std::uint8_t* Header() { return header_.data(); }
  const std::uint8_t* Header() const { return header_.data(); }
  bool Active() const { return active_; }
  bool PageOffsetByHeader() const { return pageOffsetByHeader_; }
  TPagedOpenMode Mode() const { return mode_; }
  void SetMode(TPagedOpenMode Value) { mode_ = Value; }
  TPagedOpenMode TempMode() const { return tempMode_; }
  bool AutoCreate() const { return autoCreate_; }
  void SetAutoCreate(bool Value) { autoCreate_ = Value; }
  bool NeedLocks() const { return needLocks_; }
  bool VirtualLocks() const { return virtualLocks_; }
  void SetVirtualLocks(bool Value) { virtualLocks_ = Value; }
  bool FileLocked() const { return fileLocked_; }
  const std::string& FileName() const { return fileName_; }
  bool WriteError() const { return writeError_; }
  bool HeaderModified() const { return headerModified_; }

 protected:
  void markHeaderModified() { headerModified_ = true; }
  // The size of the file now (the cached size also grows with reads past
  // the end).
  std::int64_t streamSize() const;

  TStream* stream_ = nullptr;
  int headerOffset_ = 0;
  int headerSize_ = 0;
  int recordSize_ = 0;
  int pageSize_ = 0;
  int recordCount_ = 0;
  int pagesPerRecord_ = 0;
  std::int64_t cachedSize_ = 0;
  int presentCount_ = 0;
  std::vector<std::uint8_t> header_;
  bool active_ = false;
  bool needRecalc_ = false;
  bool headerModified_ = false;
  bool pageOffsetByHeader_ = true;
  TPagedOpenMode mode_ = pmReadOnly;
  TPagedOpenMode tempMode_ = pmNone;
  TPagedOpenMode userMode_ = pmReadOnly;
  bool autoCreate_ = false;
  bool needLocks_ = false;
  bool virtualLocks_ = true;
  bool fileLocked_ = false;
  std::string fileName_;
  bool writeError_ = false;

 private:
  void updatePagesPerRecord();
  void raiseCachedSize(std::int64_t Size);
  // Whether the stream is the file opened here: its size, reads and writes
  // then go to the file directly, one system call each instead of the seeks
  // of the stream, which a shared file pays on every record it counts, reads
  // and writes.
  bool isOwnFile() const { return handle_ >= 0 && stream_ == ownedStream_.get(); }
  // The byte range of a page lock and of the whole-file lock.
  void pageLockRange(int PageNo, std::uint32_t& Offset, std::uint32_t& Length) const;
  void fileLockRange(std::uint32_t& Offset, std::uint32_t& Length) const;

  int handle_ = -1;                       // the open file in the file modes
  std::unique_ptr<TStream> ownedStream_;  // the stream over handle_, or a memory stream made here
};
