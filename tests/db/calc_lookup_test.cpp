// Calculated fields (OnCalcFields) and lookup fields, cached and not.
#include <gtest/gtest.h>

#include "platform/db/db_error.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "platform/db/lookup_list.h"
#include "tests/db/db_test_support.h"

namespace {
// Name and kind are set before the field is attached to the dataset, so it joins Orders already
// marked as data, calculated or lookup.
template <class F>
F* addField(TDataSet& d, const std::string& name, TFieldKind kind = fkData) {
  auto* f = new F(&d);
  f->SetFieldName(name);
  f->SetFieldKind(kind);
  f->SetDataSet(&d);
  return f;
}

// Calc writes TOTAL as QTY times PRICE for the dataset passed in. The counter lets a test prove
// that the handler did not run, which the value alone could not.
struct Totals : TObject {
  int calls = 0;
  void Calc(TObject* ds) {
    ++calls;
    auto* d = static_cast<TDataSet*>(ds);
    d->FieldByName("TOTAL")->SetAsFloat(d->FieldByName("QTY")->AsFloat() * d->FieldByName("PRICE")->AsFloat());
  }
};

class CalcAndLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPeople(Customers, {"Acme", "Bolt", "Crane"});
    addField<TIntegerField>(Orders, "ID");
    addField<TIntegerField>(Orders, "CUST");
    addField<TIntegerField>(Orders, "QTY");
    addField<TFloatField>(Orders, "PRICE");
    addField<TFloatField>(Orders, "TOTAL", fkCalculated);
    Name = addField<TStringField>(Orders, "CUSTNAME", fkLookup);
    // CUST of an order is matched against ID in Customers and NAME is returned, so CUST 2 shows
    // "Bolt". All four settings must be in place before Orders opens.
    Name->SetLookupDataSet(&Customers);
    Name->SetLookupKeyFields("ID");
    Name->SetLookupResultField("NAME");
    Name->SetKeyFields("CUST");
    Orders.OnCalcFields = TDataSetNotifyEvent::Of<&Totals::Calc>(&Totals_);
    Orders.Open();
    fillOrders();
  }
  // A memory dataset drops its rows when it closes: a reopened Orders is filled again.
  void fillOrders() {
    // The columns are ID, CUST, QTY and the whole part of PRICE, which gets 0.5 added below. The
    // first total is therefore 3 * 10.5 = 31.5. Customer 9 does not exist, which gives the tests a
    // failed lookup.
    const int rows[][4] = {{1, 2, 3, 10}, {2, 1, 1, 5}, {3, 9, 2, 7}};
    for (const auto& r : rows) {
      Orders.Append();
      Orders.FieldByName("ID")->SetAsInteger(r[0]);
      Orders.FieldByName("CUST")->SetAsInteger(r[1]);
      Orders.FieldByName("QTY")->SetAsInteger(r[2]);
      Orders.FieldByName("PRICE")->SetAsFloat(r[3] + 0.5);
      Orders.Post();
    }
    Orders.First();
  }
  // Declared before Orders so that it is destroyed after it: the lookup field in Orders points
  // here.
  TRowStoreDataSet Customers;
  TRowStoreDataSet Orders;
  Totals Totals_;
  TStringField* Name = nullptr;
};

TEST_F(CalcAndLookup, CalculatedFieldsFollowEveryRecord) {
  std::vector<double> totals;
  for (Orders.First(); !Orders.Eof(); Orders.Next()) totals.push_back(Orders.FieldByName("TOTAL")->AsFloat());
  EXPECT_EQ(totals, (std::vector<double>{31.5, 5.5, 15.0}));
  TField* total = Orders.FieldByName("TOTAL");
  EXPECT_TRUE(total->Calculated());
  // A calculated field has no stored column, hence -1. It refuses user edits, although the
  // OnCalcFields handler can still write to it.
  EXPECT_EQ(total->FieldNo(), -1);
  EXPECT_FALSE(total->CanModify());
}

TEST_F(CalcAndLookup, ChangingAFieldRecalculatesWhileEditing) {
  Orders.Edit();
  Orders.FieldByName("QTY")->SetAsInteger(10);
  EXPECT_DOUBLE_EQ(Orders.FieldByName("TOTAL")->AsFloat(), 105.0);
  Orders.SetAutoCalcFields(false);
  // With automatic calculation off, a field change no longer calls the handler, so TOTAL keeps 105
  // although QTY is now 1. Posting recalculates regardless: 1 * 10.5 = 10.5.
  int before = Totals_.calls;
  Orders.FieldByName("QTY")->SetAsInteger(1);
  EXPECT_EQ(Totals_.calls, before);
  EXPECT_DOUBLE_EQ(Orders.FieldByName("TOTAL")->AsFloat(), 105.0);
  Orders.Post();
  EXPECT_DOUBLE_EQ(Orders.FieldByName("TOTAL")->AsFloat(), 10.5);
}

TEST_F(CalcAndLookup, LookupFieldsShowTheOtherDatasetsValue) {
  std::vector<std::string> names;
  for (Orders.First(); !Orders.Eof(); Orders.Next()) names.push_back(Orders.FieldByName("CUSTNAME")->AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Bolt", "Acme", ""}));
  Orders.Last();
  EXPECT_TRUE(Name->IsNull());  // no customer 9
  EXPECT_TRUE(Name->Lookup());
  // Editing the key shows the new customer at once.
  Orders.Edit();
  Orders.FieldByName("CUST")->SetAsInteger(3);
  EXPECT_EQ(Name->AsString(), "Crane");
  Orders.Cancel();
  // The lookup leaves the customers where they were.
  EXPECT_EQ(Customers.FieldByName("ID")->AsInteger(), 1);
}

TEST_F(CalcAndLookup, ACachedLookupReadsItsList) {
  Orders.Close();
  // The cache is switched on while Orders is closed, and the list is then filled on opening with
  // the three customers.
  Name->SetLookupCache(true);
  Orders.Open();
  fillOrders();
  EXPECT_EQ(Name->LookupList()->Count(), 3);
  EXPECT_EQ(Name->LookupList()->FirstKeyByValue("Crane").toInt32(), 3);
  EXPECT_EQ(Name->AsString(), "Bolt");
  // The cache does not see later changes until it is refreshed.
  Customers.SetRecNo(2);
  Customers.Edit();
  Customers.FieldByName("NAME")->SetAsString("Bolts");
  Customers.Post();
  // Refreshing Orders alone recomputes the name from the old list. The list has to be refreshed
  // first, and Orders after it, before "Bolts" appears.
  Orders.Refresh();
  EXPECT_EQ(Name->AsString(), "Bolt");
  Name->RefreshLookupList();
  Orders.Refresh();
  EXPECT_EQ(Name->AsString(), "Bolts");
}

TEST_F(CalcAndLookup, IncompleteLookupInformationIsRefusedAtOpen) {
  Orders.Close();
  // The setter accepts the empty name; the check comes in Open, which throws and leaves the
  // dataset inactive.
  Name->SetLookupResultField("");
  try {
    Orders.Open();
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Lookup information for field 'CUSTNAME' is incomplete");
  }
  EXPECT_FALSE(Orders.Active());
}
}  // namespace
