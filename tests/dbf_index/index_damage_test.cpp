// Damaged index files: each kind of damage a hostile or broken file can hold
// ends in EDbfIndexDamaged naming the tag, the table goes on through its other
// tags, and regenerating the indexes repairs the file. A writer that ended
// between a record and its keys is rebuilt when the table is opened for
// writing and reported when it is only read.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dbf/byte_order.h"
#include "dbf/table_indexes.h"
#include "dbf/engine_errors.h"
#include "dbf/index_checks.h"
#include "dbf/index_file.h"
#include "tests/support/dbf/index_test_util.h"

namespace {

// The bytes of an index file, changed in place through the named offsets.
class TIndexBytes {
 public:
  explicit TIndexBytes(const std::string& AFileName) : fileName_(AFileName), bytes_(ReadFileBytes(AFileName)) {}
  ~TIndexBytes() { WriteFileBytes(fileName_, bytes_); }

  std::uint8_t* At(std::size_t Offset) { return reinterpret_cast<std::uint8_t*>(bytes_.data()) + Offset; }
  bool Mdx() const { return fileName_.ends_with(".mdx"); }
  int BlockBytes() const { return Mdx() ? MdxHeaderLayout::BlockSize : 512; }
  // Blocks count 512-byte pages from the start of the file.
  std::uint8_t* Block(int Number) { return At(std::size_t(Number) * 512); }
  std::uint8_t* TagHeader(int Tag) {
    if (!Mdx()) return At(0);
    std::uint8_t* entry = At(MdxHeaderLayout::TagTable + MdxTagEntryLayout::Dbase4Size * (Tag + 1));
    return Block(int(GetIntLE(entry + MdxTagEntryLayout::HeaderBlock)));
  }
  int Root(int Tag) { return int(GetIntLE(TagHeader(Tag) + TagHeaderLayout::RootBlock)); }
  int EntryLength(int Tag) { return GetWordLE(TagHeader(Tag) + TagHeaderLayout::KeyEntryLength); }
  // The link of entry Index of a node: its child block in an inner node.
  std::uint8_t* Link(int Tag, int Node, int Index) {
    int entries = Mdx() ? MdxNodeLayout::Entries : NdxNodeLayout::Entries;
    int link = Mdx() ? MdxNodeLayout::Link : NdxNodeLayout::ChildBlock;
    return Block(Node) + entries + Index * EntryLength(Tag) + link;
  }
  int Child(int Tag, int Node, int Index) { return int(GetIntLE(Link(Tag, Node, Index))); }
  int KeyCount(int Node) {
    return Mdx() ? GetWordLE(Block(Node) + MdxNodeLayout::KeyCount)
                 : int(GetIntLE(Block(Node) + NdxNodeLayout::KeyCount));
  }
  bool Inner(int Tag, int Node) {
    if (!Mdx()) return Child(Tag, Node, 0) != 0;
    int n = KeyCount(Node);
    return n < GetWordLE(TagHeader(Tag) + TagHeaderLayout::MaxKeys) && Child(Tag, Node, n) != 0;
  }
  int FirstLeaf(int Tag) {
    int node = Root(Tag);
    while (Inner(Tag, node)) node = Child(Tag, node, 0);
    return node;
  }
  void SetKeyCount(int Node, std::uint32_t Count) {
    if (Mdx()) PutWordLE(Block(Node) + MdxNodeLayout::KeyCount, std::uint16_t(Count));
    else PutIntLE(Block(Node) + NdxNodeLayout::KeyCount, Count);
  }

 private:
  std::string fileName_;
  std::string bytes_;
};

class IndexDamage : public ::testing::Test {
 public:
  // A table of Count records with a production index of the tags NAME, NOTE
  // (long keys, so that a few hundred records make three levels) and AGE.
  void Make(int Count) {
    table = MakeTable({{"NAME", 'C', 12}, {"NOTE", 'C', 100}, {"AGE", 'N', 4}}, folder.File("t.dbf"));
    indexes = std::make_unique<TDbfIndexList>(table.get());
    table->Indexes = indexes.get();
    indexes->OpenIndex("NAME", "NAME", {}, true);
    indexes->OpenIndex("NOTE", "NOTE", {}, true);
    indexes->OpenIndex("AGE", "AGE", {}, true);
    indexes->OpenIndex(folder.File("t.ndx"), "NAME", {}, true);
    for (int i = 1; i <= Count; ++i) Append(i);
    Close();
  }

