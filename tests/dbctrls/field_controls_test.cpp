// The data-aware controls over dBase tables, driven by real keys and clicks:
// what the user does reaches the record, and posting puts it into the file.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/string_list.h"
#include "platform/db/field.h"
#include "platform/dbctrls/db_field_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/gui/picture.h"
#include "platform/rtl/date_time.h"
#include "tests/dbctrls/dbctrls_support.h"

namespace {

const std::vector<TFieldSpec> kRecordFields = {
    {"NAME", 'C', 20, 0},  {"NOTE", 'M', 10, 0}, {"ACTIVE", 'L', 1, 0}, {"KIND", 'C', 10, 0},
    {"COLOR", 'C', 10, 0}, {"SIZE", 'C', 5, 0},  {"DAY", 'D', 8, 0},
};

// Returns the control with its own type, so that creating, placing and binding it fit in one
// expression.
template <class C>
C* bind(TTableForm& T, C* Control, const char* FieldName) {
  Control->SetDataSource(T.Source);
  Control->SetDataField(FieldName);
  return Control;
}

}  // namespace

TEST(FieldControls, WhatTheUserDoesInEachControlIsPostedIntoTheFile) {
  TTableForm t(kRecordFields, {{"Anna", "first note", "True", "cat", "red", "S", ""}});
  t.Table->Edit();
  // The row above leaves DAY empty; the date is set here as a value, so no date text has to be
  // parsed.
  t.Table->FieldByName("DAY")->SetAsDateTime(EncodeDate(2024, 3, 1));
  t.Table->Post();
  auto* edit = bind(t, t.Add<TDBEdit>(8, 8, 150, 23), "NAME");
  auto* memo = bind(t, t.Add<TDBMemo>(8, 40, 150, 60), "NOTE");
  auto* check = bind(t, t.Add<TDBCheckBox>(8, 110, 150, 20), "ACTIVE");
  auto* combo = t.Add<TDBComboBox>(8, 140, 150, 23);
  combo->SetStyle(csDropDownList);
  // The items are in place before the field is bound, so the stored "cat" has an entry to match,
  // index 0 below.
  combo->Items()->SetText("cat\ndog\nbird");
  bind(t, combo, "KIND");
  auto* list = t.Add<TDBListBox>(200, 8, 150, 80);
  list->Items()->SetText("red\ngreen\nblue");
  bind(t, list, "COLOR");
  auto* radio = t.Add<TDBRadioGroup>(200, 100, 150, 100);
  radio->Items()->SetText("Small\nMedium\nLarge");
  // Values pairs with Items by position: the group shows "Small" while the field holds "S". Button
  // 2, clicked below, therefore stores "L", not "Large".
  radio->Values()->SetText("S\nM\nL");
  bind(t, radio, "SIZE");
  auto* calendar = bind(t, t.Add<TDBCalendar>(380, 8, 224, 200), "DAY");
  auto* text = bind(t, t.Add<TDBText>(8, 220, 150, 20), "NAME");
  auto* group = bind(t, t.Add<TDBGroupBox>(380, 220, 150, 60), "NAME");
  t.Show();

  // Each control shows the record.
  EXPECT_EQ(edit->Text(), "Anna");
  EXPECT_EQ(memo->Text(), "first note");
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(radio->ItemIndex(), 0);
  EXPECT_EQ(calendar->DateTime(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(text->Caption(), "Anna");
  EXPECT_EQ(group->Caption(), "Anna");

  edit->SetFocus();
  // Ctrl+A selects the old text, so what is typed next replaces "Anna" instead of being added to
  // it.
  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, "Clara");
  EXPECT_EQ(t.Table->State(), dsEdit);
  memo->SetFocus();
  KeyClick(memo, Qt::Key_A, Qt::ControlModifier);
  TypeText(memo, "new note");
  Click(check, 5, 10);
  combo->SetFocus();
  // One step down from "cat" gives "dog".
  KeyClick(combo, Qt::Key_Down);
  const TRect blue = list->ItemRect(2);
  Click(list, blue.Left + 5, blue.Top + 2);
  Click(radio->Buttons().Button(2), 5, 5);
  calendar->SetFocus();
  // Right moves the calendar by one day, from 2024-03-01 to 2024-03-02.
  KeyClick(calendar, Qt::Key_Right);
  // The edit wrote its text when the user left it; the others wait for the post.
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "Clara");
  EXPECT_EQ(text->Caption(), "Clara");
  EXPECT_EQ(group->Caption(), "Clara");
  t.Table->Post();

  EXPECT_EQ(t.FileRecords(), std::vector<std::string>{"Clara|new note|False|dog|blue|L|2024-03-02"});
}

