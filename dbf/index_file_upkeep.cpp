// Keeping the tags of an index file in step with the table's records: keys of
// appended, changed, deleted and recalled records, and key violations.

#include <algorithm>
#include <cstring>
#include <exception>

#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/index_file.h"
#include "dbf/code_page_text.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr int kFirstNotLess = -2;
constexpr int kInsertAfterEquals = -3;

}  // namespace

// In shared use every writer takes the file header's lock first and holds it
// for the whole operation, so node locks, taken only under it, never wait for
// one another in two orders.
class TIndexFile::TWriteLock {
 public:
  explicit TWriteLock(TIndexFile& AFile) : file_(AFile) { file_.lockHeaderBlock(); }
  ~TWriteLock() {
    if (std::uncaught_exceptions() > uncaught_) file_.abandonWrite();
    file_.unlockHeaderBlock();
  }
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

 private:
  TIndexFile& file_;
  int uncaught_ = std::uncaught_exceptions();
};

// An operation that failed half-way gives up the node locks it left behind;
// its own header lock goes last.
void TIndexFile::abandonWrite() {
  for (auto& root : tagRoots_)
    for (TIndexPage* p = root.get(); p; p = p->Child()) p->DropLock();
  if (LockedHeader >= 0 && IsMdx()) UnlockPage(LockedHeader);
  LockedHeader = -1;
  headerLockDepth_ = std::min(headerLockDepth_, 1);
}

const std::uint8_t* TIndexFile::BuildRecordKey(const std::uint8_t* RecordBuffer) {
  int length = KeyLength();
  builtKey_.fill(0);
  if (tagParser_->ResultKind() == ekString) {
    std::string key = tagParser_->StringKey(RecordBuffer, length);
    std::memcpy(builtKey_.data(), key.data(), std::size_t(std::min<int>(length, int(key.size()))));
    return builtKey_.data();
  }
  const char* value = tagParser_->EvaluateRecord(RecordBuffer);
  TExprKind kind = tagParser_->ResultKind();
  if (kind == ekBoolean) {
    std::int32_t flag = value && *value ? 1 : 0;
    EncodeNumericKey(&flag, ekInteger, IsMdx(), builtKey_.data());
  } else if (value) {
    EncodeNumericKey(value, kind, IsMdx(), builtKey_.data());
  }
  return builtKey_.data();
}

// Damage met while changing a tag leaves it out from then on, with its locks
// given up and its half-changed nodes dropped: the record's keys still reach
// the other tags, and the damaged one waits for its rebuild.
template <class TOp>
bool TIndexFile::maintainTag(TOp Op) {
  try {
    return Op();
  } catch (const EDbfIndexDamaged& e) {
    MarkTagDamaged(SelectedTag, e.Message);
    for (TIndexPage* p = rootLevel_; p; p = p->Child()) p->DropLock();
    if (LockedHeader >= 0 && IsMdx()) UnlockPage(LockedHeader);
    LockedHeader = -1;
    rootLevel_->ResetLevel();
    return true;
  }
}

void TIndexFile::restoreSelection(int Previous) {
  if (Previous >= 0) {
    SelectTagByNumber(Previous);
    return;
  }
  SelectedTag = -1;
  SelectedName.clear();
  tagHeader_ = nullptr;
  tagParser_ = nullptr;
  rootLevel_ = nullptr;
}

bool TIndexFile::AddRecordKeys(int RecNo, const std::uint8_t* Buffer) {
  TWriteLock lock(*this);
  KeyRecNo = RecNo;
  if (SelectedOnly && SelectedTag >= 0) return maintainTag([&] { return AddTagKey(Buffer); });
  int previous = SelectedTag;
  bool ok = true;
  for (int t = 0; t < tagCount_ && ok; ++t) {
    SelectTagByNumber(t);
    if (maintainTag([&] { return AddTagKey(Buffer); })) continue;
    ok = false;
    for (int u = 0; u < t; ++u) {
      SelectTagByNumber(u);
      removeTagKeyUnlessDamaged(Buffer);
    }
  }
  restoreSelection(previous);
  return ok;
}

void TIndexFile::RemoveRecordKeys(int RecNo, const std::uint8_t* Buffer) {
  TWriteLock lock(*this);
  KeyRecNo = RecNo;
  if (SelectedOnly && SelectedTag >= 0) {
    removeTagKeyUnlessDamaged(Buffer);
    return;
  }
  int previous = SelectedTag;
  for (int t = 0; t < tagCount_; ++t) {
    SelectTagByNumber(t);
    removeTagKeyUnlessDamaged(Buffer);
  }
  restoreSelection(previous);
}

bool TIndexFile::ChangeRecordKeys(int RecNo, const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer) {
  TWriteLock lock(*this);
  KeyRecNo = RecNo;
  if (SelectedOnly && SelectedTag >= 0) return maintainTag([&] { return changeTagKey(OldBuffer, NewBuffer); });
  int previous = SelectedTag;
  bool ok = true;
  for (int t = 0; t < tagCount_ && ok; ++t) {
    SelectTagByNumber(t);
    if (maintainTag([&] { return changeTagKey(OldBuffer, NewBuffer); })) continue;
    ok = false;
    for (int u = 0; u < t; ++u) {
      SelectTagByNumber(u);
      maintainTag([&] { return changeTagKey(NewBuffer, OldBuffer); });
    }
  }
  restoreSelection(previous);
  return ok;
}

