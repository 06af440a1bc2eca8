// The additional and extra controls: what each does with keys, clicks and
// values, and a form with one control of each class that loads from object
// text, saves and reloads equal (its picture is kept for review).
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/arrow_color_button.h"
#include "platform/gui/button_panel.h"
#include "platform/gui/calendar.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/color_box.h"
#include "platform/gui/edit_buttons.h"
#include "platform/gui/file_controls.h"
#include "platform/gui/form.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image.h"
#include "platform/gui/labeled_edit.h"
#include "platform/gui/mask_edit.h"
#include "platform/gui/scroll_box.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/splitters.h"
#include "platform/gui/static_controls.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/tray_icon.h"
#include "platform/gui/value_list_editor.h"
#include "platform/rtl/date_time.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {
// Delivers only a key press, with no release, straight to the control's native widget, so the
// keyboard focus does not choose who gets it. Typed characters travel in the text argument: the
// mask test sends key code 0 and relies on the text alone. Settle() runs before returning, so
// callers can check results on the next line.
void key(TWinControl* c, int k, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
  QCoreApplication::sendEvent(NativeWidget(c), &press);
  Settle();
}

// The first line where two object texts differ, or "" when they are equal.
std::string firstDifference(const std::string& A, const std::string& B) {
  const std::vector<std::string> a = SplitLines(A), b = SplitLines(B);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(end)", y = i < b.size() ? b[i] : "(end)";
    if (x != y) return "line " + std::to_string(i + 1) + ": " + x + " | " + y;
  }
  return {};
}

// The form is passed as owner whatever the parent is, so tests never delete what they add, and a
// control inside a scroll box is still found through the form. Bounds are set after the parent, so
// an aligned control needs its SetAlign call after this one.
template <class C>
C* add(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  auto* c = new C(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}
}  // namespace

TEST(SpinEdit, KeysStepWithinTheRangeAndTypedTextIsReadOnExit) {
  TForm form(nullptr);
  auto* spin = add<TSpinEdit>(&form, &form, "Spin", 0, 0, 80, 23);
  auto* other = add<TEdit>(&form, &form, "Other", 0, 30, 80, 23);
  spin->SetMinValue(0);
  spin->SetMaxValue(10);
  spin->SetIncrement(4);
  spin->SetValue(5);
  form.Show();
  Settle();
  // Steps are cut at the range's end rather than refused: 5 + 4 gives 9, and the next step would
  // give 13 but stops at the maximum of 10.
  key(spin, Qt::Key_Up);
  EXPECT_EQ(spin->Value(), 9);
  key(spin, Qt::Key_Up);
  EXPECT_EQ(spin->Value(), 10);
  EXPECT_EQ(spin->Text(), "10");
  spin->SetFocus();
  // Focus has to be on the spin edit first, because it is the move to the other edit that makes it
  // read the typed text. The -3 is then raised to the minimum of 0, and the text is rewritten to
  // match.
  spin->SetText("-3");
  other->SetFocus();
  Settle();
  EXPECT_EQ(spin->Value(), 0);
  EXPECT_EQ(spin->Text(), "0");

  auto* fl = add<TFloatSpinEdit>(&form, &form, "Float", 0, 60, 80, 23);
  fl->SetDecimalPlaces(3);
  fl->SetValue(1.23456);
  EXPECT_EQ(fl->Text(), "1.235");
  fl->SetIncrement(0.5);
  // A step starts from the value shown.
  key(fl, Qt::Key_Down);
  // 1.235 - 0.5 is 0.735. Stepping from the value as it was set, 1.23456, would give 0.73456 and
  // fail here.
  EXPECT_DOUBLE_EQ(fl->Value(), 0.735);
}

