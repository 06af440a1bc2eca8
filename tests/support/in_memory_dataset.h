// A dataset implementation that keeps its records in memory, used to drive the
// dataset layer in tests and benchmarks. It fills every operation a storage
// engine fills (record buffers, field data in native format, bookmarks, blob
// streams, the record filter and finding), in the simplest way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/dataset.h"

class TInMemoryDataSet : public TDataSet {
 public:
  explicit TInMemoryDataSet(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  ~TInMemoryDataSet() override;

  // Refuses every change (CanModify false) when set.
  bool ReadOnly = false;

  bool BookmarkValid(const TBookmark& ABookmark) override;
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  bool GetFieldData(TField* Field, void* Buffer, bool NativeFormat) override;
  void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) override;
  void SetRecNo(int Value) override;

 protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& Buffer) override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  int GetRecordSize() override { return recordSize_; }
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() override { return open_; }
  void InternalInitFieldDefs() override {}
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = int(records_.size()); }
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const void* Bookmark) override;
  void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalEdit() override;
  void InternalInsert() override;
  void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
  bool GetCanModify() override { return !ReadOnly; }
  int GetRecNo() override;
  int GetRecordCount() override;
  bool FindRecord(bool Restart, bool GoForward) override;
  void ClearCalcFields(TRecordBuffer Buffer) override;

 private:
  friend class TInMemoryBlobStream;
  struct Record {
    std::int32_t Id = 0;
    std::vector<std::uint8_t> Image;  // per field: a null flag, then the value
    std::vector<std::string> Blobs;   // per field; used by blob fields only
  };
  struct Buffer {
    Record Rec;
    TBookmarkFlag Flag = bfCurrent;
    std::vector<std::uint8_t> Calc;  // per calculated field: a presence flag, then the value
  };
  static Buffer& asBuffer(TRecordBuffer b) { return *reinterpret_cast<Buffer*>(b); }
  // The buffer that field values come from in the current state.
  Buffer& currentBuffer();
  bool accepted(int Index);
  int indexOfId(std::int32_t Id) const;
  void storeBuffer(Buffer& Source, int Index);

  std::vector<Record> records_;
  std::vector<int> offsets_;  // per field number
  int recordSize_ = 0;
  int cursor_ = -1;
  int insertIndex_ = 0;
  std::int32_t nextId_ = 1;
  bool open_ = false;
  bool finding_ = false;
  TRecordBuffer filterBuffer_ = nullptr;
  Record oldRecord_;
};
