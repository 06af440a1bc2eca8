// Opens arbitrary bytes as a table through TxDbf, reads every value, edits the
// first record and appends one, and checks that a table that did not open is
// left as it was and that no write lands on the bytes of another record or on
// the header's sizes. An input may carry its memo file after the marker
// "\0VPMEMO\0" (the corpus builder joins a table and its memo file so).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "dbf/xdbf.h"
#include "platform/db/field.h"
#include "tests/support/temp_folder.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::string_view kMemoMarker("\0VPMEMO\0", 8);

int word(std::string_view b, std::size_t at) {
  return at + 2 <= b.size() ? std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8 : 0;
}

// The folder the table files are written to, removed when the program ends.
const std::string& folder() {
  static const TTempFolder scratch;
  static const std::string path = scratch.Path().string();
  return path;
}

// Every value of the first records, memo values included.
void readValues(TxDbf& t) {
  int n = 0;
  for (t.First(); !t.Eof() && n < 40; t.Next(), ++n)
    for (int i = 0; i < t.FieldCount(); ++i) {
      TField* f = t.Fields()->Fields(i);
      try {
        (void)f->AsString();
        (void)f->IsNull();
      } catch (const Exception&) {
      }
    }
}

void fillValues(TxDbf& t, int seed) {
  for (int i = 0; i < t.FieldCount(); ++i) {
    TField* f = t.Fields()->Fields(i);
    try {
      if (f->IsBlob()) f->SetAsString(std::string(std::size_t(seed % 700), 'm'));
      else f->SetAsString(std::to_string(seed + i));
    } catch (const Exception&) {
    }
  }
}

template <class Op>
void attempt(TxDbf& t, Op op) {
  try {
    op();
  } catch (const Exception&) {
    try {
      t.Cancel();
    } catch (const Exception&) {
    }
  }
}

// The bytes the header's own layout gives to whole records, but for the one
// edited (its number, from 1; 0 for none), must be as the input had them; the
// header's sizes as the open left them.
void checkNothingLost(std::string_view before, std::string_view opened, std::string_view after, int edited) {
  for (std::size_t at = 8; at < 12 && at < opened.size(); ++at) check(after.size() > at && after[at] == opened[at]);
  const std::size_t header = std::size_t(word(before, 8)), record = std::size_t(word(before, 10));
  if (record == 0 || header == 0 || header > before.size()) return;
  std::size_t whole = (before.size() - header) / record;
  for (std::size_t at = header; at < header + whole * record; ++at)
    check((edited > 0 && (at - header) / record == std::size_t(edited - 1)) ||
          (at < after.size() && after[at] == before[at]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view table = input, memo;
  if (std::size_t at = input.rfind(kMemoMarker); at != std::string_view::npos) {
    table = input.substr(0, at);
    memo = input.substr(at + kMemoMarker.size());
  }
  const std::string name = folder() + "/t.dbf";
  WriteFileBytes(name, std::string(table));
  WriteFileBytes(folder() + "/t.dbt", std::string(memo));
  WriteFileBytes(folder() + "/t.fpt", std::string(memo));
  std::filesystem::remove(folder() + "/t.mdx");
  std::filesystem::remove(folder() + "/t.cdx");
  {
    TxDbf t;
    t.SetTableName(name);
    try {
      t.Open();
    } catch (const Exception&) {
      check(ReadFileBytes(name) == table);
      return 0;
    }
    std::string opened = ReadFileBytes(name);
    readValues(t);
    if (t.CanModify()) {
      int edited = 0;
      attempt(t, [&] {
        t.First();
        if (t.Eof()) return;
        edited = t.PhysicalRecNo();
        t.Edit();
        fillValues(t, 7);
        t.Post();
      });
      attempt(t, [&] {
        t.Append();
        fillValues(t, int(size));
        t.Post();
      });
      readValues(t);
      checkNothingLost(table, opened, ReadFileBytes(name), edited);
    }
    t.Close();
  }
  return 0;
}
