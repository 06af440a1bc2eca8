// Rebuilding an index file into a new one without unused blocks: repage copies
// each tree node by node, compact refills fresh nodes from the keys in order.
// A tag filled from a whole table is written the same way: its keys sorted
// first, then laid into full nodes.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "dbf/byte_order.h"
#include "dbf/index_file.h"
#include "dbf/index_walk_guards.h"
#include "dbf/file_paths.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// An inner entry's child block lies at the same place in both node kinds.
constexpr int kChildBlock = MdxNodeLayout::Link;
static_assert(kChildBlock == NdxNodeLayout::ChildBlock);

// Blocks of the new file are handed out in order.
struct TBlockCounter {
  int Next;
  int Step;
  int Take() {
    int b = Next;
    Next += Step;
    return b;
  }
};

// Fills fresh nodes with the keys in order, each node completely before the
// next; a level gets a parent when its first node fills.
class TCompactWriter {
 public:
  TCompactWriter(TIndexPage& AScratch, TPagedFile& AOut, TBlockCounter& ABlocks, int AKeyLength)
      : scratch_(AScratch), out_(AOut), blocks_(ABlocks), keyLength_(AKeyLength) {}

  void Add(const std::uint8_t* Key, int RecNo) { appendEntry(0, Key, RecNo); }

  // Closes the last node of every level; answers the root block.
  int Finish() {
    if (levels_.empty()) startNode(0);
    for (std::size_t l = 0; l < levels_.size(); ++l) {
      if (l + 1 == levels_.size()) {
        writeNode(l);
        return levels_[l].Block;
      }
      closeNode(l);
    }
    return 0;
  }

 private:
  struct TLevel {
    std::vector<std::uint8_t> Node;
    int Entries = 0;
    int Block = 0;
    std::vector<std::uint8_t> LastKey;
  };

  void startNode(std::size_t L) {
    if (levels_.size() <= L) levels_.resize(L + 1);
    TLevel& level = levels_[L];
    level.Node.assign(scratch_.NodeData.size(), 0);
    level.Entries = 0;
    level.Block = blocks_.Take();
  }

  // A full leaf holds the most keys a node takes; a full inner node as many
  // entries, the last one only carrying the rightmost child.
  int capacity() const { return scratch_.MaxKeys(); }

  void appendEntry(std::size_t L, const std::uint8_t* Key, int Link) {
    if (levels_.size() <= L || levels_[L].Node.empty()) startNode(L);
    if (levels_[L].Entries == capacity()) {
      closeNode(L);
      startNode(L);
    }
    TLevel& level = levels_[L];
    level.Node.swap(scratch_.NodeData);
    std::memcpy(scratch_.KeyBytesAt(level.Entries), Key, std::size_t(keyLength_));
    if (L == 0) scratch_.SetLinkAt(level.Entries, Link, 0);
    else PutIntLE(scratch_.EntryAt(level.Entries) + kChildBlock, std::uint32_t(Link));
    level.Entries += 1;
    scratch_.SetKeyCount(L == 0 ? level.Entries : level.Entries - 1);
    level.Node.swap(scratch_.NodeData);
    level.LastKey.assign(Key, Key + keyLength_);
  }

  // Writes the node and hands its largest key and block to the level above.
  void closeNode(std::size_t L) {
    writeNode(L);
    std::vector<std::uint8_t> key = levels_[L].LastKey;
    int block = levels_[L].Block;
    appendEntry(L + 1, key.data(), block);
  }

  void writeNode(std::size_t L) { out_.WriteRecord(levels_[L].Block, levels_[L].Node.data()); }

  TIndexPage& scratch_;
  TPagedFile& out_;
  TBlockCounter& blocks_;
  int keyLength_;
  std::vector<TLevel> levels_;
};

