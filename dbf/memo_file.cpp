#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>

#include "dbf/byte_order.h"
#include "dbf/table_file_layout.h"
#include "dbf/engine_errors.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr int kMemoHeaderSize = MemoHeaderLayout::Size;
constexpr std::uint8_t kEndMark = 0x1A;
constexpr std::uint8_t kDbaseBlockSignature[4] = {0xFF, 0xFF, 0x08, 0x00};

}  // namespace

TMemoFile::~TMemoFile() { CloseMemo(); }

void TMemoFile::OpenMemo() {
  if (opened_) return;
  SetPageOffsetByHeader(false);
  OpenFile();
  SetHeaderSize(kMemoHeaderSize);
  bool hasHeader = headerSize_ > 0;
  if (hasHeader && DbfVersion == tlDbase3) header_[MemoHeaderLayout::DbaseVersion] = MemoHeaderLayout::DbaseVersion3;
  // Memo locks cover real bytes: the header block guards appends.
  SetVirtualLocks(false);
  if (hasHeader && (IsCreateMode(mode_) || cachedSize_ == 0)) {
    SetNextFreeBlock(BlockSize != 0 && BlockSize <= kMemoHeaderSize ? kMemoHeaderSize / BlockSize : 1);
    SetBlockLen(BlockSize);
    WriteHeader();
  }
  SetRecordSize(GetBlockLen());
  if (recordSize_ == 0 && DbfVersion == tlFoxPro && hasHeader) {
    SetBlockLen(kMemoHeaderSize);
    SetRecordSize(kMemoHeaderSize);
    WriteHeader();
  }
  // A block shorter than a block head holds no value: every value reads empty
  // and writing one raises EDbfError.
  if (recordSize_ < MemoBlockLayout::HeadSize) SetRecordSize(0);
  memoBuffer_.assign(std::size_t(std::max(recordSize_, 0)) + 2, 0);
  opened_ = true;
  repairNextFreeBlock();
}

void TMemoFile::CloseMemo() {
  if (!opened_) return;
  CloseFile();
  memoBuffer_.clear();
  opened_ = false;
}

void TMemoFile::ReadMemo(int BlockNo, TStream* Stream) {
  Stream->SetSize(0);
  Stream->SetPosition(0);
  int blockLen = recordSize_;
  if (BlockNo <= 0 || blockLen <= 0) return;
  int got = ReadRecord(BlockNo, memoBuffer_.data());
  if (got <= 0) return;
  std::fill(memoBuffer_.begin() + got, memoBuffer_.begin() + blockLen, 0);
  int size = GetMemoSize();
  if (size == -1) {
    readUnheadedValue(BlockNo, Stream, blockLen);
    return;
  }
  // A value with a head: size bytes after the head of the first block; a value
  // running past the end of the file gives the bytes there are.
  std::int64_t left = std::max(size, 0);
  int from = MemoBlockLayout::HeadSize;
  for (;;) {
    int n = int(std::min<std::int64_t>(left, blockLen - from));
    if (n > 0) Stream->WriteBuffer(memoBuffer_.data() + from, n);
    left -= n;
    if (left <= 0) break;
    got = ReadRecord(++BlockNo, memoBuffer_.data());
    if (got <= 0) break;
    std::fill(memoBuffer_.begin() + got, memoBuffer_.begin() + blockLen, 0);
    from = 0;
  }
  Stream->SetPosition(0);
}

// A value without a head ends at two 1A bytes (or a 1A and a zero byte), which
// may straddle two blocks.
void TMemoFile::readUnheadedValue(int BlockNo, TStream* Stream, int blockLen) {
  const std::uint8_t* b = memoBuffer_.data();
  for (;;) {
    for (int i = 0; i < blockLen - 1; ++i) {
      if (b[i] == kEndMark && (b[i + 1] == kEndMark || b[i + 1] == 0)) {
        if (i > 0) Stream->WriteBuffer(b, i);
        Stream->SetPosition(0);
        return;
      }
    }
    Stream->WriteBuffer(b, blockLen);
    bool endedWithMark = b[blockLen - 1] == kEndMark;
    int got = ReadRecord(++BlockNo, memoBuffer_.data());
    if (got <= 0) break;
    std::fill(memoBuffer_.begin() + got, memoBuffer_.begin() + blockLen, 0);
    if (endedWithMark && (b[0] == kEndMark || b[0] == 0)) {
      Stream->SetSize(Stream->GetSize() - 1);
      break;
    }
  }
  Stream->SetPosition(0);
}

