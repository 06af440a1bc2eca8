// Index files and tags: the header bytes of new files, creating, describing,
// selecting and dropping tags, walking, searching and ranges, node splits, and
// key maintenance with unique and distinct tags.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dbf/byte_order.h"
#include "dbf/table_indexes.h"
#include "dbf/engine_errors.h"
#include "dbf/index_checks.h"
#include "dbf/index_cursor.h"
#include "dbf/index_file.h"
#include "dbf/index_def.h"
#include "tests/support/dbf/index_test_util.h"
#include "platform/rtl/variant.h"

namespace {

// Drives index files through creating, filling, searching, changing and rebuilding tags, and
// judges them by the record order of a walk or by the bytes on disk. Make sets up the table and
// Reopen puts an index file over it; tests then add tags, append records with their keys, and walk
// the selected tag. The bytes are read through a separate stream, so a test flushes, closes or
// rebuilds the index before it looks at them. The last test goes through TDbfIndexList instead and
// watches a mark in the table header.
std::vector<std::uint8_t> FileBytes(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Holds one table and one index file over it. The helpers act on the selected tag, so tests with
// several tags select one before they walk, search or build a key.
class IndexFile : public ::testing::Test {
 protected:
  void Make(const std::vector<TFieldSpec>& Fields, const std::string& IndexName = "people.mdx",
            TXBaseVersion Level = tlDbase4, std::uint8_t LangId = 0x26) {
    table = MakeTable(Fields, folder.File("people.dbf"), Level, LangId);
    Reopen(IndexName, pmExclusiveCreate);
  }

  void Reopen(const std::string& IndexName, TPagedOpenMode Mode) {
    // The old object must be gone before the new one opens the file: in a plain assignment the new
    // object would be constructed first and the old one destroyed afterwards.
    index.reset();
    index = std::make_unique<TIndexFile>(table.get());
    index->SetFileName(folder.File(IndexName));
    index->SetMode(Mode);
    index->Open();
  }

  void MakeNames() { Make({{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"CODE", 'N', 4}}); }

  // Appends a record and its keys; the record number, or 0 after a key violation.
  int Append(TRecord& R) {
    // The table goes first because the keys need the record number. A key violation does not take
    // the record back out of the table: its number stays used.
    int n = table->Insert(R.Data());
    return index->AddRecordKeys(n, R.Data()) ? n : 0;
  }

  int AppendName(const char* Name, int Age = 0, int Code = 0) {
    TRecord r(*table);
    r.Text("NAME", Name).Int("AGE", Age).Int("CODE", Code);
    return Append(r);
  }

  std::vector<int> Walk() {
    std::vector<int> order;
    // Starts in front of the first entry, so that the first MoveNext lands on it. A range that is
    // set limits the walk.
    index->MoveBeforeFirst();
    while (index->MoveNext()) order.push_back(index->CurrentRecNo());
    return order;
  }

  std::vector<int> WalkBack() {
    std::vector<int> order;
    index->MoveAfterLast();
    while (index->MovePrior()) order.push_back(index->CurrentRecNo());
    return order;
  }

  // The search key for Text in the form of the selected tag: its length and conversion come from
  // that tag, so select the tag first and do not reuse the key for another.
  std::vector<std::uint8_t> Key(const std::string& Text) {
    std::vector<std::uint8_t> key(std::size_t(index->KeyLength()));
    TIndexCursor(index.get()).KeyFromText(Variant(Text), key.data());
    return key;
  }

  // Members are destroyed in reverse order: the index before the table it points to, and both
  // before the folder with their files.
  TTempFolder folder;
  std::unique_ptr<TDbfFile> table;
  std::unique_ptr<TIndexFile> index;
};

TEST_F(IndexFile, FreshMdxHeaderAndFirstTag) {
  MakeNames();
  index->Flush();
  std::vector<std::uint8_t> bytes = FileBytes(folder.File("people.mdx"));
  ASSERT_GE(bytes.size(), 2048u);
  EXPECT_EQ(bytes[0], 2);
  // The block counter, in units of 512 bytes: the four blocks are the 2048 bytes of the bare
  // header.
  EXPECT_EQ(GetIntLE(bytes.data() + 32), 4u);
  EXPECT_EQ(GetWordLE(bytes.data() + 28), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data() + 4)), "people");
  EXPECT_EQ(bytes[26], 32);
  EXPECT_EQ(bytes[31], 0x26);
  EXPECT_EQ(bytes[529], 1);

