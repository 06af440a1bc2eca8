/*
 * Builds tables and record images for the index tests and checks index trees. MakeTable must come
 * first, since a TRecord takes its size and field numbers from an existing table. A tag is
 * verified by a recursive walk that compares every inner key with the keys below it and sums the
 * entries into a digest. That digest can be compared with one a test builds itself through
 * TTagDigest::Add.
 */
#include "tests/support/dbf/index_test_util.h"

#include <cstdio>
#include <stdexcept>

#include "dbf/index_file.h"
#include "dbf/code_page_text.h"
#include "platform/rtl/date_time.h"
#include "tests/support/run_command.h"

std::unique_ptr<TDbfFile> MakeTable(const std::vector<TFieldSpec>& Fields, const std::string& FileName,
                                    TXBaseVersion Level, std::uint8_t LangId) {
  auto table = std::make_unique<TDbfFile>();
  table->SetFileName(FileName);
  table->SetMode(FileName.empty() ? pmMemoryCreate : pmExclusiveCreate);
  table->DbfVersion = Level;
  table->FileLangId = LangId;
  TDbfFieldDefs defs;
  defs.DbfVersion = Level;
  for (const TFieldSpec& f : Fields) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = f.Name;
    def->SetSize(f.Size);
    def->SetPrecision(f.Decimals);
    def->SetNativeFieldType(f.Letter);
  }
  table->Open();
  table->CreateTable(defs, 512);
  return table;
}

// The image is sized once from the table's record size, so the table must already be created.
TRecord::TRecord(TDbfFile& ATable) : table_(ATable), data_(std::size_t(ATable.RecordSize())) {
  table_.InitRecord(data_.data());
}

int TRecord::FieldNo(const std::string& Field) const {
  TDbfFieldDef* def = table_.FindFieldDef(Field);
  if (!def) throw std::runtime_error("no field " + Field);
  return def->Index() + 1;
}

TRecord& TRecord::Text(const std::string& Field, std::string_view Utf8) {
  // No length is passed on, so the converted text travels as a zero-terminated string.
  std::string bytes = TranslateText(table_.UseCodePage, Utf8, true);
  table_.SetFieldData(FieldNo(Field), ftString, false, bytes.c_str(), data_.data());
  return *this;
}

TRecord& TRecord::Int(const std::string& Field, std::int64_t Value) {
  table_.SetFieldData(FieldNo(Field), ftLargeint, false, &Value, data_.data());
  return *this;
}

TRecord& TRecord::Float(const std::string& Field, double Value) {
  table_.SetFieldData(FieldNo(Field), ftFloat, false, &Value, data_.data());
  return *this;
}

TRecord& TRecord::Date(const std::string& Field, int Year, int Month, int Day) {
  double value = EncodeDate(Year, Month, Day);
  table_.SetFieldData(FieldNo(Field), ftDateTime, false, &value, data_.data());
  return *this;
}

TRecord& TRecord::Bool(const std::string& Field, bool Value) {
  // The boolean goes over as a 16-bit value in which true is -1, all bits set.
  std::int16_t v = Value ? -1 : 0;
  table_.SetFieldData(FieldNo(Field), ftBoolean, false, &v, data_.data());
  return *this;
}

TRecord& TRecord::Null(const std::string& Field) {
  table_.SetFieldData(FieldNo(Field), ftString, false, nullptr, data_.data());
  return *this;
}

TRecord& TRecord::Deleted(bool Value) {
  // The first byte of a dBase record is its deletion mark: '*' for deleted, a blank for live.
  data_[0] = Value ? '*' : ' ';
  return *this;
}

void TTagDigest::Add(const char* Key, std::size_t Length, int RecNo, int Sign) {
  // The record number seeds the hash, so equal keys of different records count separately. The
  // hashes are then added up, which makes the order of entries irrelevant.
  std::uint64_t h = 1469598103934665603ULL ^ std::uint64_t(RecNo);
  for (std::size_t i = 0; i < Length; ++i) h = (h ^ static_cast<unsigned char>(Key[i])) * 1099511628211ULL;
  // Sign is 1 or -1. Unsigned arithmetic wraps, so adding an entry and then adding it with -1
  // brings Count and Sum back to their earlier values.
  Count += std::size_t(Sign);
  Sum += Sign > 0 ? h : 0 - h;
}

namespace {

// The node-by-node walk of one tag.
class TTreeWalker {
 public:
  TTreeWalker(TIndexFile& AIndex, std::string& AError, std::vector<TTagEntry>* AEntries)
      : index_(AIndex), error_(AError), entries_(AEntries), keyLength_(std::size_t(AIndex.KeyLength())) {}