TEST(ColorBox, ListsColoursByStyleAndChoosesByColour) {
  TForm form(nullptr);
  auto* box = add<TColorBox>(&form, &form, "Box", 0, 0, 120, 23);
  EXPECT_EQ(box->Items()->Get(0), "clBlack");
  EXPECT_EQ(box->Selected(), clBlack);
  EXPECT_EQ(box->ItemIndex(), 0);
  box->SetSelected(clRed);
  EXPECT_EQ(box->Items()->Get(box->ItemIndex()), "clRed");
  // The new style rebuilds the list, yet red stays selected, now under its pretty name. The 17
  // entries are 16 colours plus clNone, which comes last.
  box->SetStyle(TColorBoxStyle{cbStandardColors, cbPrettyNames, cbIncludeNone});
  EXPECT_EQ(box->ColorCount(), 17);
  EXPECT_EQ(box->Items()->Get(box->ItemIndex()), "Red");
  EXPECT_EQ(box->Colors(box->ColorCount() - 1), clNone);
  // A colour the list lacks is still the selection.
  box->SetSelected(clSkyBlue);
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Selected(), clSkyBlue);

  auto* list = add<TColorListBox>(&form, &form, "List", 0, 30, 120, 100);
  list->SetSelected(clBtnFace);
  EXPECT_EQ(list->Items()->Get(list->ItemIndex()), "clBtnFace");
}

TEST(ColorBox, CustomItemTakesTheColourChosenInTheColourDialog) {
  TForm form(nullptr);
  auto* box = add<TColorBox>(&form, &form, "Box", 0, 0, 120, 23);
  auto* list = add<TColorListBox>(&form, &form, "List", 0, 30, 120, 100);
  box->SetStyle(TColorBoxStyle{cbStandardColors, cbCustomColor});
  list->SetStyle(TColorBoxStyle{cbStandardColors, cbCustomColor});
  // The custom item takes index 0 and pushes the colours down by one, so black, still selected, is
  // now at index 1.
  EXPECT_EQ(box->Items()->Get(0), "Custom...");
  EXPECT_EQ(box->Selected(), clBlack);
  EXPECT_EQ(box->ItemIndex(), 1);
  form.Show();
  Settle();
  const TColor picked = RGBToColor(0x10, 0x20, 0x30);
  // The handler captures this string by reference, so the test steers later dialogs by assigning
  // to it: a colour accepts the dialog with that colour, an empty string cancels it.
  std::string answer = "#102030";
  Dialogs().Answer = [&answer](const TDialogRequest&) {
    return answer.empty() ? TDialogAnswer{mrCancel, "", {}} : TDialogAnswer{mrOk, answer, {}};
  };
  // Requests are compared with the count taken here, so the check does not depend on what was
  // recorded earlier.
  std::size_t asked = Dialogs().Requests.size();
  // Up moves from black at index 1 to the custom item at index 0, and landing there is what opens
  // the dialog.
  key(box, Qt::Key_Up);
  ASSERT_EQ(Dialogs().Requests.size(), asked + 1);
  EXPECT_EQ(Dialogs().Requests.back().Kind, dkColor);
  EXPECT_EQ(Dialogs().Requests.back().Value, "#000000");
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(box->Selected(), picked);
  // Cancelled, the custom item keeps the colour it had.
  answer.clear();
  // The selection must leave the custom item and come back for the dialog to open again. This time
  // it is offered #102030, the colour picked before, and cancelling leaves that colour in place.
  key(box, Qt::Key_Down);
  key(box, Qt::Key_Up);
  EXPECT_EQ(Dialogs().Requests.back().Value, "#102030");
  EXPECT_EQ(box->Selected(), picked);
  // A colour no item lists becomes the custom item's.
  box->SetSelected(clSkyBlue);
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(box->Colors(0), clSkyBlue);

  answer = "#405060";
  // Starting at index 1 lets one press of Up land on the custom item, as in the combo box above.
  list->SetItemIndex(1);
  key(list, Qt::Key_Up);
  EXPECT_EQ(list->Selected(), RGBToColor(0x40, 0x50, 0x60));
  // The handler refers to a local string and must be removed before the test returns, or a later
  // dialog would call it with a dangling reference.
  Dialogs().Answer = nullptr;
}