void TIndexFile::UnindexDeletedRecord(int RecNo, const std::uint8_t* Buffer) {
  DeletedMode = true;
  TScopeExit restoreDeletedMode([&] { DeletedMode = false; });
  RemoveRecordKeys(RecNo, Buffer);
}

bool TIndexFile::ReindexRecalledRecord(int RecNo, const std::uint8_t* Buffer) {
  DeletedMode = true;
  bool ok;
  TScopeExit restoreDeletedMode([&] { DeletedMode = false; });
  ok = AddRecordKeys(RecNo, Buffer);
  return ok;
}

void TIndexFile::RaiseStoredError() {
  std::string message;
  message.swap(StoredError);
  throw EDbfError(message);
}

// ---- one tag

// Whether the selected tag takes no part in this operation for the record.
bool TIndexFile::tagSkipsRecord() const {
  if (!KeysMaintained || TTagHeader(tagHeader_).KeyLength() == 0) return true;
  if (!tagDamage_[std::size_t(SelectedTag)].empty()) return true;
  // Following deletions and recalls concerns the distinct tags only.
  return DeletedMode && DuplicateRule != 2;
}

bool TIndexFile::AddTagKey(const std::uint8_t* Buffer) {
  if (tagSkipsRecord()) return true;
  if (DuplicateRule == 2 && Buffer[0] == '*' && !DeletedMode) return true;
  std::memcpy(currentKey_.data(), BuildRecordKey(Buffer), std::size_t(KeyLength()));
  clearPathBounds();
  int c = LocateKey(DuplicateRule ? kFirstNotLess : kInsertAfterEquals, true);
  bool ok = true;
  TIndexPage* leaf = LeafLevel();
  if (c != 0 || DuplicateRule == 0) {
    leaf->PutEntry(KeyRecNo, currentKey_.data(), 0);
  } else if (DuplicateRule == 2) {
    storeKeyViolation(leaf->CurrentRecordNo());
    ok = false;
  }
  if (RangeSet) reapplyRange(true);
  return ok;
}

void TIndexFile::removeTagKeyUnlessDamaged(const std::uint8_t* Buffer) {
  maintainTag([&] {
    removeTagKey(Buffer);
    return true;
  });
}

// Only the record's own entry is removed: in a unique or distinct tag the
// entry of an equal key may belong to another record.
void TIndexFile::removeTagKey(const std::uint8_t* Buffer) {
  if (tagSkipsRecord()) return;
  std::memcpy(currentKey_.data(), BuildRecordKey(Buffer), std::size_t(KeyLength()));
  clearPathBounds();
  TIndexPage* leaf = LeafLevel();
  bool found = leaf->OnEntry() && leaf->CurrentRecordNo() == KeyRecNo &&
               KeyCompare(keyComparer_, currentKey_.data(), leaf->CurrentKeyBytes()) == 0;
  if (!found) {
    int c = LocateKey(DuplicateRule ? kFirstNotLess : KeyRecNo, false);
    leaf = LeafLevel();
    found = c == 0 && leaf->OnEntry() && leaf->CurrentRecordNo() == KeyRecNo;
  }
  if (found) leaf->RemoveEntry();
  if (RangeSet) reapplyRange(true);
}

bool TIndexFile::changeTagKey(const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer) {
  if (tagSkipsRecord()) return true;
  std::memcpy(currentKeyCopy_.data(), BuildRecordKey(OldBuffer), std::size_t(KeyLength()));
  if (KeyCompare(keyComparer_, currentKeyCopy_.data(), BuildRecordKey(NewBuffer)) == 0) return true;
  removeTagKey(OldBuffer);
  if (AddTagKey(NewBuffer)) return true;
  AddTagKey(OldBuffer);
  return false;
}

// The message shows a character key without its trailing blanks, in UTF-8,
// and a numeric key as its number.
void TIndexFile::storeKeyViolation(int HolderRecNo) {
  if (!StoredError.empty()) return;
  std::string key;
  if (keyComparer_.Kind == TKeyComparer::kCharacter) {
    int length = KeyLength();
    int n = 0;
    while (n < length && currentKey_[std::size_t(n)] != 0) ++n;
    while (n > 0 && currentKey_[std::size_t(n - 1)] <= ' ') --n;
    key = TranslateText(CodePage, std::string_view(reinterpret_cast<const char*>(currentKey_.data()), std::size_t(n)),
                        false);
  } else {
    key = NumericKeyText(currentKey_.data(), IsMdx());
  }
  std::string name = FileName();
  if (!IsMdx()) name = name.substr(name.find_last_of('/') + 1);
  StoredError = DbfMessages::KeyViolation(IsMdx() ? SelectedName : name, HolderRecNo, key);
}