  index->AddTag("NAME", "LongTagName12", {ixUnique, ixDescending});
  index->Flush();
  bytes = FileBytes(folder.File("people.mdx"));
  // 544 = 512 + 32: tag entries are 32 bytes long and the first slot is passed over.
  const std::uint8_t* entry = bytes.data() + 544;
  EXPECT_EQ(GetIntLE(entry), 4u);  // the tag header block
  // The name is cut to ten characters and put in capitals.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + 4)), "LONGTAGNAM");
  EXPECT_EQ(entry[15], 0x10);
  EXPECT_EQ(entry[19], 2);
  EXPECT_EQ(entry[20], 'C');
  const std::uint8_t* tag = bytes.data() + 4 * 512;
  EXPECT_EQ(GetIntLE(tag), 6u);  // the root
  EXPECT_EQ(tag[8], 0x58);
  EXPECT_EQ(tag[9], 'C');
  EXPECT_EQ(GetWordLE(tag + 12), 10);
  EXPECT_EQ(GetWordLE(tag + 18), 16);  // 10 key bytes and the 4-byte link, rounded up to 4
  // 63 entries of 16 bytes take 1008 of a node's 1024 bytes; a 64th would leave no room for the
  // key count.
  EXPECT_EQ(GetWordLE(tag + 14), 63);
  EXPECT_EQ(tag[23], 0x01);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag + 24)), "NAME");
  // The tag header took blocks 4 and 5 and the root node 6 and 7, so the counter moved from 4 to
  // 8.
  EXPECT_EQ(GetIntLE(bytes.data() + 32), 8u);

  TDbfIndexDef def(nullptr);
  index->DescribeTag("longtagnam", def);
  EXPECT_EQ(def.IndexFile(), "LONGTAGNAM");
  EXPECT_EQ(def.SortField(), "NAME");
  // ixExpression was not passed to AddTag; the description adds it to the two options that were.
  EXPECT_EQ(def.Options(), (TIndexOptions{ixExpression, ixUnique, ixDescending}));
  EXPECT_TRUE(def.MadeFromFile);
}

// dBase VII tag entries reach offset 42, so a new file of that layout keeps
// them 48 bytes apart and holds fewer tags.
TEST_F(IndexFile, DbaseSevenLayout) {
  Make({{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"CODE", 'N', 4}}, "people.mdx", tlDbase7);
  // The name has 32 characters and fills offsets 4 to 35 of its entry, so the string read back
  // below depends on a zero byte at offset 36.
  index->AddTag("NAME", "A_RATHER_LONG_TAG_NAME_OF_DBASE7", {});
  index->AddTag("AGE", "AGE", {ixUnique});
  index->Flush();
  std::vector<std::uint8_t> bytes = FileBytes(folder.File("people.mdx"));
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[26], 48);
  const std::uint8_t* first = bytes.data() + 512 + 48;
  const std::uint8_t* second = first + 48;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 4)), "A_RATHER_LONG_TAG_NAME_OF_DBASE7");
  EXPECT_EQ(first[37], 0x10);
  EXPECT_EQ(first[41], 2);
  EXPECT_EQ(first[42], 'C');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 4)), "AGE");
  EXPECT_EQ(second[42], 'N');
  index->SetSelectedOnly(false);
  for (int age : {30, 20, 30}) AppendName("x", age);
  index->Close();
  Reopen("people.mdx", pmExclusiveOpen);
  ASSERT_EQ(index->TagCount(), 2);
  index->SelectTag("age");
  // Record 3 repeats the age 30 of record 1 and gets no entry in the unique tag.
  EXPECT_EQ(Walk(), (std::vector<int>{2, 1}));
  // The 1536 bytes from offset 512 to 2048 hold 32 entries of 48 bytes. Without the skipped first
  // one that leaves 31: the two tags above and T2 to T30, so the next is refused.
  for (int t = 2; t < 31; ++t) index->AddTag("NAME", "T" + std::to_string(t), {});
  EXPECT_THROW(index->AddTag("NAME", "ONE_TOO_MANY", {}), EDbfError);
}

