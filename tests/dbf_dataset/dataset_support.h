// Helpers of the TxDbf tests: tables made from a field list,
// and an independent reader's view of a table.
#pragma once

#include <string>
#include <vector>

#include "dbf/xdbf.h"
#include "tests/support/dbf_reader.h"
#include "tests/support/temp_folder.h"

struct FieldSpec {
  const char* Name;
  char Letter;
  int Size;
  int Decimals;
};

// Creates the table FileName at the level (3, 4, 7, 25) with the language id.
void MakeTable(const std::string& FileName, int Level, int LanguageId, const std::vector<FieldSpec>& Fields);

// A memo value of 200 to 1100 bytes (More more) told apart by Id. Its last
// 512-byte block keeps at least 8 bytes of padding: dbfread reads a dBase IV
// value 8 bytes past its end (it takes the stored length, which counts the
// block head, for the value's).
std::string MemoNote(int Id, std::size_t More = 0);
