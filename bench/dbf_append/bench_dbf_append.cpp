// Appends 10^6 records, one post each, to a shared table with an index of two
// tags (a text key and a number key), and prints the time of each successive
// 10^5: with the cost of an append flat as the table grows, the total is
// linear in the records (goal: the last 10^5 within 1.5 times the first).
//
// usage: bench_dbf_append [RECORDS] [FOLDER] [exclusive]
//   (default: 1000000 records, a fresh folder under /tmp, the table shared)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/xdbf.h"
#include "platform/db/field.h"

namespace {

using Clock = std::chrono::steady_clock;

void create(const std::string& FileName) {
  TxDbf t;
  t.SetTableName(FileName);
  t.SetLanguageID(201);
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  struct Spec {
    const char* Name;
    char Letter;
    int Size;
  };
  for (Spec s : {Spec{"NAME", 'C', 30}, Spec{"QTY", 'N', 8}}) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = s.Name;
    def->SetSize(s.Size);
    def->SetNativeFieldType(s.Letter);
  }
  t.CreateTableEx(&defs);
  t.Exclusive = true;
  t.Open();
  t.AddIndex("NAME", "NAME", {});
  t.AddIndex("QTY", "QTY", {});
  t.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::string folder;
  if (argc > 2 && *argv[2]) {
    folder = argv[2];
  } else {
    char pattern[] = "/tmp/bench_dbf_append_XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  const std::string file = folder + "/appended.dbf";
  create(file);
  const bool exclusive = argc > 3 && std::string(argv[3]) == "exclusive";
  TxDbf t;
  t.SetTableName(file);
  t.Exclusive = exclusive;
  t.Open();
  const int step = std::max(1, records / 10);
  std::vector<double> blocks;
  auto start = Clock::now();
  const auto first = start;
  std::printf("appending %d records, one post each, to %s table with two tags\n", records,
              exclusive ? "an exclusive" : "a shared");
  for (int i = 1; i <= records; ++i) {
    t.Append();
    // Keys in no order, as names come: a multiplicative walk over the numbers.
    const unsigned key = unsigned(i) * 2654435761u;
    t.FieldByName("NAME")->SetAsString("Покупатель " + std::to_string(key));
    t.FieldByName("QTY")->SetAsInteger(int(key % 10000000));
    t.Post();
    if (i % step == 0) {
      const auto now = Clock::now();
      blocks.push_back(std::chrono::duration<double>(now - start).count());
      std::printf("  records %7d-%7d: %6.3f s (%.2f us each)\n", i - step + 1, i, blocks.back(),
                  1e6 * blocks.back() / step);
      std::fflush(stdout);
      start = now;
    }
  }
  t.Close();
  const double total = std::chrono::duration<double>(Clock::now() - first).count();
  if (blocks.size() >= 2)
    std::printf("total %.3f s; last block / first block %.2f (goal: at most 1.5)\n", total,
                blocks.back() / blocks.front());
  if (argc <= 2 || std::string(argv[2]).empty()) std::filesystem::remove_all(folder);
  return 0;
}
