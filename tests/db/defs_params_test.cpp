// Field and index definitions, parameters, the connection base and the type
// ordinals scripts and stored forms rely on.
#include <gtest/gtest.h>

#include "platform/classes/class_registry.h"
#include "platform/classes/list.h"
#include "platform/classes/string_list.h"
#include "platform/db/custom_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/db_error.h"
#include "platform/db/field_blob.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_string.h"
#include "platform/db/index_defs.h"
#include "platform/db/params.h"
#include "tests/db/db_test_support.h"

namespace {
// The numbers are fixed values that stored data depends on, so a type inserted in the middle of
// the enumeration fails here. The names are read from the type information, and sets are passed to
// it as their raw bits.
TEST(DbTypes, OrdinalsAndNamesAreThePlatforms) {
  EXPECT_EQ(int(ftString), 1);
  EXPECT_EQ(int(ftCurrency), 7);
  EXPECT_EQ(int(ftAutoInc), 14);
  EXPECT_EQ(int(ftMemo), 16);
  EXPECT_EQ(int(ftLargeint), 25);
  EXPECT_EQ(int(ftWideMemo), 39);
  EXPECT_EQ(GetEnumName(&TI_TFieldType, ftGuid), "ftGuid");
  EXPECT_EQ(GetEnumName(&TI_TBlobType, ftMemo), "ftMemo");
  EXPECT_EQ(GetEnumName(&TI_TDataSetState, dsRefreshFields), "dsRefreshFields");
  EXPECT_EQ(GetEnumName(&TI_TDataEvent, deDisabledStateChange), "deDisabledStateChange");
  EXPECT_EQ(SetToString(&TI_TLocateOptions, TLocateOptions{loCaseInsensitive, loPartialKey}.Bits),
            "loCaseInsensitive,loPartialKey");
  EXPECT_EQ(SetToString(&TI_TIndexOptions, TIndexOptions{ixCaseInsensitive}.Bits), "ixCaseInsensitive");
  EXPECT_EQ(GetEnumName(&TI_TDataAction, daRetry), "daRetry");
}

TEST(FieldDefs, DefinitionsNumberTheirFieldsAndMakeThem) {
  TRowStoreDataSet d;
  TFieldDefs* defs = d.FieldDefs();
  defs->Add("ID", ftInteger, 0, true);
  TFieldDef* name = defs->Add("NAME", ftString, 20);
  // Field numbers count from 1 and list indexes from 0, so NAME is number 2 and index 1. The index
  // lookup ignores letter case.
  EXPECT_EQ(name->FieldNo(), 2);
  EXPECT_EQ(name->Precision(), -1);
  EXPECT_EQ(name->CharSize(), 1);
  EXPECT_EQ(name->DisplayName(), "NAME");
  EXPECT_EQ(defs->IndexOf("name"), 1);
  EXPECT_TRUE(defs->Items(0)->Required());
  // Adds a blank definition that is filled in afterwards. This has to happen before Open, because
  // the fields are made from the definitions at that point.
  TFieldDef* added = defs->AddFieldDef();
  added->SetName("GUID");
  added->SetDataType(ftGuid);
  added->SetSize(38);
  d.Open();
  EXPECT_EQ(d.FieldCount(), 3);
  EXPECT_TRUE(d.FieldByName("ID")->Required());
  EXPECT_EQ(d.FieldByName("NAME")->Size(), 20);
  // The data type of the definition decides the class of the field.
  EXPECT_EQ(d.FieldByName("GUID")->ClassName(), "TGuidField");
  // The field refers to the very definition it was made from, so the pointers are equal and not
  // just the contents.
  EXPECT_EQ(d.FieldByName("NAME")->FieldDef(), name);
  TStringList names;
  d.GetFieldNames(&names);
  EXPECT_EQ(names.CommaText(), "ID,NAME,GUID");
  TList list;
  // The list follows the order of the names asked for, not that of the table, and the space after
  // the semicolon is ignored.
  d.GetFieldList(&list, "GUID; ID");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), d.FieldByName("ID"));
  d.Close();
  EXPECT_EQ(d.FieldCount(), 0);  // default fields go with the close

  TFieldDefs copy(nullptr);
  // Closing removed the fields but kept the definitions, so there are still three to copy. The
  // copy works without a dataset.
  copy.Assign(defs);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Items(2)->DataType(), ftGuid);
  try {
    TStringField bad(nullptr);
    bad.SetSize(-1);
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Invalid field size : -1");
  }
}

