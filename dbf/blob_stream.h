// Memo values of a TxDbf record as streams: one TDbfBlobStream per field holds
// the value read from the memo file and collects the changes until the record
// is posted; every stream handed out is a TDbfBlobHandle onto it, so that two
// readers of one field share the one value.
#pragma once

#include <cstdint>

#include "platform/classes/streams.h"
#include "platform/db/db_types.h"

class TField;

inline constexpr char SDbfNotEditing[] = "Dataset not in edit or insert mode";

class TDbfBlobStream : public TMemoryStream {
 public:
  explicit TDbfBlobStream(TField* AField) : BlobField(AField) {}

  // Forgets the value held, so the next stream reads the memo file again.
  void Cancel() {
    MemoBlock = -1;
    Changed = false;
  }

  TField* BlobField;
  TBlobStreamMode Mode = bmRead;
  int MemoBlock = -1;  // the block whose value is held; -1: none
  int ReadSize = 0;    // the size the value had in the memo file
  int RefCount = 0;
  bool Changed = false;
};

// The stream a caller of CreateBlobStream receives and frees: it reads and
// writes the shared value and, when freed, gives its hold back.
class TDbfBlobHandle : public TStream {
 public:
  using TRelease = void (*)(void* Owner, TDbfBlobStream* Stream);
  TDbfBlobHandle(TDbfBlobStream* AStream, void* AOwner, TRelease ARelease)
      : stream_(AStream), owner_(AOwner), release_(ARelease) {}
  ~TDbfBlobHandle() override { release_(owner_, stream_); }

  std::int64_t Read(void* buffer, std::int64_t count) override { return stream_->Read(buffer, count); }
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override { return stream_->Seek(offset, origin); }
  std::int64_t GetSize() override { return stream_->GetSize(); }
  void SetSize(std::int64_t newSize) override;

 private:
  TDbfBlobStream* stream_;
  void* owner_;
  TRelease release_;
};
