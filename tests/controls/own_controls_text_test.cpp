// Our own edits (data-aware ones too), buttons and the forms bar in form text: the stored names
// (LabelAncorCompanion, ButtonLayot, MildeLineColor) are written, read back to
// the same values, and written again to the same text; the companion label and
// the embedded button are never written.
#include <gtest/gtest.h>

#include "controls/edit_controls.h"
#include "controls/forms_bar.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/gui/form.h"

namespace {
// Builds one form with the controls under test, writes it, reads it into an empty form and writes
// that again. Values that differ from the defaults are set on purpose, so that they have to appear
// in the text.
TEST(OwnControlsText, StoredNamesRoundTrip) {
  TForm form(nullptr);
  form.SetName("Main");
  auto* edit = new TxLabeledEdit(&form);
  edit->SetName("Edit");
  edit->SetParent(&form);
  edit->SetLabelCaption("Name");
  edit->SetLabelAncorCompanion(akRight);
  // On the right side the label itself is right-justified, so the text must take taCenter from the
  // value the edit stores and not from the label's present look.
  edit->SetLabelAlignment(taCenter);
  auto* buttonEdit = new TxEditButton(&form);
  buttonEdit->SetName("Pick");
  buttonEdit->SetParent(&form);
  buttonEdit->SetButtonLayot(blGlyphRight);
  buttonEdit->SetButtonCaption("...");
  buttonEdit->SetCanceledFlat(true);
  auto* combo = new TxLabeledCombo(&form);
  combo->SetName("Combo");
  combo->SetParent(&form);
  combo->SetLabelVisible(false);
  auto* speed = new TxSpeedBtn(&form);
  speed->SetName("Speed");
  speed->SetParent(&form);
  speed->SetGroupIndex(2);
  speed->SetMargin(3);
  auto* bar = new TFormsBar(&form);
  bar->SetName("Bar");
  bar->SetParent(&form);
  bar->MildeLineColor = clRed;
  bar->SetFormsBarBorders(TFormBarBorders{fbbTop, fbbBottom});
  auto* dbEdit = new TLabeledDBEdit(&form);
  dbEdit->SetName("DBEdit");
  dbEdit->SetParent(&form);
  dbEdit->SetLabelAncorCompanion(akTop);
  dbEdit->SetDataField("NAME");
  auto* dbPick = new TDBEditButton(&form);
  dbPick->SetName("DBPick");
  dbPick->SetParent(&form);
  dbPick->SetButtonShowHint(true);
  dbPick->SetLabelCaption("Code");
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           new TLabeledDBCombo(&form), new TLabeledDBLookupCombo(&form), new TxDBCheckBox(&form)}) {
    // Drops the leading T of the class name, so that TLabeledDBCombo is named LabeledDBCombo, as
    // the expected object lines below have it. A component needs a name to be found again after
    // loading.
    c->SetName(c->ClassName().substr(1));
    c->SetParent(&form);
  }

  const std::string text = TObjectTextWriter().WriteRootComponent(&form);
  for (const char* stored :
       {"LabelAncorCompanion = akRight", "LabelAlignment = taCenter", "LabelCaption = 'Name'",
        "ButtonLayot = blGlyphRight", "CanceledFlat = True", "LabelVisible = False", "GroupIndex = 2", "Margin = 3",
        "MildeLineColor = clRed", "FormsBarBorders = [fbbTop, fbbBottom]", "LabelAncorCompanion = akTop",
        "DataField = 'NAME'", "ButtonShowHint = True", "LabelCaption = 'Code'",
        "object LabeledDBCombo: TLabeledDBCombo", "object LabeledDBLookupCombo: TLabeledDBLookupCombo",
        "object xDBCheckBox: TxDBCheckBox"})
    EXPECT_NE(text.find(stored), std::string::npos) << stored << "\n" << text;
  // The label and the button are made by their edits. Had they been written too, reading the text
  // would create a second set beside those.
  for (const char* absent : {"TEmbededLabel", "TEmbededButton"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;

  TForm reloaded(nullptr);
  TObjectTextReader reader;
  reader.ReadRootComponent(text, &reloaded);
  // The message is evaluated just when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(reader.Warnings.empty()) << reader.Warnings.front();
  // Comparing the whole text also catches properties that the list above does not mention, as well
  // as a changed order of objects.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&reloaded), text);
  auto* edit2 = dynamic_cast<TxLabeledEdit*>(reloaded.FindComponent("Edit"));
  ASSERT_NE(edit2, nullptr);
  EXPECT_EQ(edit2->LabelAncorCompanion(), akRight);
  // Loaded beside the edit, the label keeps the right-justified look.
  EXPECT_EQ(edit2->EmbededLabel()->Alignment(), taRightJustify);
  // The label must end 4 pixels left of the edit, which shows that it was placed again once the
  // edit's final bounds were known.
  EXPECT_EQ(edit2->EmbededLabel()->Left() + edit2->EmbededLabel()->Width() + 4, edit2->Left());
  auto* pick = dynamic_cast<TxEditButton*>(reloaded.FindComponent("Pick"));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->Button()->Left(), pick->Left() + pick->Width());
  // The button is missing from the text, so its parent can come just from the edit, which must
  // attach it to the new form while loading.
  EXPECT_EQ(pick->Button()->Parent(), &reloaded);
  auto* dbPick2 = dynamic_cast<TDBEditButton*>(reloaded.FindComponent("DBPick"));
  ASSERT_NE(dbPick2, nullptr);
  EXPECT_TRUE(dbPick2->ButtonShowHint());
  EXPECT_EQ(dbPick2->Button()->Parent(), &reloaded);
}
}  // namespace
