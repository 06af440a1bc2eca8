// TxDbf with indexes: tags made at creation and by AddIndex, index order, key
// search, ranges, and the indexes kept in step by appends, edits, deletes and
// a pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "dbf/xdbf.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

std::vector<std::string> Column(TxDbf& t, const char* Field) {
  std::vector<std::string> values;
  for (t.First(); !t.Eof(); t.Next()) values.push_back(t.FieldByName(Field)->AsString());
  return values;
}

// A table with the tags NAME and QTY, holding the names with QTY 1, 2 ...
std::unique_ptr<TxDbf> IndexedTable(const TTempFolder& Dir, const std::vector<std::string>& Names) {
  auto t = std::make_unique<TxDbf>();
  t->SetTableName(Dir.File("ix.dbf"));
  t->SetLanguageID(101);
  TDbfFieldDefs defs;
  defs.Add("NAME", ftString, 20);
  defs.Add("QTY", ftInteger);
  for (const char* name : {"NAME", "QTY"}) {
    TDbfIndexDef* def = t->IndexDefs()->Add();
    def->SetIndexFile(name);
    def->SetSortField(name);
  }
  t->CreateTableEx(&defs);
  t->IndexDefs()->Clear();
  t->Exclusive = true;
  t->Open();
  int qty = 0;
  for (const std::string& name : Names) {
    t->Append();
    t->FieldByName("NAME")->SetAsString(name);
    t->FieldByName("QTY")->SetAsInteger(++qty);
    t->Post();
  }
  return t;
}

}  // namespace

TEST(TxDbfIndexes, TagsOrderSearchAndLimitTheDataset) {
  TTempFolder dir;
  auto t = IndexedTable(dir, {"Петров", "Андреев", "Сидоров", "Борисов", "Андреев"});
  ASSERT_EQ(t->IndexDefs()->Count(), 2);
  t->SetIndexFieldNames("name");
  EXPECT_EQ(t->IndexName(), "NAME");
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"Андреев", "Андреев", "Борисов", "Петров", "Сидоров"}));
  EXPECT_TRUE(t->SearchKey(Variant("Борисов"), stEqual));
  EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 4);
  EXPECT_TRUE(t->SearchKey(Variant("В"), stGreaterEqual));
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Петров");
  EXPECT_FALSE(t->SearchKey(Variant("Сидоров"), stGreater));

  t->SetRange(Variant("Б"), Variant("Пя"));
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"Борисов", "Петров"}));
  t->CancelRange();
  EXPECT_EQ(t->RecordCount(), 5);

  // Locate and Lookup through the tag, in record order as well.
  t->SetIndexName("QTY");
  EXPECT_TRUE(t->Locate("NAME", Variant("Пе"), {loPartialKey}));
  EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 1);
  EXPECT_FALSE(t->Locate("NAME", Variant("Пе"), {}));
  EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 1);
  EXPECT_EQ(t->Lookup("NAME", Variant("Борисов"), "QTY").toString(), "4");
  ASSERT_TRUE(t->Locate("NAME", Variant("Андреев"), {}));
  EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 2);
  t->Delete();
  ASSERT_TRUE(t->Locate("NAME", Variant("Андреев"), {}));
  EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 5);
  EXPECT_TRUE(t->Locate("NAME", Variant("андреев"), {loCaseInsensitive}));

  t->SetIndexName("NOSUCH");
  EXPECT_EQ(t->IndexName(), "");
  EXPECT_EQ(Column(*t, "QTY"), (std::vector<std::string>{"1", "3", "4", "5"}));
  t->SetIndexFieldNames("NAME+QTY");
  EXPECT_EQ(t->IndexName(), "");
}

