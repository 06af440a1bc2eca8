// The invariant checks of index files: sound files pass at every layer, and
// each kind of damage is named.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dbf/byte_order.h"
#include "dbf/table_file.h"
#include "dbf/index_checks.h"
#include "dbf/index_file.h"
#include "tests/support/dbf/index_test_util.h"

namespace {

// Builds a table with an index file, then checks it either untouched or with one thing spoiled,
// looking for the expected words among the problems reported. Make comes first, since the other
// helpers work on the table and index it leaves in the fixture. FirstLeaf looks in the selected
// tag, so a tag is selected before it; Damage then rewrites a block in place. The damage cases
// alter index blocks, the index header or the table alone, so that the parts no longer agree.
class IndexCheck : public ::testing::Test {
 public:
  // A table of Count records and an index file with a plain, a unique and a
  // distinct tag (one tag for an NDX file); every tenth record is deleted.
  void Make(const std::string& IndexName, int Count) {
    // The index works on a raw pointer to the table, so on a repeated Make it goes first and never
    // outlives the table.
    index.reset();
    table.reset();
    table = MakeTable({{"NAME", 'C', 12}, {"AGE", 'N', 4}, {"CODE", 'N', 5}}, folder.File("check.dbf"));
    index = std::make_unique<TIndexFile>(table.get());
    index->SetFileName(folder.File(IndexName));
    index->SetMode(pmExclusiveCreate);
    index->Open();
    if (index->IsMdx()) {
      index->AddTag("NAME", "NAME", {});
      index->AddTag("AGE", "AGE", {ixUnique});
      index->AddTag("CODE", "CODE", {ixPrimary});
      index->SetSelectedOnly(false);
    } else {
      index->AddTag("NAME", "", {});
    }
    for (int i = 1; i <= Count; ++i) {
      TRecord r(*table);
      // Names arrive out of order (N919, N838, N757) yet do not repeat within 1000 records, as
      // 7919 and 1000 share no factor. Ages repeat from record 91 on; CODE has to differ in each
      // record or the distinct tag would refuse it.
      r.Text("NAME", "N" + std::to_string(i * 7919 % 1000)).Int("AGE", i % 90).Int("CODE", i);
      if (i % 10 == 0) r.Deleted();
      int n = table->Insert(r.Data());
      ASSERT_TRUE(index->AddRecordKeys(n, r.Data()));
    }
    index->Flush();
  }

  // The block of the selected tag's first leaf.
  int FirstLeaf() {
    index->MoveBeforeFirst();
    index->MoveNext();
    return index->LeafLevel()->BlockNo;
  }

  // Changes block Block of the file in place.
  void Damage(int Block, const std::function<void(TIndexPage&)>& Change) {
    // A page of its own with the tag's layout: Change can use the entry accessors while the nodes
    // loaded for the walk stay as they are.
    std::unique_ptr<TIndexPage> node = index->RootLevel()->NewLevel();
    index->ReadRecord(Block, node->NodeData.data());
    Change(*node);
    index->WriteRecord(Block, node->NodeData.data());
  }

  static bool Names(const TIndexProblems& Problems, const std::string& Text) {
    for (const std::string& p : Problems)
      if (p.find(Text) != std::string::npos) return true;
    return false;
  }

