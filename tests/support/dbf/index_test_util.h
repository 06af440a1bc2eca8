// Helpers of the index and expression tests: tables made from a short field
// list (in memory or in a file), record images filled by field name, and
// walks of index tags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/table_file.h"
#include "tests/support/temp_folder.h"

struct TFieldSpec {
  std::string Name;
  char Letter;
  int Size;
  int Decimals = 0;
};

// A new table of that level and language id; FileName "" keeps it in memory.
std::unique_ptr<TDbfFile> MakeTable(const std::vector<TFieldSpec>& Fields, const std::string& FileName = "",
                                    TXBaseVersion Level = tlDbase4, std::uint8_t LangId = 0);

// A record image of the table, filled field by field.
class TRecord {
 public:
  explicit TRecord(TDbfFile& ATable);
  TRecord& Text(const std::string& Field, std::string_view Utf8);  // converted to the table's code page
  TRecord& Int(const std::string& Field, std::int64_t Value);
  TRecord& Float(const std::string& Field, double Value);
  TRecord& Date(const std::string& Field, int Year, int Month, int Day);
  TRecord& Bool(const std::string& Field, bool Value);
  TRecord& Null(const std::string& Field);
  TRecord& Deleted(bool Value = true);
  std::uint8_t* Data() { return data_.data(); }

 private:
  int FieldNo(const std::string& Field) const;
  TDbfFile& table_;
  std::vector<std::uint8_t> data_;
};

class TIndexFile;

// One entry of a tag: its key bytes and record number.
struct TTagEntry {
  std::string Key;
  int RecNo;
  bool operator==(const TTagEntry&) const = default;
  bool operator<(const TTagEntry& o) const { return Key != o.Key ? Key < o.Key : RecNo < o.RecNo; }
};

// A digest of a tag's entries that does not depend on their order.
struct TTagDigest {
  std::size_t Count = 0;
  std::uint64_t Sum = 0;
  void Add(const std::string& Key, int RecNo, int Sign = 1) { Add(Key.data(), Key.size(), RecNo, Sign); }
  void Add(const char* Key, std::size_t Length, int RecNo, int Sign = 1);
  bool operator==(const TTagDigest&) const = default;
};

// Walks the selected tag node by node from the file after a flush; a broken
// invariant (keys out of order, an inner key that is not the largest key below
// it, leaves at different depths, a node count beyond the node) is answered as
// a message in Error. Entries, when given, receives every entry in tag order.
TTagDigest WalkTagTree(TIndexFile& Index, std::string& Error, std::vector<TTagEntry>* Entries = nullptr);

// The output of an external program, or Found false when it cannot be run.
std::string RunProgram(const std::string& CommandLine, bool& Found);