// Keys of translated text are kept in the table's code page and found by
// search values given in UTF-8.
TEST_F(IndexFile, TranslatedKeysAreFoundByTheirText) {
  MakeNames();
  index->AddTag("UPPER(NAME)", "UPNAME", {});
  for (const char* n : {"петров", "Иванов", "ёлкин", "Petrov"}) AppendName(n);
  EXPECT_EQ(Walk(), (std::vector<int>{4, 2, 1, 3}));  // Latin, then the code page's order of capitals
  EXPECT_TRUE(index->Find(Key("ИВАНОВ").data(), stEqual));
  EXPECT_EQ(index->CurrentRecNo(), 2);
  // No key equals the shortened text; the search stops at the first key not below it, ПЕТРОВ of
  // record 1.
  EXPECT_TRUE(index->Find(Key("ПЕТ").data(), stGreaterEqual));
  EXPECT_EQ(index->CurrentRecNo(), 1);
  // UPPER is applied to the stored keys, not to the search text, so a search in small letters
  // finds nothing.
  EXPECT_FALSE(index->Find(Key("иванов").data(), stEqual));
}

TEST_F(IndexFile, TagsAreFoundInAnyCaseAndDroppedWithoutDisturbingOthers) {
  MakeNames();
  index->AddTag("NAME", "byname", {});
  index->AddTag("AGE", "ByAge", {});
  index->AddTag("UPPER(NAME)", "UPNAME", {ixDescending});
  index->SetSelectedOnly(false);
  for (auto [name, age] : {std::pair{"Petrov", 30}, {"Ivanov", 40}, {"Sidorov", 20}}) AppendName(name, age);
  index->SelectTag("BYAGE");
  // Tags are numbered from 0 in the order they were added.
  EXPECT_EQ(index->SelectedTag, 1);
  EXPECT_EQ(Walk(), (std::vector<int>{3, 1, 2}));
  // Drops the middle tag, so that tags on both sides of it have to survive. The file is reopened
  // further down to show that the drop was written too.
  index->DropTag("byage");
  EXPECT_EQ(index->TagCount(), 2);
  index->SelectTag("upname");
  EXPECT_EQ(Walk(), (std::vector<int>{3, 1, 2}));
  index->SelectTag("BYNAME");
  EXPECT_EQ(Walk(), (std::vector<int>{2, 1, 3}));
  index->Close();
  Reopen("people.mdx", pmExclusiveOpen);
  EXPECT_EQ(index->TagCount(), 2);
  index->SelectTag("UpName");
  EXPECT_EQ(Walk(), (std::vector<int>{3, 1, 2}));
}

TEST_F(IndexFile, RefusesTagsItCannotHold) {
  Make({{"NAME", 'C', 60}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"MORE", 'C', 60}});
  // Passes only when AddTag throws with exactly this message; a call that returns normally is a
  // failure as well.
  auto expectError = [&](const char* expression, const std::string& message) {
    try {
      index->AddTag(expression, "T", {});
      ADD_FAILURE() << expression;
    } catch (const EDbfError& e) {
      EXPECT_EQ(e.Message, message);
    }
  };
  expectError("BORN", DbfMessages::InvalidIndexType);
  expectError("OK", DbfMessages::InvalidIndexType);
  // Two fields of 60 characters make a key of 120, beyond the longest key allowed.
  expectError("NAME + MORE", DbfMessages::IndexResultTooLong("NAME + MORE", 120));
  for (int t = 0; t < MaxIndexTags; ++t) index->AddTag("NAME", "T" + std::to_string(t), {});
  index->Flush();
  // The bytes are kept from before the refused call: an AddTag that fails must not leave half a
  // tag in the file.
  std::vector<std::uint8_t> before = FileBytes(folder.File("people.mdx"));
  expectError("NAME", DbfMessages::TooManyIndexes);
  index->Flush();
  EXPECT_EQ(FileBytes(folder.File("people.mdx")), before);
}

