// Helpers of the index and expression tests: tables made from a short field
// list (in memory or in a file), record images filled by field name, and
// scratch folders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/xdbf_dbffile.h"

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
  std::uint8_t* Data() { return FData.data(); }

 private:
  int FieldNo(const std::string& Field) const;
  TDbfFile& FTable;
  std::vector<std::uint8_t> FData;
};

// A fresh folder under the temporary folder, removed with everything in it.
class TScratchFolder {
 public:
  TScratchFolder();
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  std::string File(const std::string& Name) const { return Path + "/" + Name; }
  std::string Path;
};
