// Comma-separated text as the grids read and write it: fields split by a
// delimiter, a field in double quotes may hold the delimiter, quotes (doubled)
// and line breaks; records end at LF, CR LF or CR outside quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TCsvRecord = std::vector<std::string>;

// The records of Text; with SkipEmpty a line with nothing on it is no record.
std::vector<TCsvRecord> ParseCsv(std::string_view Text, char Delimiter, bool SkipEmpty);

// A field as written: in quotes (its quotes doubled) when it holds the
// delimiter, a quote or a line break, so that ParseCsv reads it back the same.
std::string CsvField(std::string_view Field, char Delimiter);