TEST_F(IndexFile, WalksSearchesAndLimitsToRanges) {
  MakeNames();
  index->AddTag("NAME", "NAME", {});
  // An empty tag.
  index->MoveBeforeFirst();
  EXPECT_FALSE(index->MoveNext());
  EXPECT_EQ(index->SequenceCount(), 0);
  for (const char* n : {"D", "B", "E", "A", "B", "C", "B"}) AppendName(n);
  // Equal keys follow each other by record number here: the three B are records 2, 5 and 7.
  EXPECT_EQ(Walk(), (std::vector<int>{4, 2, 5, 7, 6, 1, 3}));
  EXPECT_EQ(WalkBack(), (std::vector<int>{3, 1, 6, 7, 5, 2, 4}));
  index->MoveBeforeFirst();
  EXPECT_EQ(index->CurrentRecNo(), -1);

  EXPECT_TRUE(index->Find(Key("B").data(), stEqual));
  EXPECT_EQ(index->CurrentRecNo(), 2);
  EXPECT_TRUE(index->Find(Key("B").data(), stGreater));
  EXPECT_EQ(index->CurrentRecNo(), 6);  // C, past the three B
  // BB lies between B and C, so the search for an equal or greater key goes on to C, while the
  // exact search below fails.
  EXPECT_TRUE(index->Find(Key("BB").data(), stGreaterEqual));
  EXPECT_EQ(index->CurrentRecNo(), 6);
  EXPECT_FALSE(index->Find(Key("BB").data(), stEqual));
  EXPECT_EQ(index->CurrentRecNo(), 6);  // the position is kept
  EXPECT_FALSE(index->Find(Key("E").data(), stGreater));
  EXPECT_EQ(index->CurrentRecNo(), 6);

  // Record 7 is the last of three equal keys, so finding its key is not enough: the entry of that
  // very record is wanted.
  EXPECT_TRUE(index->GoToRecNo(7));
  EXPECT_EQ(index->CurrentRecNo(), 7);
  EXPECT_FALSE(index->GoToRecNo(99));
  EXPECT_EQ(index->CurrentRecNo(), 7);

  // Both ends belong to the range: the B and D entries are walked, A and E are not.
  index->SetRange(Key("B").data(), Key("D").data());
  EXPECT_EQ(Walk(), (std::vector<int>{2, 5, 7, 6, 1}));
  EXPECT_EQ(WalkBack(), (std::vector<int>{1, 6, 7, 5, 2}));
  index->SetRange(Key("F").data(), Key("Z").data());
  EXPECT_EQ(Walk(), std::vector<int>{});
  // Digits sort before letters, so this range reaches just far enough to take in A.
  index->SetRange(Key("0").data(), Key("A").data());
  EXPECT_EQ(Walk(), std::vector<int>{4});
  index->CancelRange();
  EXPECT_EQ(Walk().size(), 7u);
}

