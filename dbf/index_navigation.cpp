// Walking, searching and ranges of the selected tag of an index file.

#include <climits>
#include <cstring>
#include <vector>

#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/index_file.h"
#include "platform/rtl/scoped_value.h"

namespace {

// Record-number arguments of LocateKey besides a record's own number.
constexpr int kFirstNotLess = -2;  // the first key not less than the search key
// The place behind the last equal key, where a tag that admits duplicates takes its new entry.
constexpr int kInsertAfterEquals = -3;

}  // namespace

template <class TOp>
auto TIndexFile::guardWalk(TOp Op) -> decltype(Op()) {
  // Op can run twice, so it must bear being broken off and started again. In shared use the first
  // run may hold no header lock, and damage it meets may be just a writer's unfinished change.
  requireSoundTag();
  try {
    return Op();
  } catch (const EDbfIndexDamaged& e) {
    // Without sharing, or with the header lock already held, no writer can be half-way, so the
    // damage counts at once.
    if (!NeedLocks() || headerLockDepth_ > 0) {
      MarkTagDamaged(SelectedTag, e.Message);
      throw;
    }
  }
  // Writers hold the header lock for a whole change: under it the tree is whole.
  lockHeaderBlock();
  TScopeExit unlockHeader([&] { unlockHeaderBlock(); });
  try {
    return Op();
  } catch (const EDbfIndexDamaged& e) {
    MarkTagDamaged(SelectedTag, e.Message);
    throw;
  }
}

// In shared use another process may have changed the tree: the tag header and
// the root are read again, and a root that moved (the tree grew) is taken up
// from scratch.
void TIndexFile::rereadTree() {
  if (!NeedLocks() || !rootLevel_) return;
  if (IsMdx()) ReadRecord(tagHeaderBlock_, tagHeader_);
  else ReadHeader();
  validateKeyLength();
  int root = TTagHeader(tagHeader_).RootBlock();
  if (root != rootLevel_->BlockNo) rootLevel_->ResetLevel();
  rootLevel_->SetBlock(root);
}

int TIndexFile::LocateKey(int SearchRecNo, bool Insert) {
  visits_.StartWalk();
  rereadTree();
  const TKeyComparer& cmp = keyComparer_;
  TIndexPage* level = rootLevel_;
  for (;;) {
    // Equal keys send the search left, or right for kInsertAfterEquals: with keys 10, 20, 20, 30
    // and search key 20 it ends at entry 1, or at entry 3 for an insertion.
    int lo = level->FirstUsable, hi = level->KeyCount();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = KeyCompare(cmp, currentKey_.data(), level->KeyBytesAt(mid));
      if (c < 0 || (c == 0 && SearchRecNo != kInsertAfterEquals)) hi = mid;
      else lo = mid + 1;
    }
    // An inner node must end on an entry that has a child to descend to; only a leaf may end one
    // past its last key.
    if (level->Child() && hi > level->LastUsable) hi = level->LastUsable;
    level->SetSearchPosition(hi);
    // Full nodes are split on the way down, so that a split always finds room above.
    if (Insert && level->Full()) level->SplitNode();
    if (!level->Child()) break;
    level->Child()->SetBlock(level->ChildAt(level->Position));
    level = level->Child();
  }
  TIndexPage* leaf = level;
  // The result is the search key against the entry reached: 0 for equal, negative when that entry
  // is greater, and 1 when there is no entry there.
  int result = leaf->OnEntry() ? KeyCompare(cmp, currentKey_.data(), leaf->CurrentKeyBytes()) : 1;
  if (SearchRecNo > 0) {
    // Equal keys are ordered by nothing: walk them to the record's own entry.
    while (result == 0 && leaf->CurrentRecordNo() != SearchRecNo) {
      if (!leaf->StepForward()) {
        result = 1;
        break;
      }
      result = KeyCompare(cmp, currentKey_.data(), leaf->CurrentKeyBytes());
    }
  }
  return result;
}

bool TIndexFile::findKey(TSearchKeyType SearchType) {
  int c = LocateKey(kFirstNotLess, false);
  switch (SearchType) {
    case stEqual: return c == 0;
    case stGreaterEqual: return c <= 0;
    case stGreater: {
      // LocateKey stops at the first key not less, so a negative result is already the first
      // greater key, and only an equal one has to be walked past.
      if (c < 0) return true;
      if (c > 0) return false;
      TIndexPage* leaf = LeafLevel();
      while (leaf->StepForward())
        if (KeyCompare(keyComparer_, currentKey_.data(), leaf->CurrentKeyBytes()) != 0) return true;
      return false;
    }
  }
  return false;
}

bool TIndexFile::Find(const std::uint8_t* Key, TSearchKeyType SearchType) {
  if (!rootLevel_) return false;
  return guardWalk([&] {
    // The search moves the position even when it fails, so a miss returns to the sequence number
    // noted here.
    int sequence = SequenceNo();
    std::memcpy(currentKey_.data(), Key, std::size_t(KeyLength()));
    bool found = findKey(SearchType);
    if (!found) GoToSequenceNo(sequence);
    return found;
  });
}

