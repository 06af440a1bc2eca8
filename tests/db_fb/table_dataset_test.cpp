// TIBTable over the test server: indexes read from the system tables, index
// order, master-detail, and making, emptying and dropping tables.
#include <gtest/gtest.h>

#include "platform/classes/list.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/index_defs.h"
#include "tests/db_fb/fb_server.h"

namespace {

// Drives TIBTable against a live test server through the fixture's database_. SetUp builds two
// tables with known rows and indexes, table() binds a new dataset to that database, and column()
// flattens one field over the visible rows, so order and filtering compare as one string. The
// tests then change the index, the master link or the table definition and read the outcome back
// through the same dataset.
class IBTableTest : public TFbDatabaseTest {
 protected:
  void SetUp() override {
    TFbDatabaseTest::SetUp();
    // A skip raised in the base SetUp only returns from that function; without this check the
    // statements below would still run.
    if (IsSkipped()) return;
    exec("CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    exec(
        "CREATE TABLE ORDERS (NUM INTEGER NOT NULL, CUSTOMER INTEGER, AMOUNT INTEGER, "
        "CONSTRAINT PK_ORDERS PRIMARY KEY (NUM))");
    exec("CREATE DESCENDING INDEX ORDERS_AMOUNT ON ORDERS (AMOUNT)");
    exec("CREATE INDEX ORDERS_CUSTOMER ON ORDERS (CUSTOMER, NUM)");
    exec("INSERT INTO CUSTOMERS VALUES (1, 'Anna')");
    exec("INSERT INTO CUSTOMERS VALUES (2, 'Борис')");
    exec("INSERT INTO CUSTOMERS VALUES (3, 'Clara')");
    // Customer 1 gets orders 10, 12 and 14, customer 2 gets 11 and 13, customer 3 none. The
    // amounts follow neither the numbers nor the customers, so each ordering gives a different
    // text.
    for (const char* row : {"10, 1, 500", "11, 2, 70", "12, 1, 30", "13, 2, 900", "14, 1, 200"})
      exec(std::string("INSERT INTO ORDERS VALUES (") + row + ")");
  }
  std::unique_ptr<TIBTable> table(const std::string& name) {
    auto t = std::make_unique<TIBTable>();
    t->SetDatabase(database_.get());
    t->SetTableName(name);
    return t;
  }
  // The values of one field over every row, in the order shown.
  static std::string column(TDataSet& data, const char* field) {
    std::string text;
    // The walk leaves the dataset at Eof; a caller that needs a current row afterwards has to move
    // to it again.
    for (data.First(); !data.Eof(); data.Next())
      text += (text.empty() ? "" : ",") + data.FieldByName(field)->AsString();
    return text;
  }
};

TEST_F(IBTableTest, IndexesComeFromTheSystemTablesAndOrderTheRows) {
  // The name is given in lower case while the server stores unquoted names in upper case, so the
  // index lookup has to match across case.
  auto orders = table("orders");
  TStringList names;
  orders->GetIndexNames(&names);
  EXPECT_EQ(names.CommaText(), "ORDERS_AMOUNT,ORDERS_CUSTOMER,PK_ORDERS");
  TIndexDef* amount = orders->IndexDefs()->Find("ORDERS_AMOUNT");
  ASSERT_NE(amount, nullptr);
  EXPECT_TRUE(amount->Options().Contains(ixDescending));
  EXPECT_EQ(orders->IndexDefs()->Find("ORDERS_CUSTOMER")->Fields(), "CUSTOMER;NUM");
  EXPECT_TRUE(orders->IndexDefs()->Find("PK_ORDERS")->Options().Contains(ixPrimary));

  orders->SetIndexName("ORDERS_AMOUNT");
  orders->Open();
  EXPECT_EQ(column(*orders, "AMOUNT"), "900,500,200,70,30");
  // Set while the table is open. Customer 1 comes as 30, 200, 500 (orders 12, 14, 10), then
  // customer 2 as 70, 900 (11, 13). SetUp creates no index on this pair of fields.
  orders->SetIndexFieldNames("CUSTOMER;AMOUNT");
  EXPECT_EQ(column(*orders, "NUM"), "12,14,10,11,13");
  EXPECT_EQ(orders->IndexFieldCount(), 2);
  EXPECT_EQ(orders->IndexFields(1)->FieldName(), "AMOUNT");
  EXPECT_THROW(orders->SetIndexName("NO_SUCH_INDEX"), EDatabaseError);
}

TEST_F(IBTableTest, DetailFollowsItsMaster) {
  auto customers = table("CUSTOMERS");
  auto orders = table("ORDERS");
  TDataSource source(nullptr);
  source.SetDataSet(customers.get());
  // The detail side of the link is not named anywhere: the first field of this index, CUSTOMER, is
  // paired with the master's ID, as GetDetailLinkFields confirms below.
  orders->SetIndexName("ORDERS_CUSTOMER");
  orders->SetMasterSource(&source);
  orders->SetMasterFields("ID");
  customers->Open();
  orders->Open();
  EXPECT_EQ(column(*orders, "NUM"), "10,12,14");
  customers->Next();
  EXPECT_EQ(column(*orders, "NUM"), "11,13");
  customers->Next();  // Clara has no orders
  EXPECT_TRUE(orders->IsEmpty());
  TList masterFields, detailFields;
  orders->GetDetailLinkFields(&masterFields, &detailFields);
  ASSERT_EQ(masterFields.Count(), 1);
  EXPECT_EQ(static_cast<TField*>(masterFields.Get(0)), customers->FieldByName("ID"));
  EXPECT_EQ(static_cast<TField*>(detailFields.Get(0)), orders->FieldByName("CUSTOMER"));
  // A new detail row goes to the table like any edit.
  orders->Append();
  orders->FieldByName("NUM")->SetAsInteger(15);
  orders->FieldByName("CUSTOMER")->SetAsInteger(3);
  orders->Post();
  // Going to the first customer and back to Clara makes the detail load again for ID 3, so order
  // 15 is found by the link and not merely left on screen.
  customers->First();
  customers->Last();
  EXPECT_EQ(column(*orders, "NUM"), "15");
}

TEST_F(IBTableTest, CreatesEmptiesAndDropsATable) {
  auto notes = table("NOTES");
  EXPECT_FALSE(notes->Exists());
  notes->FieldDefs()->Add("ID", ftInteger, 0, true);
  notes->FieldDefs()->Add("TITLE", ftString, 40);
  notes->FieldDefs()->Add("PRICE", ftCurrency);
  notes->FieldDefs()->Add("BODY", ftMemo);
  notes->IndexDefs()->Add("PK_NOTES", "ID", TIndexOptions{ixPrimary});
  notes->IndexDefs()->Add("NOTES_TITLE", "TITLE", TIndexOptions{ixUnique});
  notes->CreateTable();
  // The table is made and committed apart; a transaction started before sees it from its next start.
  database_->DefaultTransaction()->Commit();
  EXPECT_TRUE(notes->Exists());
  EXPECT_EQ(notes->TableNames()->CommaText(), "CUSTOMERS,NOTES,ORDERS");
  TStringList names;
  notes->GetIndexNames(&names);
  // One index for the primary key and one for the unique title.
  EXPECT_EQ(names.Count(), 2);
  EXPECT_TRUE(notes->IndexDefs()->Find("NOTES_TITLE")->Options().Contains(ixUnique));

  notes->Open();
  notes->Append();
  notes->FieldByName("ID")->SetAsInteger(1);
  notes->FieldByName("TITLE")->SetAsString("first");
  notes->FieldByName("PRICE")->SetAsCurrency(12345);
  notes->FieldByName("BODY")->SetAsString("Текст");
  notes->Post();
  notes->Append();
  notes->FieldByName("ID")->SetAsInteger(2);
  notes->FieldByName("TITLE")->SetAsString("first");  // the unique index refuses it
  EXPECT_THROW(notes->Post(), EIBInterBaseError);
  // Drops the refused row, so that closing finds no edit under way.
  notes->Cancel();
  notes->Close();
  // Opening again fetches the row anew, so the price and the memo text below come from the server.
  notes->Open();
  EXPECT_EQ(notes->FieldByName("PRICE")->AsCurrency(), 12345);
  EXPECT_EQ(notes->FieldByName("BODY")->AsString(), "Текст");
  // Called on the open table; IsEmpty() must see the change without a reopening.
  notes->EmptyTable();
  EXPECT_TRUE(notes->IsEmpty());
  notes->Close();
  notes->DeleteTable();
  // As after CreateTable, the default transaction has to end before Exists() can see the changed
  // catalog.
  database_->DefaultTransaction()->Commit();
  EXPECT_FALSE(notes->Exists());
}

}  // namespace
