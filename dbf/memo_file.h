// Memo files: the values of memo, binary and picture fields live in blocks of
// the table's ".dbt" (dBase) or ".fpt" (FoxPro) file; the record holds only the
// number of the first block. A table whose memo file is missing gets a null
// memo file that reads every value empty. Headers and block heads are laid
// out in table_file_layout.h.
#pragma once

#include <cstdint>
#include <vector>

#include "dbf/paged_file.h"
#include "dbf/table_level.h"

class TDbfFile;

class TMemoFile : public TPagedFile {
 public:
  explicit TMemoFile(TDbfFile* ADbfFile) : dbfFile_(ADbfFile) {}
  ~TMemoFile() override;

  // Opens the file (FileName, Mode, AutoCreate, BlockSize and DbfVersion set
  // before) and sets up a new file's header.
  void OpenMemo();
  void CloseMemo();
  // Replaces the stream's contents with the value starting at block BlockNo.
  void ReadMemo(int BlockNo, TStream* Stream);
  // Stores the stream's contents and answers its first block in BlockNo (0 for
  // an empty stream). ReadSize is the size of the value the field held before:
  // a value that fits into the old blocks overwrites them, a longer one is
  // appended at the end of the file.
  virtual void WriteMemo(int& BlockNo, int ReadSize, TStream* Stream);
  // Makes room at the end of the file for values of these sizes, as appends
  // would store them (raises EDbfWriteError when there is none).
  void ReserveAppends(const std::vector<std::int64_t>& Sizes);
  // Where the next append goes; after a failed post the blocks appended from
  // there on are taken back, when no other process can have appended since.
  std::int64_t AppendMark() { return recordSize_ > 0 ? appendBlock() : 0; }
  void TakeBackAppends(std::int64_t Mark);

  TDbfFile* DbfFile() const { return dbfFile_; }
  TXBaseVersion DbfVersion = tlDbase4;
  int BlockSize = 0;
  bool Opened() const { return opened_; }

 protected:
  virtual int GetBlockLen() = 0;
  // The value size the block in MemoBuffer announces, -1 when it has no head.
  virtual int GetMemoSize() = 0;
  virtual int GetNextFreeBlock() = 0;
  virtual void SetNextFreeBlock(int Block) = 0;
  virtual void SetBlockLen(int Length) = 0;
  // The 8-byte head in front of a value of Size bytes; false when the level
  // writes no head (dBase III ends its values with two 1A bytes instead).
  virtual bool MakeBlockHead(std::uint32_t Size, std::uint8_t* Head) = 0;

  TDbfFile* dbfFile_;
  bool opened_ = false;
  std::vector<std::uint8_t> memoBuffer_;

 private:
  void readUnheadedValue(int BlockNo, TStream* Stream, int BlockLen);
  // The blocks the 512-byte header fills (the block length is set).
  std::int64_t headerBlocks() const;
  std::int64_t appendBlock();
  // Moves a next free block that lies behind the end of the file up to it, so
  // that other programs append past the values there too.
  void repairNextFreeBlock();
  // The blocks a value of Size bytes takes, with its head or end marks.
  std::int64_t blocksFor(std::int64_t Size);
};

class TDbaseMemoFile : public TMemoFile {
 public:
  using TMemoFile::TMemoFile;

 protected:
  int GetBlockLen() override;
  int GetMemoSize() override;
  int GetNextFreeBlock() override;
  void SetNextFreeBlock(int Block) override;
  void SetBlockLen(int Length) override;
  bool MakeBlockHead(std::uint32_t Size, std::uint8_t* Head) override;
};

class TFoxProMemoFile : public TMemoFile {
 public:
  using TMemoFile::TMemoFile;

 protected:
  int GetBlockLen() override;
  int GetMemoSize() override;
  int GetNextFreeBlock() override;
  void SetNextFreeBlock(int Block) override;
  void SetBlockLen(int Length) override;
  bool MakeBlockHead(std::uint32_t Size, std::uint8_t* Head) override;
};

// Stands in for a missing memo file: every value reads empty, and writing a
// non-empty value raises EDbfError so that the record is left as it was.
class TNullMemoFile : public TMemoFile {
 public:
  using TMemoFile::TMemoFile;

  void SetHeaderOffset(int) override {}
  void SetRecordSize(int) override {}
  void SetHeaderSize(int) override {}
  bool LockSection(std::uint32_t, std::uint32_t, bool) override { return true; }
  bool UnlockSection(std::uint32_t, std::uint32_t) override { return true; }
  void OpenFile() override {}
  void CloseFile() override {}
  int ReadRecord(int, void*) override { return 0; }
  void WriteRecord(int, const void*) override {}
  void WriteMemo(int& BlockNo, int ReadSize, TStream* Stream) override;

 protected:
  int GetBlockLen() override { return 0; }
  int GetMemoSize() override { return 0; }
  int GetNextFreeBlock() override { return 0; }
  void SetNextFreeBlock(int) override {}
  void SetBlockLen(int) override {}
  bool MakeBlockHead(std::uint32_t, std::uint8_t*) override { return false; }
};
