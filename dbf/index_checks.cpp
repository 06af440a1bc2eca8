/*
 * Walks index trees from their root blocks and gathers what breaks the rules as texts. The public
 * tag and file checks flush first, because the walk reads blocks into scratch nodes of its own and
 * would miss changes still held in the index's pages. A walk collects the tag's entries in order,
 * and these are compared with the table when the walk found nothing wrong, since a broken tree
 * would only cause further mismatches there. In a whole-file check one set of used blocks passes
 * from the tag table through the tags, which shows blocks shared between them.
 */
#include "dbf/index_checks.h"

#include <algorithm>
#include <memory>
#include <set>

#include "dbf/byte_order.h"
#include "dbf/table_file.h"
#include "dbf/index_file.h"
#include "dbf/index_file_layout.h"
#include "dbf/index_walk_guards.h"

namespace {

std::string BlockText(int Block) { return "node " + std::to_string(Block); }

// The node-by-node walk of the selected tag.
class TTagWalk {
 public:
  // The key length is taken once here, so the tag has to be selected before the walk is made and
  // stay selected until Run returns.
  TTagWalk(TIndexFile& AIndex, TIndexProblems& AProblems, std::set<int>& AUsedBlocks)
      : index_(AIndex), problems_(AProblems), usedBlocks_(AUsedBlocks), keyLength_(std::size_t(AIndex.KeyLength())) {}

  // Entries receives every entry in tag order, as far as the tree could be read.
  void Run(std::vector<std::pair<std::string, int>>& Entries) {
    entries_ = &Entries;
    std::string largest;
    walk(TTagHeader(index_.TagHeader()).RootBlock(), 0, largest);
  }

 private:
  // The walk goes depth first, so sibling subtrees can take turns with one node. Nodes are held by
  // pointer, which keeps a returned reference valid when deeper levels make the vector grow.
  TIndexPage& node(std::size_t Depth) {
    while (nodes_.size() <= Depth) nodes_.push_back(index_.RootLevel()->NewLevel());
    return *nodes_[Depth];
  }

  void problem(const std::string& Text) { problems_.push_back(Text); }

  // Largest receives the largest key of the subtree (empty when it has none).
  void walk(int Block, std::size_t Depth, std::string& Largest) {
    // This check and the two after it come before the block is read. Together they end the
    // recursion on damaged links: a loop of child blocks stops at the depth limit or at the first
    // block met again.
    if (Block <= 0 || !index_.BlockInFile(Block)) {
      problem(BlockText(Block) + " lies outside the file");
      return;
    }
    // Record counts are in pages, so they are divided to get blocks: 40 pages at two pages a block
    // are 20 blocks.
    if (int(Depth) >= MaxTreeDepth(index_.GetRecordCount() / index_.PagesPerRecord())) {
      problem(BlockText(Block) + " lies deeper than the file can hold");
      return;
    }
    if (!usedBlocks_.insert(Block).second) {
      problem(BlockText(Block) + " is reached twice");
      return;
    }
    TIndexPage& n = node(Depth);
    index_.ReadRecord(Block, n.NodeData.data());
    TIndexProblems own = CheckIndexNode(n, index_.KeyComparer());
    for (const std::string& p : own) problem(BlockText(Block) + ": " + p);
    // A node with faults of its own is not descended into, as its count and links cannot be relied
    // on. Largest stays empty then, so the parent also reports the inner key standing for this
    // subtree, if there is one.
    if (!own.empty()) return;
    int count = n.KeyCount();
    if (!n.IsInner()) {
      if (leafDepth_ < 0) leafDepth_ = int(Depth);
      if (leafDepth_ != int(Depth)) problem(BlockText(Block) + " is a leaf at another depth than the first leaf");
      for (int i = 0; i < count; ++i) visit(n.KeyBytesAt(i), n.RecordNoAt(i));
      // The keys were just found to be in order, so the last one is the largest in the tag's
      // order. An empty leaf leaves Largest empty.
      if (count) Largest = keyText(n.KeyBytesAt(count - 1));
      return;
    }
    // The scratch node of this depth is read again below: keep what is needed.
    std::vector<int> children;
    std::vector<std::string> separators;
    // An inner node has one child more than it has keys: three keys separate four children. The
    // text copied for the last slot is no separator and is not compared below.
    for (int i = 0; i <= count; ++i) {
      children.push_back(n.ChildAt(i));
      separators.push_back(keyText(n.KeyBytesAt(i)));
    }
    std::string below;
    for (int i = 0; i <= count; ++i) {
      below.clear();
      walk(children[std::size_t(i)], Depth + 1, below);
      // The comparison is by bytes, so a key that merely ranks equal in the collation is reported
      // too. Children ending in 10, 20 and 35 need the inner keys 10 and 20; 35 goes up to the
      // parent as Largest.
      if (i < count && below != separators[std::size_t(i)])
        problem("inner key " + std::to_string(i) + " of " + BlockText(Block) + " is not the largest key below it");
      if (!below.empty()) Largest = below;
    }
  }

