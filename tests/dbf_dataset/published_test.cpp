// TxDbf through its type information: a stored data module holding a TxDbf
// and the data source of its master written and read back, the field
// definitions stored only with StoreDefs, and the events reached by name.
#include <gtest/gtest.h>

#include <memory>

#include "dbf/xdbf.h"
#include "platform/classes/data_module.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/db/data_source.h"
#include "platform/db/field_defs.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

// Components are built in code, written as text by TObjectTextWriter, and that text is searched
// for plain substrings, so a fragment listed as absent must not occur even inside a longer word.
// The first test then reads the text into an empty module and compares the table found there by
// name. The second writes one module before and after StoreDefs is set. The third leaves text
// aside and reaches events through their property information, up to an Open that calls a handler
// attached that way.
bool Has(const std::string& Text, const std::string& Line) { return Text.find(Line) != std::string::npos; }

}  // namespace

TEST(TxDbfPublished, AStoredModuleKeepsTheTableItsIndexesAndItsMaster) {
  TDataModule module(nullptr);
  module.SetName("Data");
  auto* customers = new TDataSource(&module);
  customers->SetName("Customers");
  auto* orders = new TxDbf(&module);
  orders->SetName("Orders");
  // The full path is split when set: the text holds '/tmp/velko/' as FilePath and 'orders.dbf' as
  // TableName. The table is never opened here, so no such file is needed.
  orders->SetTableName("/tmp/velko/orders.dbf");
  orders->Exclusive = true;
  orders->ShowDeleted = true;
  orders->OpenMode = omAutoCreate;
  orders->SetTableLevel(7);
  TDbfIndexDef* def = orders->IndexDefs()->Add();
  // Given in lower case on purpose: the stored definition is expected as CUSTID and
  // CUSTID+STR(QTY).
  def->SetIndexFile("custid");
  def->SetSortField("custid+str(qty)");
  def->SetOptions({ixCaseInsensitive});
  // The text refers to the data source by its component name, so customers needs the name set
  // above.
  orders->SetMasterSource(customers);
  orders->SetMasterFields("CUSTID");
  orders->SetIndexName("CUSTID");

  std::string text = TObjectTextWriter().WriteRootComponent(&module);
  for (const char* line :
       {"object Orders: TxDbf", "Exclusive = True", "FilePath = '/tmp/velko/'", "TableName = 'orders.dbf'",
        "TableLevel = 7", "OpenMode = omAutoCreate", "ShowDeleted = True", "IndexName = 'CUSTID'",
        "MasterFields = 'CUSTID'", "MasterSource = Customers", "IndexFile = 'CUSTID'", "SortField = 'CUSTID+STR(QTY)'",
        "Options = [ixCaseInsensitive]"})
    EXPECT_TRUE(Has(text, line)) << line << " missing in\n" << text;
  // Derived and read-only texts are not stored; neither are default values.
  for (const char* line :
       {"Version", "FilePathFull", "IndexFieldNames", "ReadOnly", "Storage", "DateTimeHandling", "FieldDefs"})
    EXPECT_FALSE(Has(text, line)) << line << " stored in\n" << text;

  TDataModule again(nullptr);
  TObjectTextReader reader;
  reader.ReadRootComponent(text, &again);
  // The message is evaluated only when the expectation fails, that is when Warnings has an entry,
  // so front() never meets an empty list.
  EXPECT_TRUE(reader.Warnings.empty()) << reader.Warnings.front();
  auto* read = dynamic_cast<TxDbf*>(again.FindComponent("Orders"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->TableName(), "orders.dbf");
  EXPECT_EQ(read->FilePath(), "/tmp/velko/");
  EXPECT_TRUE(read->Exclusive);
  EXPECT_TRUE(read->ShowDeleted);
  EXPECT_EQ(read->OpenMode, omAutoCreate);
  EXPECT_EQ(read->TableLevel(), 7);
  EXPECT_EQ(read->IndexName(), "CUSTID");
  ASSERT_EQ(read->IndexDefs()->Count(), 1);
  EXPECT_EQ(read->IndexDefs()->Items(0)->SortField(), "CUSTID+STR(QTY)");
  // The link must lead to the data source of the second module, not to the one the text was
  // written from.
  EXPECT_EQ(read->MasterSource(), again.FindComponent("Customers"));
  EXPECT_EQ(read->MasterFields(), "CUSTID");
  EXPECT_EQ(GetPropValue(read, "Version").toString(), "6.09");
}

TEST(TxDbfPublished, FieldDefinitionsAreStoredOnlyWithStoreDefs) {
  TTempFolder dir;
  std::string file = dir.File("defs.dbf");
  MakeTable(file, 4, 201, {{"NAME", 'C', 12, 0}, {"QTY", 'N', 5, 0}});
  TDataModule module(nullptr);
  module.SetName("Data");
  auto* t = new TxDbf(&module);
  t->SetName("Table");
  t->SetTableName(file);
  // Opening fills FieldDefs from the file and closing keeps them. The count of 2 shows that their
  // absence from the first text is not due to an empty list.
  t->Open();
  t->Close();
  ASSERT_EQ(t->FieldDefs()->Count(), 2);
  EXPECT_FALSE(Has(TObjectTextWriter().WriteRootComponent(&module), "FieldDefs"));
  SetPropValue(t, "StoreDefs", Variant(true));
  std::string text = TObjectTextWriter().WriteRootComponent(&module);
  EXPECT_TRUE(Has(text, "StoreDefs = True"));
  EXPECT_TRUE(Has(text, "FieldDefs = <"));
  EXPECT_TRUE(Has(text, "Name = 'QTY'"));
}

TEST(TxDbfPublished, EventsAreReachedByNameWithTheirTypes) {
  struct Handlers : TObject {
    int Asked = 0;
    void Decline(TObject*, bool& DoCreate) {
      ++Asked;
      DoCreate = false;
    }
  } handlers;
  struct Case {
    const char* Name;
    const char* Type;
  };
  TxDbf t;
  for (Case c : {Case{"BeforeAutoCreate", "TBeforeAutoCreateEvent"}, Case{"OnCompareRecord", "TNotifyEvent"},
                 Case{"OnLanguageWarning", "TDbfLanguageWarningEvent"}, Case{"OnLocaleError", "TDbfLocaleErrorEvent"},
                 Case{"OnIndexMissing", "TDbfIndexMissingEvent"}, Case{"OnCopyDateTimeAsString", "TConvertFieldEvent"},
                 Case{"OnTranslate", "TTranslateEvent"}}) {
    PPropInfo prop = GetPropInfo(&t, c.Name);
    // Stops the test before the next line dereferences a null prop.
    ASSERT_NE(prop, nullptr) << c.Name;
    EXPECT_STREQ(prop->PropType->Name, c.Type);
  }

  // A memory table without a stream is made at open unless the event declines.
  t.Storage = stoMemory;
  t.FieldDefs()->Add("NAME", ftString, 10);
  // SetMethodProp takes the untyped method, hence the Method member of the typed event. The
  // handlers object is declared before t and so outlives it.
  SetMethodProp(&t, GetPropInfo(&t, "BeforeAutoCreate"),
                TBeforeAutoCreateEvent::Of<&Handlers::Decline>(&handlers).Method);
  t.Open();
  EXPECT_EQ(handlers.Asked, 1);
  // Declining is no error: Open returns without raising, the dataset stays inactive and no stream
  // is made.
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(t.UserStream, nullptr);
}