TEST(IndexDefs, IndexesAreFoundByNameAndFields) {
  TRowStoreDataSet d;
  d.SetName("DS");
  TIndexDefs indexes(&d);
  indexes.Add("ByName", "NAME", {ixCaseInsensitive});
  indexes.Add("ByBoth", "NAME;ID", {ixUnique, ixDescending});
  EXPECT_EQ(indexes.Find("byname")->Fields(), "NAME");
  // With true, an index counts only if it has ixCaseInsensitive. ByName has it; ByBoth lacks it,
  // so the same request for "NAME;ID" gives null below.
  EXPECT_EQ(indexes.GetIndexForFields("name", true)->Name(), "ByName");
  // Letter case and the spaces around the semicolon don't matter when field lists are compared.
  EXPECT_EQ(indexes.GetIndexForFields("Name ; Id", false)->Name(), "ByBoth");
  EXPECT_EQ(indexes.GetIndexForFields("NAME;ID", true), nullptr);
  EXPECT_TRUE(indexes.Items(1)->Options().Contains(ixDescending));
  try {
    indexes.Find("zz");
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "DS : Index 'zz' not found");
  }
}

TEST(Params, TypedSettersSetTheTypeAndNullReadsEmpty) {
  TParams params;
  // A parameter of unknown type without a value is null and not bound, and reading it gives an
  // empty text, 0 or false instead of an error.
  TParam* p = params.CreateParam(ftUnknown, "p1", ptInput);
  EXPECT_TRUE(p->IsNull());
  EXPECT_FALSE(p->Bound());
  EXPECT_EQ(p->AsString(), "");
  EXPECT_EQ(p->AsInteger(), 0);
  EXPECT_FALSE(p->AsBoolean());
  struct Case {
    void (*set)(TParam*);
    TFieldType type;
    VarType kind;
  };
  // One parameter runs through all cases, so each setter must also replace the type left by the
  // one before. Dates and times are both held as varDate; only the parameter's type tells them
  // apart.
  const Case cases[] = {
      {[](TParam* q) { q->SetAsInteger(5); }, ftInteger, varInteger},
      {[](TParam* q) { q->SetAsString("12"); }, ftString, varString},
      {[](TParam* q) { q->SetAsDate(45000.5); }, ftDate, varDate},
      {[](TParam* q) { q->SetAsBoolean(true); }, ftBoolean, varBoolean},
      {[](TParam* q) { q->SetAsCurrency(15000); }, ftCurrency, varCurrency},
      {[](TParam* q) { q->SetAsLargeInt(7); }, ftLargeint, varInt64},
      {[](TParam* q) { q->SetAsFloat(2.5); }, ftFloat, varDouble},
      {[](TParam* q) { q->SetAsTime(0.5); }, ftTime, varDate},
      {[](TParam* q) { q->SetAsBlob("ab"); }, ftBlob, VarType(varArray | varByte)},
  };
  for (const Case& c : cases) {
    c.set(p);
    EXPECT_EQ(p->DataType(), c.type);
    EXPECT_EQ(p->Value().type(), c.kind);
  }
  EXPECT_EQ(p->AsBlob(), "ab");
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  // Clearing counts as giving a value: the parameter is null but bound, unlike a new one.
  EXPECT_TRUE(p->Bound());
  EXPECT_EQ(p->DataType(), ftBlob);  // a plain value keeps the type once it is known
  // An integer is stored here, yet the type stays ftBlob from the last typed setter.
  p->SetValue(3);
  EXPECT_EQ(p->DataType(), ftBlob);

  TParam* q = params.CreateParam(ftInteger, "p2", ptInput);
  q->SetValue(4);
  EXPECT_EQ(params.ParamValues("P2").toInt32(), 4);
  // Names and array elements are paired by position: p1 gets 9 and p2 gets 10.
  params.SetParamValues("p1;p2", Variant::arrayOf({9, 10}));
  EXPECT_EQ(p->AsInteger(), 9);
  EXPECT_EQ(params.FindParam("P2"), q);
  EXPECT_TRUE(params.IsEqual(&params));
  TParams other;
  other.Assign(&params);
  EXPECT_TRUE(other.IsEqual(&params));
  // The assigned list has parameters of its own: changing p2 to 11 there leaves 10 in the first
  // list, so the two differ.
  other.ParamByName("p2")->SetValue(11);
  EXPECT_FALSE(other.IsEqual(&params));
  // Only the values are carried over, into the parameters that exist already, so the pointer q
  // stays usable and reads 11.
  params.AssignValues(&other);
  EXPECT_EQ(q->AsInteger(), 11);
  try {
    params.ParamByName("zz");
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Parameter \"zz\" not found");
  }
}