TEST(SpeedButton, GroupedButtonsAreDownOneAtATime) {
  TForm form(nullptr);
  TSpeedButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    // Buttons are 25 wide and start every 30 pixels, so B1 covers x 30 to 55 and B2 covers 60 to
    // 85. The clicks below go to the form's own widget at x 40 and 70 and have to find the button
    // by position.
    buttons[i] = add<TSpeedButton>(&form, &form, ("B" + std::to_string(i)).c_str(), i * 30, 0, 25, 25);
    buttons[i]->SetGroupIndex(1);
  }
  form.Show();
  Settle();
  QWidget* w = NativeWidget(&form);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 10));
  EXPECT_TRUE(buttons[1]->Down());
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(70, 10));
  EXPECT_FALSE(buttons[1]->Down());
  EXPECT_TRUE(buttons[2]->Down());
  // Without AllowAllUp the down button stays down; with it, a click raises it.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(70, 10));
  EXPECT_TRUE(buttons[2]->Down());
  // The setting is made on the first button but decides whether the third may be raised, so it has
  // to reach the whole group.
  buttons[0]->SetAllowAllUp(true);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(70, 10));
  EXPECT_FALSE(buttons[2]->Down());
}

// The glyph shows on the native button, the normal state of a two-state strip
// only, and follows changes made to the bitmap in place.
TEST(BitBtn, TheNativeButtonShowsTheGlyph) {
  TForm form(nullptr);
  TBitBtn* button = add<TBitBtn>(&form, &form, "Pic", 8, 8, 90, 30);
  button->NumGlyphs = 2;
  form.Show();
  Settle();
  auto* native = qobject_cast<QPushButton*>(NativeWidget(button));
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(native->icon().isNull());
  // With NumGlyphs at 2, the 32 by 16 strip holds two pictures side by side, so the icon is 16 by
  // 16. The bitmap is resized in place and never assigned again, so the button must hear of the
  // change from the bitmap itself.
  button->Glyph()->SetSize(32, 16);
  EXPECT_FALSE(native->icon().isNull());
  EXPECT_EQ(native->iconSize(), QSize(16, 16));
  // Assigning a bitmap without a size has to clear the icon, not leave the earlier one showing.
  TBitmap empty;
  button->SetGlyph(&empty);
  EXPECT_TRUE(native->icon().isNull());
}

TEST(Calendar, KeysAndClicksMoveTheDay) {
  TForm form(nullptr);
  auto* cal = add<TCalendar>(&form, &form, "Cal", 0, 0, 224, 200);
  cal->SetDateTime(EncodeDate(2024, 2, 28));
  int changes = 0;
  TEventSink sink;
  sink.Notify = [&](TObject*) { ++changes; };
  cal->OnChange = TNotifyEvent::Of<&TEventSink::OnNotify>(&sink);
  form.Show();
  Settle();
  // 2024 is a leap year, so two steps right from 28 February pass the 29th and reach 1 March. Page
  // Down then moves one month on. Each key reports one change, three in all; the starting date was
  // set before the handler was connected.
  key(cal, Qt::Key_Right);
  key(cal, Qt::Key_Right);
  EXPECT_EQ(cal->DateTime(), EncodeDate(2024, 3, 1));
  key(cal, Qt::Key_PageDown);
  EXPECT_EQ(cal->DateTime(), EncodeDate(2024, 4, 1));
  EXPECT_EQ(changes, 3);
  // April 2024 starts on a Monday: the first cell of the table.
  TDateTime first = EncodeDate(2024, 4, 1);
  // Moves to 10 April, so that the click on the first day cell below has a different day to change
  // to.
  cal->SetDateTime(first + 9);
  EXPECT_EQ(cal->HitTest({5, 5}), cpTitleBtn);
  // The height of 200 is split into 8 rows of 25. The days begin below the first two, at 50, and 2
  // more pixels put the point inside the first row of days.
  const int top = 200 / 8 * 2 + 2;
  EXPECT_EQ(cal->HitTest({5, top}), cpDate);
  QTest::mouseClick(NativeWidget(cal), Qt::LeftButton, {}, QPoint(5, top));
  EXPECT_EQ(cal->DateTime(), first);
  // The text is made with DateToStr so that it suits whatever date format is in force.
  cal->SetDate(DateToStr(EncodeDate(2025, 12, 31)));
  EXPECT_EQ(cal->DateTime(), EncodeDate(2025, 12, 31));
  EXPECT_ANY_THROW(cal->SetDate("no date"));
}

