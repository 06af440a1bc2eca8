// Random appends, changes, deletions and recalls keep every tag sorted and
// complete: after each step every tree is walked node by node and compared
// with a model of what each tag must hold, every hundredth step and at the end
// each file's invariants are checked against the table, and at the end an
// independent reader walks the files too.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "dbf/table_file.h"
#include "dbf/index_checks.h"
#include "dbf/index_file.h"
#include "tests/support/dbf/index_test_util.h"
#include "tests/support/run_command.h"

namespace {

// kAll holds an entry for each record. kUnique holds the first record of a key and passes over
// later ones without an error. kDistinct refuses a second record with the same key and holds no
// deleted records.
enum TRule { kAll, kUnique, kDistinct };

// What one tag must hold.
struct TTagModel {
  TRule Rule = kAll;
  std::multiset<TTagEntry> Entries;
  // A running summary of Entries, which lets each step be checked without comparing the entries
  // one by one.
  TTagDigest Digest;
  std::map<std::string, int> Holders;  // unique and distinct tags: key -> record

  bool Has(const std::string& Key) const { return Holders.count(Key) != 0; }
  void Add(const std::string& Key, int RecNo) {
    if (Rule != kAll) {
      if (Has(Key)) return;
      Holders[Key] = RecNo;
    }
    Entries.insert({Key, RecNo});
    Digest.Add(Key, RecNo);
  }
  // In a unique or distinct tag only the holder's removal counts, and no other record takes its
  // place. If records 3 and 8 both have the city Tver and 3 holds the key, removing it for 8 does
  // nothing, while removing it for 3 leaves the tag without Tver until a later Add brings it.
  void Remove(const std::string& Key, int RecNo) {
    if (Rule != kAll) {
      auto h = Holders.find(Key);
      if (h == Holders.end() || h->second != RecNo) return;
      Holders.erase(h);
    }
    auto e = Entries.find({Key, RecNo});
    if (e == Entries.end()) return;
    Entries.erase(e);
    Digest.Add(Key, RecNo, -1);
  }
};

struct TIndexModel {
  TIndexFile* File;
  std::vector<TTagModel> Tags;
};

class IndexStress : public ::testing::Test {
 protected:
  void SetUp() override {
    // After the deletion byte at 0, NAME takes bytes 1 to 40, CITY 41 to 48, AGE 49 to 54, CODE 55
    // to 58, BORN 59 to 66 and PRICE 67 to 76. Change copies by these offsets, so a new layout
    // must be followed there.
    table = MakeTable({{"NAME", 'C', 40},
                       {"CITY", 'C', 8},
                       {"AGE", 'N', 6},
                       {"CODE", 'N', 4},
                       {"BORN", 'D', 8},
                       {"PRICE", 'N', 10, 2}},
                      folder.File("stress.dbf"), tlDbase4, 0x26);
    mdx = Open("stress.mdx");
    mdx->AddTag("NAME", "NAME", {});
    mdx->AddTag("UPPER(NAME + CITY + NAME)", "UPNAME", {ixDescending});
    mdx->AddTag("AGE", "AGE", {});
    mdx->AddTag("CODE", "CODE", {ixPrimary});
    mdx->AddTag("DTOS(BORN)", "BORN", {});
    mdx->AddTag("CITY", "CITY", {ixUnique});
    mdx->AddTag("PRICE * 2", "PRICE", {ixDescending});
    // KeyOf and Check keep moving the selected tag, while the model expects each call to update
    // all seven tags.
    mdx->SetSelectedOnly(false);
    nameNdx = Open("name.ndx");
    nameNdx->AddTag("NAME", "", {});
    ageNdx = Open("age.ndx");
    ageNdx->AddTag("AGE", "", {ixUnique});
    // The position in Tags is the tag number given to SelectTagByNumber, so it follows the order
    // of the AddTag calls: 3 is CODE and 5 is CITY.
    models = {{mdx.get(), std::vector<TTagModel>(7)},
              {nameNdx.get(), std::vector<TTagModel>(1)},
              {ageNdx.get(), std::vector<TTagModel>(1)}};
    models[0].Tags[3].Rule = kDistinct;
    models[0].Tags[5].Rule = kUnique;
    models[2].Tags[0].Rule = kUnique;
  }