TEST_F(IndexFile, SequenceNumbersAndRangesKeptPerTag) {
  MakeNames();
  index->AddTag("NAME", "NAME", {});
  index->AddTag("AGE", "AGE", {});
  index->SetSelectedOnly(false);
  // 500 names run through 26 letters, so A to F come up 20 times and the others 19. The range C to
  // D set below therefore holds 40 entries.
  for (int i = 0; i < 500; ++i) AppendName(std::string(1, char('A' + i % 26)).c_str(), i);
  index->SelectTag("AGE");
  // Sequence numbers grow along the walk and lead back to the same entry.
  index->MoveBeforeFirst();
  EXPECT_EQ(index->SequenceNo(), 0);
  int last = 0;
  std::vector<std::pair<int, int>> positions;
  while (index->MoveNext()) {
    int sequence = index->SequenceNo();
    // Sequence numbers have to grow but need not go up by one, which is also why the count below
    // may exceed 500.
    EXPECT_GT(sequence, last);
    last = sequence;
    positions.emplace_back(sequence, index->CurrentRecNo());
  }
  EXPECT_GE(index->SequenceCount(), 500);
  for (auto [sequence, recNo] : {positions[0], positions[123], positions[499]}) {
    index->GoToSequenceNo(sequence);
    EXPECT_EQ(index->CurrentRecNo(), recNo);
  }
  // A range is switched off while another tag is selected and comes back.
  index->SelectTag("NAME");
  index->SetRange(Key("C").data(), Key("D").data());
  EXPECT_EQ(Walk().size(), 40u);
  index->SelectTag("AGE");
  // The bounds are keys of NAME and mean nothing in AGE, so the range stays with its own tag.
  EXPECT_FALSE(index->RangeSet);
  EXPECT_EQ(Walk().size(), 500u);
  index->SelectTag("NAME");
  EXPECT_TRUE(index->RangeSet);
  EXPECT_EQ(Walk().size(), 40u);
  index->MoveBeforeFirst();
  index->MoveNext();
  EXPECT_EQ(index->CompareCurrent(Key("C").data()), 0);
  // The sign is that of the given key against the current one: B comes before C, so the result is
  // negative.
  EXPECT_LT(index->CompareCurrent(Key("B").data()), 0);
}

TEST_F(IndexFile, DescendingTagsWalkFromTheLargestKey) {
  MakeNames();
  index->AddTag("NAME", "DESC", {ixDescending});
  for (const char* n : {"B", "A", "C"}) AppendName(n);
  EXPECT_EQ(Walk(), (std::vector<int>{3, 1, 2}));
  // Greater means further along the walk: in a descending tag the entry after B is A, record 2.
  EXPECT_TRUE(index->Find(Key("B").data(), stGreater));
  EXPECT_EQ(index->CurrentRecNo(), 2);
}