  std::string keyText(const std::uint8_t* Key) const {
    return std::string(reinterpret_cast<const char*>(Key), keyLength_);
  }

  void visit(const std::uint8_t* Key, int RecNo) {
    // The last entry may come from the leaf before, so the order is also checked across node
    // borders.
    if (!entries_->empty()) {
      const std::string& previous = entries_->back().first;
      if (KeyCompare(index_.KeyComparer(), reinterpret_cast<const std::uint8_t*>(previous.data()), Key) > 0)
        problem("keys out of order after entry " + std::to_string(entries_->size() - 1));
    }
    entries_->emplace_back(keyText(Key), RecNo);
  }

  TIndexFile& index_;
  TIndexProblems& problems_;
  std::set<int>& usedBlocks_;
  std::size_t keyLength_;
  std::vector<std::unique_ptr<TIndexPage>> nodes_;  // one scratch node per depth
  std::vector<std::pair<std::string, int>>* entries_ = nullptr;
  int leafDepth_ = -1;
};

// The entries against the table's records.
void CompareWithTable(TIndexFile& Index, const std::vector<std::pair<std::string, int>>& Entries,
                      TIndexProblems& Problems) {
  TDbfFile& table = *Index.Table();
  const TKeyComparer& comparer = Index.KeyComparer();
  int records = table.GetRecordCount();
  // At least one byte is allocated, so that reading the deletion mark in record[0] stays within
  // the buffer.
  std::vector<std::uint8_t> record(std::size_t(std::max(table.RecordSize(), 1)));
  // Both lambdas share the record buffer: readRecord has to succeed before recordKey is called, as
  // the order of the "||" below ensures. A short read counts as a failure.
  auto readRecord = [&](int RecNo) { return table.ReadRecord(RecNo, record.data()) == table.RecordSize(); };
  auto recordKey = [&] {
    const std::uint8_t* key = Index.BuildRecordKey(record.data());
    return std::string(reinterpret_cast<const char*>(key), std::size_t(Index.KeyLength()));
  };
  auto bytes = [](const std::string& Key) { return reinterpret_cast<const std::uint8_t*>(Key.data()); };
  bool oneEntryPerKey = Index.DuplicateRule != 0;
  // Record numbers start at 1, so one slot more lets them index the vector directly; slot 0 stays
  // unused.
  std::vector<bool> held(std::size_t(records) + 1, false);
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    const auto& [key, recNo] = Entries[i];
    std::string where = "entry " + std::to_string(i) + " (record " + std::to_string(recNo) + ")";
    if (recNo < 1 || recNo > records) {
      Problems.push_back(where + " names no record of the table");
      continue;
    }
    if (held[std::size_t(recNo)]) Problems.push_back(where + " is the record's second entry");
    held[std::size_t(recNo)] = true;
    if (!readRecord(recNo) || recordKey() != key) Problems.push_back(where + " does not hold the record's key");
    // The walk proved the entries sorted, so equal keys are neighbours and a look at the entry
    // before finds each repetition.
    if (oneEntryPerKey && i > 0 && KeyCompare(comparer, bytes(Entries[i - 1].first), bytes(key)) == 0)
      Problems.push_back(where + " repeats the key of the entry before it in a unique tag");
  }
  // A unique tag may miss records: a key whose holder took another key stays
  // out until the tag is rebuilt, though other records have it.
  if (Index.DuplicateRule == 1) return;
  for (int n = 1; n <= records; ++n) {
    if (held[std::size_t(n)]) continue;
    if (!readRecord(n)) {
      Problems.push_back("record " + std::to_string(n) + " cannot be read");
      continue;
    }
    // Deleted records leave a distinct tag.
    if (Index.DuplicateRule == 2 && record[0] == '*') continue;
    Problems.push_back("record " + std::to_string(n) + " has no entry");
  }
}

TIndexProblems CheckSelectedTag(TIndexFile& Index, std::set<int>& UsedBlocks) {
  TIndexProblems problems;
  std::vector<std::pair<std::string, int>> entries;
  TTagWalk(Index, problems, UsedBlocks).Run(entries);
  if (problems.empty()) CompareWithTable(Index, entries, problems);
  return problems;
}

void Prefix(const std::string& Where, const TIndexProblems& From, TIndexProblems& To) {
  for (const std::string& p : From) To.push_back(Where + ": " + p);
}