void TMemoFile::WriteMemo(int& BlockNo, int ReadSize, TStream* Stream) {
  std::int64_t size = Stream->GetSize();
  if (size == 0) {
    BlockNo = 0;
    return;
  }
  int blockLen = recordSize_;
  if (blockLen <= 0) throw EDbfError(DbfMessages::MemoBlockLengthInvalid(fileName_, GetBlockLen()));
  std::uint8_t head[MemoBlockLayout::HeadSize];
  bool hasHead = MakeBlockHead(std::uint32_t(size), head);
  int marks = hasHead ? 0 : 2;
  std::int64_t needed = blocksFor(size);
  std::int64_t held = (std::int64_t(std::max(ReadSize, 0)) + blockLen - 1) / blockLen;
  // A value is overwritten in place only inside the blocks in use: never over
  // the header, nor into the free blocks, which the next append takes.
  bool append = BlockNo <= 0 || needed > held || BlockNo < headerBlocks() || BlockNo + needed > appendBlock();
  if (append) {
    LockPage(0, true);
    TScopeExit unlockHeader([&] { UnlockPage(0); });
    // Another process may have appended since the header was read.
    if (needLocks_) ReadHeader();
    std::int64_t block = appendBlock();
    if (block + needed > INT32_MAX) throw EDbfError(DbfMessages::MemoFileFull(fileName_));
    BlockNo = int(block);
    unlockHeader.Dismiss();
  }
  TScopeExit unlockPage([&] {
    if (append) UnlockPage(0);
  });
  Stream->SetPosition(0);
  int block = BlockNo;
  std::int64_t left = size;
  bool first = true;
  for (;;) {
    std::fill(memoBuffer_.begin(), memoBuffer_.begin() + blockLen, ' ');
    int pos = 0;
    bool filled = false;
    if (first && hasHead) {
      std::memcpy(memoBuffer_.data(), head, MemoBlockLayout::HeadSize);
      pos = MemoBlockLayout::HeadSize;
      filled = true;
    }
    first = false;
    int n = int(std::min<std::int64_t>(left, blockLen - pos));
    if (n > 0) {
      Stream->ReadBuffer(memoBuffer_.data() + pos, n);
      pos += n;
      left -= n;
      filled = true;
    }
    while (left == 0 && marks > 0 && pos < blockLen) {
      memoBuffer_[std::size_t(pos++)] = kEndMark;
      --marks;
      filled = true;
    }
    if (!filled) break;
    WriteRecord(block++, memoBuffer_.data());
  }
  // A value not written whole is not stored: the header keeps its free block,
  // and what was appended is cut off again.
  if (writeError_) {
    ResetError();
    if (append) TruncateTo(std::min(streamSize(), std::int64_t(BlockNo) * blockLen));
    throw EDbfWriteError(DbfMessages::WriteError);
  }
  if (append) {
    SetNextFreeBlock(block);
    WriteHeader();
  }
}

std::int64_t TMemoFile::headerBlocks() const { return (kMemoHeaderSize + recordSize_ - 1) / recordSize_; }

std::int64_t TMemoFile::blocksFor(std::int64_t Size) {
  std::uint8_t head[MemoBlockLayout::HeadSize];
  const int extra = MakeBlockHead(std::uint32_t(Size), head) ? MemoBlockLayout::HeadSize : 2;
  return (extra + Size + recordSize_ - 1) / recordSize_;
}

void TMemoFile::ReserveAppends(const std::vector<std::int64_t>& Sizes) {
  if (recordSize_ <= 0 || Sizes.empty()) return;
  std::int64_t blocks = 0;
  for (std::int64_t size : Sizes) blocks += blocksFor(size);
  Reserve(appendBlock() * recordSize_, blocks * recordSize_);
}

void TMemoFile::TakeBackAppends(std::int64_t Mark) {
  if (recordSize_ <= 0 || needLocks_ || Mark < headerBlocks() || appendBlock() <= Mark) return;
  SetNextFreeBlock(int(Mark));
  WriteHeader();
  TruncateTo(std::min(streamSize(), Mark * recordSize_));
  ResetError();
}