  TTempFolder folder;
  std::unique_ptr<TDbfFile> table;
  std::unique_ptr<TIndexFile> index;
};

TEST_F(IndexCheck, SoundFilesPassEveryLayer) {
  for (const char* name : {"check.mdx", "check.ndx"}) {
    SCOPED_TRACE(name);
    Make(name, 700);
    EXPECT_EQ(CheckIndexFile(*index), TIndexProblems{});
    index->SelectTagByNumber(0);
    ASSERT_NE(index->RootLevel()->Child(), nullptr);  // more than one level
    EXPECT_EQ(CheckIndexTag(*index), TIndexProblems{});
    EXPECT_EQ(CheckIndexNode(*index->RootLevel(), index->KeyComparer()), TIndexProblems{});
  }
}

TEST_F(IndexCheck, NamesEveryKindOfDamage) {
  struct Case {
    const char* What;
    std::function<void(IndexCheck&)> Damage;
    const char* Problem;
  };
  const Case cases[] = {
      {"two keys swapped in a leaf",
       [](IndexCheck& t) {
         // Only the key bytes change places, the links stay. The names are all different, so the
         // swapped pair is certain to be out of order.
         t.Damage(t.FirstLeaf(), [](TIndexPage& n) {
           std::vector<std::uint8_t> key(n.KeyBytesAt(0), n.KeyBytesAt(0) + n.KeyLength());
           std::memcpy(n.KeyBytesAt(0), n.KeyBytesAt(1), std::size_t(n.KeyLength()));
           std::memcpy(n.KeyBytesAt(1), key.data(), key.size());
         });
       },
       "sorts before the key before it"},
      {"a key count beyond the node",
       [](IndexCheck& t) { t.Damage(t.FirstLeaf(), [](TIndexPage& n) { n.SetKeyCount(n.MaxKeys() + 1); }); },
       "keys of at most"},
      {"a leaf entry without a record",
       [](IndexCheck& t) { t.Damage(t.FirstLeaf(), [](TIndexPage& n) { n.SetLinkAt(0, 0, 0); }); }, "has no record"},
      {"an inner node leading to one child twice",
       [](IndexCheck& t) {
         int root = t.index->RootLevel()->BlockNo;
         // Entry 1 takes over the child block of entry 0, so a descent through the root meets that
         // child twice.
         t.Damage(root, [](TIndexPage& n) { PutIntLE(n.EntryAt(1), GetIntLE(n.EntryAt(0))); });
       },
       "is reached twice"},
      {"a record changed without its keys",
       [](IndexCheck& t) {
         // Record 5 was keyed as N595 (5 * 7919 = 39595). WriteRecord goes to the table alone, so
         // the tag keeps the old key.
         TRecord r(*t.table);
         t.table->ReadRecord(5, r.Data());
         r.Text("NAME", "changed");
         t.table->WriteRecord(5, r.Data());
       },
       "does not hold the record's key"},
      {"a record appended without its keys",
       [](IndexCheck& t) {
         TRecord r(*t.table);
         r.Text("NAME", "new").Int("AGE", 1).Int("CODE", 5000);
         t.table->Insert(r.Data());
       },
       "record 701 has no entry"},
      {"a tag header block beyond the page counter",
       [](IndexCheck& t) {
         // The first slot of the tag table is skipped; the first tag's entry lies one entry size
         // further on.
         std::uint8_t* entry = t.index->Header() + MdxHeaderLayout::TagTable + MdxTagEntryLayout::Dbase4Size;
         PutIntLE(entry + MdxTagEntryLayout::HeaderBlock, 100000);
       },
       "outside the used blocks"},
      {"two tags of one name",
       [](IndexCheck& t) {
         std::uint8_t* entries = t.index->Header() + MdxHeaderLayout::TagTable + MdxTagEntryLayout::Dbase4Size;
         std::memcpy(entries + MdxTagEntryLayout::Dbase4Size + MdxTagEntryLayout::Name,
                     entries + MdxTagEntryLayout::Name, MdxTagEntryLayout::Dbase4NameLength);
       },
       "repeats the name NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Fresh files for each case keep the damage from piling up. NAME is selected next because
    // FirstLeaf and RootLevel work on the selected tag.
    Make("check.mdx", 700);
    index->SelectTagByNumber(0);
    c.Damage(*this);
    TIndexProblems problems = CheckIndexFile(*index);
    EXPECT_TRUE(Names(problems, c.Problem)) << ::testing::PrintToString(problems);
  }
}

// A unique tag holds one entry per key, whichever record got it first; a
// record left out for its key's sake is no problem, a second entry of the key is.
TEST_F(IndexCheck, UniqueTagsHoldEachKeyOnce) {
  // 300 records give only 90 ages, 0 to 89: record 91 has age 1, which record 1 already holds, and
  // is left out.
  Make("check.mdx", 300);
  index->SelectTag("AGE");
  EXPECT_EQ(CheckIndexTag(*index), TIndexProblems{});
  int leaf = FirstLeaf();
  Damage(leaf, [](TIndexPage& n) { std::memcpy(n.KeyBytesAt(1), n.KeyBytesAt(0), std::size_t(n.KeyLength())); });
  EXPECT_TRUE(Names(CheckIndexTag(*index), "repeats the key of the entry before it"));
}

}  // namespace