TEST(TxDbfIndexes, ChangesAndAPackKeepTheTagsInStep) {
  TTempFolder dir;
  auto t = IndexedTable(dir, {"c", "a", "e", "b", "d"});
  t->SetIndexName("NAME");
  ASSERT_TRUE(t->SearchKey(Variant("e"), stEqual));
  t->Edit();
  t->FieldByName("NAME")->SetAsString("aa");
  t->Post();
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "aa", "b", "c", "d"}));
  ASSERT_TRUE(t->SearchKey(Variant("b"), stEqual));
  t->Delete();
  ASSERT_TRUE(t->SearchKey(Variant("d"), stEqual));
  t->Delete();
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "aa", "c"}));

  // With DisableResyncOnPost the posted record keeps its place on screen.
  t->DisableResyncOnPost = true;
  t->First();
  t->Edit();
  t->FieldByName("NAME")->SetAsString("z");
  t->Post();
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "z");
  t->Next();
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "aa");
  t->DisableResyncOnPost = false;
  t->Edit();
  t->FieldByName("NAME")->SetAsString("a");
  t->Post();
  t->Last();
  t->Edit();
  t->FieldByName("NAME")->SetAsString("a");
  t->Post();
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "a", "c"}));
  t->First();
  t->Edit();
  t->FieldByName("NAME")->SetAsString("aa");
  t->Post();

  t->PackTable();
  EXPECT_EQ(t->IndexName(), "NAME");
  EXPECT_EQ(t->PhysicalRecordCount(), 3);
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "aa", "c"}));
  t->SetIndexName("QTY");
  EXPECT_EQ(Column(*t, "QTY"), (std::vector<std::string>{"1", "2", "3"}));

  t->AddIndex("NAMEDESC", "NAME", {ixDescending});
  EXPECT_NE(t->IndexDefs()->GetIndexByName("NAMEDESC"), nullptr);
  t->SetIndexName("NAMEDESC");
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"c", "aa", "a"}));
  t->AddIndex("byname.ndx", "NAME", {});
  EXPECT_TRUE(std::filesystem::exists(dir.File("byname.ndx")));
  t->SetIndexName("byname.ndx");
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "aa", "c"}));
  std::fclose(std::fopen(dir.File("OTHER.NDX").c_str(), "w"));
  TStringList files;
  t->GetAllIndexFiles(&files);
  EXPECT_EQ(files.Text(), "OTHER.NDX\nbyname.ndx\n");
  t->GetFileNames(&files, {dfIndex});
  EXPECT_EQ(files.Text(), dir.File("ix.mdx") + "\n" + dir.File("byname.ndx") + "\n");
  std::remove(dir.File("OTHER.NDX").c_str());
  t->Append();
  t->FieldByName("NAME")->SetAsString("b");
  t->Post();
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "aa", "b", "c"}));
  t->DeleteIndex("byname.ndx");
  EXPECT_FALSE(std::filesystem::exists(dir.File("byname.ndx")));
  EXPECT_EQ(t->IndexName(), "");
  t->SetIndexName("NAMEDESC");
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"c", "b", "aa", "a"}));

  t->DeleteIndex("NAMEDESC");
  EXPECT_EQ(t->IndexName(), "");
  EXPECT_EQ(t->IndexDefs()->GetIndexByName("NAMEDESC"), nullptr);
}

TEST(TxDbfIndexes, ADetailShowsTheRowsOfTheMastersKey) {
  TTempFolder dir;
  std::string masterFile = dir.File("cust.dbf");
  MakeTable(masterFile, 4, 201, {{"CUSTID", 'C', 6, 0}, {"NAME", 'C', 20, 0}});
  TxDbf master;
  master.SetTableName(masterFile);
  master.Open();
  for (const char* id : {"A1", "Б2", "C3"}) {
    master.Append();
    master.FieldByName("CUSTID")->SetAsString(id);
    master.Post();
  }

  // The detail is an 866 table: the master's 1251 key is converted.
  TxDbf detail;
  detail.SetTableName(dir.File("orders.dbf"));
  detail.SetLanguageID(101);
  TDbfFieldDefs defs;
  defs.Add("CUSTID", ftString, 6);
  defs.Add("ITEM", ftString, 10);
  TDbfIndexDef* tag = detail.IndexDefs()->Add();
  tag->SetIndexFile("CUSTID");
  tag->SetSortField("CUSTID");
  detail.CreateTableEx(&defs);
  detail.IndexDefs()->Clear();
  detail.Open();
  for (auto [id, item] : {std::pair{"Б2", "pen"}, {"A1", "ink"}, {"Б2", "cup"}, {"C3", "box"}}) {
    detail.Append();
    detail.FieldByName("CUSTID")->SetAsString(id);
    detail.FieldByName("ITEM")->SetAsString(item);
    detail.Post();
  }
  detail.SetIndexName("CUSTID");

  TDataSource source(nullptr);
  source.SetDataSet(&master);
  detail.SetMasterFields("CUSTID");
  detail.SetMasterSource(&source);
  master.First();
  master.Next();
  EXPECT_EQ(Column(detail, "ITEM"), (std::vector<std::string>{"pen", "cup"}));
  master.Last();
  EXPECT_EQ(Column(detail, "ITEM"), (std::vector<std::string>{"box"}));
  master.Close();
  EXPECT_EQ(Column(detail, "ITEM").size(), 4u);
}

