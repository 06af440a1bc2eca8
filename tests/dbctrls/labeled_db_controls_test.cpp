// The labelled data-aware edits and combos, the data-aware edit with a button
// and the tab-stop check box over a dBase table, driven by real keys and
// clicks: what the user does reaches the file, and Ctrl+Delete clears a field.
#include <gtest/gtest.h>

#include "controls/edit_controls.h"
#include "platform/classes/string_list.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_string.h"
#include "platform/gui/keys.h"
#include "tests/dbctrls/dbctrls_support.h"

namespace {

const std::vector<TFieldSpec> kFields = {
    {"NAME", 'C', 20, 0}, {"KIND", 'C', 10, 0}, {"HOME", 'N', 5, 0}, {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 10, 0},
};
const std::vector<std::vector<std::string>> kRow = {{"Anna", "cat", "1", "True", "A1"}};
const std::vector<TFieldSpec> kCities = {{"ID", 'N', 5, 0}, {"CITY", 'C', 20, 0}};
const std::vector<std::vector<std::string>> kCityRows = {{"1", "Paris"}, {"2", "Rome"}, {"3", "Oslo"}};

// One control of each class bound to its field of kFields.
struct TLabeledTable {
  // Must stay the first member: members are initialised in declaration order, and the initialisers
  // below call T.Add and bind, which need the form and its data source to exist.
  TTableForm T{kFields, kRow};
  TLabeledDBEdit* Edit = bind(T.Add<TLabeledDBEdit>(8, 30, 150, 23), "NAME");
  TLabeledDBCombo* Combo = T.Add<TLabeledDBCombo>(8, 80, 150, 23);
  TLabeledDBLookupCombo* Lookup = T.Add<TLabeledDBLookupCombo>(8, 130, 150, 23);
  TxDBCheckBox* Check = bind(T.Add<TxDBCheckBox>(8, 170, 150, 20), "ACTIVE");
  TDBEditButton* EditButton = bind(T.Add<TDBEditButton>(8, 220, 150, 23), "CODE");

  // Finishes the two controls that need a list before they are bound: the combo takes fixed items,
  // the lookup takes the cities table, where HOME's key 1 stands for "Paris". The form is shown
  // last, with everything bound.
  TLabeledTable() {
    Combo->SetStyle(csDropDownList);
    Combo->Items()->SetText("cat\ndog\nbird");
    bind(Combo, "KIND");
    Lookup->SetListSource(T.AddTable("cities", kCities, kCityRows));
    Lookup->SetKeyField("ID");
    Lookup->SetListField("CITY");
    bind(Lookup, "HOME");
    T.Show();
  }
  template <class C>
  C* bind(C* Control, const char* FieldName) {
    Control->SetDataSource(T.Source);
    Control->SetDataField(FieldName);
    return Control;
  }
  // The four controls Ctrl+Delete clears, with their fields.
  std::vector<std::pair<TWinControl*, const char*>> Clearing() {
    // The check box is left out, so ACTIVE must keep its value when a test clears these four.
    return {{Edit, "NAME"}, {Combo, "KIND"}, {Lookup, "HOME"}, {EditButton, "CODE"}};
  }
};

// Counts the keys OnKeyDown sees besides the modifier keys, which come on their own.
struct TKeySink : TObject {
  int KeyDowns = 0;
  // The comparison adds 1 or 0. Ctrl+Shift+Delete thus counts as one key, although the two
  // modifiers arrive as key presses too.
  void keyDown(TObject*, Word& Key, TShiftState) { KeyDowns += Key != VK_CONTROL && Key != VK_SHIFT; }
};

}  // namespace

TEST(LabeledDBControls, NewControlsCarryTheirLabelCaptionWidthAndTabStop) {
  TForm form(nullptr);
  // Measured on a plain TDBEdit, so the expected width follows that class's default instead of
  // repeating a number.
  const int editWidth = (new TDBEdit(&form))->Width();
  struct TCase {
    TWinControl* Control;
    std::string Caption;
    int Width;
  };
  // Each family of labelled controls has its own base class, so the caption is reached by trying
  // them in turn. The last cast is not checked: a control from a further family needs its own line
  // before it.
  auto caption = [](TWinControl* c) {
    if (auto* e = dynamic_cast<TCustomLabeledDBEdit*>(c)) return e->LabelCaption();
    if (auto* e = dynamic_cast<TCustomLabeledDBCombo*>(c)) return e->LabelCaption();
    return dynamic_cast<TCustomLabeledDBLookupCombo*>(c)->LabelCaption();
  };
  for (const TCase& c : std::vector<TCase>{
           {new TLabeledDBEdit(&form), "Caption", editWidth},
           {new TDBEditButton(&form), "Caption", editWidth},
           {new TLabeledDBCombo(&form), "Catption", 80},
           {new TLabeledDBLookupCombo(&form), "Catption", 80},
       }) {
    SCOPED_TRACE(c.Control->ClassName());
    EXPECT_EQ(c.Control->Width(), c.Width);
    EXPECT_EQ(caption(c.Control), c.Caption);
  }
  EXPECT_TRUE((new TxDBCheckBox(&form))->TabStop());
}

