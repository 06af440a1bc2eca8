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