int TIndexFile::CompareCurrent(const std::uint8_t* Key) {
  TIndexPage* leaf = LeafLevel();
  // Off the entries, Key counts as greater than a position before the first and as less than one
  // after the last.
  if (!leaf->OnEntry()) return leaf->Position < leaf->FirstUsable ? 1 : -1;
  return KeyCompare(keyComparer_, Key, leaf->CurrentKeyBytes());
}

// ---- moving

void TIndexFile::MoveBeforeFirst() { moveToEnd(true); }
void TIndexFile::MoveAfterLast() { moveToEnd(false); }

void TIndexFile::moveToEnd(bool First) {
  if (!rootLevel_) return;
  guardWalk([&] {
    // reapplyRange reads the tree again only when a range is set, so rereadTree is called
    // separately before it.
    if (NeedLocks()) {
      visits_.StartWalk();
      rereadTree();
      reapplyRange(false);
    }
    visits_.StartWalk();
    if (First) {
      rootLevel_->GotoFirst();
      LeafLevel()->MarkBeforeFirst();
    } else {
      rootLevel_->GotoLast();
      LeafLevel()->MarkAfterLast();
    }
    return true;
  });
}

// Another process may have moved the entry: the position is found again by key
// and record number.
void TIndexFile::resynchronize() {
  TIndexPage* leaf = LeafLevel();
  // The side and record number are noted first, because reapplyRange moves the position.
  bool onEntry = leaf->OnEntry();
  bool before = !onEntry && leaf->Position < leaf->FirstUsable;
  int recNo = onEntry ? leaf->CurrentRecordNo() : 0;
  if (onEntry) std::memcpy(currentKey_.data(), leaf->CurrentKeyBytes(), std::size_t(KeyLength()));
  reapplyRange(false);
  visits_.StartWalk();
  if (!onEntry) {
    if (before) {
      rootLevel_->GotoFirst();
      LeafLevel()->MarkBeforeFirst();
    } else {
      rootLevel_->GotoLast();
      LeafLevel()->MarkAfterLast();
    }
    return;
  }
  // When the search does not end on the record's entry, GoToRecNo builds the key afresh from the
  // record as it is stored now.
  if (LocateKey(recNo, false) != 0 || LeafLevel()->CurrentRecordNo() != recNo) GoToRecNo(recNo);
}

bool TIndexFile::MoveNext() { return moveOne(true); }
bool TIndexFile::MovePrior() { return moveOne(false); }

bool TIndexFile::moveOne(bool Forward) {
  if (!rootLevel_) return false;
  return guardWalk([&] {
    if (NeedLocks()) resynchronize();
    TIndexPage* leaf = LeafLevel();
    // Entries of the record left behind are skipped. Off an entry start is -1, which matches no
    // record, so a single step is enough.
    int start = CurrentRecNo();
    bool moved;
    do moved = Forward ? leaf->StepForward() : leaf->StepBack();
    while (moved && leaf->CurrentRecordNo() == start);
    return moved;
  });
}

int TIndexFile::CurrentRecNo() {
  TIndexPage* leaf = LeafLevel();
  return leaf && leaf->OnEntry() ? leaf->CurrentRecordNo() : -1;
}

bool TIndexFile::GoToRecNo(int RecNo) {
  TIndexPage* leaf = LeafLevel();
  if (!leaf) return false;
  if (leaf->OnEntry() && leaf->CurrentRecordNo() == RecNo) return true;
  if (RecNo < 1 || RecNo > table_->GetRecordCount()) return false;
  return guardWalk([&] {
    std::vector<std::uint8_t> record(std::size_t(table_->RecordSize()));
    table_->ReadRecord(RecNo, record.data());
    // The entry is sought under the key of the stored record. If it is not there, the position
    // stays where the search ended.
    std::memcpy(currentKey_.data(), BuildRecordKey(record.data()), std::size_t(KeyLength()));
    return LocateKey(RecNo, false) == 0;
  });
}

// ---- sequence numbers: proportional positions for a scroll bar

int TIndexFile::SequenceNo() {
  TIndexPage* leaf = LeafLevel();
  if (!leaf || leaf->Position < leaf->FirstUsable) return 0;
  if (leaf->Position > leaf->LastUsable) return INT_MAX;
  long long sum = 1;
  // With spans of 50 at the root and 1 at the leaf, root entry 2 and leaf entry 3 give 1 + 100 + 3
  // = 104. The cap leaves INT_MAX free to mean after the last entry, as 0 means before the first.
  for (TIndexPage* p = rootLevel_; p; p = p->Child()) sum += (long long)p->Position * p->Span();
  return int(std::min<long long>(sum, INT_MAX - 1));
}

int TIndexFile::SequenceCount() {
  if (!rootLevel_) return 0;
  long long count = (long long)(rootLevel_->LastUsable + 1) * rootLevel_->Span();
  return int(std::min<long long>(std::max(count, 0LL), INT_MAX - 1));
}

void TIndexFile::GoToSequenceNo(int Number) {
  if (!rootLevel_) return;
  guardWalk([&] {
    goToSequenceNo(Number);
    return true;
  });
}