TEST(MaskEdit, TypedCharactersFillThePlacesTheMaskAccepts) {
  TForm form(nullptr);
  auto* edit = add<TMaskEdit>(&form, &form, "Mask", 0, 0, 100, 23);
  // In the mask a 9 is a digit that may be left out and a 0 one that must be given. The last field
  // names the character shown in unfilled places, here an underscore.
  edit->SetEditMask("(999) 000-00;1;_");
  EXPECT_EQ(edit->Text(), "(___) ___-__");
  form.Show();
  Settle();
  edit->SetFocus();
  edit->SetSelStart(0);
  // The caret starts before the bracket, which typing steps over. The "x" is refused without using
  // up a place, so 1, 2, 3 fill the brackets and 4 goes to the next group. Validation then fails
  // because required digits after the 4 are still blank.
  for (const char* typed : {"1", "x", "2", "3", "4"}) key(edit, 0, typed);
  EXPECT_EQ(edit->Text(), "(123) 4__-__");
  EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
  edit->SetText("(123) 456-78");
  EXPECT_NO_THROW(edit->ValidateEdit());
}

TEST(CheckListBox, ClicksSpaceAndCheckAllFollowTheItemStates) {
  TForm form(nullptr);
  auto* list = add<TCheckListBox>(&form, &form, "Checks", 0, 0, 150, 100);
  for (const char* s : {"one", "two", "three"}) list->Items()->Add(s);
  std::vector<int> clicked;
  TEventSink sink;
  sink.Index = [&](TObject*, int i) { clicked.push_back(i); };
  list->OnItemClick = TCheckListClicked::Of<&TEventSink::OnIndex>(&sink);
  form.Show();
  Settle();
  const TRect second = list->ItemRect(1);
  // x = 8 falls on the check mark at the row's left end, and y is the middle of the second row,
  // taken from ItemRect so that it holds for any row height.
  QTest::mouseClick(NativeWidget(list), Qt::LeftButton, {}, QPoint(8, (second.Top + second.Bottom) / 2));
  EXPECT_TRUE(list->Checked(1));
  list->SetItemIndex(2);
  key(list, Qt::Key_Space);
  EXPECT_TRUE(list->Checked(2));
  EXPECT_EQ(clicked, (std::vector<int>{1, 2}));

  // With grayed allowed, toggling the checked item 2 makes it grayed instead of unchecked.
  list->AllowGrayed = true;
  list->Toggle(2);
  EXPECT_EQ(list->State(2), cbGrayed);
  list->SetItemEnabled(0, false);
  // The two false arguments leave grayed and disabled items alone: item 0 is disabled and stays
  // unchecked, item 2 stays grayed. The later call without them does change the grayed item.
  list->CheckAll(cbChecked, false, false);
  EXPECT_FALSE(list->Checked(0));
  EXPECT_EQ(list->State(2), cbGrayed);
  list->CheckAll(cbUnchecked);
  EXPECT_EQ(list->State(2), cbUnchecked);
  // Three items have indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_ANY_THROW(list->Toggle(3));
}

TEST(CheckListBox, ChecksStayWithTheirItemsAsItemsComeGoAndMove) {
  TForm form(nullptr);
  auto* list = add<TCheckListBox>(&form, &form, "Checks", 0, 0, 150, 100);
  for (const char* s : {"d", "b", "c", "a"}) list->Items()->Add(s);
  list->SetChecked(1, true);
  list->SetItemEnabled(2, false);
  // Each step keeps "b" checked and "c" disabled wherever they end up.
  auto states = [list] {
    // Writes the whole list as one string, with "+" after a checked item and "!" after a disabled
    // one, so each check covers order and both flags at once.
    std::string s;
    for (int i = 0; i < list->Count(); ++i)
      s += list->Items()->Get(i) + (list->Checked(i) ? "+" : "") + (list->ItemEnabled(i) ? "" : "!") + " ";
    return s;
  };
  list->Items()->Insert(0, "e");
  EXPECT_EQ(states(), "e d b+ c! a ");
  list->Items()->Delete(1);
  EXPECT_EQ(states(), "e b+ c! a ");
  // The target index counts after the item is taken out: removing "e" leaves b, c, a, and index 3
  // is then the end.
  list->Items()->Move(0, 3);
  EXPECT_EQ(states(), "b+ c! a e ");
  list->Items()->Move(3, 1);
  EXPECT_EQ(states(), "b+ e c! a ");
  list->Items()->Exchange(0, 3);
  EXPECT_EQ(states(), "a e c! b+ ");
  // Sorting has to carry the flags along with the texts, and the "d" added afterwards goes to its
  // sorted place, shifting "e" but not its state.
  list->SetSorted(true);
  EXPECT_EQ(states(), "a b+ c! e ");
  list->Items()->Add("d");
  EXPECT_EQ(states(), "a b+ c! d e ");
  // Clearing drops the flags with the items, so the new one starts unchecked and enabled.
  list->Items()->Clear();
  list->Items()->Add("x");
  EXPECT_EQ(states(), "x ");
}