// With 63 keys per node the 64th ascending key splits the root leaf into two
// leaves of 32 keys under a new root.
TEST_F(IndexFile, SplitsAFullNodeOnTheWayDown) {
  MakeNames();
  index->AddTag("AGE", "AGE", {});
  // The numbers of this test depend on 63 keys per node; another key length would move the split.
  ASSERT_EQ(TTagHeader(index->TagHeader()).MaxKeys(), 63);
  for (int i = 1; i <= 64; ++i) AppendName("x", i);
  TIndexPage* root = index->RootLevel();
  ASSERT_NE(root->Child(), nullptr);
  // An inner node has one child more than it has keys, so a single key leads to both leaves.
  EXPECT_EQ(root->KeyCount(), 1);
  // Child follows the position of its parent, so the root is moved to reach each leaf in turn.
  root->SetPosition(0);
  EXPECT_EQ(root->Child()->KeyCount(), 32);
  root->SetPosition(1);
  EXPECT_EQ(root->Child()->KeyCount(), 32);
  std::vector<int> all = Walk();
  ASSERT_EQ(all.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(all[std::size_t(i)], i + 1);

  // Removing every key of the right leaf unlinks it from the root.
  for (int i = 64; i >= 33; --i) {
    TRecord r(*table);
    // The keys to remove are worked out from the record's image, so the record is read back first.
    table->ReadRecord(i, r.Data());
    index->RemoveRecordKeys(i, r.Data());
  }
  // No key is left in the root but one child still is: the walk below reaches its 32 entries
  // through it.
  EXPECT_EQ(index->RootLevel()->KeyCount(), 0);
  EXPECT_EQ(Walk().size(), 32u);
}

TEST_F(IndexFile, UniqueAndDistinctTags) {
  MakeNames();
  index->AddTag("NAME", "NAME", {});
  index->AddTag("AGE", "UNIQ", {ixUnique});
  index->AddTag("CODE", "DIST", {ixPrimary});
  index->SetSelectedOnly(false);
  int a = AppendName("A", 10, 1);
  int b = AppendName("B", 10, 2);  // left out of UNIQ
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2);
  index->SelectTag("UNIQ");
  EXPECT_EQ(Walk(), std::vector<int>{1});

  // A second record with an equal distinct key is refused; its other keys go.
  TRecord c(*table);
  // Code 2 belongs to record 2. NAME and UNIQ come before DIST and would accept this record, so
  // their entries must be gone after the refusal.
  c.Text("NAME", "C").Int("AGE", 30).Int("CODE", 2);
  int n = table->Insert(c.Data());
  EXPECT_FALSE(index->AddRecordKeys(n, c.Data()));
  // The message names record 2, which holds the key, not the refused record 3.
  EXPECT_EQ(index->StoredError, DbfMessages::KeyViolation("DIST", 2, "2"));
  try {
    index->RaiseStoredError();
    ADD_FAILURE();
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, "Key violation. (Key already present in file).\r\nIndex: DIST\r\nRecord=2 Key='2'.");
  }
  EXPECT_EQ(index->StoredError, "");
  index->SelectTag("NAME");
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2}));
  index->SelectTag("UNIQ");
  EXPECT_EQ(Walk(), (std::vector<int>{1}));

  // Removing or changing the record left out of a unique tag leaves the
  // holder's entry alone.
  TRecord bImage(*table);
  table->ReadRecord(b, bImage.Data());
  // Record 2 has the age 10 as well, but the UNIQ entry for 10 leads to record 1. Removal must
  // compare the record number and not the key alone.
  index->RemoveRecordKeys(b, bImage.Data());
  index->SelectTag("UNIQ");
  EXPECT_EQ(Walk(), (std::vector<int>{1}));
  EXPECT_TRUE(index->AddRecordKeys(b, bImage.Data()));
  TRecord changed(*table);
  table->ReadRecord(b, changed.Data());
  changed.Int("AGE", 20);
  // With age 20 the record has a key nobody holds, so it enters UNIQ for the first time.
  EXPECT_TRUE(index->ChangeRecordKeys(b, bImage.Data(), changed.Data()));
  index->SelectTag("UNIQ");
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2}));

  // Marking deleted takes a record out of distinct tags only; recalling puts
  // it back, or fails when its key came back meanwhile.
  TRecord deleted(*table);
  table->ReadRecord(a, deleted.Data());
  deleted.Deleted();
  index->UnindexDeletedRecord(a, deleted.Data());
  index->SelectTag("DIST");
  EXPECT_EQ(Walk(), (std::vector<int>{2}));
  index->SelectTag("NAME");
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2}));
  TRecord twin(*table);
  // Takes over code 1, which is free while record 1 is marked deleted; this makes the recall below
  // fail.
  twin.Text("NAME", "D").Int("AGE", 40).Int("CODE", 1);
  int d = Append(twin);
  // The refused record still occupies number 3 in the table.
  EXPECT_EQ(d, 4);
  TRecord recalled(*table);
  table->ReadRecord(a, recalled.Data());
  EXPECT_FALSE(index->ReindexRecalledRecord(a, recalled.Data()));
  // This error is not raised, which would have emptied it, so it is cleared by hand.
  index->StoredError.clear();
  index->SelectTag("DIST");
  EXPECT_EQ(Walk(), (std::vector<int>{4, 2}));

  // An appended record marked deleted stays out of distinct tags.
  TRecord gone(*table);
  // Code 2 is still held by record 2, yet the append succeeds because a deleted record is not
  // entered in DIST.
  gone.Text("NAME", "E").Int("AGE", 50).Int("CODE", 2).Deleted();
  EXPECT_EQ(Append(gone), 5);
  index->SelectTag("DIST");
  EXPECT_EQ(Walk(), (std::vector<int>{4, 2}));
}

