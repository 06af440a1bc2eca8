/*
 * Keeps one path from the root to a leaf of a key tree in memory, one object per level, and moves
 * or edits the tree along it. SetBlock reads a node into NodeData, checks it and adds a level
 * below when the node has children; SetPosition passes the chosen child down. Steps start at the
 * leaf and climb through Parent when a node ends, and changed keys climb the same way. This relies
 * on each parent's Position staying on the entry that leads to the node below. The operations
 * reach node bytes through virtual accessors, implemented at the end for MDX and NDX.
 */
#include "dbf/index_page.h"

#include <algorithm>
#include <cstring>

#include "dbf/byte_order.h"
#include "dbf/index_file.h"
#include "dbf/index_walk_guards.h"

// The tag header is pointed at, not copied, so its buffer must outlive the level, and changed
// sizes in it take effect at once.
TIndexPage::TIndexPage(TIndexFile* AOwner, std::uint8_t* ATagHeader)
    : OwnerIndex(AOwner), NodeData(std::size_t(AOwner->RecordSize()), 0), tagHeader_(ATagHeader) {}

TIndexPage::~TIndexPage() = default;

int TIndexPage::MaxKeys() const { return TTagHeader(tagHeader_).MaxKeys(); }
int TIndexPage::KeyEntryLength() const { return TTagHeader(tagHeader_).KeyEntryLength(); }
int TIndexPage::KeyLength() const { return TTagHeader(tagHeader_).KeyLength(); }

void TIndexPage::SetChild(std::unique_ptr<TIndexPage> AChild) {
  child_ = std::move(AChild);
  if (child_) child_->Parent = this;
}

TIndexPage* TIndexPage::Leaf() {
  TIndexPage* p = this;
  while (p->child_) p = p->child_.get();
  return p;
}

// Drops a modified node without writing it; call WriteBack first if the changes must survive.
// Block -1 makes the next SetBlock with a real block number read from the file.
void TIndexPage::ResetLevel() {
  std::fill(NodeData.begin(), NodeData.end(), 0);
  child_.reset();
  Parent = nullptr;
  BlockNo = -1;
  Position = -1;
  Dirty = false;
  onEntry_ = false;
  LowBoundBlock = HighBoundBlock = 0;
  FirstUsable = 0;
  LastUsable = -1;
  LockDepth = 0;
}

// Counts by capacity, not by the keys present: with MaxKeys 10, an entry two levels above the leaf
// stands for 10 * 10 * 1 = 100 keys.
int TIndexPage::Span() { return child_ ? MaxKeys() * child_->Span() : 1; }

void TIndexPage::WriteBack() {
  if (!Dirty || BlockNo <= 0) return;
  OwnerIndex->WriteRecord(BlockNo, NodeData.data());
  Dirty = false;
}

int TIndexPage::Depth() const {
  int depth = 0;
  for (const TIndexPage* p = Parent; p; p = p->Parent) ++depth;
  return depth;
}

void TIndexPage::SetBlock(int BlockNumber) {
  if (BlockNumber > 0) OwnerIndex->EnterNode(BlockNumber, Depth());
  if (BlockNumber != BlockNo || OwnerIndex->NeedLocks()) {
    // Must come before the read, which overwrites the buffer. A block number of 0 or less stops
    // after this and leaves the old node in place.
    WriteBack();
    if (BlockNumber <= 0) return;
    OwnerIndex->ReadRecord(BlockNumber, NodeData.data());
    BlockNo = BlockNumber;
    // Checked before the key count is used to address entries, in IsInner and RecalcUsable below.
    std::string problem = NodeCapacityProblem(*this);
    if (!problem.empty()) OwnerIndex->RaiseTagDamage("node " + std::to_string(BlockNumber) + " " + problem);
    // The level below belongs to inner nodes: a leaf above it lies at another
    // depth than the leaves already met.
    if (child_ && !IsInner())
      OwnerIndex->RaiseTagDamage("node " + std::to_string(BlockNumber) + " is a leaf above the leaf level");
    if (!child_ && IsInner()) SetChild(NewLevel());
    RecalcUsable();
  }
  // Only a leaf is positioned here; for an inner node the caller goes on downwards, as GotoFirst
  // and GotoLast do.
  if (!child_) SetPosition(FirstUsable);
}