TEST(LabeledDBControls, WhatTheUserDoesInEachControlIsPostedIntoTheFile) {
  TLabeledTable f;
  EXPECT_EQ(f.Edit->Text(), "Anna");
  EXPECT_EQ(f.Combo->ItemIndex(), 0);
  EXPECT_EQ(f.Lookup->Text(), "Paris");
  EXPECT_TRUE(f.Check->Checked());
  EXPECT_EQ(f.EditButton->Text(), "A1");
  // The label is a child of the form, next to the edit, not a child of the edit itself.
  EXPECT_EQ(f.Edit->EmbededLabel()->Parent(), f.T.Form.get());

  f.Edit->SetFocus();
  KeyClick(f.Edit, Qt::Key_A, Qt::ControlModifier);
  TypeText(f.Edit, "Clara");
  f.Combo->SetFocus();
  KeyClick(f.Combo, Qt::Key_Down);
  f.Lookup->SetFocus();
  // Down moves from "Paris" to "Rome", so HOME receives the key 2, not the city's name.
  KeyClick(f.Lookup, Qt::Key_Down);
  Click(f.Check, 5, 10);
  f.EditButton->SetFocus();
  KeyClick(f.EditButton, Qt::Key_A, Qt::ControlModifier);
  TypeText(f.EditButton, "B22");
  // Takes the focus away from the last control changed. The state checked next shows that moving
  // between controls has not posted the record.
  f.Edit->SetFocus();
  EXPECT_EQ(f.T.Table->State(), dsEdit);
  f.T.Table->Post();

  EXPECT_EQ(f.T.FileRecords(), std::vector<std::string>{"Clara|dog|2|False|B22"});
}

TEST(LabeledDBControls, CtrlDeleteClearsTheFieldAndCtrlShiftDeleteDoesNot) {
  TLabeledTable f;
  for (auto [control, fieldName] : f.Clearing()) {
    SCOPED_TRACE(fieldName);
    control->SetFocus();
    // In the edits this puts the caret behind the text, so Ctrl+Shift+Delete finds nothing after
    // it to remove.
    KeyClick(control, Qt::Key_End);
    KeyClick(control, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(f.T.Table->FieldByName(fieldName)->IsNull());
    KeyClick(control, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(f.T.Table->FieldByName(fieldName)->IsNull());
    EXPECT_EQ(f.T.Table->State(), dsEdit);
    // Posting in each round returns the table to browse state; otherwise the dsEdit check of the
    // next control would pass on the edit left by this one.
    f.T.Table->Post();
  }
  EXPECT_EQ(f.Edit->Text(), "");
  // A null key matches no city, so no item is selected.
  EXPECT_EQ(f.Lookup->ItemIndex(), -1);

  // Four cleared fields leave empty texts around the untouched ACTIVE, hence "|||True|".
  EXPECT_EQ(f.T.FileRecords(), std::vector<std::string>{"|||True|"});
}

// A field that may not be modified keeps its value, and the key reaches no
// OnKeyDown; other keys still do.
TEST(LabeledDBControls, CtrlDeleteOnAReadOnlyFieldClearsNothingAndRaisesNoKeyDown) {
  TLabeledTable f;
  TKeySink sink;
  for (auto [control, fieldName] : f.Clearing()) {
    SCOPED_TRACE(fieldName);
    // The field is made read-only, not the control, so the refusal has to come from asking the
    // field.
    f.T.Table->FieldByName(fieldName)->SetReadOnly(true);
    control->OnKeyDown = TKeyEvent::Of<&TKeySink::keyDown>(&sink);
    control->SetFocus();
    sink.KeyDowns = 0;
    KeyClick(control, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(sink.KeyDowns, 0);
    EXPECT_FALSE(f.T.Table->FieldByName(fieldName)->IsNull());
    EXPECT_EQ(f.T.Table->State(), dsBrowse);
    KeyClick(control, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    // With Shift added the key is no longer the clearing one, so it reaches the handler and is
    // counted once.
    EXPECT_EQ(sink.KeyDowns, 1);
  }
}

// On a lookup field, Ctrl+Delete clears the key field the lookup reads.
TEST(LabeledDBControls, CtrlDeleteOnALookupFieldClearsItsKeyField) {
  TTableForm t({{"NAME", 'C', 10, 0}, {"HOME", 'N', 5, 0}}, {{"Anna", "2"}});
  TDataSource* cities = t.AddTable("cities", kCities, kCityRows);
  t.Table->Close();
  // HOMECITY is not in the file and has to be added by hand while the table is closed, beside a
  // field object for each stored field.
  for (int i = 0; i < t.Table->FieldDefs()->Count(); ++i) t.Table->FieldDefs()->Items(i)->CreateField(t.Form.get());
  auto* lookup = new TStringField(t.Form.get());
  lookup->SetFieldName("HOMECITY");
  lookup->SetSize(20);
  lookup->SetFieldKind(fkLookup);
  // The value of HOME is looked up in the ID column of cities and answers with CITY: 2 gives
  // "Rome".
  lookup->SetKeyFields("HOME");
  lookup->SetLookupDataSet(cities->DataSet());
  lookup->SetLookupKeyFields("ID");
  lookup->SetLookupResultField("CITY");
  lookup->SetDataSet(t.Table);
  t.Table->Open();
  auto* combo = t.Add<TLabeledDBLookupCombo>(8, 30, 150, 23);
  combo->SetDataSource(t.Source);
  combo->SetDataField("HOMECITY");
  t.Show();
  EXPECT_EQ(combo->Text(), "Rome");
  combo->SetFocus();
  KeyClick(combo, Qt::Key_Delete, Qt::ControlModifier);
  // HOMECITY only derives its value, so the field that must become null is HOME.
  EXPECT_TRUE(t.Table->FieldByName("HOME")->IsNull());
  EXPECT_EQ(combo->ItemIndex(), -1);
  t.Table->Post();
  // Two values, not three: the lookup field is not stored in the file.
  EXPECT_EQ(t.FileRecords(), std::vector<std::string>{"Anna|"});
}
