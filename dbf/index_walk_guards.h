// Guards of the walks through a key tree, so that a damaged index file ends a
// walk with an error instead of reading beyond a node or going round for ever:
// the capacity of a node, the depth a tree in the file can reach, the nodes a
// walk has already passed, and a scan of a whole tag that checks its shape and
// counts its entries.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class TIndexFile;
class TIndexPage;

// The nodes one walk has passed. A walk is a descent from the root and the
// steps after it in one direction: within it no node comes twice, so a node
// met again is a link that loops or two links to one node.
class TNodeVisits {
 public:
  void StartWalk() {
    ++walk_;
    direction_ = 0;
  }
  // A step forward (+1) or back (-1): turning passes the same nodes again, so
  // it starts a new walk.
  void Step(int Direction) {
    if (direction_ != 0 && direction_ != Direction) ++walk_;
    direction_ = Direction;
  }
  // False when the node was passed before in this walk.
  bool Visit(int Block) {
    std::uint64_t& last = lastWalk_[Block];
    if (last == walk_) return false;
    last = walk_;
    return true;
  }

 private:
  std::unordered_map<int, std::uint64_t> lastWalk_;  // the walk that last passed each node
  std::uint64_t walk_ = 1;
  int direction_ = 0;
};

// Levels a tree can have in a file of that many blocks: one node per level on
// a path, and never more than a tree grown by splits reaches with 32-bit block
// numbers.
int MaxTreeDepth(int BlockCount);

// What is wrong with the node in Node ("holds N keys of at most M": its key
// count beyond what the block holds), or "" when it fits.
std::string NodeCapacityProblem(TIndexPage& Node);

// Walks every node of the selected tag once: each inside the file, reached
// once, within its capacity, and every leaf at one depth. Answers the number
// of entries; raises EDbfIndexDamaged naming the tag at the first damage.
int ScanSelectedTag(TIndexFile& Index);
