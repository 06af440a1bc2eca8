// One level of a key tree: the one node of that level on the current path,
// the position in it, the usable entries (narrowed by a key range) and the
// node updates (putting and removing entries, splitting a full node). The root
// level owns the level below it, down to the leaf level.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dbf/index_tag.h"

class TIndexFile;

class TIndexPage {
 public:
  TIndexPage(TIndexFile* AOwner, std::uint8_t* ATagHeader);
  TIndexPage(const TIndexPage&) = delete;
  TIndexPage& operator=(const TIndexPage&) = delete;
  virtual ~TIndexPage();

  // The node layouts of the two file kinds; the operations on the current
  // entry are the same for both.
  virtual std::uint8_t* EntryAt(int Index) = 0;
  virtual int ChildBlock() { return ChildAt(Position); }
  virtual std::uint8_t* CurrentKeyBytes() { return KeyBytesAt(Position); }
  virtual int KeyCount() = 0;
  virtual std::uint8_t* KeyBytesAt(int Index) = 0;
  virtual int CurrentRecordNo() { return RecordNoAt(Position); }
  virtual bool IsInner() = 0;
  virtual void IncKeyCount() { SetKeyCount(KeyCount() + 1); }
  virtual void SetKeyCount(int Count) = 0;
  virtual void SetCurrentLink(int RecNo, int PageNo) { SetLinkAt(Position, RecNo, PageNo); }
  virtual void SetLinkAt(int Index, int RecNo, int PageNo) = 0;
  virtual int ChildAt(int Index) = 0;
  virtual int RecordNoAt(int Index) = 0;
  // A level object of the same kind for the same tag.
  virtual std::unique_ptr<TIndexPage> NewLevel() = 0;

  TIndexPage* Child() const { return child_.get(); }
  void SetChild(std::unique_ptr<TIndexPage> AChild);
  TIndexPage* Leaf();
  // Levels above this one.
  int Depth() const;

  // A fresh level: no node, no lower level, before-first.
  void ResetLevel();
  // Loads node n (writing back the current one when modified); in shared use
  // the node is read again even when it is the current one. A node outside
  // the file, beyond its capacity, deeper than the file allows or passed
  // before in the walk raises EDbfIndexDamaged.
  void SetBlock(int BlockNumber);
  void WriteBack();
  // Position on entry a, or the before-first or after-last marker when a lies
  // outside the usable entries; the level below shows the entry's child.
  void SetPosition(int Index);
  // Places the position without loading the level below (searching).
  void SetSearchPosition(int Index);
  bool OnEntry() const { return onEntry_; }
  void MarkBeforeFirst();
  void MarkAfterLast();
  // Every level from this one down to its first or last usable entry.
  void GotoFirst();
  void GotoLast();
  // One entry on, into the next node when this one ends; false at the end.
  bool StepForward();
  bool StepBack();
  void RecalcUsable();
  void ClearBounds();
  // The levels below show the current entry's subtree from its first entry.
  void FollowCurrent();
  // Keys one entry of this level stands for.
  int Span();

  // Node updates at the level's position.
  void PutEntry(int RecNo, const std::uint8_t* Key, int ChildBlockNo);
  void RemoveEntry();
  void SplitNode();
  // The current entry takes Key, and upwards while it is its node's last.
  void UpdateKey(const std::uint8_t* Key);
  void Lock();
  void Unlock();
  // Gives the node's lock up at once (an operation that failed half-way).
  void DropLock();

  bool Full();
  int MaxKeys() const;
  int KeyEntryLength() const;
  int KeyLength() const;

  TIndexFile* OwnerIndex;
  TIndexPage* Parent = nullptr;
  std::vector<std::uint8_t> NodeData;
  int Position = -1;
  int LockDepth = 0;
  bool Dirty = false;
  int BlockNo = -1;
  int LowBoundEntry = 0, FirstUsable = 0, LowBoundBlock = 0, SavedLowBoundBlock = 0;
  int HighBoundEntry = 0, LastUsable = -1, HighBoundBlock = 0, SavedHighBoundBlock = 0;

 protected:
  std::uint8_t* tagHeader_;

 private:
  // Moves Count bytes of entries from entry From to entry To.
  void moveEntries(int From, int To, int Bytes);

  std::unique_ptr<TIndexPage> child_;
  bool onEntry_ = false;
  int lockedBlock_ = -1;
};

// MDX node (layout in index_file_layout.h): the link of an entry is the record
// number in a leaf and the child block in an inner node.
class TMdxPage : public TIndexPage {
 public:
  using TIndexPage::TIndexPage;
  std::uint8_t* EntryAt(int Index) override {
    return NodeData.data() + MdxNodeLayout::Entries + Index * KeyEntryLength();
  }
  int KeyCount() override;
  std::uint8_t* KeyBytesAt(int Index) override { return EntryAt(Index) + MdxNodeLayout::Key; }
  bool IsInner() override;
  void SetKeyCount(int Count) override;
  void SetLinkAt(int Index, int RecNo, int PageNo) override;
  int ChildAt(int Index) override;
  int RecordNoAt(int Index) override;
  std::unique_ptr<TIndexPage> NewLevel() override;
};

// NDX node (layout in index_file_layout.h): every entry has a child block (0 in a
// leaf) and a record number.
class TNdxPage : public TIndexPage {
 public:
  using TIndexPage::TIndexPage;
  std::uint8_t* EntryAt(int Index) override {
    return NodeData.data() + NdxNodeLayout::Entries + Index * KeyEntryLength();
  }
  int KeyCount() override;
  std::uint8_t* KeyBytesAt(int Index) override { return EntryAt(Index) + NdxNodeLayout::Key; }
  bool IsInner() override;
  void SetKeyCount(int Count) override;
  void SetLinkAt(int Index, int RecNo, int PageNo) override;
  int ChildAt(int Index) override;
  int RecordNoAt(int Index) override;
  std::unique_ptr<TIndexPage> NewLevel() override;
};