// The MDX tag table: tag names and tag header blocks.
void CheckTagTable(TIndexFile& Index, std::set<int>& UsedBlocks, TIndexProblems& Problems) {
  const std::uint8_t* header = Index.Header();
  if (header[MdxHeaderLayout::Version] != MdxHeaderLayout::VersionDbase4 &&
      header[MdxHeaderLayout::Version] != MdxHeaderLayout::VersionDbase7)
    Problems.push_back("unknown tag layout version " + std::to_string(header[MdxHeaderLayout::Version]));
  int entrySize = header[MdxHeaderLayout::TagEntrySize];
  int count = GetWordLE(header + MdxHeaderLayout::TagCount);
  if (entrySize == 0) return;
  int capacity = Index.TagTableCapacity();
  // The index limits its own count to the table's capacity when it reads the file, so a larger
  // number in the header shows up as a difference. The loop below would read past the table with
  // it, hence the return.
  if (count != Index.TagCount() || count > capacity) {
    Problems.push_back("the header counts " + std::to_string(count) + " tags; the table holds " +
                       std::to_string(capacity) + ", the file uses " + std::to_string(Index.TagCount()));
    return;
  }
  std::unique_ptr<TIndexTag> entry;
  if (Index.FormatVersion == 6) entry = std::make_unique<TMdx7Tag>();
  else entry = std::make_unique<TMdx4Tag>();
  std::set<std::string> names;
  int pageCounter = int(GetIntLE(header + MdxHeaderLayout::PageCounter));
  for (int t = 0; t < count; ++t) {
    // The first slot of the table holds no tag: with entries of 32 bytes, tag 0 starts 32 bytes
    // and tag 1 starts 64 bytes behind TagTable.
    entry->SetEntry(const_cast<std::uint8_t*>(header) + MdxHeaderLayout::TagTable + entrySize * (t + 1));
    std::string name = entry->TagName();
    std::string where = "tag " + std::to_string(t);
    if (name.empty()) Problems.push_back(where + " has no name");
    else if (!names.insert(name).second) Problems.push_back(where + " repeats the name " + name);
    int block = entry->HeaderBlock();
    // Block numbers count pages, and the file header takes the first ones: a header of 2048 bytes
    // with pages of 512 makes 4 the lowest number a tag header can have.
    if (block < Index.HeaderSize() / Index.PageSize() || block >= pageCounter || !Index.BlockInFile(block))
      Problems.push_back(where + " has its header in block " + std::to_string(block) + ", outside the used blocks");
    else if (!UsedBlocks.insert(block).second)
      Problems.push_back(where + " has its header in block " + std::to_string(block) + ", which is used twice");
  }
}

}  // namespace

TIndexProblems CheckIndexNode(TIndexPage& Node, const TKeyComparer& Comparer) {
  TIndexProblems problems;
  // The count must be known to fit the node before the loops use it, otherwise they would read
  // entries beyond the node's data.
  std::string capacity = NodeCapacityProblem(Node);
  if (!capacity.empty()) {
    problems.push_back(capacity);
    return problems;
  }
  int count = Node.KeyCount();
  bool inner = Node.IsInner();
  for (int i = 1; i < count; ++i)
    if (KeyCompare(Comparer, Node.KeyBytesAt(i - 1), Node.KeyBytesAt(i)) > 0)
      problems.push_back("key " + std::to_string(i) + " sorts before the key before it");
  // An inner node's links run one past its keys, a leaf's do not. Zero and negative numbers both
  // count as missing.
  for (int i = 0; i < count + (inner ? 1 : 0); ++i)
    if ((inner ? Node.ChildAt(i) : Node.RecordNoAt(i)) <= 0)
      problems.push_back("entry " + std::to_string(i) + (inner ? " has no child" : " has no record"));
  return problems;
}

TIndexProblems CheckIndexTag(TIndexFile& Index) {
  Index.Flush();
  std::set<int> usedBlocks;
  return CheckSelectedTag(Index, usedBlocks);
}

TIndexProblems CheckIndexFile(TIndexFile& Index) {
  Index.Flush();
  TIndexProblems problems;
  std::set<int> usedBlocks;
  int pageCounter;
  if (Index.IsMdx()) {
    CheckTagTable(Index, usedBlocks, problems);
    // Selecting a tag depends on its table entry, so a faulty tag table ends the check before a
    // tree is walked.
    if (!problems.empty()) return problems;
    pageCounter = int(GetIntLE(Index.Header() + MdxHeaderLayout::PageCounter));
  } else {
    pageCounter = TTagHeader(Index.Header()).PageCount();
  }
  // The counter names the next block to hand out, so the block before it must still be in the
  // file: a counter of 12 at two pages a block requires block 10.
  if (pageCounter < Index.HeaderSize() / Index.PageSize() || !Index.BlockInFile(pageCounter - Index.PagesPerRecord()))
    problems.push_back("the page counter " + std::to_string(pageCounter) + " lies outside the file");
  int previous = Index.SelectedTag;
  for (int t = 0; t < Index.TagCount(); ++t) {
    Index.SelectTagByNumber(t);
    std::string where = Index.IsMdx() ? "tag " + Index.TagName(t) : std::string("the tag");
    Prefix(where, CheckSelectedTag(Index, usedBlocks), problems);
  }
  if (previous >= 0) Index.SelectTagByNumber(previous);
  // The set is sorted, so its last element is the highest block reached in the file; if that one
  // is below the counter, the others are too.
  if (!usedBlocks.empty() && *usedBlocks.rbegin() >= pageCounter)
    problems.push_back("block " + std::to_string(*usedBlocks.rbegin()) + " lies at or beyond the page counter " +
                       std::to_string(pageCounter));
  return problems;
}
