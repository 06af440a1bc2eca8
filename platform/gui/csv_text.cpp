/*
 * Parses delimited text in one pass with two flags, quoted and fieldStarted, and writes single
 * fields back with quotes where needed. Quotes are recognized anywhere in a field, so ab"c" reads
 * as abc, and an unclosed quote takes in the rest of the text.
 */
#include "platform/gui/csv_text.h"

std::vector<TCsvRecord> ParseCsv(std::string_view Text, char Delimiter, bool SkipEmpty) {
  std::vector<TCsvRecord> records;
  TCsvRecord record;
  std::string field;
  bool quoted = false, fieldStarted = false;
  auto endRecord = [&] {
    // A line holding just "" is not empty, because its opening quote set fieldStarted.
    const bool empty = record.empty() && field.empty() && !fieldStarted;
    if (!(empty && SkipEmpty)) {
      record.push_back(std::move(field));
      records.push_back(std::move(record));
    }
    record.clear();
    field.clear();
    fieldStarted = false;
  };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char ch = Text[i];
    if (quoted) {
      if (ch != '"') field += ch;
      else if (i + 1 < Text.size() && Text[i + 1] == '"') field += '"', ++i;
      else quoted = false;
    } else if (ch == '"') {
      quoted = fieldStarted = true;
    } else if (ch == Delimiter) {
      record.push_back(std::move(field));
      field.clear();
      fieldStarted = true;
    } else if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      endRecord();
    } else {
      field += ch;
      fieldStarted = true;
    }
  }
  // Ends a last record without a line break: "a," still gives two fields. After a final line break
  // nothing is pending, so no extra record appears.
  if (!field.empty() || !record.empty() || fieldStarted) endRecord();
  return records;
}

std::string CsvField(std::string_view Field, char Delimiter) {
  if (Field.find_first_of(std::string{Delimiter, '"', '\n', '\r'}) == std::string_view::npos)
    return std::string(Field);
  std::string out = "\"";
  for (char ch : Field) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + '"';
}