TEST(Splitter, MovingItResizesTheNeighbourUnlessRefused) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 200);
  auto* left = add<TPanel>(&form, &form, "Left", 0, 0, 100, 200);
  left->SetAlign(alLeft);
  auto* splitter = add<TSplitter>(&form, &form, "Split", 100, 0, 5, 200);
  EXPECT_EQ(splitter->ResizeControl(), left);
  // The argument is a distance, not a position: the panel grows from 100 to 140 and the splitter
  // follows its edge.
  splitter->MoveSplitter(40);
  EXPECT_EQ(left->Width(), 140);
  EXPECT_EQ(splitter->Left(), 140);
  struct TRefuse : TComponent {
    TRefuse() : TComponent(nullptr) {}
    // Moving by 30 asks for 170, which this refuses, so the panel stays at 140. The later moves
    // ask for smaller sizes and pass.
    void Can(TObject*, int& size, bool& accept) { accept = size < 160; }
  } refuse;
  splitter->OnCanResize = TCanResizeEvent::Of<&TRefuse::Can>(&refuse);
  splitter->MoveSplitter(30);
  EXPECT_EQ(left->Width(), 140);
  // 140 - 125 leaves 15, exactly half of the minimum of 30. That is not yet below half, so the
  // panel is held at 30.
  splitter->MoveSplitter(-125);
  EXPECT_EQ(left->Width(), 30);  // held at MinSize
  // 30 - 16 leaves 14, just under half of the minimum, which closes the panel.
  splitter->MoveSplitter(-16);
  EXPECT_EQ(left->Width(), 0);  // snapped shut below half of MinSize
}

// Placed on a window and then turned to the top, a splitter stays a thin strip
// (a side splitter is as high as the window) and takes the up-down cursor.
TEST(Splitter, TurnedToTheTopItKeepsItsThickness) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 250, 560);
  auto* tree = add<TPanel>(&form, &form, "Tree", 0, 0, 250, 150);
  tree->SetAlign(alTop);
  // Made without the add helper, because the thickness checked here must come from the control
  // itself and not from bounds the test passes in.
  auto* splitter = new TSplitter(&form);
  splitter->SetParent(&form);
  EXPECT_EQ(splitter->Width(), 5);
  splitter->SetAlign(alTop);
  EXPECT_EQ(splitter->Height(), 5);
  EXPECT_EQ(splitter->Top(), 150);
  EXPECT_EQ(splitter->Cursor(), crVSplit);
  // The client panel starts right below the strip: 150 for the tree plus 5 for the splitter.
  auto* rest = add<TPanel>(&form, &form, "Rest", 0, 0, 10, 10);
  rest->SetAlign(alClient);
  EXPECT_EQ(rest->Top(), 155);
  splitter->SetAlign(alLeft);
  EXPECT_EQ(splitter->Width(), 5);
  EXPECT_EQ(splitter->Cursor(), crHSplit);
}