  std::unique_ptr<TIndexFile> Open(const std::string& Name) {
    auto f = std::make_unique<TIndexFile>(table.get());
    f->SetFileName(folder.File(Name));
    f->SetMode(pmExclusiveCreate);
    f->Open();
    return f;
  }

  // Leaves Tag selected in File. The key is copied by its length, so zero bytes inside it are
  // kept.
  std::string KeyOf(TIndexFile& File, int Tag, const std::uint8_t* Image) {
    File.SelectTagByNumber(Tag);
    return std::string(reinterpret_cast<const char*>(File.BuildRecordKey(Image)), std::size_t(File.KeyLength()));
  }

  std::vector<std::uint8_t> RandomImage() {
    // Pairs such as Ann and ann give different keys in NAME but can give the same key in UPNAME.
    // The small ranges here and below make duplicate keys frequent.
    static const char* const names[] = {"Иванов", "Петров",  "иванов", "Sidorov", "ivanov",
                                        "Ёлкин",  "Ann",     "ann",    "Жуков",   "жуков",
                                        "Zorin",  "Абрамов", "Ян",     "A",       "Смирнова-Петрова"};
    static const char* const cities[] = {"Tver", "Omsk", "Tomsk", "Perm", "Kursk", "Orel", "Ufa", "Kazan"};
    TRecord r(*table);
    std::string name = names[rng() % std::size(names)];
    name += std::to_string(rng() % 60);
    r.Text("NAME", name).Text("CITY", cities[rng() % std::size(cities)]);
    r.Int("AGE", std::int64_t(rng() % 120) - 20).Int("CODE", std::int64_t(rng() % 1500));
    r.Date("BORN", 1900 + int(rng() % 120), 1 + int(rng() % 12), 1 + int(rng() % 28));
    r.Float("PRICE", double(rng() % 100000) / 100.0 - 250.0);
    if (rng() % 10 == 0) r.Deleted();
    return std::vector<std::uint8_t>(r.Data(), r.Data() + table->RecordSize());
  }

  static bool IsDeleted(const std::vector<std::uint8_t>& Image) { return Image[0] == '*'; }

  // Whether the keys of Image for RecNo would violate a distinct tag.
  bool Violates(const std::vector<std::uint8_t>& Image, int RecNo) {
    // Must be asked before the model takes the new keys. A record that already holds the key
    // itself is no violation, so a change may keep its CODE.
    for (TIndexModel& m : models)
      for (std::size_t t = 0; t < m.Tags.size(); ++t)
        if (m.Tags[t].Rule == kDistinct && !IsDeleted(Image)) {
          auto h = m.Tags[t].Holders.find(KeyOf(*m.File, int(t), Image.data()));
          if (h != m.Tags[t].Holders.end() && h->second != RecNo) return true;
        }
    return false;
  }

  // Keys of Image enter (Add) or leave the model; OnlyDistinct for deletions and recalls.
  void Apply(const std::vector<std::uint8_t>& Image, int RecNo, bool Add, bool OnlyDistinct) {
    for (TIndexModel& m : models)
      for (std::size_t t = 0; t < m.Tags.size(); ++t) {
        TTagModel& tag = m.Tags[t];
        // Deleted records keep their entries in the other tags, so a deletion or recall touches
        // only the distinct one.
        if (OnlyDistinct && tag.Rule != kDistinct) continue;
        // A record appended as deleted gets no distinct key. A deletion arrives here with its mark
        // already set and must still remove the key, hence the test of OnlyDistinct.
        if (tag.Rule == kDistinct && IsDeleted(Image) && !OnlyDistinct) continue;
        std::string key = KeyOf(*m.File, int(t), Image.data());
        if (Add) tag.Add(key, RecNo);
        else tag.Remove(key, RecNo);
      }
  }