// Sorts Entries by Before a slice at a time, then merges the slices, so that
// a long sort still tells its progress: Steps steps in all.
template <class E, class Less>
void sortInSlices(std::vector<E>& Entries, Less Before, int Steps, TIndexFillProgress& Progress) {
  constexpr std::size_t kSlice = std::size_t(1) << 16;
  const std::size_t n = Entries.size();
  const std::size_t slices = (n + kSlice - 1) / kSlice;
  // Each slice sorted and each merge counts as one piece of the steps.
  const std::size_t pieces = std::max<std::size_t>(2 * slices, 2) - 1;
  int told = 0;
  std::size_t piecesDone = 0;
  auto piece = [&] {
    int now = int(std::int64_t(Steps) * std::int64_t(++piecesDone) / std::int64_t(pieces));
    Progress.Advance(now - told);
    told = now;
  };
  for (std::size_t from = 0; from < n; from += kSlice) {
    std::sort(Entries.begin() + std::ptrdiff_t(from), Entries.begin() + std::ptrdiff_t(std::min(n, from + kSlice)),
              Before);
    piece();
  }
  for (std::size_t width = kSlice; width < n; width *= 2)
    for (std::size_t from = 0; from + width < n; from += 2 * width) {
      std::inplace_merge(Entries.begin() + std::ptrdiff_t(from), Entries.begin() + std::ptrdiff_t(from + width),
                         Entries.begin() + std::ptrdiff_t(std::min(n, from + 2 * width)), Before);
      piece();
    }
  Progress.Advance(Steps - told);
}

}  // namespace

void TIndexFile::Repage() { rebuild(false); }
void TIndexFile::Compact() { rebuild(true); }

namespace {

// Copies the subtree of node OldBlock, numbering a node before its children
// and writing it after them, so that its links hold the new numbers. Every node
// is checked as a walk checks it, each reached once.
int CopySubtree(TIndexFile& In, TPagedFile& Out, TIndexPage& Kind, TBlockCounter& Blocks, int OldBlock, int Depth) {
  if (OldBlock <= 0) In.RaiseTagDamage("an inner node has no child");
  In.EnterNode(OldBlock, Depth);
  int block = Blocks.Take();
  std::unique_ptr<TIndexPage> node = Kind.NewLevel();
  In.ReadRecord(OldBlock, node->NodeData.data());
  node->BlockNo = OldBlock;
  std::string problem = NodeCapacityProblem(*node);
  if (!problem.empty()) In.RaiseTagDamage("node " + std::to_string(OldBlock) + " " + problem);
  if (node->IsInner())
    for (int i = 0; i <= node->KeyCount(); ++i)
      PutIntLE(node->EntryAt(i) + kChildBlock,
               std::uint32_t(CopySubtree(In, Out, Kind, Blocks, node->ChildAt(i), Depth + 1)));
  Out.WriteRecord(block, node->NodeData.data());
  return block;
}

}  // namespace