  TTagDigest Run() {
    std::string largest;
    Walk(TTagHeader(index_.TagHeader()).RootBlock(), 0, largest);
    return digest_;
  }

 private:
  TIndexPage& Node(std::size_t Depth) {
    while (nodes_.size() <= Depth) nodes_.push_back(index_.RootLevel()->NewLevel());
    return *nodes_[Depth];
  }

  // Largest receives the largest key of the subtree (empty when it has none).
  void Walk(int Block, std::size_t Depth, std::string& Largest) {
    TIndexPage& node = Node(Depth);
    // The scratch node is overwritten by each read at its depth; a short read means the block is
    // not wholly in the file.
    if (Block <= 0 || index_.ReadRecord(Block, node.NodeData.data()) != int(node.NodeData.size())) {
      error_ = "node " + std::to_string(Block) + " lies outside the file";
      return;
    }
    int count = node.KeyCount();
    if (count < 0 || count > node.MaxKeys()) {
      error_ = "node " + std::to_string(Block) + " holds " + std::to_string(count) + " keys";
      return;
    }
    if (!node.IsInner()) {
      // The first leaf reached sets the depth that the later ones must match.
      if (leafDepth_ < 0) leafDepth_ = int(Depth);
      if (leafDepth_ != int(Depth)) error_ = "leaves at different depths";
      for (int i = 0; i < count && error_.empty(); ++i) Visit(node.KeyBytesAt(i), node.RecordNoAt(i));
      if (count) Largest.assign(reinterpret_cast<const char*>(node.KeyBytesAt(count - 1)), keyLength_);
      return;
    }
    // The scratch node of this depth is read again below: keep what is needed.
    std::vector<int> children;
    std::vector<std::string> separators;
    // A node with count keys has count + 1 children. With 2 keys, children 0, 1 and 2 are walked,
    // but only keys 0 and 1 are compared; the copy made for i == count goes unused.
    for (int i = 0; i <= count; ++i) {
      children.push_back(node.ChildAt(i));
      separators.emplace_back(reinterpret_cast<const char*>(node.KeyBytesAt(i)), keyLength_);
    }
    std::string below;
    for (int i = 0; i <= count && error_.empty(); ++i) {
      below.clear();
      Walk(children[std::size_t(i)], Depth + 1, below);
      // Testing error_ again keeps a message from deeper in the tree from being replaced by this
      // one.
      if (i < count && below != separators[std::size_t(i)] && error_.empty())
        error_ = "inner key " + std::to_string(i) + " of node " + std::to_string(Block) +
                 " is not the largest key below it";
      // When the last child is empty, the largest key of the child before it stands for the
      // subtree.
      if (!below.empty()) Largest = below;
    }
  }

  void Visit(const std::uint8_t* Key, int RecNo) {
    // Equal neighbouring keys are accepted; only a descending pair is an error.
    if (!previous_.empty() && KeyCompare(index_.KeyComparer(), previous_.data(), Key) > 0)
      error_ = "keys out of order after entry " + std::to_string(digest_.Count);
    previous_.assign(Key, Key + keyLength_);
    digest_.Add(reinterpret_cast<const char*>(Key), keyLength_, RecNo);
    if (entries_) entries_->push_back({std::string(reinterpret_cast<const char*>(Key), keyLength_), RecNo});
  }

  TIndexFile& index_;
  std::string& error_;
  std::vector<TTagEntry>* entries_;
  std::size_t keyLength_;
  std::vector<std::unique_ptr<TIndexPage>> nodes_;  // one scratch node per depth
  std::vector<std::uint8_t> previous_;
  TTagDigest digest_;
  int leafDepth_ = -1;
};

}  // namespace

TTagDigest WalkTagTree(TIndexFile& Index, std::string& Error, std::vector<TTagEntry>* Entries) {
  Index.Flush();
  // The walk stops as soon as Error holds text, so it must start empty. After an error the digest
  // covers only the entries visited so far.
  Error.clear();
  return TTreeWalker(Index, Error, Entries).Run();
}

std::string RunProgram(const std::string& CommandLine, bool& Found) {
  int exitCode = 0;
  std::string out = RunCommand(CommandLine + " 2>/dev/null", &exitCode);
  // Only -1 clears Found; a program that ran and failed still counts as found, and its output is
  // returned.
  Found = exitCode != -1;
  return out;
}