TEST(CustomConnection, OpenAndCloseRunTheConnectEvents) {
  // A connection reduced to a flag: the two overrides switch it and GetConnected reports it, so
  // the base class can run its events without a server.
  struct Connection : TCustomConnection {
    using TCustomConnection::TCustomConnection;
    bool on = false;
    void DoConnect() override { on = true; }
    void DoDisconnect() override { on = false; }
    bool GetConnected() override { return on; }
  } c(nullptr);
  EventLog log;
  // Static, because a template argument can't refer to an array that lives on the stack.
  constexpr static char before[] = "before", after[] = "after";
  c.BeforeConnect = TNotifyEvent::Of<&EventLog::Note<before>>(&log);
  c.AfterDisconnect = TNotifyEvent::Of<&EventLog::Note<after>>(&log);
  c.Open();
  EXPECT_TRUE(c.Connected());
  // Already connected, so this call does nothing; otherwise "before" would be in the log twice.
  c.Open();
  c.Close();
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(c.DataSetCount(), 0);
}
TEST(PublishedProperties, FormsAndScriptsFindThePlatformsNames) {
  TRowStoreDataSet d;
  FillPeople(d, {"a"});
  // These properties are looked up by their text at run time, so renaming one would still compile
  // and fail only here.
  for (const char* name : {"Active", "Filter", "Filtered", "FilterOptions", "FieldDefs", "BeforePost",
                           "OnFilterRecord", "OnCalcFields", "OnPostError"})
    EXPECT_NE(GetPropInfo(&d, name), nullptr) << name;
  EXPECT_TRUE(GetPropValue(&d, "Active").toBool());
  // Setting the property by name must have the same effect as calling SetFiltered, which the
  // getter confirms.
  SetPropValue(&d, "Filtered", Variant(true));
  EXPECT_TRUE(d.Filtered());
  TField* f = d.FieldByName("NAME");
  for (const char* name : {"DisplayLabel", "FieldName", "Size", "Visible", "ReadOnly", "OnValidate", "LookupDataSet"})
    EXPECT_NE(GetPropInfo(f, name), nullptr) << name;
  EXPECT_EQ(GetPropValue(f, "Size").toInt32(), 20);
  // Finding a class by name works only if it has been registered; the answer must be the same
  // class reference that the code itself uses.
  EXPECT_EQ(FindClass("TDataSource"), TDataSource::StaticClass());
  EXPECT_EQ(FindClass("TMemoField"), TMemoField::StaticClass());
}
}  // namespace