void TIndexFile::rebuild(bool CompactKeys) {
  CheckExclusiveAccess();
  Flush();
  int previous = SelectedTag;
  int counter = 0;
  std::string newName = GetFreeFileName(FileName(), counter);
  bool failed;
  // A damaged tag keeps the file as it is.
  TScopeExit discardCopy([&] {
    std::remove(newName.c_str());
    if (previous >= 0) SelectTagByNumber(previous);
  });
  {
    TPagedFile out;
    out.SetFileName(newName);
    out.SetMode(pmExclusiveCreate);
    out.OpenFile();
    out.SetPageOffsetByHeader(false);
    out.SetHeaderSize(HeaderSize());
    out.SetRecordSize(RecordSize());
    out.SetPageSize(PageSize());
    std::memcpy(out.Header(), Header(), std::size_t(HeaderSize()));
    TBlockCounter blocks{HeaderSize() / PageSize(), PagesPerRecord()};
    for (int t = 0; t < tagCount_; ++t) {
      SelectTagByNumber(t);
      requireSoundTag();
      CancelRange();
      std::vector<std::uint8_t> header(tagHeader_, tagHeader_ + RecordSize());
      TTagHeader h(header.data());
      int headerBlock = blocks.Take();
      std::unique_ptr<TIndexPage> scratch = rootLevel_->NewLevel();
      int root;
      if (CompactKeys) {
        TCompactWriter writer(*scratch, out, blocks, KeyLength());
        MoveBeforeFirst();
        while (MoveNext()) writer.Add(LeafLevel()->CurrentKeyBytes(), CurrentRecNo());
        root = writer.Finish();
      } else {
        visits_.StartWalk();
        root = CopySubtree(*this, out, *scratch, blocks, h.RootBlock(), 0);
      }
      h.SetRootBlock(root);
      h.SetPageCount(blocks.Next);
      out.WriteRecord(headerBlock, header.data());
      if (IsMdx()) {
        TIndexTag& entry = *tagEntry_;
        entry.SetEntry(out.Header() + (tagEntryAt(t) - Header()));
        entry.SetHeaderBlock(headerBlock);
        entry.SetEntry(tagEntryAt(t));
      } else {
        std::memcpy(out.Header(), header.data(), std::size_t(HeaderSize()));
      }
    }
    if (IsMdx()) {
      PutIntLE(out.Header() + MdxHeaderLayout::PageCounter, std::uint32_t(blocks.Next));
      putToday(out.Header() + MdxHeaderLayout::Updated);
    }
    out.WriteHeader();
    out.CloseFile();
    failed = out.WriteError();
  }
  discardCopy.Dismiss();
  Close();
  DisableForceCreate();
  if (failed) {
    std::remove(newName.c_str());
  } else {
    DeleteFile();
    std::rename(newName.c_str(), FileName().c_str());
  }
  Open();
  if (previous >= 0) SelectTagByNumber(previous);
}

// ---- filling emptied tags from the table

void TIndexFillProgress::Advance(int Count) {
  done_ += Count;
  // Told often enough for a listener that keeps a window painting, seldom
  // enough to cost nothing beside the work.
  constexpr int kStepsBetween = 2048;
  if (!listener_ || (done_ - told_ < kStepsBetween && done_ < total_)) return;
  told_ = done_;
  if (!listener_(std::min(done_, total_), total_)) throw EAbort("Operation aborted");
}

bool TIndexFile::canFillSelectedTag() { return DuplicateRule != 2 && !tagSkipsRecord(); }

bool TIndexFile::FillEmptyTags(int Count, const std::function<const std::uint8_t*(int RecNo)>& Record, bool Alone,
                               TIndexFillProgress& Progress) {
  if (!cache_ || (NeedLocks() && !Alone) || Count <= 0) return false;
  if (SelectedOnly && SelectedTag >= 0) {
    if (!canFillSelectedTag()) return false;
    fillSelectedTag(Count, Record, Progress);
    return true;
  }
  int previous = SelectedTag;
  bool eligible = tagCount_ > 0;
  for (int t = 0; t < tagCount_ && eligible; ++t) {
    SelectTagByNumber(t);
    eligible = canFillSelectedTag();
  }
  if (eligible)
    for (int t = 0; t < tagCount_; ++t) {
      SelectTagByNumber(t);
      fillSelectedTag(Count, Record, Progress);
    }
  restoreSelection(previous);
  return eligible;
}

