// Benchmarks of the table dataset: opening a table of 10^5 records and reading
// its first 30, walking 10^6 records with every field read, and appending 10^5
// records one post at a time to a table with three tags. The walk is compared with python3-dbfread
// reading the same file (goal: at least 10 times faster).
//
// usage: bench_dbf_dataset [FOLDER]   (default: a fresh folder under /tmp)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/xdbf.h"
#include "platform/db/field.h"
#include "platform/rtl/date_time.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point Start) { return std::chrono::duration<double>(Clock::now() - Start).count(); }

void AddFields(TDbfFieldDefs& defs) {
  defs.DbfVersion = tlDbase4;
  struct Spec {
    const char* Name;
    char Letter;
    int Size, Decimals;
  };
  for (Spec s : {Spec{"NAME", 'C', 30, 0}, Spec{"CITY", 'C', 20, 0}, Spec{"AMOUNT", 'N', 12, 2},
                 Spec{"QTY", 'N', 8, 0}, Spec{"BORN", 'D', 8, 0}, Spec{"ACTIVE", 'L', 1, 0}}) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = s.Name;
    def->SetSize(s.Size);
    def->SetPrecision(s.Decimals);
    def->SetNativeFieldType(s.Letter);
  }
}

void Create(const std::string& FileName) {
  TxDbf t;
  t.SetTableName(FileName);
  t.SetLanguageID(201);
  TDbfFieldDefs defs;
  AddFields(defs);
  t.CreateTableEx(&defs);
}

void Fill(TxDbf& t, int i) {
  t.FieldByName("NAME")->SetAsString("Покупатель " + std::to_string(i));
  t.FieldByName("CITY")->SetAsString(i % 2 ? "Москва" : "Казань");
  t.FieldByName("AMOUNT")->SetAsFloat(i * 1.25);
  t.FieldByName("QTY")->SetAsInteger(i % 1000);
  t.FieldByName("BORN")->SetAsDateTime(EncodeDate(1950 + i % 50, 1 + i % 12, 1 + i % 28));
  t.FieldByName("ACTIVE")->SetAsBoolean(i % 3 == 0);
}

// A table of Count records written straight through the table file (the
// walk's input; its making is not measured).
void MakeBigTable(const std::string& FileName, int Count) {
  Create(FileName);
  TxDbf t;
  t.SetTableName(FileName);
  t.Exclusive = true;
  t.Open();
  t.Append();
  Fill(t, 1);
  std::vector<std::uint8_t> image(std::size_t(t.DbfFile()->RecordSize()));
  t.Post();
  t.First();
  t.DbfFile()->ReadRecord(1, image.data());
  for (int i = 2; i <= Count; ++i) t.DbfFile()->WriteRecord(i, image.data());
  t.Close();
  TDbfFile raw;
  raw.SetFileName(FileName);
  raw.SetMode(pmExclusiveOpen);
  raw.Open();  // the count in the header follows the file's size
}

double TimeDbfread(const std::string& FileName) {
  if (::access("/usr/bin/python3", X_OK) != 0) return -1;
  std::string command =
      "/usr/bin/python3 -c \"import sys,time,dbfread\n"
      "t=time.time()\n"
      "n=0\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp1251'):\n"
      "    n+=1\n"
      "print(time.time()-t, n)\" '" +
      FileName + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  double seconds = -1;
  long count = 0;
  if (std::fscanf(pipe, "%lf %ld", &seconds, &count) != 2) seconds = -1;
  ::pclose(pipe);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char pattern[] = "/tmp/bench_dbf_XXXXXX";
    folder = ::mkdtemp(pattern);
  }

  // Appending 10^5 records, one post each, to a table with three tags.
  std::string appended = folder + "/appended.dbf";
  Create(appended);
  {
    TxDbf t;
    t.SetTableName(appended);
    t.Exclusive = true;
    t.Open();
    t.AddIndex("NAME", "NAME", {});
    t.AddIndex("CITYNAME", "CITY+NAME", {});
    t.AddIndex("QTY", "QTY", {});
    t.Close();
    t.Exclusive = false;
    t.Open();
    auto start = Clock::now();
    for (int i = 1; i <= 100000; ++i) {
      t.Append();
      Fill(t, i);
      t.Post();
    }
    std::printf("append 10^5 records (shared table, three tags): %.3f s\n", Seconds(start));
  }

  // Opening the 10^5-record table and reading its first 30 records.
  {
    auto start = Clock::now();
    TxDbf t;
    t.SetTableName(appended);
    t.Open();
    std::size_t bytes = 0;
    int n = 0;
    for (t.First(); !t.Eof() && n < 30; t.Next(), ++n)
      for (int f = 0; f < t.FieldCount(); ++f) bytes += t.Fields()->Fields(f)->AsString().size();
    std::printf("open 10^5 records and read the first 30: %.6f s (%zu bytes of text)\n", Seconds(start), bytes);
  }

  // Walking 10^6 records, every field read.
  std::string big = folder + "/walk.dbf";
  MakeBigTable(big, 1000000);
  double walk;
  {
    TxDbf t;
    t.SetTableName(big);
    t.Open();
    // Every field's value, as dbfread gives every field's value to Python.
    auto start = Clock::now();
    int n = 0, nulls = 0;
    for (t.First(); !t.Eof(); t.Next(), ++n)
      for (int f = 0; f < t.FieldCount(); ++f) nulls += t.Fields()->Fields(f)->AsVariant().isNull();
    walk = Seconds(start);
    std::printf("walk 10^6 records, every field's value: %.3f s (%d records, %d nulls)\n", walk, n, nulls);
  }
  double python = TimeDbfread(big);
  if (python > 0)
    std::printf("python3-dbfread over the same file: %.3f s; the dataset is %.1f times faster (goal: 10)\n", python,
                python / walk);
  else std::printf("python3-dbfread is not installed: no comparison\n");

  if (argc <= 1) std::filesystem::remove_all(folder);
  return 0;
}
