// A form holding every data-aware control is written as object text and read
// back the same, with its data source references bound again.
#include <gtest/gtest.h>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/dbctrls/db_field_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "tests/dbctrls/dbctrls_support.h"

namespace {

// Creates a control owned by the form and also parented to it. The name is needed for finding the
// control again after loading, and the concrete return type lets the caller go on setting
// properties of that class.
template <class C>
C* add(TForm& Form, const char* Name, TDataSource* Source, const char* FieldName) {
  auto* c = new C(&Form);
  c->SetName(Name);
  c->SetParent(&Form);
  c->SetDataSource(Source);
  c->SetDataField(FieldName);
  return c;
}

// The form lives on the stack and owns all that is created here, so only the returned text
// outlives the call; the test cannot compare against the original objects.
std::string dataFormText() {
  TForm form(nullptr);
  form.SetName("DataForm");
  auto* source = new TDataSource(&form);
  source->SetName("Source");
  auto* cities = new TDataSource(&form);
  cities->SetName("Cities");
  add<TDBEdit>(form, "NameEdit", source, "NAME");
  add<TDBText>(form, "NameText", source, "NAME");
  add<TDBCheckBox>(form, "DoneCheck", source, "DONE")->ValueChecked = "Y;J";
  add<TDBComboBox>(form, "KindCombo", source, "KIND")->Items()->SetText("cat\ndog\n");
  add<TDBListBox>(form, "ColorList", source, "COLOR")->Items()->SetText("red\nblue\n");
  auto* sizes = add<TDBRadioGroup>(form, "SizeGroup", source, "SIZE");
  sizes->Items()->SetText("Small\nLarge\n");
  sizes->Values()->SetText("S\nL\n");
  add<TDBMemo>(form, "NoteMemo", source, "NOTE");
  add<TDBImage>(form, "PicImage", source, "PIC")->SetReadOnly(true);
  add<TDBCalendar>(form, "DayCalendar", source, "DAY");
  add<TDBGroupBox>(form, "KindGroup", source, "KIND")->SetCaption("Kind");
  // The two lookup controls are different classes but both expose a TLookupItems, so one loop can
  // give them the same list settings.
  for (TLookupItems* items : {&add<TDBLookupListBox>(form, "HomeList", source, "HOME")->Lookup(),
                              &add<TDBLookupComboBox>(form, "WorkCombo", source, "WORK")->Lookup()}) {
    items->SetListSource(cities);
    items->SetKeyField("ID");
    items->SetListField("CITY");
  }
  // The navigator and the grid are built without add because neither is bound to a single field:
  // the navigator has none, and the grid names its fields through its columns.
  auto* nav = new TDBNavigator(&form);
  nav->SetName("Navigator");
  nav->SetParent(&form);
  nav->SetDataSource(source);
  nav->SetVisibleButtons({nbFirst, nbLast, nbPost});
  auto* grid = new TDBGrid(&form);
  grid->SetName("Grid");
  grid->SetParent(&form);
  grid->SetDataSource(source);
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName("NAME");
  column->Title()->SetCaption("Name");
  return TObjectTextWriter().WriteRootComponent(&form);
}

}  // namespace

TEST(StoredForm, DataControlsReadBackAsTheyWereWritten) {
  const std::string text = dataFormText();
  for (const char* line : {"DataField = 'NAME'", "DataSource = Source", "ListSource = Cities", "KeyField = 'ID'",
                           "VisibleButtons = [nbFirst, nbLast, nbPost]", "FieldName = 'NAME'", "ValueChecked = 'Y;J'"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The navigator's buttons must not appear as objects of their own; VisibleButtons carries the
  // choice.
  EXPECT_EQ(text.find("TDBNavButton"), std::string::npos);

  TForm loaded(nullptr);
  TObjectTextReader reader;
  reader.ReadRootComponent(text, &loaded);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(reader.Warnings.empty()) << reader.Warnings.front();
  // Writing the loaded form again compares all stored properties at once: one lost or altered in
  // reading makes the texts differ.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&loaded), text);
  auto* edit = dynamic_cast<TDBEdit*>(loaded.FindComponent("NameEdit"));
  ASSERT_NE(edit, nullptr);
  // The reference has to lead to the loaded form's own Source, since the one it was written from
  // is gone.
  EXPECT_EQ(edit->DataSource(), loaded.FindComponent("Source"));
  auto* sizes = dynamic_cast<TDBRadioGroup*>(loaded.FindComponent("SizeGroup"));
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(sizes->Values()->Text(), "S\nL\n");
  auto* group = dynamic_cast<TDBGroupBox*>(loaded.FindComponent("KindGroup"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->DataSource(), loaded.FindComponent("Source"));
  auto* grid = dynamic_cast<TDBGrid*>(loaded.FindComponent("Grid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->Columns()->Count(), 1);
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), "NAME");
}
