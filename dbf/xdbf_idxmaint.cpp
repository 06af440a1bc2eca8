// Keeping the tags of an index file in step with the table's records: keys of
// appended, changed, deleted and recalled records, and key violations.

#include <algorithm>
#include <cstring>
#include <exception>

#include "dbf/xdbf_dbffile.h"
#include "dbf/xdbf_errors.h"
#include "dbf/xdbf_idxfile.h"
#include "dbf/xdbf_translate.h"

namespace {

constexpr int kFirstNotLess = -2;
constexpr int kInsertAfterEquals = -3;

}  // namespace

// In shared use every writer takes the file header's lock first and holds it
// for the whole operation, so node locks, taken only under it, never wait for
// one another in two orders.
class TIndexFile::TWriteLock {
 public:
  explicit TWriteLock(TIndexFile& AFile) : FFile(AFile) { FFile.LockHeaderBlock(); }
  ~TWriteLock() {
    if (std::uncaught_exceptions() > FUncaught) FFile.AbandonWrite();
    FFile.UnlockHeaderBlock();
  }
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

 private:
  TIndexFile& FFile;
  int FUncaught = std::uncaught_exceptions();
};

// An operation that failed half-way gives up the node locks it left behind;
// its own header lock goes last.
void TIndexFile::AbandonWrite() {
  for (auto& root : FTagRoots)
    for (TIndexPage* p = root.get(); p; p = p->Child()) p->DropLock();
  if (LockedHeader >= 0 && IsMdx()) UnlockPage(LockedHeader);
  LockedHeader = -1;
  FHeaderLockDepth = std::min(FHeaderLockDepth, 1);
}

const std::uint8_t* TIndexFile::BuildRecordKey(const std::uint8_t* RecordBuffer) {
  int length = KeyLength();
  FBuiltKey.fill(0);
  if (FTagParser->ResultKind() == ekString) {
    std::string key = FTagParser->StringKey(RecordBuffer, length);
    std::memcpy(FBuiltKey.data(), key.data(), std::size_t(std::min<int>(length, int(key.size()))));
    return FBuiltKey.data();
  }
  const char* value = FTagParser->EvaluateRecord(RecordBuffer);
  TExprKind kind = FTagParser->ResultKind();
  if (kind == ekBoolean) {
    std::int32_t flag = value && *value ? 1 : 0;
    EncodeNumericKey(&flag, ekInteger, IsMdx(), FBuiltKey.data());
  } else if (value) {
    EncodeNumericKey(value, kind, IsMdx(), FBuiltKey.data());
  }
  return FBuiltKey.data();
}

void TIndexFile::RestoreSelection(int Previous) {
  if (Previous >= 0) {
    SelectTagByNumber(Previous);
    return;
  }
  SelectedTag = -1;
  SelectedName.clear();
  FTagHeader = nullptr;
  FTagParser = nullptr;
  FRootLevel = nullptr;
}

bool TIndexFile::AddRecordKeys(int RecNo, const std::uint8_t* Buffer) {
  TWriteLock lock(*this);
  KeyRecNo = RecNo;
  if (SelectedOnly && SelectedTag >= 0) return AddTagKey(Buffer);
  int previous = SelectedTag;
  bool ok = true;
  for (int t = 0; t < FTagCount && ok; ++t) {
    SelectTagByNumber(t);
    if (AddTagKey(Buffer)) continue;
    ok = false;
    for (int u = 0; u < t; ++u) {
      SelectTagByNumber(u);
      RemoveTagKey(Buffer);
    }
  }
  RestoreSelection(previous);
  return ok;
}

void TIndexFile::RemoveRecordKeys(int RecNo, const std::uint8_t* Buffer) {
  TWriteLock lock(*this);
  KeyRecNo = RecNo;
  if (SelectedOnly && SelectedTag >= 0) {
    RemoveTagKey(Buffer);
    return;
  }
  int previous = SelectedTag;
  for (int t = 0; t < FTagCount; ++t) {
    SelectTagByNumber(t);
    RemoveTagKey(Buffer);
  }
  RestoreSelection(previous);
}

bool TIndexFile::ChangeRecordKeys(int RecNo, const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer) {
  TWriteLock lock(*this);
  KeyRecNo = RecNo;
  if (SelectedOnly && SelectedTag >= 0) return ChangeTagKey(OldBuffer, NewBuffer);
  int previous = SelectedTag;
  bool ok = true;
  for (int t = 0; t < FTagCount && ok; ++t) {
    SelectTagByNumber(t);
    if (ChangeTagKey(OldBuffer, NewBuffer)) continue;
    ok = false;
    for (int u = 0; u < t; ++u) {
      SelectTagByNumber(u);
      ChangeTagKey(NewBuffer, OldBuffer);
    }
  }
  RestoreSelection(previous);
  return ok;
}