TEST(TxDbfIndexes, ARestructuredTableHasItsTagsRebuilt) {
  TTempFolder dir;
  auto t = IndexedTable(dir, {"c", "a", "b"});
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  for (int i = 0; i < t->DbfFieldDefs()->Count(); ++i) defs.AddFieldDef()->Assign(t->DbfFieldDefs()->Items(i));
  defs.Items(0)->SetSize(30);
  t->Close();
  t->RestructureTable(&defs, false);
  t->Open();
  EXPECT_EQ(t->FieldByName("NAME")->Size(), 30);
  t->SetIndexName("NAME");
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Column(*t, "QTY"), (std::vector<std::string>{"2", "3", "1"}));
  EXPECT_TRUE(t->SearchKey(Variant("b"), stEqual));
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "b");
  EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 3);
}

// Index files closed and opened again by name, their key size, and every
// index rebuilt after the records changed behind the indexes' back.
TEST(TxDbfIndexes, IndexFilesAreClosedReopenedAndRebuilt) {
  TTempFolder dir;
  auto t = IndexedTable(dir, {"c", "a", "b"});
  t->AddIndex("qty.ndx", "QTY", {});
  t->SetIndexName("qty.ndx");
  EXPECT_EQ(Column(*t, "QTY"), (std::vector<std::string>{"1", "2", "3"}));
  TStringList names;
  t->GetIndexNames(&names);
  EXPECT_EQ(names.Count(), 3);
  EXPECT_GE(names.IndexOf("qty"), 0) << names.Text();

  t->CloseIndexFile("qty.ndx");
  EXPECT_EQ(t->IndexName(), "");
  EXPECT_EQ(t->KeySize(), 0);
  names.Clear();
  t->GetIndexNames(&names);
  EXPECT_EQ(names.Count(), 2) << names.Text();
  t->OpenIndexFile("qty.ndx");
  t->SetIndexName("qty.ndx");
  EXPECT_EQ(Column(*t, "QTY"), (std::vector<std::string>{"1", "2", "3"}));

  // Names changed straight in the table file: the tag still has the old keys
  // until every index is rebuilt.
  t->SetIndexName("NAME");
  EXPECT_EQ(t->KeySize(), 20);
  std::vector<std::uint8_t> image(std::size_t(t->DbfFile()->RecordSize()));
  for (int recNo = 1; recNo <= 3; ++recNo) {
    t->DbfFile()->ReadRecord(recNo, image.data());
    image[1] = std::uint8_t('z' - recNo);  // the first letter of NAME
    t->DbfFile()->WriteRecord(recNo, image.data());
  }
  t->RegenerateIndexes();
  EXPECT_EQ(Column(*t, "NAME"), (std::vector<std::string>{"w", "x", "y"}));
  t->RepageIndexFile("");
  t->CompactIndexFile("qty.ndx");
  EXPECT_EQ(Column(*t, "QTY"), (std::vector<std::string>{"3", "2", "1"}));
}