TEST(PairSplitter, ASplitterGivenAParentHasNamedSidesThatAreStoredAndReadBackEqual) {
  TForm form(nullptr);
  form.SetName("Form1");
  auto* first = new TPairSplitter(&form);
  first->SetName("PairSplitter1");
  // The sides do not exist until the splitter gets a parent, so the form owns one component here.
  // With both splitters placed it owns 6, two splitters and four sides.
  EXPECT_EQ(form.ComponentCount(), 1);
  first->SetParent(&form);
  auto* second = new TPairSplitter(&form);
  second->SetName("PairSplitter2");
  second->SetParent(&form);
  ASSERT_NE(first->Sides(0), nullptr);
  EXPECT_EQ(first->Sides(0)->Name(), "PairSplitterSide1");
  EXPECT_EQ(first->Sides(1)->Name(), "PairSplitterSide2");
  // Side names are numbered across the whole form, since two components of one owner must not
  // share a name.
  EXPECT_EQ(second->Sides(0)->Name(), "PairSplitterSide3");
  EXPECT_EQ(first->Sides(1)->Parent(), first);
  EXPECT_EQ(form.ComponentCount(), 6);

  const std::string text = TObjectTextWriter().WriteRootComponent(&form);
  TForm loaded(nullptr);
  TObjectTextReader().ReadRootComponent(text, &loaded);
  EXPECT_EQ(firstDifference(TObjectTextWriter().WriteRootComponent(&loaded), text), "");
  // The stored sides must take the place of those a splitter makes for itself on getting a parent.
  // If both were kept, the count would exceed 6.
  EXPECT_EQ(loaded.ComponentCount(), 6);
  auto* read = dynamic_cast<TPairSplitter*>(loaded.FindComponent("PairSplitter2"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Sides(1), loaded.FindComponent("PairSplitterSide4"));
}

TEST(TrayIcon, ShowAnswersFalseWithoutATrayHost) {
  TTrayIcon tray(nullptr);
  // A failed Show must also leave Visible false, so that the property does not claim an icon
  // nobody can see.
  EXPECT_FALSE(tray.Show());
  EXPECT_FALSE(tray.Visible());
}

TEST(EditButtons, DialogsAnswerIntoTheEdits) {
  TForm form(nullptr);
  auto* file = add<TFileNameEdit>(&form, &form, "File", 0, 0, 150, 23);
  auto* date = add<TDateEdit>(&form, &form, "Date", 0, 30, 150, 23);
  Dialogs().Answer = [](const TDialogRequest& r) {
    TDialogAnswer a;
    a.Result = mrOk;
    // The date dialog passes its date as a day number in text form, so 45000 comes back unchanged
    // from Date().
    a.Value = r.Kind == dkDate ? "45000" : "/tmp/chosen.txt";
    return a;
  };
  file->Button()->Click();
  date->Button()->Click();
  Dialogs().Answer = nullptr;
  EXPECT_EQ(file->FileName(), "/tmp/chosen.txt");
  EXPECT_EQ(date->Date(), 45000);
  // Text that is no date reads as 0 here, whereas the calendar's SetDate throws on it.
  date->SetText("not a date");
  EXPECT_EQ(date->Date(), 0);
}

TEST(FileControls, TheFilterComboBoxMasksTheFileList) {
  TTempFolder temp;
  for (const char* name : {"b.txt", "a.txt", "c.csv", ".hidden.txt"}) temp.Write(name, "x");
  temp.Write("sub/inner.txt", "x");
  TForm form(nullptr);
  auto* files = add<TFileListBox>(&form, &form, "Files", 0, 0, 150, 100);
  auto* filter = add<TFilterComboBox>(&form, &form, "Filter", 0, 110, 150, 23);
  files->SetDirectory(temp.Path().string());
  // The hidden file and the subfolder are left out by default, and the names come back sorted
  // although they were written in another order.
  EXPECT_EQ(files->Items()->Text(), "a.txt\nb.txt\nc.csv\n");
  // Captions and masks alternate between the bars, and a semicolon joins several masks in one
  // entry. Linking the list applies the first entry's mask at once.
  filter->SetFilter("Text files|*.txt|Tables|*.csv;*.tsv");
  filter->SetFileList(files);
  EXPECT_EQ(files->Items()->Text(), "a.txt\nb.txt\n");
  form.Show();
  Settle();
  filter->SetItemIndex(1);
  // Called by hand to stand for a choice made by the user, which is what passes the new mask on to
  // the file list.
  filter->WidgetSelectionChanged();
  EXPECT_EQ(files->Items()->Text(), "c.csv\n");
  // Folders are listed in brackets and ahead of the files, and the mask does not apply to them:
  // "sub" does not match *.csv but is shown.
  files->SetFileType(TFileType{ftNormal, ftDirectory});
  EXPECT_EQ(files->Items()->Text(), "[sub]\nc.csv\n");
  files->SetItemIndex(1);
  EXPECT_EQ(files->FileName(), temp.File("c.csv"));
}

namespace {
// Writes a form with one control of each class, each with some content.
std::string additionalControlsText() {
  TForm form(nullptr);
  form.SetName("AdditionalForm");
  form.SetBounds(0, 0, 700, 520);
  add<TBitBtn>(&form, &form, "OkBitBtn", 8, 8, 75, 25)->SetKind(bkOK);
  add<TSpeedButton>(&form, &form, "Speed", 90, 8, 60, 25)->SetCaption("Speed");
  add<TStaticText>(&form, &form, "Static", 160, 8, 80, 20)->SetCaption("Static text");
  auto* image = add<TImage>(&form, &form, "Picture", 250, 8, 40, 40);
  // Gives the picture real pixels, so that image data has to survive the round trip as well.
  TCanvas* ic = image->ImageCanvas();
  ic->Brush()->SetColor(clYellow);
  ic->FillRect(Rect(0, 0, 40, 40));
  add<TShape>(&form, &form, "Circle", 300, 8, 40, 40)->SetShape(stCircle);
  add<TBevel>(&form, &form, "Line", 350, 8, 100, 4)->SetShape(bsTopLine);
  auto* labeled = add<TLabeledEdit>(&form, &form, "Named", 460, 28, 100, 23);
  labeled->EditLabel()->SetCaption("Name");
  add<TMaskEdit>(&form, &form, "Phone", 570, 28, 100, 23)->SetEditMask("000-000;1;_");
  auto* checks = add<TCheckListBox>(&form, &form, "Checks", 8, 60, 120, 80);
  checks->Items()->Add("first");
  checks->Items()->Add("second");
  auto* scroll = add<TScrollBox>(&form, &form, "Scroller", 136, 60, 120, 80);
  // Owned by the form but placed in the scroll box, so the text has to nest it under its parent.
  add<TButton>(&form, scroll, "Inner", 10, 10, 75, 25)->SetCaption("Inner");
  auto* pair = add<TPairSplitter>(&form, &form, "Pair", 264, 60, 160, 80);
  pair->SetPosition(70);
  // Names given by hand must replace the automatic ones and still lead to the right side after
  // loading.
  pair->Sides(0)->SetName("PairLeft");
  pair->Sides(1)->SetName("PairRight");
  add<TColorBox>(&form, &form, "Colors", 432, 60, 120, 23)->SetSelected(clBlue);
  add<TColorListBox>(&form, &form, "ColorList", 560, 60, 120, 80)->SetSelected(clGreen);
  auto* grid = add<TStringGrid>(&form, &form, "Grid", 8, 150, 330, 120);
  grid->SetColCount(3);
  grid->SetColWidths(1, 90);
  grid->SetCells(1, 1, "cell");
  grid->SetCells(2, 0, "Title");
  auto* values = add<TValueListEditor>(&form, &form, "Values", 346, 150, 330, 120);
  values->InsertRow("Key", "Value", true);
  add<TColorButton>(&form, &form, "ColorBtn", 8, 280, 75, 25)->SetButtonColor(clRed);
  add<TSpinEdit>(&form, &form, "Spin", 90, 280, 60, 23)->SetValue(7);
  add<TFloatSpinEdit>(&form, &form, "FloatSpin", 160, 280, 70, 23)->SetValue(2.5);
  add<TArrow>(&form, &form, "ArrowUp", 240, 280, 20, 20)->SetArrowType(atUp);
  add<TCalendar>(&form, &form, "Cal", 8, 310, 220, 180)->SetDateTime(EncodeDate(2024, 5, 17));
  add<TEditButton>(&form, &form, "EditBtn", 240, 310, 120, 23)->SetText("edit");
  add<TFileNameEdit>(&form, &form, "FileEdit", 240, 340, 120, 23)->SetFileName("/tmp/a.txt");
  add<TDirectoryEdit>(&form, &form, "DirEdit", 240, 370, 120, 23)->SetDirectory("/tmp");
  add<TDateEdit>(&form, &form, "DateEdit", 240, 400, 120, 23)->SetDate(EncodeDate(2024, 5, 17));
  add<TCalcEdit>(&form, &form, "CalcEdit", 240, 430, 120, 23)->SetAsFloat(12.5);
  // A folder that does not exist keeps the list free of whatever files the machine happens to
  // have.
  add<TFileListBox>(&form, &form, "FileList", 370, 310, 150, 80)->SetDirectory("/nonexistent-folder");
  add<TFilterComboBox>(&form, &form, "FilterBox", 370, 400, 150, 23)->SetFilter("All|*");
  add<TButtonPanel>(&form, &form, "Buttons", 0, 480, 700, 40)->SetShowButtons(TPanelButtons{pbOK, pbCancel});
  auto* left = add<TPanel>(&form, &form, "LeftPanel", 0, 0, 4, 100);
  left->SetAlign(alLeft);
  add<TSplitter>(&form, &form, "Split", 4, 0, 4, 100);
  // The tray icon has no place or size on the form, so it cannot go through the add helper.
  auto* tray = new TTrayIcon(&form);
  tray->SetName("Tray");
  tray->SetHint("tray");
  return TObjectTextWriter().WriteRootComponent(&form);
}
}  // namespace

TEST(AdditionalControlsForm, LoadsSavesAndReloadsEqual) {
  const std::string text = additionalControlsText();
  // The ": " before the class name keeps a longer name from counting for a shorter one:
  // "TFloatSpinEdit" does not satisfy the search for "TSpinEdit".
  for (const char* cls :
       {"TBitBtn",        "TSpeedButton",  "TStaticText",   "TImage",           "TShape",        "TBevel",
        "TLabeledEdit",   "TMaskEdit",     "TCheckListBox", "TScrollBox",       "TPairSplitter", "TPairSplitterSide",
        "TColorBox",      "TColorListBox", "TStringGrid",   "TValueListEditor", "TColorButton",  "TSpinEdit",
        "TFloatSpinEdit", "TArrow",        "TCalendar",     "TEditButton",      "TFileNameEdit", "TDirectoryEdit",
        "TDateEdit",      "TCalcEdit",     "TFileListBox",  "TFilterComboBox",  "TButtonPanel",  "TSplitter",
        "TTrayIcon"})
    EXPECT_NE(text.find(std::string(": ") + cls), std::string::npos) << cls;

  TForm loaded(nullptr);
  TObjectTextReader().ReadRootComponent(text, &loaded);
  const std::string saved = TObjectTextWriter().WriteRootComponent(&loaded);
  EXPECT_EQ(firstDifference(saved, text), "");
  TForm reloaded(nullptr);
  // Reads the saved text, not the first one, so what a loaded form writes must itself be loadable.
  TObjectTextReader().ReadRootComponent(saved, &reloaded);
  EXPECT_EQ(firstDifference(TObjectTextWriter().WriteRootComponent(&reloaded), text), "");

  // Equal texts cannot show a value the writer leaves out every time, so some values are also read
  // from the reloaded controls.
  auto* grid = dynamic_cast<TStringGrid*>(reloaded.FindComponent("Grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Cells(1, 1), "cell");
  EXPECT_EQ(grid->ColWidths(1), 90);
  auto* pair = dynamic_cast<TPairSplitter*>(reloaded.FindComponent("Pair"));
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->Sides(1), reloaded.FindComponent("PairRight"));
  EXPECT_EQ(dynamic_cast<TLabeledEdit*>(reloaded.FindComponent("Named"))->EditLabel()->Caption(), "Name");
  auto* values = dynamic_cast<TValueListEditor*>(reloaded.FindComponent("Values"));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->ColCount(), 2);
  EXPECT_EQ(values->Strings()->Text(), "Key=Value\n");
  EXPECT_EQ(values->TitleCaptions()->Text(), "Key\nValue\n");

  reloaded.Show();
  Settle();
  QImage shot = NativeWidget(&reloaded)->grab().toImage();
  EXPECT_TRUE(shot.save("additional_controls_form.png"));
  reloaded.Hide();
}
