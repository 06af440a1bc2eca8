// Builds a tag on a C(30) field over a table of 1,000,000 records, key by key
// as the table's upkeep does, then makes 100,000 exact searches for random
// keys of the table; prints the time of the build and of one search.
// Usage: bench_dbf_index [records] [folder]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dbf/table_file.h"
#include "dbf/index_cursor.h"
#include "dbf/index_file.h"
#include "platform/rtl/variant.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The length is 6 + 0..19, so 6 to 25 letters, which fits the 30-character NAME field without
// cutting. The generator is taken by reference, so each call moves the caller's sequence on.
std::string RandomName(std::mt19937& rng) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s;
  int length = 6 + int(rng() % 20);
  for (int i = 0; i < length; ++i) s += letters[rng() % 26];
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::string folder = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "velko-bench-dbfidx").string();
  std::filesystem::create_directories(folder);
  std::string tableName = folder + "/names.dbf", indexName = folder + "/names.mdx";
  // Files left by an interrupted run would otherwise be in the way of the two exclusive creates
  // below; remove() just returns false when there is nothing to delete.
  std::filesystem::remove(tableName);
  std::filesystem::remove(indexName);

  TDbfFile table;
  table.SetFileName(tableName);
  table.SetMode(pmExclusiveCreate);
  table.DbfVersion = tlDbase4;
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  TDbfFieldDef* field = defs.AddFieldDef();
  field->FieldName = "NAME";
  field->SetSize(30);
  field->SetNativeFieldType('C');
  table.Open();
  table.CreateTable(defs, 512);

  // A fixed seed gives the same names, and later the same choice of search keys, on every run, so
  // timings can be compared.
  std::mt19937 rng(12345);
  std::vector<std::string> names;
  names.reserve(std::size_t(records));
  std::vector<std::uint8_t> record(std::size_t(table.RecordSize()));
  auto start = Clock::now();
  for (int i = 0; i < records; ++i) {
    names.push_back(RandomName(rng));
    table.InitRecord(record.data());
    table.SetFieldData(1, ftString, false, names.back().c_str(), record.data());
    table.Insert(record.data());
  }
  std::printf("table of %d records written in %.2f s\n", records, Seconds(start));

  TIndexFile index(&table);
  index.SetFileName(indexName);
  index.SetMode(pmExclusiveCreate);
  index.Open();
  start = Clock::now();
  index.AddTag("NAME", "NAME", {});
  // Record numbers start at 1. Each record is read back from the table, so the build time includes
  // those reads as well as the key inserts.
  for (int n = 1; n <= records; ++n) {
    table.ReadRecord(n, record.data());
    index.AddRecordKeys(n, record.data());
  }
  // Flushed before the clock is read, so its cost counts in the build time.
  index.Flush();
  double build = Seconds(start);
  std::printf("tag on C(30) built key by key in %.2f s (goal: 20 s)\n", build);

  constexpr int kSearches = 100000;
  TIndexCursor cursor(&index);
  std::vector<std::vector<std::uint8_t>> keys(kSearches, std::vector<std::uint8_t>(30));
  // Keys are converted before the clock starts, leaving only Find in the measured loop. Names are
  // drawn with repetition, so a key may be searched twice.
  for (auto& key : keys) cursor.KeyFromText(Variant(names[rng() % names.size()]), key.data());
  int found = 0;
  start = Clock::now();
  for (auto& key : keys) found += index.Find(key.data(), stEqual) ? 1 : 0;
  double search = Seconds(start);
  // Seconds over all searches become microseconds for one: 0.5 s / 100000 * 1e6 = 5 us.
  std::printf("%d exact searches (%d found) in %.3f s: %.2f us each (goal: 10 us)\n", kSearches, found, search,
              search / kSearches * 1e6);
  index.Close();
  table.Close();
  std::filesystem::remove(tableName);
  std::filesystem::remove(indexName);
  // Every key came from a stored name, so a single miss means a failed lookup and gives exit
  // status 1; slow times do not.
  return found == kSearches ? 0 : 1;
}