void TIndexPage::RecalcUsable() {
  FirstUsable = LowBoundBlock != 0 && LowBoundBlock == BlockNo ? LowBoundEntry : 0;
  // An inner node with n keys has n + 1 children, so with 3 keys its last usable entry is 3, while
  // a leaf with 3 keys ends at 2. A bound counts only in the node it was set for.
  if (HighBoundBlock != 0 && HighBoundBlock == BlockNo) LastUsable = HighBoundEntry;
  else LastUsable = child_ ? KeyCount() : KeyCount() - 1;
}

void TIndexPage::FollowCurrent() {
  if (!child_ || !onEntry_) return;
  // A fresh view of the subtree: its nodes may have been passed already.
  OwnerIndex->Visits().StartWalk();
  child_->SetBlock(ChildAt(Position));
  child_->GotoFirst();
}

void TIndexPage::ClearBounds() {
  LowBoundBlock = HighBoundBlock = 0;
  RecalcUsable();
}

void TIndexPage::SetSearchPosition(int Index) {
  Position = Index;
  onEntry_ = Index >= FirstUsable && Index <= LastUsable;
}

void TIndexPage::SetPosition(int Index) {
  // An empty leaf has FirstUsable 0 and LastUsable -1, so GotoFirst ends after-last at 0 and
  // GotoLast before-first at -1, both off any entry.
  if (Index < FirstUsable) {
    MarkBeforeFirst();
  } else if (Index > LastUsable) {
    MarkAfterLast();
  } else {
    Position = Index;
    onEntry_ = true;
    if (child_) child_->SetBlock(ChildAt(Index));
  }
}

void TIndexPage::MarkBeforeFirst() {
  Position = FirstUsable - 1;
  onEntry_ = false;
}

void TIndexPage::MarkAfterLast() {
  Position = LastUsable + 1;
  onEntry_ = false;
}

void TIndexPage::GotoFirst() {
  SetPosition(FirstUsable);
  if (child_ && onEntry_) child_->GotoFirst();
}

void TIndexPage::GotoLast() {
  SetPosition(LastUsable);
  if (child_ && onEntry_) child_->GotoLast();
}

bool TIndexPage::StepForward() {
  if (!child_) OwnerIndex->Visits().Step(1);
  if (Position + 1 <= LastUsable && Position + 1 >= FirstUsable) {
    SetPosition(Position + 1);
    if (child_) child_->GotoFirst();
    // An empty node below is passed over.
    if (child_ && !Leaf()->OnEntry()) return Leaf()->StepForward();
    return true;
  }
  // The parent's step has already loaded the next node into this level and positioned it, so
  // nothing is left to do here.
  if (Parent && Parent->StepForward()) return true;
  // Only the leaf takes the marker. The levels above keep their positions, so a StepBack from here
  // returns to the last entry.
  if (!child_) MarkAfterLast();
  return false;
}

bool TIndexPage::StepBack() {
  if (!child_) OwnerIndex->Visits().Step(-1);
  if (Position - 1 >= FirstUsable && Position - 1 <= LastUsable) {
    SetPosition(Position - 1);
    if (child_) child_->GotoLast();
    if (child_ && !Leaf()->OnEntry()) return Leaf()->StepBack();
    return true;
  }
  if (Parent && Parent->StepBack()) return true;
  if (!child_) MarkBeforeFirst();
  return false;
}

// An inner node needs one entry more than it has keys, for its rightmost child: with MaxKeys 10 a
// leaf is full at 10 keys, an inner node at 9.
bool TIndexPage::Full() { return child_ ? KeyCount() >= MaxKeys() - 1 : KeyCount() >= MaxKeys(); }

// ---- locks

void TIndexPage::Lock() {
  if (LockDepth == 0) {
    OwnerIndex->LockPage(BlockNo, true);
    // Remembered apart from BlockNo, because SplitNode can switch the level to another block while
    // the lock is held.
    lockedBlock_ = BlockNo;
  }
  ++LockDepth;
}

void TIndexPage::DropLock() {
  // Ends all nested locks in one go and writes nothing; a modified node stays Dirty.
  if (LockDepth == 0) return;
  OwnerIndex->UnlockPage(lockedBlock_);
  LockDepth = 0;
  lockedBlock_ = -1;
}

void TIndexPage::Unlock() {
  if (LockDepth == 0 || --LockDepth > 0) return;
  // Written before the lock goes, so that other users read the new content. If the level has moved
  // to another block, the buffer no longer belongs to the locked one.
  if (OwnerIndex->NeedLocks() && BlockNo == lockedBlock_) WriteBack();
  OwnerIndex->UnlockPage(lockedBlock_);
  lockedBlock_ = -1;
}

