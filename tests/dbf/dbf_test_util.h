// Helpers of the table engine's tests: one
// line of text per field value so that tables can be compared with what other
// programs read from them.
#pragma once

#include <string>
#include <vector>

#include "dbf/table_file.h"
#include "tests/support/dbf_reader.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_folder.h"

// The value of one field of a record image as text: "NULL" for no value,
// strings and memos in UTF-8 (converted from the table's code page), numbers in
// %.10g, dates as YYYY-MM-DD, date-times with milliseconds, logicals true/false.
std::string ValueText(TDbfFile& Table, const TDbfFieldDef& Field, const std::uint8_t* Record);

// The pieces of ValueText: numbers in %.10g, dates (and times with
// milliseconds), and a value made one line (\\ \n \r escaped).
std::string NumberText(double Value);
std::string DateText(double Value, bool WithTime);
std::string EscapeLine(const std::string& Text);

// Every live record of the table, one line per value (escaped: \\ \n \r), a
// line "--" after each record.
std::vector<std::string> DumpTable(TDbfFile& Table);

// The same dump made by an independent reader (data/independent_dump.py):
// Reader is "dbfread" or "pgdbf"; Encoding the Python codec name of the table's
// text, or "" to keep its bytes. On failure Error says why; ReaderMissing tells
// a reader that is not installed.
std::vector<std::string> IndependentDump(const std::string& Reader, const std::string& FileName,
                                         const std::string& Encoding, std::string& Error);

// The first difference of two dumps, or "" when they are equal; a "SKIP" line
// of the independent reader matches any value, and one starting "~" matches a
// value that has trailing blanks the reader dropped.
std::string FirstDifference(const std::vector<std::string>& Ours, const std::vector<std::string>& Theirs);

// Opens a table file of the given name in the mode (throws on failure).
std::unique_ptr<TDbfFile> OpenTable(const std::string& FileName, TPagedOpenMode Mode = pmReadOnly);