TEST_F(IndexFile, UnchangedKeysTouchNoNode) {
  MakeNames();
  index->AddTag("NAME", "NAME", {});
  AppendName("A", 1);
  index->Flush();
  std::vector<std::uint8_t> before = FileBytes(folder.File("people.mdx"));
  TRecord oldImage(*table), newImage(*table);
  table->ReadRecord(1, oldImage.Data());
  table->ReadRecord(1, newImage.Data());
  // AGE is not part of the only tag's expression, so the old and new keys are equal and no byte of
  // the file may change.
  newImage.Int("AGE", 2);
  EXPECT_TRUE(index->ChangeRecordKeys(1, oldImage.Data(), newImage.Data()));
  index->Flush();
  EXPECT_EQ(FileBytes(folder.File("people.mdx")), before);
}

TEST_F(IndexFile, RepageAndCompactKeepTheKeys) {
  MakeNames();
  index->Repage();  // no tags: only the header
  EXPECT_EQ(FileBytes(folder.File("people.mdx")).size(), 2048u);
  index->AddTag("NAME", "NAME", {});
  index->AddTag("AGE", "AGE", {ixDescending});
  index->SetSelectedOnly(false);
  // Both keys repeat: 300 records share 26 letters and 100 ages. The walks therefore also show
  // whether a rebuild keeps the order among equal keys.
  for (int i = 0; i < 300; ++i) AppendName(std::string(1, char('A' + i * 7 % 26)).c_str(), i * 13 % 100);
  index->SelectTag("NAME");
  std::vector<int> byName = Walk();
  index->SelectTag("AGE");
  std::vector<int> byAge = Walk();
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "repage");
    if (compact) index->Compact();
    else index->Repage();
    EXPECT_EQ(index->SelectedTag, 1);
    EXPECT_EQ(Walk(), byAge);
    index->SelectTag("NAME");
    EXPECT_EQ(Walk(), byName);
    index->SelectTag("AGE");
    EXPECT_EQ(CheckIndexFile(*index), TIndexProblems{});
    // Every block of the file is in use.
    std::vector<std::uint8_t> bytes = FileBytes(folder.File("people.mdx"));
    // The block counter times 512 equals the file size, so no unused blocks trail behind the
    // trees.
    EXPECT_EQ(bytes.size(), std::size_t(GetIntLE(bytes.data() + 32)) * 512);
  }
  // The rebuilt trees take new keys.
  AppendName("0", 1);
  index->SelectTag("NAME");
  // The digit 0 sorts before the letters, which puts the new record 301 in front.
  EXPECT_EQ(Walk().front(), 301);
}

TEST_F(IndexFile, NdxRepageAndCompact) {
  Make({{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"CODE", 'N', 4}}, "name.ndx");
  index->AddTag("NAME", "", {ixDescending});
  for (int i = 0; i < 200; ++i) AppendName(std::string(1, char('A' + i * 7 % 26)).c_str(), i);
  std::vector<int> order = Walk();
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "repage");
    if (compact) index->Compact();
    else index->Repage();
    EXPECT_EQ(Walk(), order);
    EXPECT_EQ(CheckIndexFile(*index), TIndexProblems{});
    std::vector<std::uint8_t> bytes = FileBytes(folder.File("name.ndx"));
    // The first eight bytes of each block, where the header has its root and block counter, are
    // left out of the comparison.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 512),
              std::vector<std::uint8_t>(bytes.begin() + 512 + 8, bytes.begin() + 1024));  // the header's copy
    EXPECT_EQ(bytes.size(), std::size_t(GetIntLE(bytes.data() + 4)) * 512);
  }
}

