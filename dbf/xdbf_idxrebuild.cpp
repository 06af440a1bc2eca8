// Rebuilding an index file into a new one without unused blocks: repage copies
// each tree node by node, compact refills fresh nodes from the keys in order.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "dbf/xdbf_bytes.h"
#include "dbf/xdbf_idxfile.h"
#include "dbf/xdbf_paths.h"

namespace {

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
      : FScratch(AScratch), FOut(AOut), FBlocks(ABlocks), FKeyLength(AKeyLength) {}

  void Add(const std::uint8_t* Key, int RecNo) { Append(0, Key, RecNo); }

  // Closes the last node of every level; answers the root block.
  int Finish() {
    if (FLevels.empty()) Start(0);
    for (std::size_t l = 0; l < FLevels.size(); ++l) {
      if (l + 1 == FLevels.size()) {
        Write(l);
        return FLevels[l].Block;
      }
      Close(l);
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

  void Start(std::size_t L) {
    if (FLevels.size() <= L) FLevels.resize(L + 1);
    TLevel& level = FLevels[L];
    level.Node.assign(FScratch.NodeData.size(), 0);
    level.Entries = 0;
    level.Block = FBlocks.Take();
  }

  // A full leaf holds the most keys a node takes; a full inner node as many
  // entries, the last one only carrying the rightmost child.
  int Capacity() const { return FScratch.MaxKeys(); }

  void Append(std::size_t L, const std::uint8_t* Key, int Link) {
    if (FLevels.size() <= L || FLevels[L].Node.empty()) Start(L);
    if (FLevels[L].Entries == Capacity()) {
      Close(L);
      Start(L);
    }
    TLevel& level = FLevels[L];
    level.Node.swap(FScratch.NodeData);
    std::memcpy(FScratch.KeyBytesAt(level.Entries), Key, std::size_t(FKeyLength));
    if (L == 0) FScratch.SetLinkAt(level.Entries, Link, 0);
    else PutIntLE(FScratch.EntryAt(level.Entries), std::uint32_t(Link));
    level.Entries += 1;
    FScratch.SetKeyCount(L == 0 ? level.Entries : level.Entries - 1);
    level.Node.swap(FScratch.NodeData);
    level.LastKey.assign(Key, Key + FKeyLength);
  }

  // Writes the node and hands its largest key and block to the level above.
  void Close(std::size_t L) {
    Write(L);
    std::vector<std::uint8_t> key = FLevels[L].LastKey;
    int block = FLevels[L].Block;
    Append(L + 1, key.data(), block);
  }

  void Write(std::size_t L) { FOut.WriteRecord(FLevels[L].Block, FLevels[L].Node.data()); }

  TIndexPage& FScratch;
  TPagedFile& FOut;
  TBlockCounter& FBlocks;
  int FKeyLength;
  std::vector<TLevel> FLevels;
};

}  // namespace

void TIndexFile::Repage() { Rebuild(false); }
void TIndexFile::Compact() { Rebuild(true); }

namespace {

// Copies the subtree of node OldBlock, numbering a node before its children
// and writing it after them, so that its links hold the new numbers.
int CopySubtree(TIndexFile& In, TPagedFile& Out, TIndexPage& Kind, TBlockCounter& Blocks, int OldBlock) {
  int block = Blocks.Take();
  std::unique_ptr<TIndexPage> node = Kind.NewLevel();
  In.ReadRecord(OldBlock, node->NodeData.data());
  if (node->IsInner())
    for (int i = 0; i <= node->KeyCount(); ++i)
      PutIntLE(node->EntryAt(i), std::uint32_t(CopySubtree(In, Out, Kind, Blocks, node->ChildAt(i))));
  Out.WriteRecord(block, node->NodeData.data());
  return block;
}

}  // namespace

void TIndexFile::Rebuild(bool CompactKeys) {
  CheckExclusiveAccess();
  Flush();
  int previous = SelectedTag;
  int counter = 0;
  std::string newName = GetFreeFileName(FileName(), counter);
  bool failed;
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
    for (int t = 0; t < FTagCount; ++t) {
      SelectTagByNumber(t);
      CancelRange();
      std::vector<std::uint8_t> header(FTagHeader, FTagHeader + RecordSize());
      TTagHeader h(header.data());
      int headerBlock = blocks.Take();
      std::unique_ptr<TIndexPage> scratch = FRootLevel->NewLevel();
      int root;
      if (CompactKeys) {
        TCompactWriter writer(*scratch, out, blocks, KeyLength());
        MoveBeforeFirst();
        while (MoveNext()) writer.Add(LeafLevel()->CurrentKeyBytes(), CurrentRecNo());
        root = writer.Finish();
      } else {
        root = CopySubtree(*this, out, *scratch, blocks, h.RootBlock());
      }
      h.SetRootBlock(root);
      h.SetPageCount(blocks.Next);
      out.WriteRecord(headerBlock, header.data());
      if (IsMdx()) {
        TIndexTag& entry = *FTagEntry;
        entry.SetEntry(out.Header() + (TagEntryAt(t) - Header()));
        entry.SetHeaderBlock(headerBlock);
        entry.SetEntry(TagEntryAt(t));
      } else {
        std::memcpy(out.Header(), header.data(), std::size_t(HeaderSize()));
      }
    }
    if (IsMdx()) {
      PutIntLE(out.Header() + 32, std::uint32_t(blocks.Next));
      std::time_t now = std::time(nullptr);
      std::tm tm{};
      localtime_r(&now, &tm);
      out.Header()[44] = std::uint8_t(tm.tm_year);
      out.Header()[45] = std::uint8_t(tm.tm_mon + 1);
      out.Header()[46] = std::uint8_t(tm.tm_mday);
    }
    out.WriteHeader();
    out.CloseFile();
    failed = out.WriteError();
  }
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
