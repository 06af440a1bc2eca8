/*
 * Opens arbitrary bytes as an index file over one fixed table and drives the index reader through
 * each tag it finds, and also writes well-formed index files to start the fuzzing from. Both jobs
 * share a table that is built on first use and stays open until the process ends, and both put
 * their index beside it under a fixed name, so each run overwrites the file of the one before.
 * Platform exceptions count as a proper answer to a damaged file.
 */
#include "tests/fuzz/fuzz_dbf_index.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "dbf/table_file.h"
#include "dbf/index_file.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kRecords = 60;

// The table every input is read against, made once per process.
struct TFuzzTable {
  TTempFolder Scratch;  // declared first: it goes after the table has closed
  const std::string Folder = Scratch.Path().string();
  std::unique_ptr<TDbfFile> Table;

  // Fills the table with the same records in each process, so an input behaves alike when
  // replayed.
  TFuzzTable() {
    Table = std::make_unique<TDbfFile>();
    Table->SetFileName(Folder + "/t.dbf");
    Table->SetMode(pmExclusiveCreate);
    Table->DbfVersion = tlDbase4;
    TDbfFieldDefs defs;
    defs.DbfVersion = tlDbase4;
    auto add = [&](const char* Name, char Letter, int Size) {
      TDbfFieldDef* def = defs.AddFieldDef();
      def->FieldName = Name;
      def->SetSize(Size);
      def->SetNativeFieldType(Letter);
    };
    add("NAME", 'C', 10);
    add("AGE", 'N', 4);
    Table->Open();
    Table->CreateTable(defs, 512);
    std::vector<std::uint8_t> record(std::size_t(Table->RecordSize()));
    for (int i = 1; i <= kRecords; ++i) {
      Table->InitRecord(record.data());
      // Names come out of order and repeat after 50 records: records 1 and 51 both get N37.
      std::string name = "N" + std::to_string(i * 37 % 50);
      Table->SetFieldData(1, ftString, false, name.c_str(), record.data());
      // Ages run from 0 to 16, so 60 records hold many equal keys; 1 and 18 share age 1.
      std::int64_t age = i % 17;
      Table->SetFieldData(2, ftLargeint, false, &age, record.data());
      Table->Insert(record.data());
    }
  }
};

TFuzzTable& FuzzTable() {
  static TFuzzTable table;
  return table;
}

std::string IndexPath(TFuzzIndexKind Kind) {
  return FuzzTable().Folder + (Kind == TFuzzIndexKind::Mdx ? "/t.mdx" : "/t.ndx");
}

// Moves through the selected tag in both directions, then by key, record number and position.
// Results are dropped, as reading them is the test.
void WalkTag(TIndexFile& Index, const std::uint8_t* SeekKey) {
  Index.MoveBeforeFirst();
  while (Index.MoveNext()) Index.CurrentRecNo();
  Index.MoveAfterLast();
  // Three steps back are enough to cross from the end into the last keys.
  for (int i = 0; i < 3 && Index.MovePrior(); ++i) Index.SequenceNo();
  Index.Find(SeekKey, stGreaterEqual);
  Index.GoToRecNo(kRecords / 2);
  Index.GoToSequenceNo(Index.SequenceCount() / 2);
  Index.MoveNext();
}

}  // namespace

void FuzzDbfIndex(TFuzzIndexKind Kind, const std::uint8_t* Data, std::size_t Size) {
  TDbfFile& table = *FuzzTable().Table;
  std::string path = IndexPath(Kind);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (Size > 0) std::fwrite(Data, 1, Size, f);
    std::fclose(f);
  }
  std::vector<std::uint8_t> record(std::size_t(table.RecordSize()));
  // Record 1 supplies a real key to seek: name N37, age 1.
  table.ReadRecord(1, record.data());
  TIndexFile index(&table);
  index.SetFileName(path);
  index.SetMode(pmExclusiveOpen);
  try {
    index.Open();
    index.TagsOutOfStep(table.GetRecordCount());
    for (int t = 0; t < index.TagCount(); ++t) {
      index.SelectTagByNumber(t);
      // The array starts zeroed, so bytes after the copied key stay zero.
      std::array<std::uint8_t, MaxKeyBytes + 1> key{};
      std::memcpy(key.data(), index.BuildRecordKey(record.data()), std::size_t(index.KeyLength()));
      // A failure while walking one tag leaves the others to be tried; one outside this block ends
      // the input.
      try {
        WalkTag(index, key.data());
      } catch (const Exception&) {
      }
    }
  } catch (const Exception&) {
  }
}

// Each seed is built beside the table and then copied to Folder under its own name, replacing an
// older copy.
void WriteDbfIndexSeeds(const std::string& Folder) {
  TDbfFile& table = *FuzzTable().Table;
  std::vector<std::uint8_t> record(std::size_t(table.RecordSize()));
  auto write = [&](TFuzzIndexKind Kind, const std::string& Name, auto AddTags) {
    std::string path = IndexPath(Kind);
    std::remove(path.c_str());
    {
      // The inner block destroys the index before its file is copied.
      TIndexFile index(&table);
      index.SetFileName(path);
      index.SetMode(pmExclusiveCreate);
      index.Open();
      AddTags(index);
      index.SetSelectedOnly(false);
      for (int n = 1; n <= table.GetRecordCount(); ++n) {
        table.ReadRecord(n, record.data());
        index.AddRecordKeys(n, record.data());
      }
      index.Close();
    }
    std::filesystem::copy_file(path, Folder + "/" + Name, std::filesystem::copy_options::overwrite_existing);
  };
  // Covers a text key, a unique number key and a descending expression over both fields in one
  // file.
  write(TFuzzIndexKind::Mdx, "three_tags.mdx", [](TIndexFile& I) {
    I.AddTag("NAME", "NAME", {});
    I.AddTag("AGE", "AGE", {ixUnique});
    I.AddTag("NAME+STR(AGE,4)", "BOTH", {ixDescending});
  });
  write(TFuzzIndexKind::Mdx, "one_tag.mdx", [](TIndexFile& I) { I.AddTag("AGE", "AGE", {ixPrimary}); });
  write(TFuzzIndexKind::Ndx, "name.ndx", [](TIndexFile& I) { I.AddTag("NAME", "", {}); });
  write(TFuzzIndexKind::Ndx, "age.ndx", [](TIndexFile& I) { I.AddTag("AGE", "", {}); });
}
