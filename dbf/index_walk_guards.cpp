/*
 * Walks one key tree depth first from its root and counts the entries of its leaves, raising
 * damage at the first node that breaks the tree's shape. Each depth has one scratch page, which
 * the nodes of that depth share in turn. Block number, depth and first visit are tested before a
 * node is read, and its key count before its children are followed.
 */
#include "dbf/index_walk_guards.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "dbf/index_file.h"
#include "dbf/index_page.h"

namespace {

// A split tree doubles its nodes at least once per level it grows, and block
// numbers are 32-bit page numbers.
constexpr int kDepthLimit = 40;

}  // namespace

// A count of 0 still gives 1 level, 3 blocks give 3, and 1000 blocks give 40.
int MaxTreeDepth(int BlockCount) { return std::clamp(BlockCount, 1, kDepthLimit); }

std::string NodeCapacityProblem(TIndexPage& Node) {
  int count = Node.KeyCount();
  // An inner node has one entry more than keys, for its rightmost child.
  int most = Node.IsInner() ? Node.MaxKeys() - 1 : Node.MaxKeys();
  // With MaxKeys 10 a leaf may hold 10 keys and an inner node 9; a negative count is damage too.
  if (count >= 0 && count <= most) return std::string();
  return "holds " + std::to_string(count) + " keys of at most " + std::to_string(most);
}

namespace {

class TTagScan {
 public:
  explicit TTagScan(TIndexFile& AIndex)
      : index_(AIndex), maxDepth_(MaxTreeDepth(AIndex.GetRecordCount() / std::max(AIndex.PagesPerRecord(), 1))) {}

  int Run(int Root) {
    scan(Root, 0);
    return entries_;
  }

 private:
  void scan(int Block, int Depth) {
    auto node = [Block] { return "node " + std::to_string(Block); };
    if (Block <= 0 || !index_.BlockInFile(Block)) index_.RaiseTagDamage(node() + " lies outside the file");
    if (Depth >= maxDepth_) index_.RaiseTagDamage(node() + " lies deeper than the file can hold");
    if (!seen_.insert(Block).second) index_.RaiseTagDamage(node() + " is reached twice");
    while (int(levels_.size()) <= Depth) levels_.push_back(index_.RootLevel()->NewLevel());
    // The reference stays valid while deeper calls grow levels_: the vector moves its pointers,
    // not the pages.
    TIndexPage& n = *levels_[std::size_t(Depth)];
    index_.ReadRecord(Block, n.NodeData.data());
    n.BlockNo = Block;
    std::string problem = NodeCapacityProblem(n);
    if (!problem.empty()) index_.RaiseTagDamage(node() + " " + problem);
    int count = n.KeyCount();
    if (!n.IsInner()) {
      if (leafDepth_ < 0) leafDepth_ = Depth;
      if (leafDepth_ != Depth) index_.RaiseTagDamage(node() + " is a leaf at another depth than the first leaf");
      entries_ += count;
      return;
    }
    // The scratch node of this depth is read again below.
    std::vector<int> children;
    // There is one child more than keys: 3 keys give children 0 to 3.
    for (int i = 0; i <= count; ++i) children.push_back(n.ChildAt(i));
    for (int child : children) scan(child, Depth + 1);
  }

  TIndexFile& index_;
  int maxDepth_;
  std::vector<std::unique_ptr<TIndexPage>> levels_;
  std::unordered_set<int> seen_;
  int leafDepth_ = -1;
  int entries_ = 0;
};

}  // namespace

int ScanSelectedTag(TIndexFile& Index) { return TTagScan(Index).Run(TTagHeader(Index.TagHeader()).RootBlock()); }