// A change the dataset cannot take is dropped at once; Escape drops a pending one.
TEST(FieldControls, ARefusedOrEscapedChangeShowsTheFieldAgain) {
  TTableForm t({{"NAME", 'C', 20, 0}}, {{"Anna"}});
  auto* edit = bind(t, t.Add<TDBEdit>(8, 8, 150, 23), "NAME");
  // This check box is bound to no field; it only gives the focus somewhere else to go.
  auto* check = t.Add<TDBCheckBox>(8, 40, 150, 20);
  t.Show();
  edit->SetFocus();
  KeyClick(edit, Qt::Key_End);
  TypeText(edit, "x");
  EXPECT_EQ(edit->Text(), "Annax");
  KeyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->Text(), "Anna");
  check->SetFocus();
  // Ends any edit the typing began, so that the dsBrowse check below speaks for the refused key
  // alone.
  t.Table->Cancel();

  edit->DataLink()->SetReadOnly(true);
  edit->SetFocus();
  TypeText(edit, "y");
  EXPECT_EQ(edit->Text(), "Anna");
  EXPECT_EQ(t.Table->State(), dsBrowse);
  EXPECT_EQ(t.FileRecords(), std::vector<std::string>{"Anna"});
}

TEST(FieldControls, AnImageIsWrittenIntoTheBlobAndShownAgain) {
  // Both rows stop after NAME, so PIC starts out null and the image has no graphic on either
  // record.
  TTableForm t({{"NAME", 'C', 10, 0}, {"PIC", 'B', 10, 0}}, {{"one"}, {"two"}});
  auto* image = bind(t, t.Add<TDBImage>(8, 8, 64, 64), "PIC");
  t.Show();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  // Changing the bitmap's size is enough to count as an edit of the field. The size 5 by 3 is
  // looked for again after moving away and back, when the picture has to come from the stored
  // blob.
  image->Picture()->Bitmap()->SetSize(5, 3);
  EXPECT_EQ(t.Table->State(), dsEdit);
  t.Table->Post();
  t.Table->Next();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  t.Table->First();
  ASSERT_NE(image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(image->Picture()->Width(), 5);
  const std::vector<std::string> records = t.FileRecords();
  ASSERT_EQ(records.size(), 2u);
  // The reader gives a blob as Python bytes text, so the record is checked only up to the opening
  // b'; the image data itself is not compared.
  EXPECT_EQ(records[0].rfind("one|b'", 0), 0u) << records[0];
  EXPECT_EQ(records[1], "two|");
}

TEST(Navigator, MovesInsertsPostsCancelsAndDeletes) {
  TTableForm t({{"NAME", 'C', 10, 0}}, {{"A"}, {"B"}, {"C"}});
  auto* nav = t.Add<TDBNavigator>(8, 8, 250, 25);
  nav->SetDataSource(t.Source);
  auto* edit = bind(t, t.Add<TDBEdit>(8, 40, 150, 23), "NAME");
  t.Show();
  // Clicks the middle of a button that must be enabled. A failing ASSERT leaves only this lambda,
  // so the button is not clicked but the rest of the test still runs.
  auto press = [&](TDBNavButtonType Button) {
    TDBNavButton* b = nav->Buttons(Button);
    ASSERT_TRUE(b->Enabled()) << int(Button);
    Click(b, b->Width() / 2, b->Height() / 2);
  };
  // On the first record of a table in browse state there is nothing before it and nothing to post.
  EXPECT_FALSE(nav->Buttons(nbFirst)->Enabled());
  EXPECT_FALSE(nav->Buttons(nbPrior)->Enabled());
  EXPECT_FALSE(nav->Buttons(nbPost)->Enabled());
  press(nbNext);
  EXPECT_EQ(edit->Text(), "B");
  press(nbLast);
  EXPECT_EQ(edit->Text(), "C");
  EXPECT_FALSE(nav->Buttons(nbNext)->Enabled());
  press(nbPrior);
  EXPECT_EQ(edit->Text(), "B");
  press(nbFirst);
  EXPECT_EQ(edit->Text(), "A");

  press(nbInsert);
  EXPECT_EQ(edit->Text(), "");
  EXPECT_TRUE(nav->Buttons(nbPost)->Enabled());
  EXPECT_FALSE(nav->Buttons(nbEdit)->Enabled());
  edit->SetFocus();
  TypeText(edit, "N");
  press(nbPost);
  // The three records from the start and the inserted "N" make four.
  EXPECT_EQ(t.Table->RecordCount(), 4);

  press(nbEdit);
  edit->SetFocus();
  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, "Z");
  // Cancel has to drop both the text still in the edit and the record's pending change, so the
  // control and the field are checked separately.
  press(nbCancel);
  EXPECT_EQ(edit->Text(), "N");
  EXPECT_EQ(t.Table->FieldByName("NAME")->AsString(), "N");

  // Deleting asks first; refused, the record stays.
  press(nbFirst);
  // The answer is set before the press because the click runs the question to its end. The log
  // keeps its requests, so the count of 1 also shows that the first delete asked just once.
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  press(nbDelete);
  EXPECT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_EQ(edit->Text(), "A");
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrOk); };
  press(nbDelete);
  EXPECT_EQ(edit->Text(), "B");

  std::vector<std::string> records = t.FileRecords();
  // Sorting keeps the check independent of where the inserted record lies in the file: A, B, C
  // plus N, less the deleted A, gives B, C, N.
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<std::string>{"B", "C", "N"}));
}