void TIndexFile::fillSelectedTag(int Count, const std::function<const std::uint8_t*(int RecNo)>& Record,
                                 TIndexFillProgress& Progress) {
  const auto length = std::size_t(KeyLength());
  // Character keys compare as their collation weights, byte by byte; the
  // first 16 weights of each key, as two big-endian words, settle most
  // comparisons of the sort without touching the keys. Weights and sort
  // entries are made as each key is built, so that the progress told covers
  // them.
  const bool character = keyComparer_.Kind == TKeyComparer::kCharacter;
  const bool descending = keyComparer_.Descending;
  const TCollationTable* collation = character ? keyComparer_.Collation : nullptr;
  struct TSortEntry {
    std::uint64_t High, Low;
    int Index;
  };
  // The buffers are left unset: their pages are first touched as each key
  // is written, inside the reported loop, not all at once before it (tens of
  // megabytes for a big table, long enough for the window to stall).
  const std::size_t bytes = std::size_t(Count) * length;
  std::unique_ptr<std::uint8_t[]> keys(new std::uint8_t[bytes]);
  std::unique_ptr<std::uint8_t[]> weights(character ? new std::uint8_t[bytes] : nullptr);
  std::vector<TSortEntry> entries;
  entries.reserve(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) {
    std::uint8_t* key = &keys[std::size_t(i) * length];
    std::memcpy(key, BuildRecordKey(Record(i + 1)), length);
    TSortEntry& e = entries.emplace_back(TSortEntry{0, 0, i});
    if (character) {
      std::uint8_t* w = &weights[std::size_t(i) * length];
      for (std::size_t b = 0; b < length; ++b) w[b] = collation ? (*collation)[key[b]] : key[b];
      for (std::size_t b = 0; b < 16; ++b) {
        std::uint64_t byte = b < length ? w[b] : 0;
        (b < 8 ? e.High : e.Low) |= byte << (8 * (7 - b % 8));
      }
      if (descending) e = {~e.High, ~e.Low, i};
    }
    Progress.Advance(1);
  }
  auto compareKeys = [&](int A, int B) {
    if (!character) return KeyCompare(keyComparer_, &keys[std::size_t(A) * length], &keys[std::size_t(B) * length]);
    int r = std::memcmp(&weights[std::size_t(A) * length], &weights[std::size_t(B) * length], length);
    return descending ? -r : r;
  };
  // Equal keys keep record order, as adding them one by one after their
  // equals leaves them.
  auto before = [&](const TSortEntry& A, const TSortEntry& B) {
    if (A.High != B.High) return A.High < B.High;
    if (A.Low != B.Low) return A.Low < B.Low;
    int r = character && length <= 16 ? 0 : compareKeys(A.Index, B.Index);
    return r != 0 ? r < 0 : A.Index < B.Index;
  };
  sortInSlices(entries, before, Count, Progress);
  std::vector<int> order(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) order[std::size_t(i)] = entries[std::size_t(i)].Index;
  entries = {};
  // A unique tag keeps the first record of each key.
  if (DuplicateRule == 1)
    order.erase(std::unique(order.begin(), order.end(), [&](int A, int B) { return compareKeys(A, B) == 0; }),
                order.end());

  lockHeaderBlock();
  Flush();
  const bool mdx = IsMdx();
  TTagHeader tag(mdx ? tagHeader_ : Header());
  int firstBlock = mdx ? int(GetIntLE(Header() + MdxHeaderLayout::PageCounter)) : tag.PageCount();
  TBlockCounter blocks{firstBlock, PagesPerRecord()};
  std::unique_ptr<TIndexPage> scratch = rootLevel_->NewLevel();
  TCompactWriter writer(*scratch, *this, blocks, int(length));
  for (int i : order) {
    writer.Add(&keys[std::size_t(i) * length], i + 1);
    Progress.Advance(1);
  }
  // A unique tag wrote fewer keys than it took steps for.
  Progress.Advance(Count - int(order.size()));
  int root = writer.Finish();
  if (mdx) {
    PutIntLE(Header() + MdxHeaderLayout::PageCounter, std::uint32_t(blocks.Next));
    tag.SetPageCount(tag.PageCount() + blocks.Next - firstBlock);
  } else {
    tag.SetPageCount(blocks.Next);
  }
  tag.SetRootBlock(root);
  writeTagHeader(SelectedTag);
  WriteHeader();
  unlockHeaderBlock();
  loadTag(SelectedTag);
}