TEST_F(IndexFile, LanguageMismatchIsReportedToTheHandler) {
  MakeNames();
  index->AddTag("NAME", "NAME", {});
  AppendName("A");
  index->Close();
  table->FileLangId = 0x65;  // the table now claims another language
  std::vector<TLocaleError> errors;
  for (TLocaleSolution answer : {lsNotOpen, lsNoEdit}) {
    // Built by hand rather than by Reopen, because the handler has to be in place before Open
    // meets the mismatch.
    index = std::make_unique<TIndexFile>(table.get());
    index->SetFileName(folder.File("people.mdx"));
    index->SetMode(pmExclusiveOpen);
    index->OnLocaleError = [&](TLocaleError& e, TLocaleSolution& s) {
      errors.push_back(e);
      s = answer;
    };
    index->Open();
    if (answer == lsNotOpen) {
      EXPECT_TRUE(index->NotOpened);
      continue;
    }
    EXPECT_TRUE(index->NoEdit);
    index->Flush();
    std::vector<std::uint8_t> before = FileBytes(folder.File("people.mdx"));
    index->SelectTag("NAME");
    // With NoEdit set, adding keys reports success without writing, so the table still gets its
    // record 2.
    EXPECT_EQ(AppendName("B"), 2);  // succeeds, and changes nothing
    index->Flush();
    EXPECT_EQ(FileBytes(folder.File("people.mdx")), before);
  }
  // One report for each of the two openings, whatever the handler answered.
  EXPECT_EQ(errors, (std::vector<TLocaleError>{leTableIndexMismatch, leTableIndexMismatch}));
}

TEST_F(IndexFile, NdxFileHoldsOneTree) {
  Make({{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"CODE", 'N', 4}}, "age.ndx");
  index->AddTag("AGE", "", {});
  for (int age : {30, 10, 20}) AppendName("x", age);
  index->Close();
  std::vector<std::uint8_t> bytes = FileBytes(folder.File("age.ndx"));
  EXPECT_EQ(GetIntLE(bytes.data()), 1u);  // root
  EXPECT_EQ(bytes[9], 'N');
  EXPECT_EQ(GetWordLE(bytes.data() + 10), 0x5800);
  EXPECT_EQ(GetWordLE(bytes.data() + 12), 8);
  EXPECT_EQ(GetWordLE(bytes.data() + 16), 1);
  EXPECT_EQ(GetWordLE(bytes.data() + 18), 16);
  // 31 entries of 16 bytes take 496 bytes; a 32nd would fill the 512-byte block and leave no room
  // for the key count.
  EXPECT_EQ(GetWordLE(bytes.data() + 14), 31);
  Reopen("age.ndx", pmExclusiveOpen);
  // With a single tree in the file, a name that matches nothing still selects it.
  index->SelectTag("anything");
  EXPECT_EQ(Walk(), (std::vector<int>{2, 3, 1}));
  TIndexCursor cursor(index.get());
  std::uint8_t key[8];
  // The key is filled although the call returns false: the search below finds age 20 with it, at
  // record 3.
  EXPECT_FALSE(cursor.KeyFromValue(Variant(20), key));
  EXPECT_TRUE(index->Find(key, stEqual));
  EXPECT_EQ(cursor.RecordNo(), 3);
}

}  // namespace

namespace {

// The table's production-index mark follows MDX tags only.
TEST(IndexList, ProductionMarkOnlyForMdxTags) {
  TTempFolder folder;
  auto table = MakeTable({{"NAME", 'C', 10}, {"AGE", 'N', 3}}, folder.File("people.dbf"));
  TDbfIndexList indexes(table.get());
  // A name ending in .ndx makes a separate file and leaves the mark at 0; the plain tag name below
  // goes to the production MDX file and sets it.
  indexes.OpenIndex(folder.File("age.ndx"), "AGE", {}, true);
  EXPECT_EQ(table->Header()[28], 0);
  indexes.OpenIndex("NAME", "NAME", {}, true);
  EXPECT_EQ(table->Header()[28], 1);
}

}  // namespace