// Where the next value goes: the first block past the end of the file (and
// past the header), whatever the header's next free block says. A header
// behind the end was not written after the last appends (an exclusive
// session that ended without closing): the blocks up to the end hold values
// of posted records. One beyond the end, or inside the header, is broken, and
// nothing lies past the end.
std::int64_t TMemoFile::appendBlock() {
  std::int64_t endBlock = (streamSize() + recordSize_ - 1) / recordSize_;
  return std::max(headerBlocks(), endBlock);
}

void TMemoFile::repairNextFreeBlock() {
  if (recordSize_ <= 0 || headerSize_ <= 0 || mode_ == pmReadOnly) return;
  auto behind = [&] { return std::int64_t(std::uint32_t(GetNextFreeBlock())) < appendBlock(); };
  if (!behind()) return;
  LockPage(0, true);
  TScopeExit unlockHeader([&] { UnlockPage(0); });
  if (needLocks_) ReadHeader();
  if (!behind() || appendBlock() > INT32_MAX) return;
  SetNextFreeBlock(int(appendBlock()));
  WriteHeader();
  FlushHeader();
}

void TNullMemoFile::WriteMemo(int& BlockNo, int, TStream* Stream) {
  if (Stream->GetSize() == 0) {
    BlockNo = 0;
    return;
  }
  throw EDbfError(DbfMessages::MemoFileMissing(fileName_));
}

// ---- dBase: little-endian header fields, values with a head from dBase IV on

int TDbaseMemoFile::GetBlockLen() {
  return DbfVersion == tlDbase3 ? MemoHeaderLayout::Dbase3BlockLength
                                : GetWordLE(header_.data() + MemoHeaderLayout::DbaseBlockLength);
}

int TDbaseMemoFile::GetMemoSize() {
  const std::uint8_t* b = memoBuffer_.data();
  if (std::memcmp(b + MemoBlockLayout::Signature, kDbaseBlockSignature, sizeof kDbaseBlockSignature) == 0)
    return int(GetIntLE(b + MemoBlockLayout::DbaseLength)) - MemoBlockLayout::HeadSize;
  return -1;
}

int TDbaseMemoFile::GetNextFreeBlock() { return int(GetIntLE(header_.data() + MemoHeaderLayout::NextFreeBlock)); }
void TDbaseMemoFile::SetNextFreeBlock(int Block) {
  PutIntLE(header_.data() + MemoHeaderLayout::NextFreeBlock, std::uint32_t(Block));
}
void TDbaseMemoFile::SetBlockLen(int Length) {
  PutWordLE(header_.data() + MemoHeaderLayout::DbaseBlockLength, std::uint16_t(Length));
}

bool TDbaseMemoFile::MakeBlockHead(std::uint32_t Size, std::uint8_t* Head) {
  if (DbfVersion == tlDbase3) return false;
  std::memcpy(Head + MemoBlockLayout::Signature, kDbaseBlockSignature, sizeof kDbaseBlockSignature);
  PutIntLE(Head + MemoBlockLayout::DbaseLength, Size + MemoBlockLayout::HeadSize);
  return true;
}

// ---- FoxPro: big-endian header fields and block heads

int TFoxProMemoFile::GetBlockLen() { return GetWordBE(header_.data() + MemoHeaderLayout::FoxProBlockLength); }
int TFoxProMemoFile::GetMemoSize() { return int(GetIntBE(memoBuffer_.data() + MemoBlockLayout::FoxProLength)); }
int TFoxProMemoFile::GetNextFreeBlock() { return int(GetIntBE(header_.data() + MemoHeaderLayout::NextFreeBlock)); }
void TFoxProMemoFile::SetNextFreeBlock(int Block) {
  PutIntBE(header_.data() + MemoHeaderLayout::NextFreeBlock, std::uint32_t(Block));
}
void TFoxProMemoFile::SetBlockLen(int Length) {
  PutWordBE(header_.data() + MemoHeaderLayout::FoxProBlockLength, std::uint16_t(Length));
}

bool TFoxProMemoFile::MakeBlockHead(std::uint32_t Size, std::uint8_t* Head) {
  PutIntBE(Head + MemoBlockLayout::FoxProType, MemoBlockLayout::FoxProTypeText);
  PutIntBE(Head + MemoBlockLayout::FoxProLength, Size);
  return true;
}