  void Append() {
    std::vector<std::uint8_t> image = RandomImage();
    int n = table->GetRecordCount() + 1;
    bool violates = Violates(image, n);
    // The mdx file goes first because it alone has a distinct tag and can refuse. After a refusal
    // the other indexes, the table and the model are still untouched.
    bool ok = mdx->AddRecordKeys(n, image.data());
    ASSERT_EQ(ok, !violates);
    if (!ok) {
      mdx->StoredError.clear();
      return;
    }
    ASSERT_TRUE(nameNdx->AddRecordKeys(n, image.data()));
    ASSERT_TRUE(ageNdx->AddRecordKeys(n, image.data()));
    ASSERT_EQ(table->Insert(image.data()), n);
    records.push_back(image);
    Apply(image, n, true, false);
  }

  void Change(int n) {
    std::vector<std::uint8_t> old = records[std::size_t(n - 1)];
    std::vector<std::uint8_t> changed = RandomImage();
    // The deletion mark stays as it was, since only DeleteOrRecall changes it.
    changed[0] = old[0];
    // Often only some fields change.
    if (rng() % 2) std::copy(old.begin() + 1, old.begin() + 41, changed.begin() + 1);
    // Bytes 55 to the end are CODE, BORN and PRICE. Keeping CODE also rules out a violation.
    if (rng() % 2) std::copy(old.begin() + 55, old.end(), changed.begin() + 55);
    bool violates = Violates(changed, n);
    bool ok = mdx->ChangeRecordKeys(n, old.data(), changed.data());
    ASSERT_EQ(ok, !violates);
    // The model stays as it is, so the next Check also shows that a refused change left no tag
    // half changed.
    if (!ok) {
      mdx->StoredError.clear();
      return;
    }
    ASSERT_TRUE(nameNdx->ChangeRecordKeys(n, old.data(), changed.data()));
    ASSERT_TRUE(ageNdx->ChangeRecordKeys(n, old.data(), changed.data()));
    table->WriteRecord(n, changed.data());
    // The model follows the same order: every old key goes, then the new keys come.
    for (TIndexModel& m : models)
      for (std::size_t t = 0; t < m.Tags.size(); ++t) {
        TTagModel& tag = m.Tags[t];
        if (tag.Rule == kDistinct && IsDeleted(old)) continue;
        std::string before = KeyOf(*m.File, int(t), old.data()), after = KeyOf(*m.File, int(t), changed.data());
        // This is more than a shortcut. If record 8 has the city Tver, is not its holder, and the
        // holder has since moved away, Remove and Add would give 8 the key, though its city did
        // not change.
        if (before == after) continue;
        tag.Remove(before, n);
        tag.Add(after, n);
      }
    records[std::size_t(n - 1)] = changed;
  }

  void DeleteOrRecall(int n) {
    std::vector<std::uint8_t>& image = records[std::size_t(n - 1)];
    if (!IsDeleted(image)) {
      image[0] = '*';
      // The name and age files get the call too, but the model expects no change in them.
      mdx->UnindexDeletedRecord(n, image.data());
      nameNdx->UnindexDeletedRecord(n, image.data());
      ageNdx->UnindexDeletedRecord(n, image.data());
      Apply(image, n, false, true);
      table->WriteRecord(n, image.data());
      return;
    }
    // Works on a copy, because a refused recall must leave the stored record deleted.
    std::vector<std::uint8_t> recalled = image;
    recalled[0] = ' ';
    bool violates = Violates(recalled, n);
    // Only the mdx file is called: the other two kept their entries when the record was deleted.
    ASSERT_EQ(mdx->ReindexRecalledRecord(n, recalled.data()), !violates);
    if (violates) {
      mdx->StoredError.clear();
      return;
    }
    image = recalled;
    Apply(image, n, true, true);
    table->WriteRecord(n, image.data());
  }