  void Append(int I) {
    TRecord r(*table);
    r.Text("NAME", "N" + std::to_string(I * 7919 % 1000))
        .Text("NOTE", "note " + std::to_string(I % 97))
        .Int("AGE", I % 90);
    table->Insert(r.Data());
  }

  void Close() {
    if (table) table->Indexes = nullptr;
    indexes.reset();
    table.reset();
  }

  void Open(TPagedOpenMode Mode) {
    table = std::make_unique<TDbfFile>();
    table->SetFileName(folder.File("t.dbf"));
    table->SetMode(Mode);
    table->Open();
    indexes = std::make_unique<TDbfIndexList>(table.get());
    table->Indexes = indexes.get();
    indexes->OpenProductionIndex();
    indexes->OpenIndex(folder.File("t.ndx"), "", {}, false);
  }

  TIndexFile& File(const std::string& Tag) { return *indexes->GetIndexByName(Tag); }

  // The records the tag walks to, or the error its walk raised.
  std::string Walk(const std::string& Tag) {
    TIndexFile& file = File(Tag);
    file.SelectTag(Tag);
    try {
      int count = 0;
      file.MoveBeforeFirst();
      while (file.MoveNext()) ++count;
      return std::to_string(count);
    } catch (const EDbfIndexDamaged& e) {
      return e.Message;
    }
  }

  TTempFolder folder;
  std::unique_ptr<TDbfFile> table;
  std::unique_ptr<TDbfIndexList> indexes;
};

TEST_F(IndexDamage, DamagedTagNamedOthersUsableRegenerateRepairs) {
  struct Case {
    const char* What;
    const char* Tag;
    std::function<void(TIndexBytes&)> Damage;  // of tag 1 (NOTE) in the MDX file, or of the NDX file
    const char* Problem;
  };
  const Case cases[] = {
      {"a leaf key count of 0xFFFF", "NOTE", [](TIndexBytes& f) { f.SetKeyCount(f.FirstLeaf(1), 0xFFFF); },
       "holds 65535 keys of at most"},
      {"a root key count of 0xFFFF", "NOTE", [](TIndexBytes& f) { f.SetKeyCount(f.Root(1), 0xFFFF); },
       "holds 65535 keys of at most"},
      {"a child pointing at its own node", "NOTE",
       [](TIndexBytes& f) { PutIntLE(f.Link(1, f.Root(1), 0), std::uint32_t(f.Root(1))); }, "is reached twice"},
      {"a child pointing at its parent", "NOTE",
       [](TIndexBytes& f) {
         int middle = f.Child(1, f.Root(1), 1);
         PutIntLE(f.Link(1, middle, 0), std::uint32_t(f.Root(1)));
       },
       "is reached twice"},
      {"every child of the root leading to one node", "NOTE",
       [](TIndexBytes& f) {
         int first = f.Child(1, f.Root(1), 0);
         for (int i = 1; i <= f.KeyCount(f.Root(1)); ++i) PutIntLE(f.Link(1, f.Root(1), i), std::uint32_t(first));
       },
       "is reached twice"},
      {"a child beyond the end of the file", "NOTE",
       [](TIndexBytes& f) { PutIntLE(f.Link(1, f.Root(1), 0), 1000000); }, "lies outside the file"},
      {"a tag key length 0", "NOTE", [](TIndexBytes& f) { PutWordLE(f.TagHeader(1) + TagHeaderLayout::KeyLength, 0); },
       "key length 0 is not between 1 and 100"},
      {"a tag key length beyond the page", "NOTE",
       [](TIndexBytes& f) { PutWordLE(f.TagHeader(1) + TagHeaderLayout::KeyLength, 5000); },
       "key length 5000 is not between 1 and 100"},
      {"an NDX key count of 0xFFFF", "t.ndx", [](TIndexBytes& f) { f.SetKeyCount(f.FirstLeaf(0), 0xFFFF); },
       "holds 65535 keys of at most"},
  };
  Make(300);
  const char* files[] = {"t.dbf", "t.mdx", "t.ndx"};
  std::vector<std::string> sound;
  for (const char* f : files) sound.push_back(ReadFileBytes(folder.File(f)));
  {
    TIndexBytes mdx(folder.File("t.mdx"));
    ASSERT_TRUE(mdx.Inner(1, mdx.Child(1, mdx.Root(1), 1)));  // three levels
  }
  for (TPagedOpenMode mode : {pmExclusiveOpen, pmSharedOpen})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (mode == pmSharedOpen ? ", shared" : ", exclusive"));
      for (std::size_t i = 0; i < sound.size(); ++i) WriteFileBytes(folder.File(files[i]), sound[i]);
      bool ndx = std::string(c.Tag).ends_with(".ndx");
      {
        TIndexBytes bytes(folder.File(ndx ? "t.ndx" : "t.mdx"));
        c.Damage(bytes);
      }
      Open(mode);
      std::string error = Walk(c.Tag);
      EXPECT_NE(error.find("Index tag \"" + std::string(ndx ? "t" : c.Tag) + "\""), std::string::npos) << error;
      EXPECT_NE(error.find(c.Problem), std::string::npos) << error;
      // Still reported on the next use, and the other tags go on, appends too.
      EXPECT_EQ(Walk(c.Tag), error);
      EXPECT_EQ(Walk("NAME"), "300");
      Append(301);
      EXPECT_EQ(Walk("AGE"), "301");
      if (!ndx) {
        EXPECT_EQ(Walk("t.ndx"), "301");
      }
      table->Indexes = nullptr;
      indexes->RegenerateIndexes();
      table->Indexes = indexes.get();
      for (const char* tag : {"NAME", "NOTE", "AGE", "t.ndx"}) {
        EXPECT_EQ(Walk(tag), "301") << tag;
        EXPECT_EQ(CheckIndexFile(File(tag)), TIndexProblems{}) << tag;
      }
      Close();
      // The repair lasts.
      Open(pmExclusiveOpen);
      EXPECT_EQ(Walk(c.Tag), "301");
      Close();
    }
}

