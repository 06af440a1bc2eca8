// What an independent reader finds in a dBase table our code wrote:
// /usr/bin/python3 running a reader script over it.
#pragma once

#include <string>
#include <vector>

// Runs /usr/bin/python3 on Script with Arguments and answers the lines it
// printed. On failure Error says why: "reader missing: ..." when python3 is
// not installed, else what the script printed.
std::vector<std::string> RunPythonReader(const std::string& Script, const std::vector<std::string>& Arguments,
                                         std::string& Error);

// Whether Error tells of a reader that is not installed.
bool ReaderMissing(const std::string& Error);

// The records as dbfread reads them: one line per record, the values joined
// with "|" ("" for null; deleted records left out; trailing blanks cut, as
// dBase IV memo values come with the block's padding; line feeds as \n),
// decoded with the Python codec Encoding.
std::vector<std::string> ReadWithDbfread(const std::string& FileName, const std::string& Encoding, std::string& Error);

// The records of a dBase VII table (which dbfread does not read) as
// ReadWithDbfread gives them, for tables of text, number and memo fields: the
// record layout is taken apart by the script, the memo values are read by
// dbfread's own memo reader.
std::vector<std::string> ReadLevel7WithDbfread(const std::string& FileName, const std::string& Encoding,
                                               std::string& Error);