// ---- node updates

void TIndexPage::moveEntries(int From, int To, int Bytes) {
  if (Bytes > 0) std::memmove(EntryAt(To), EntryAt(From), std::size_t(Bytes));
}

void TIndexPage::UpdateKey(const std::uint8_t* Key) {
  Lock();
  std::memcpy(KeyBytesAt(Position), Key, std::size_t(KeyLength()));
  Dirty = true;
  if (Parent && Position == LastUsable) Parent->UpdateKey(Key);
  Unlock();
}

// The node must have room, as nothing here checks it. With 5 keys and Position 2, entries 2 to 4
// move to 3 to 5 and the new one takes place 2. A null Key leaves zeros.
void TIndexPage::PutEntry(int RecNo, const std::uint8_t* Key, int ChildBlockNo) {
  Lock();
  int n = KeyCount();
  int entry = KeyEntryLength();
  // The entry after the last holds the rightmost child of an inner node, or the
  // zero link that ends a leaf; it moves along when there is room for it.
  int tail = child_ || n + 1 < MaxKeys() ? OwnerIndex->EntryPrefix() : 0;
  moveEntries(Position, Position + 1, (n - Position) * entry + tail);
  IncKeyCount();
  ++LastUsable;
  std::uint8_t* key = KeyBytesAt(Position);
  std::memset(key, 0, std::size_t(entry - OwnerIndex->EntryPrefix()));
  if (Key) std::memcpy(key, Key, std::size_t(KeyLength()));
  SetLinkAt(Position, RecNo, ChildBlockNo);
  onEntry_ = true;
  Dirty = true;
  if (Parent && Position == LastUsable && !child_ && Key) Parent->UpdateKey(Key);
  Unlock();
}

void TIndexPage::RemoveEntry() {
  Lock();
  int n = KeyCount();
  if (child_ && n == 0) {
    // The inner node loses its only child, so it is empty itself.
    Unlock();
    if (Parent) Parent->RemoveEntry();
    return;
  }
  int prefix = OwnerIndex->EntryPrefix();
  int last = child_ ? n : n - 1;  // an inner node's last entry holds its rightmost child
  // With 5 keys in a leaf and Position 2, entries 3 and 4 move down one place. When the last entry
  // goes instead, the key before it becomes the node's largest, and the parent has to learn it.
  if (Position < last) moveEntries(Position + 1, Position, (last - Position) * KeyEntryLength());
  else if (Parent && Position > 0) Parent->UpdateKey(KeyBytesAt(Position - 1));
  SetKeyCount(n - 1);
  --LastUsable;
  // In a leaf this is now the entry after the last key, where TMdxPage::IsInner expects a zero
  // link.
  std::memset(EntryAt(last), 0, std::size_t(prefix));
  if (HighBoundBlock == BlockNo && HighBoundEntry > 0) --HighBoundEntry;
  if (Position > LastUsable) Position = LastUsable;
  onEntry_ = Position >= FirstUsable && Position <= LastUsable;
  Dirty = true;
  if (!child_ && n == 1 && Parent) {
    // An empty leaf is unlinked unless that would empty the whole path.
    bool wider = false;
    for (TIndexPage* p = Parent; p && !wider; p = p->Parent) wider = p->KeyCount() > 0;
    if (wider) {
      // Released first, because the parent's RemoveEntry can load another node into this level
      // through FollowCurrent.
      Unlock();
      Parent->RemoveEntry();
      return;
    }
  }
  FollowCurrent();
  Unlock();
}