// Damage done by another hand while the table is open in shared use is met by
// the walk itself: confirmed under the header lock (no writer is half-way)
// and reported as on opening.
TEST_F(IndexDamage, DamageMetWhileOpenInSharedUse) {
  Make(300);
  Open(pmSharedOpen);
  EXPECT_EQ(Walk("NOTE"), "300");
  {
    TIndexBytes bytes(folder.File("t.mdx"));
    bytes.SetKeyCount(bytes.FirstLeaf(1), 0xFFFF);
  }
  std::string error = Walk("NOTE");
  EXPECT_NE(error.find("Index tag \"NOTE\""), std::string::npos) << error;
  EXPECT_NE(error.find("holds 65535 keys of at most"), std::string::npos) << error;
  EXPECT_EQ(Walk("NOTE"), error);
  EXPECT_EQ(Walk("NAME"), "300");
}

// A writer killed between appending records and writing their keys: the file
// opened read-only reports the tags and stays as it is; opened for writing it
// is rebuilt.
TEST_F(IndexDamage, KeysShortOfTheTableAfterAnUncleanEnd) {
  Make(40);
  Open(pmExclusiveOpen);
  table->Indexes = nullptr;
  for (int i = 41; i <= 45; ++i) Append(i);
  Close();
  std::string mdx = ReadFileBytes(folder.File("t.mdx"));

  Open(pmReadOnly);
  std::string error = Walk("NAME");
  EXPECT_NE(error.find("Index tag \"NAME\""), std::string::npos) << error;
  EXPECT_NE(error.find("holds 40 keys for the 45 records of the table"), std::string::npos) << error;
  EXPECT_NE(Walk("t.ndx").find("holds 40 keys"), std::string::npos);
  Close();
  EXPECT_EQ(ReadFileBytes(folder.File("t.mdx")), mdx);

  Open(pmExclusiveOpen);
  for (const char* tag : {"NAME", "NOTE", "AGE", "t.ndx"}) {
    EXPECT_EQ(Walk(tag), "45") << tag;
    EXPECT_EQ(CheckIndexFile(File(tag)), TIndexProblems{}) << tag;
  }
}

}  // namespace
