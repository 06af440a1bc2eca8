/*
 * Turns table contents into text lines and compares two such dumps. DumpTable reads the records in
 * order into one reused buffer and sends each field through ValueText and EscapeLine, so that a
 * field takes exactly one line whatever it holds. IndependentDump gets the matching lines from a
 * Python script, and FirstDifference walks both lists in step.
 */
#include "tests/dbf/dbf_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dbf/code_page_text.h"
#include "platform/rtl/date_time.h"

std::string NumberText(double Value) {
  // Ten significant digits hide the rounding noise of a double: 0.1 + 0.2 prints as 0.3.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", Value);
  return buf;
}

std::string DateText(double Value, bool WithTime) {
  int y, m, d, h, n, s, ms;
  DecodeDate(Value, y, m, d);
  DecodeTime(Value, h, n, s, ms);
  char buf[64];
  if (WithTime) std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
  else std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string EscapeLine(const std::string& Text) {
  std::string r;
  for (char c : Text) {
    // The backslash is escaped too, so a value holding the two characters \n stays distinct from a
    // real line feed.
    if (c == '\\') r += "\\\\";
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else r += c;
  }
  return r;
}

std::string ValueText(TDbfFile& Table, const TDbfFieldDef& Field, const std::uint8_t* Record) {
  // A null destination only asks whether the field has a value; nothing is converted yet.
  if (!Table.GetFieldData(Field, Field.FieldType(), false, Record, nullptr)) return "NULL";
  switch (Field.FieldType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
      // One byte more than the field, for the terminating zero: a full 5-byte field needs 6.
      std::vector<char> buf(std::size_t(Field.Size()) + 1);
      Table.GetFieldData(Field, ftString, false, Record, buf.data());
      return TranslateText(Table.UseCodePage, buf.data(), false);
    }
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftWord: {
      std::int32_t v = 0;
      Table.GetFieldData(Field, ftInteger, false, Record, &v);
      return std::to_string(v);
    }
    case ftLargeint: {
      std::int64_t v = 0;
      Table.GetFieldData(Field, ftLargeint, false, Record, &v);
      return std::to_string(v);
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
      double v = 0;
      Table.GetFieldData(Field, ftFloat, false, Record, &v);
      return NumberText(v);
    }
    case ftBoolean: {
      std::int16_t v = 0;
      Table.GetFieldData(Field, ftBoolean, false, Record, &v);
      return v ? "true" : "false";
    }
    case ftDate:
    case ftDateTime: {
      double v = 0;
      Table.GetFieldData(Field, Field.FieldType(), false, Record, &v);
      return DateText(v, Field.FieldType() == ftDateTime);
    }
    default: {
      // The record holds only a block number for these types; the value itself is in the memo
      // file.
      std::int32_t block = 0;
      Table.GetFieldData(Field, ftInteger, false, Record, &block);
      if (!Table.MemoFile) return "NULL";
      TMemoryStream value;
      Table.MemoFile->ReadMemo(block, &value);
      std::string bytes(reinterpret_cast<const char*>(value.Memory()), std::size_t(value.GetSize()));
      if (bytes.empty()) return "NULL";
      // Only memo text is converted from the code page; other blob types keep their bytes as
      // stored.
      return Field.FieldType() == ftMemo ? TranslateText(Table.UseCodePage, bytes, false) : bytes;
    }
  }
}

std::vector<std::string> DumpTable(TDbfFile& Table) {
  std::vector<std::string> lines;
  std::vector<std::uint8_t> record(std::size_t(Table.RecordSize()));
  int count = Table.GetRecordCount();
  for (int n = 1; n <= count; ++n) {
    Table.ReadRecord(n, record.data());
    // The first byte of a record image is the deletion mark. A deleted record leaves no lines, not
    // even the "--".
    if (record[0] == '*') continue;
    for (int i = 0; i < Table.FieldDefs.Count(); ++i)
      lines.push_back(EscapeLine(ValueText(Table, *Table.FieldDefs.Items(i), record.data())));
    lines.push_back("--");
  }
  return lines;
}

std::vector<std::string> IndependentDump(const std::string& Reader, const std::string& FileName,
                                         const std::string& Encoding, std::string& Error) {
  return RunPythonReader(VELKO_TEST_DATA "/independent_dump.py", {Reader, FileName, Encoding}, Error);
}

std::string FirstDifference(const std::vector<std::string>& Ours, const std::vector<std::string>& Theirs) {
  std::size_t n = std::max(Ours.size(), Theirs.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string a = i < Ours.size() ? Ours[i] : "<missing>";
    std::string b = i < Theirs.size() ? Theirs[i] : "<missing>";
    // Only our side is trimmed: ours "ab  " against "~ab" becomes "ab" on both sides.
    if (b.starts_with("~")) {
      b.erase(0, 1);
      while (a.ends_with(" ")) a.pop_back();
    }
    if (a != b && b != "SKIP") return "line " + std::to_string(i + 1) + ": ours [" + a + "] theirs [" + b + "]";
  }
  return std::string();
}

std::unique_ptr<TDbfFile> OpenTable(const std::string& FileName, TPagedOpenMode Mode) {
  // The name and mode have to be set before Open uses them. If Open throws, the unique_ptr frees
  // the table.
  auto table = std::make_unique<TDbfFile>();
  table->SetFileName(FileName);
  table->SetMode(Mode);
  table->Open();
  return table;
}