// A production index the table names but that is gone: OnIndexMissing is
// asked, and its default answer drops the table's mark.
TEST(TxDbfIndexes, AMissingProductionIndexIsReportedAndForgotten) {
  TTempFolder dir;
  IndexedTable(dir, {"a"});
  std::remove(dir.File("ix.mdx").c_str());
  struct Answer : TObject {
    int Asked = 0;
    bool Keep = false;
    void Missing(bool& DeleteLink) {
      ++Asked;
      if (Keep) DeleteLink = false;
    }
  } answer;
  for (bool keep : {true, false, false}) {
    answer.Keep = keep;
    TxDbf t;
    t.SetTableName(dir.File("ix.dbf"));
    t.Exclusive = true;
    t.OnIndexMissing = TDbfIndexMissingEvent::Of<&Answer::Missing>(&answer);
    t.Open();
    EXPECT_EQ(t.IndexDefs()->Count(), 0);
  }
  EXPECT_EQ(answer.Asked, 2);  // the third open finds the mark gone
}

// An index whose language is not the table's asks the dataset's
// OnLocaleError; "not open" leaves the dataset without that index.
TEST(TxDbfIndexes, AnIndexOfAnotherLanguageAsksTheDataset) {
  TTempFolder dir;
  IndexedTable(dir, {"a"});
  FILE* f = std::fopen(dir.File("ix.dbf").c_str(), "r+b");
  std::fseek(f, 29, SEEK_SET);
  std::fputc(201, f);  // the table now claims code page 1251, its index 866
  std::fclose(f);
  struct Answer : TObject {
    std::vector<TLocaleError> Errors;
    TLocaleSolution Solution = lsNotOpen;
    void Asked(TLocaleError& Error, TLocaleSolution& Solution) {
      Errors.push_back(Error);
      Solution = this->Solution;
    }
  } answer;
  for (TLocaleSolution solution : {lsNotOpen, lsNoEdit}) {
    answer.Solution = solution;
    TxDbf t;
    t.SetTableName(dir.File("ix.dbf"));
    t.OnLocaleError = TDbfLocaleErrorEvent::Of<&Answer::Asked>(&answer);
    t.Open();
    EXPECT_EQ(t.IndexDefs()->Count(), solution == lsNotOpen ? 0 : 2);
  }
  EXPECT_EQ(answer.Errors, (std::vector<TLocaleError>{leTableIndexMismatch, leTableIndexMismatch}));
}

namespace {
std::string fileBytes(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// AddIndex tells how far it has come; a listener that cancels leaves the
// files as they were: the new tag leaves the production index, and a
// production index made for it goes with the table's header unchanged. A
// table opened for shared use builds its tag the same way.
TEST(TxDbfIndexes, AnIndexBuildTellsItsProgressAndCanBeCancelled) {
  TTempFolder dir;
  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) many.push_back("n" + std::to_string((i * 7919) % 3000));
  IndexedTable(dir, many);
  std::remove(dir.File("ix.mdx").c_str());
  {
    // Without the production index the header names none.
    TxDbf t;
    t.SetTableName(dir.File("ix.dbf"));
    t.Exclusive = true;
    t.Open();
  }
  const std::string header = fileBytes(dir.File("ix.dbf"));
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive);
    TxDbf t;
    t.SetTableName(dir.File("ix.dbf"));
    t.Exclusive = exclusive;
    t.Open();
    std::vector<std::pair<int, int>> told;
    t.OnIndexProgress = [&](int Done, int Total) {
      told.emplace_back(Done, Total);
      return told.size() < 2;
    };
    EXPECT_THROW(t.AddIndex("NAME", "NAME", {}), EAbort);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_LT(told[0].first, told[1].first);
    EXPECT_EQ(t.IndexDefs()->Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("ix.mdx")));
    EXPECT_EQ(fileBytes(dir.File("ix.dbf")), header);

    told.clear();
    t.OnIndexProgress = [&](int Done, int Total) {
      told.emplace_back(Done, Total);
      return true;
    };
    t.AddIndex("NAME", "NAME", {});
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().first, told.back().second);
    t.SetIndexName("NAME");
    std::vector<std::string> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Column(t, "NAME"), sorted);
    // A cancelled second tag leaves the first one and the file in place.
    t.OnIndexProgress = [](int, int) { return false; };
    EXPECT_THROW(t.AddIndex("QTY", "QTY", {}), EAbort);
    EXPECT_EQ(t.IndexDefs()->Count(), 1);
    EXPECT_EQ(Column(t, "NAME"), sorted);
    // The next round starts without the production index again.
    if (exclusive) t.DeleteIndex("NAME");
  }
}
