// Shared pieces of the dataset tests: an event log that handlers write their
// names into, and small in-memory tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/row_store_dataset.h"
#include "tests/support/temp_folder.h"

struct EventLog : TObject {
  std::vector<std::string> Lines;
  template <const char* Name>
  void Note(TObject*) {
    Lines.push_back(Name);
  }
  std::vector<std::string> Take() { return std::exchange(Lines, {}); }
};

// Every notify event of the dataset writes its name into the log.
void WatchDataSetEvents(TDataSet& DataSet, EventLog& Log);

// Field definitions ID (integer, required) and NAME (string of 20), and one
// record per name with ID 1, 2, ...
void FillPeople(TRowStoreDataSet& DataSet, const std::vector<std::string>& Names);

// The ID of every record from first to last.
std::vector<int> WalkIds(TDataSet& DataSet);

// A line per record from first to last: each field's text (in brackets when
// Bracketed, so spaces show) or "null", each followed by '|'.
std::string RowsText(TDataSet& DataSet, bool Bracketed = false);

// Tests against the platform's own datasets: small programs built with fpc in
// a temporary folder, whose output only is compared. Without fpc they skip.
class FpcOracleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Builds the program Source and runs it in the folder with Args; answers its output.
  std::string RunProgram(const std::string& Source, const std::string& Args);
  TTempFolder folder_;
};