  // Every step checks each tree and a digest of its entries; every hundredth
  // step compares the entries themselves and checks each file as a whole.
  void Check(int Step) {
    for (TIndexModel& m : models)
      for (std::size_t t = 0; t < m.Tags.size(); ++t) {
        m.File->SelectTagByNumber(int(t));
        std::string error;
        std::vector<TTagEntry> entries;
        bool full = Step % 100 == 0;
        TTagDigest digest = WalkTagTree(*m.File, error, full ? &entries : nullptr);
        std::string where =
            "step " + std::to_string(Step) + ", tag " + std::to_string(t) + " of " + m.File->FileName();
        ASSERT_EQ(error, "") << where;
        ASSERT_EQ(digest.Count, m.Tags[t].Digest.Count) << where;
        ASSERT_TRUE(digest == m.Tags[t].Digest) << where;
        if (!full) continue;
        // The tree runs in the tag's own order, which may be descending, and the model in the
        // order of TTagEntry. Sorting makes them comparable; the order within the tree is left to
        // WalkTagTree and its error text.
        std::sort(entries.begin(), entries.end());
        ASSERT_TRUE(std::equal(entries.begin(), entries.end(), m.Tags[t].Entries.begin(), m.Tags[t].Entries.end()))
            << where;
      }
    if (Step % 100 == 0) CheckFiles("step " + std::to_string(Step));
  }

  void CheckFiles(const std::string& When) {
    for (TIndexModel& m : models)
      ASSERT_EQ(CheckIndexFile(*m.File), TIndexProblems{}) << When << ", " << m.File->FileName();
  }

  // Members are destroyed in reverse order: the index files go before the table they point to, and
  // the folder goes last.
  TTempFolder folder;
  std::unique_ptr<TDbfFile> table;
  std::unique_ptr<TIndexFile> mdx, nameNdx, ageNdx;
  std::vector<TIndexModel> models;
  // Record n is at n - 1, with the bytes last written to the table.
  std::vector<std::vector<std::uint8_t>> records;
  std::mt19937 rng{20240517};
};

TEST_F(IndexStress, TenThousandRandomStepsKeepEveryTagSortedAndComplete) {
  for (int step = 1; step <= 10000; ++step) {
    // The table grows to some hundreds of records, then mostly changes.
    int kind = int(rng() % 100);
    // Below 700 records, 40 steps in 100 append, 35 change and 25 delete or recall; from then on 8
    // append and 67 change. The test for empty also keeps the remainders below from dividing by
    // zero.
    if (records.empty() || kind < (records.size() < 700 ? 40 : 8)) Append();
    else if (kind < 75) Change(1 + int(rng() % records.size()));
    else DeleteOrRecall(1 + int(rng() % records.size()));
    // A failed ASSERT returns only from the helper it stands in, so the loop has to stop by
    // itself.
    if (HasFatalFailure()) FAIL() << "step " << step;
    Check(step);
    if (HasFatalFailure()) return;
  }
  CheckFiles("after the last step");
  if (HasFatalFailure()) return;

  // An independent reader walks the same trees in the same order.
  bool found = false;
  std::string tags = RunProgram("index_dump " + folder.File("stress.mdx"), found);
  if (!found || tags.find("NAME") == std::string::npos)
    GTEST_SKIP() << "index_dump (libdbd-xbase-perl) is not installed";
  struct TDump {
    TIndexFile* File;
    int Tag;
    std::string Command;
  };
  std::vector<TDump> dumps;
  for (int t = 0; t < mdx->TagCount(); ++t)
    dumps.push_back({mdx.get(), t, "index_dump " + folder.File("stress.mdx") + " " + mdx->TagName(t)});
  dumps.push_back({nameNdx.get(), 0, "index_dump " + folder.File("name.ndx") + " ''"});
  dumps.push_back({ageNdx.get(), 0, "index_dump --type=num " + folder.File("age.ndx") + " ''"});
  for (const TDump& d : dumps) {
    SCOPED_TRACE(d.Command);
    d.File->SelectTagByNumber(d.Tag);
    std::string error;
    std::vector<TTagEntry> ours;
    WalkTagTree(*d.File, error, &ours);
    std::string out = RunProgram(d.Command, found);
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), ours.size());
    bool character = d.File->KeyType() == 'C';
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const std::string& line = lines[i];
      // Character keys can contain spaces, so the last space is the one before the record number.
      std::size_t space = line.rfind(' ');
      ASSERT_NE(space, std::string::npos) << line;
      EXPECT_EQ(std::stoi(line.substr(space + 1)), ours[i].RecNo) << "entry " << i;
      // Numeric keys are not compared as text; for them the record numbers in the same positions
      // must suffice.
      if (character) {
        EXPECT_EQ(line.substr(0, space), ours[i].Key) << "entry " << i;
      }
    }
  }
}

}  // namespace