// Unguarded, for reapplyRange: damage met here goes up to the guardWalk or maintainTag already
// running.
void TIndexFile::goToSequenceNo(int Number) {
  visits_.StartWalk();
  if (Number <= 0) {
    rootLevel_->GotoFirst();
    LeafLevel()->MarkBeforeFirst();
    return;
  }
  if (Number == INT_MAX) {
    rootLevel_->GotoLast();
    LeafLevel()->MarkAfterLast();
    return;
  }
  // Undoes the sum of SequenceNo: 104 leaves 103, which spans of 50 and 1 split into root entry 2
  // and leaf entry 3. Nodes need not be full, so a number can fall past a node's last entry.
  long long rest = Number - 1;
  for (TIndexPage* level = rootLevel_; level; level = level->Child()) {
    int span = level->Span();
    long long entry = std::max<long long>(rest / span, level->FirstUsable);
    rest %= span;
    if (entry <= level->LastUsable) {
      level->SetPosition(int(entry));
      continue;
    }
    // Beyond this node: the start of the next one, or the last entry of all.
    if (level->Parent && level->Parent->StepForward()) return;
    visits_.StartWalk();
    rootLevel_->GotoLast();
    return;
  }
}

// ---- ranges

void TIndexFile::clearPathBounds() {
  // Searches begin at FirstUsable, so a key outside the range can be found or placed properly only
  // once the bounds are gone.
  for (TIndexPage* p = rootLevel_; p; p = p->Child()) p->ClearBounds();
}

void TIndexFile::recordBounds(bool Low) {
  // An entry number means something only within its own node, so the block is kept beside it on
  // every level.
  for (TIndexPage* p = rootLevel_; p; p = p->Child()) {
    if (Low) {
      p->LowBoundEntry = p->Position;
      p->LowBoundBlock = p->BlockNo;
    } else {
      p->HighBoundEntry = p->Position;
      p->HighBoundBlock = p->BlockNo;
    }
  }
}

void TIndexFile::reapplyRange(bool KeepPosition) {
  if (!rootLevel_) return;
  int sequence = KeepPosition ? SequenceNo() : 0;
  // Old bounds go first, so that both searches see the whole tree.
  clearPathBounds();
  if (RangeSet) {
    std::memcpy(currentKey_.data(), lowKey_.data(), std::size_t(KeyLength()));
    if (!findKey(stGreaterEqual)) {
      visits_.StartWalk();
      rootLevel_->GotoLast();
      LeafLevel()->MarkAfterLast();
    }
    recordBounds(true);
    std::memcpy(currentKey_.data(), highKey_.data(), std::size_t(KeyLength()));
    // The high bound is the entry before the first greater key: with keys 10, 20, 20, 30 and a
    // range from 15 to 20, the low bound is entry 1 and the high bound entry 2. If no key is
    // greater it is the last entry; if all are, it lies before the first.
    if (!findKey(stGreater)) {
      visits_.StartWalk();
      rootLevel_->GotoLast();
    } else if (!LeafLevel()->StepBack()) {
      visits_.StartWalk();
      rootLevel_->GotoFirst();
      LeafLevel()->MarkBeforeFirst();
    }
    recordBounds(false);
    // The limits take effect only now; set earlier, the low bound would confine the search for the
    // high one.
    for (TIndexPage* p = rootLevel_; p; p = p->Child()) p->RecalcUsable();
  }
  if (KeepPosition) goToSequenceNo(sequence);
}

void TIndexFile::SetRange(const std::uint8_t* LowKey, const std::uint8_t* HighKey) {
  std::memcpy(lowKey_.data(), LowKey, std::size_t(KeyLength()));
  std::memcpy(highKey_.data(), HighKey, std::size_t(KeyLength()));
  // Set before the walk, since reapplyRange looks for bounds only when the flag is on.
  RangeSet = true;
  guardWalk([&] {
    reapplyRange(true);
    return true;
  });
}

void TIndexFile::CancelRange() {
  RangeSet = false;
  clearPathBounds();
}

// Selecting another tag switches the range off and keeps the bound nodes of
// the tag left; selecting that tag again brings them back.
void TIndexFile::saveRange() {
  for (TIndexPage* p = rootLevel_; p; p = p->Child()) {
    p->SavedLowBoundBlock = p->LowBoundBlock;
    p->SavedHighBoundBlock = p->HighBoundBlock;
    p->ClearBounds();
  }
  RangeSet = false;
  // Notes which tag the saved bounds belong to; restoreRange sets it back to -1.
  RangeTag = SelectedTag;
}

void TIndexFile::restoreRange() {
  // No key is searched here: each level takes back its saved bound blocks, and RecalcUsable works
  // out the limits from them.
  for (TIndexPage* p = rootLevel_; p; p = p->Child()) {
    p->LowBoundBlock = p->SavedLowBoundBlock;
    p->HighBoundBlock = p->SavedHighBoundBlock;
    p->RecalcUsable();
  }
  RangeSet = true;
  RangeTag = -1;
}