void TIndexFile::UnindexDeletedRecord(int RecNo, const std::uint8_t* Buffer) {
  DeletedMode = true;
  try {
    RemoveRecordKeys(RecNo, Buffer);
  } catch (...) {
    DeletedMode = false;
    throw;
  }
  DeletedMode = false;
}

bool TIndexFile::ReindexRecalledRecord(int RecNo, const std::uint8_t* Buffer) {
  DeletedMode = true;
  bool ok;
  try {
    ok = AddRecordKeys(RecNo, Buffer);
  } catch (...) {
    DeletedMode = false;
    throw;
  }
  DeletedMode = false;
  return ok;
}

void TIndexFile::RaiseStoredError() {
  std::string message;
  message.swap(StoredError);
  throw EDbfError(message);
}

// ---- one tag

// Whether the selected tag takes no part in this operation for the record.
bool TIndexFile::TagSkipsRecord() const {
  if (!KeysMaintained || TTagHeader(FTagHeader).KeyLength() == 0) return true;
  // Following deletions and recalls concerns the distinct tags only.
  return DeletedMode && DuplicateRule != 2;
}

bool TIndexFile::AddTagKey(const std::uint8_t* Buffer) {
  if (TagSkipsRecord()) return true;
  if (DuplicateRule == 2 && Buffer[0] == '*' && !DeletedMode) return true;
  std::memcpy(FCurrentKey.data(), BuildRecordKey(Buffer), std::size_t(KeyLength()));
  ClearPathBounds();
  int c = LocateKey(DuplicateRule ? kFirstNotLess : kInsertAfterEquals, true);
  bool ok = true;
  TIndexPage* leaf = LeafLevel();
  if (c != 0 || DuplicateRule == 0) {
    leaf->PutEntry(KeyRecNo, FCurrentKey.data(), 0);
  } else if (DuplicateRule == 2) {
    StoreKeyViolation(leaf->CurrentRecordNo());
    ok = false;
  }
  if (RangeSet) ReapplyRange(true);
  return ok;
}

// Only the record's own entry is removed: in a unique or distinct tag the
// entry of an equal key may belong to another record.
void TIndexFile::RemoveTagKey(const std::uint8_t* Buffer) {
  if (TagSkipsRecord()) return;
  std::memcpy(FCurrentKey.data(), BuildRecordKey(Buffer), std::size_t(KeyLength()));
  ClearPathBounds();
  TIndexPage* leaf = LeafLevel();
  bool found = leaf->OnEntry() && leaf->CurrentRecordNo() == KeyRecNo &&
               KeyCompare(FKeyComparer, FCurrentKey.data(), leaf->CurrentKeyBytes()) == 0;
  if (!found) {
    int c = LocateKey(DuplicateRule ? kFirstNotLess : KeyRecNo, false);
    leaf = LeafLevel();
    found = c == 0 && leaf->OnEntry() && leaf->CurrentRecordNo() == KeyRecNo;
  }
  if (found) leaf->RemoveEntry();
  if (RangeSet) ReapplyRange(true);
}

bool TIndexFile::ChangeTagKey(const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer) {
  if (TagSkipsRecord()) return true;
  std::memcpy(FCurrentKeyCopy.data(), BuildRecordKey(OldBuffer), std::size_t(KeyLength()));
  if (KeyCompare(FKeyComparer, FCurrentKeyCopy.data(), BuildRecordKey(NewBuffer)) == 0) return true;
  RemoveTagKey(OldBuffer);
  if (AddTagKey(NewBuffer)) return true;
  AddTagKey(OldBuffer);
  return false;
}

// The message shows a character key without its trailing blanks, in UTF-8,
// and a numeric key as its number.
void TIndexFile::StoreKeyViolation(int HolderRecNo) {
  if (!StoredError.empty()) return;
  std::string key;
  if (FKeyComparer.Kind == TKeyComparer::kCharacter) {
    int length = KeyLength();
    int n = 0;
    while (n < length && FCurrentKey[std::size_t(n)] != 0) ++n;
    while (n > 0 && FCurrentKey[std::size_t(n - 1)] <= ' ') --n;
    key = TranslateText(CodePage, std::string_view(reinterpret_cast<const char*>(FCurrentKey.data()), std::size_t(n)), false);
  } else {
    key = NumericKeyText(FCurrentKey.data(), IsMdx());
  }
  std::string name = FileName();
  if (!IsMdx()) name = name.substr(name.find_last_of('/') + 1);
  StoredError = DbfMessages::KeyViolation(IsMdx() ? SelectedName : name, HolderRecNo, key);
}
