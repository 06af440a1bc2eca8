// Walks 1,000,000 records of the row-store dataset from first to last, reading
// one integer field of each, and prints the time per record (best of several
// runs). A second walk goes through a data link of 20 rows, as a grid would.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/row_store_dataset.h"

namespace {
constexpr int kRecords = 1000000;
constexpr int kRuns = 5;

void fill(TRowStoreDataSet& d) {
  d.FieldDefs()->Add("ID", ftInteger);
  d.FieldDefs()->Add("NAME", ftString, 20);
  d.Open();
  TField* id = d.FieldByName("ID");
  TField* name = d.FieldByName("NAME");
  for (int i = 0; i < kRecords; ++i) {
    d.Append();
    id->SetAsInteger(i);
    name->SetAsString("name");
    d.Post();
  }
}

// Nanoseconds per record of the best walk; the sum keeps the reads alive.
double walk(TRowStoreDataSet& d, long long& sum) {
  TField* id = d.FieldByName("ID");
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    for (d.First(); !d.Eof(); d.Next()) sum += id->AsInteger();
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / kRecords);
  }
  return best;
}

struct GridLink : TDataLink {};
}  // namespace

int main() {
  TRowStoreDataSet d;
  fill(d);
  long long sum = 0;
  double plain = walk(d, sum);
  TDataSource source(nullptr);
  source.SetDataSet(&d);
  GridLink link;
  link.SetBufferCount(20);
  link.SetDataSource(&source);
  double linked = walk(d, sum);
  std::printf("dataset walk: %d records, %.1f ns per record (%.1f ns with a 20-row data link)  [checksum %lld]\n",
              kRecords, plain, linked, sum);
  return 0;
}