void TIndexPage::SplitNode() {
  // The parent is locked before this node. A root has no parent, so GrowTree has to supply one:
  // the code below uses Parent untested.
  if (Parent) Parent->Lock();
  else OwnerIndex->GrowTree(this);
  Lock();
  int n = KeyCount();
  bool inner = child_ != nullptr;
  // An inner node with 9 keys has 10 children: left 5 and right 4 give each half 5 children, as
  // the right one also takes the rightmost child.
  int left = n / 2 + (inner && n % 2 ? 1 : 0);
  int right = n - left;
  // The half that will receive the new key is the smaller one.
  if (left < right && left < Position) {
    ++left;
    --right;
  } else if (left > right && left > Position) {
    --left;
    ++right;
  }
  int prefix = OwnerIndex->EntryPrefix();
  int newBlock = OwnerIndex->AllocateBlock();
  std::unique_ptr<TIndexPage> fresh = NewLevel();
  std::memcpy(fresh->EntryAt(0), EntryAt(left), std::size_t(right * KeyEntryLength() + (inner ? prefix : 0)));
  fresh->SetKeyCount(right);
  if (!inner) std::memset(EntryAt(left), 0, std::size_t(prefix));
  // The inner left half counts one key less: of its 5 entries the last only carries a child, and
  // that entry's key goes up to the parent.
  SetKeyCount(inner ? n - right - 1 : n - right);
  std::vector<std::uint8_t> oldLastKey(KeyBytesAt(left - 1), KeyBytesAt(left - 1) + KeyLength());
  int oldBlock = BlockNo;
  // Both halves are in the file before the parent gets a link to the new block.
  OwnerIndex->WriteRecord(oldBlock, NodeData.data());
  OwnerIndex->WriteRecord(newBlock, fresh->NodeData.data());
  Dirty = false;

  // The level above points at the old node with its last key, and its
  // following entry (which keeps the largest key) at the new node.
  Parent->PutEntry(0, oldLastKey.data(), oldBlock);
  Parent->SetLinkAt(Parent->Position + 1, 0, newBlock);
  // The position lies in the new half, so the level switches to it: with left 5, position 7
  // becomes 2. The old half, already written, is discarded with fresh.
  if (Position >= left) {
    Parent->Position += 1;
    NodeData.swap(fresh->NodeData);
    BlockNo = newBlock;
    Position -= left;
  }
  RecalcUsable();
  onEntry_ = Position >= FirstUsable && Position <= LastUsable;
  Unlock();
  Parent->Unlock();
  OwnerIndex->ReleaseHeaderLock();
}

// ---- MDX nodes

int TMdxPage::KeyCount() { return GetWordLE(NodeData.data() + MdxNodeLayout::KeyCount); }
void TMdxPage::SetKeyCount(int Count) { PutIntLE(NodeData.data() + MdxNodeLayout::KeyCount, std::uint32_t(Count)); }

// The node holds no flag for its kind: a nonzero link after the last key marks an inner node. A
// node with MaxKeys keys has no such entry and counts as a leaf, which is why Full stops inner
// nodes one key earlier.
bool TMdxPage::IsInner() {
  int n = KeyCount();
  return n < MaxKeys() && GetIntLE(EntryAt(n) + MdxNodeLayout::Link) != 0;
}

// The choice depends on whether a level hangs below, not on the node's bytes, so a detached level
// from NewLevel stores RecNo.
void TMdxPage::SetLinkAt(int Index, int RecNo, int PageNo) {
  PutIntLE(EntryAt(Index) + MdxNodeLayout::Link, std::uint32_t(Child() ? PageNo : RecNo));
}

int TMdxPage::ChildAt(int Index) { return int(GetIntLE(EntryAt(Index) + MdxNodeLayout::Link)); }
int TMdxPage::RecordNoAt(int Index) { return int(GetIntLE(EntryAt(Index) + MdxNodeLayout::Link)); }

std::unique_ptr<TIndexPage> TMdxPage::NewLevel() { return std::make_unique<TMdxPage>(OwnerIndex, tagHeader_); }

// ---- NDX nodes

int TNdxPage::KeyCount() { return int(GetIntLE(NodeData.data() + NdxNodeLayout::KeyCount)); }
void TNdxPage::SetKeyCount(int Count) { PutIntLE(NodeData.data() + NdxNodeLayout::KeyCount, std::uint32_t(Count)); }
// Entry 0 is enough, since even an inner node without keys has one child there.
bool TNdxPage::IsInner() { return GetIntLE(EntryAt(0) + NdxNodeLayout::ChildBlock) != 0; }

void TNdxPage::SetLinkAt(int Index, int RecNo, int PageNo) {
  PutIntLE(EntryAt(Index) + NdxNodeLayout::ChildBlock, std::uint32_t(PageNo));
  PutIntLE(EntryAt(Index) + NdxNodeLayout::RecordNo, std::uint32_t(RecNo));
}

int TNdxPage::ChildAt(int Index) { return int(GetIntLE(EntryAt(Index) + NdxNodeLayout::ChildBlock)); }
int TNdxPage::RecordNoAt(int Index) { return int(GetIntLE(EntryAt(Index) + NdxNodeLayout::RecordNo)); }

std::unique_ptr<TIndexPage> TNdxPage::NewLevel() { return std::make_unique<TNdxPage>(OwnerIndex, tagHeader_); }
