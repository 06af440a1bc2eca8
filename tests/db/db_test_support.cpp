/*
 * Fills small tables with numbered people, records which dataset events run, and turns a dataset's
 * records into IDs or text that a test can compare. The walks go through the dataset's own First,
 * Next and Eof, so they see what a filter lets through, fire scroll events and leave the dataset
 * at its end. A separate fixture writes a Pascal program into a temporary folder, compiles it with
 * fpc and hands back what it prints.
 */
#include "tests/db/db_test_support.h"

#include "tests/support/run_command.h"

#include "platform/db/field_defs.h"

namespace {
// Note takes the name as a template argument, which must be an object with static storage; a
// string literal written in place isn't allowed there. The name has to travel this way because a
// notify handler receives only the sender.
constexpr char kBeforeOpen[] = "BeforeOpen", kAfterOpen[] = "AfterOpen", kBeforeClose[] = "BeforeClose",
               kAfterClose[] = "AfterClose", kBeforeInsert[] = "BeforeInsert", kAfterInsert[] = "AfterInsert",
               kBeforeEdit[] = "BeforeEdit", kAfterEdit[] = "AfterEdit", kBeforePost[] = "BeforePost",
               kAfterPost[] = "AfterPost", kBeforeCancel[] = "BeforeCancel", kAfterCancel[] = "AfterCancel",
               kBeforeDelete[] = "BeforeDelete", kAfterDelete[] = "AfterDelete", kBeforeScroll[] = "BeforeScroll",
               kAfterScroll[] = "AfterScroll", kBeforeRefresh[] = "BeforeRefresh", kAfterRefresh[] = "AfterRefresh",
               kOnNewRecord[] = "OnNewRecord";
}  // namespace

void WatchDataSetEvents(TDataSet& D, EventLog& L) {
  using E = TDataSetNotifyEvent;
  D.BeforeOpen = E::Of<&EventLog::Note<kBeforeOpen>>(&L);
  D.AfterOpen = E::Of<&EventLog::Note<kAfterOpen>>(&L);
  D.BeforeClose = E::Of<&EventLog::Note<kBeforeClose>>(&L);
  D.AfterClose = E::Of<&EventLog::Note<kAfterClose>>(&L);
  D.BeforeInsert = E::Of<&EventLog::Note<kBeforeInsert>>(&L);
  D.AfterInsert = E::Of<&EventLog::Note<kAfterInsert>>(&L);
  D.BeforeEdit = E::Of<&EventLog::Note<kBeforeEdit>>(&L);
  D.AfterEdit = E::Of<&EventLog::Note<kAfterEdit>>(&L);
  D.BeforePost = E::Of<&EventLog::Note<kBeforePost>>(&L);
  D.AfterPost = E::Of<&EventLog::Note<kAfterPost>>(&L);
  D.BeforeCancel = E::Of<&EventLog::Note<kBeforeCancel>>(&L);
  D.AfterCancel = E::Of<&EventLog::Note<kAfterCancel>>(&L);
  D.BeforeDelete = E::Of<&EventLog::Note<kBeforeDelete>>(&L);
  D.AfterDelete = E::Of<&EventLog::Note<kAfterDelete>>(&L);
  D.BeforeScroll = E::Of<&EventLog::Note<kBeforeScroll>>(&L);
  D.AfterScroll = E::Of<&EventLog::Note<kAfterScroll>>(&L);
  D.BeforeRefresh = E::Of<&EventLog::Note<kBeforeRefresh>>(&L);
  D.AfterRefresh = E::Of<&EventLog::Note<kAfterRefresh>>(&L);
  D.OnNewRecord = E::Of<&EventLog::Note<kOnNewRecord>>(&L);
}

// Expects a closed dataset without definitions of its own: the definitions must be in place before
// Open, which makes the fields from them.
void FillPeople(TRowStoreDataSet& D, const std::vector<std::string>& Names) {
  D.FieldDefs()->Add("ID", ftInteger, 0, true);
  D.FieldDefs()->Add("NAME", ftString, 20);
  D.Open();
  int id = 0;
  for (const std::string& name : Names) {
    D.Append();
    D.FieldByName("ID")->SetAsInteger(++id);
    D.FieldByName("NAME")->SetAsString(name);
    D.Post();
  }
  // Appending leaves the last record current, and the tests count on starting at the first.
  D.First();
}

std::vector<int> WalkIds(TDataSet& D) {
  std::vector<int> ids;
  for (D.First(); !D.Eof(); D.Next()) ids.push_back(D.FieldByName("ID")->AsInteger());
  return ids;
}

void FpcOracleTest::SetUp() {
  // The shell prints the path of fpc if it finds one, so empty output means it is absent. Skipping
  // in SetUp keeps the test body from running.
  if (RunCommand("command -v fpc").empty()) GTEST_SKIP() << "fpc (fp-compiler, fp-units-fcl) is not installed";
}

std::string FpcOracleTest::RunProgram(const std::string& Source, const std::string& Args) {
  folder_.Write("oracle.pas", Source);
  int code = 0;
  // Compiler messages are joined to the output so that a failed build shows them in the test
  // report.
  std::string log = RunCommand("cd " + folder_.Path().string() + " && fpc -O1 oracle.pas 2>&1", &code);
  EXPECT_EQ(code, 0) << log;
  return RunCommand("cd " + folder_.Path().string() + " && ./oracle " + Args + " 2>&1");
}

std::string RowsText(TDataSet& DataSet, bool Bracketed) {
  std::string text;
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
      TField* f = DataSet.Fields()->Fields(i);
      // Null gets a word of its own, to tell it from an empty text. Bracketed, a record with 1 and
      // null gives "[1]|null|".
      text += f->IsNull() ? std::string("null") : Bracketed ? "[" + f->AsString() + "]" : f->AsString();
      text += '|';
    }
    text += '\n';
  }
  return text;
}
