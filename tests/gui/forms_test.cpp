// A stored form with the common controls loads into a live form where the
// platform puts each control, and follows a resize.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/group_box.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "tests/gui/gui_test_support.h"

namespace {
// A file that can't be opened gives an empty string here and no error, since nothing is copied
// from the stream.
std::string fixtureText() {
  std::ifstream in(std::string(VELKO_TEST_DATA) + "/fixture_form.txt");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns null both when the name is unknown and when the component has another class, and the
// failure prints the name. It uses EXPECT because ASSERT returns without a value and so doesn't
// compile in a function that returns one.
template <class T>
T* find(TComponent* root, const char* name) {
  auto* c = dynamic_cast<T*>(root->FindComponent(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Each caller puts the returned form into a unique_ptr, so it is destroyed at the end of its test
// although Application is its owner. Application must exist by then, so call this from a test body
// and not from a static initialiser.
TForm* loadFixture() {
  auto* form = new TForm(Application);
  TObjectTextReader reader;
  reader.ReadRootComponent(fixtureText(), form);
  // The first warning becomes the failure message, so a property that didn't load cleanly can be
  // found from the test output.
  EXPECT_TRUE(reader.Warnings.empty()) << (reader.Warnings.empty() ? "" : reader.Warnings.front());
  return form;
}
}  // namespace

TEST(Forms, FixtureLoadsWithEveryControlWhereItBelongs) {
  std::unique_ptr<TForm> form(loadFixture());
  EXPECT_EQ(form->Caption(), "Fixture");
  // Rect takes edges, not sizes: 100 + 400 wide gives 500, and 80 + 300 high gives 380.
  EXPECT_EQ(form->BoundsRect(), Rect(100, 80, 500, 380));
  // The menu bar takes its height off the top of the client area.
  EXPECT_EQ(form->ClientWidth(), 400);
  // 300 high less 20 for the menu bar.
  EXPECT_EQ(form->ClientHeight(), 280);
  ASSERT_NE(form->Menu(), nullptr);
  EXPECT_EQ(form->Menu()->Items()->Count(), 1);
  EXPECT_EQ(form->Menu()->Items()->Items(0)->Count(), 2);

  // The aligned controls share out the 400 by 280 client area. The panels take 40 at the top and
  // 60 at the bottom, the list 100 at the left and the group box 130 at the right. The memo gets
  // what is left, 100 to 270 across and 40 to 220 down.
  EXPECT_EQ(find<TPanel>(form.get(), "ToolPanel")->BoundsRect(), Rect(0, 0, 400, 40));
  EXPECT_EQ(find<TPanel>(form.get(), "BottomPanel")->BoundsRect(), Rect(0, 220, 400, 280));
  EXPECT_EQ(find<TListBox>(form.get(), "ChoiceList")->BoundsRect(), Rect(0, 40, 100, 220));
  EXPECT_EQ(find<TGroupBox>(form.get(), "OptionsBox")->BoundsRect(), Rect(270, 40, 400, 220));
  EXPECT_EQ(find<TMemo>(form.get(), "NotesMemo")->BoundsRect(), Rect(100, 40, 270, 220));
  EXPECT_EQ(find<TButton>(form.get(), "CancelButton")->BoundsRect(), Rect(317, 8, 392, 33));
  EXPECT_EQ(find<TEdit>(form.get(), "NameEdit")->BoundsRect(), Rect(136, 8, 392, 31));

  EXPECT_EQ(find<TMemo>(form.get(), "NotesMemo")->Lines()->Count(), 2);
  // The memo's text has no line break after the last line, unlike the Text of a string list.
  EXPECT_EQ(find<TMemo>(form.get(), "NotesMemo")->Text(), "first line\nsecond line");
  EXPECT_EQ(find<TListBox>(form.get(), "ChoiceList")->Count(), 3);
  EXPECT_EQ(find<TComboBox>(form.get(), "ChoiceCombo")->ItemIndex(), 1);
  // Index 1 is the second entry, and the text has to follow from the index.
  EXPECT_EQ(find<TComboBox>(form.get(), "ChoiceCombo")->Text(), "beta");
  EXPECT_EQ(find<TEdit>(form.get(), "NameEdit")->Text(), "Имя");
  EXPECT_TRUE(find<TRadioButton>(form.get(), "FirstRadio")->Checked());
  EXPECT_FALSE(find<TRadioButton>(form.get(), "SecondRadio")->Checked());
  EXPECT_EQ(form->DefaultControl(), form->FindComponent("OkButton"));
  EXPECT_EQ(form->CancelControl(), form->FindComponent("CancelButton"));
}

TEST(Forms, AlignedAndAnchoredControlsFollowAResize) {
  std::unique_ptr<TForm> form(loadFixture());
  form->Show();
  Settle();
  // SetBounds takes left, top, width and height, so the form grows by 100 both ways and its client
  // area becomes 500 by 380.
  form->SetBounds(100, 80, 500, 400);
  Settle();
  EXPECT_EQ(form->ClientHeight(), 380);
  EXPECT_EQ(find<TPanel>(form.get(), "ToolPanel")->BoundsRect(), Rect(0, 0, 500, 40));
  // The panel keeps its height of 60 and moves down with the bottom edge: 380 - 60 = 320.
  EXPECT_EQ(find<TPanel>(form.get(), "BottomPanel")->BoundsRect(), Rect(0, 320, 500, 380));
  EXPECT_EQ(find<TListBox>(form.get(), "ChoiceList")->BoundsRect(), Rect(0, 40, 100, 320));
  EXPECT_EQ(find<TGroupBox>(form.get(), "OptionsBox")->BoundsRect(), Rect(370, 40, 500, 320));
  EXPECT_EQ(find<TMemo>(form.get(), "NotesMemo")->BoundsRect(), Rect(100, 40, 370, 320));
  // The button keeps its width of 75 and its gap of 8 to the right edge, so it moves by 100. The
  // edit below keeps its left edge at 136 and stretches by the same 100.
  EXPECT_EQ(find<TButton>(form.get(), "CancelButton")->BoundsRect(), Rect(417, 8, 492, 33));
  EXPECT_EQ(find<TEdit>(form.get(), "NameEdit")->BoundsRect(), Rect(136, 8, 492, 31));
  // The native windows sit where the controls are.
  QWidget* memo = NativeWidget(find<TMemo>(form.get(), "NotesMemo"));
  // QRect takes a width and height where Rect takes edges: 370 - 100 = 270 and 320 - 40 = 280.
  EXPECT_EQ(memo->geometry(), QRect(100, 40, 270, 280));
  QWidget* cancel = NativeWidget(find<TButton>(form.get(), "CancelButton"));
  EXPECT_EQ(cancel->geometry(), QRect(417, 8, 75, 25));
  form->Hide();
}

TEST(Forms, ScreenshotOfTheFixtureIsSaved) {
  std::unique_ptr<TForm> form(loadFixture());
  form->Show();
  Settle();
  QImage shot = NativeWidget(form.get())->grab().toImage();
  // The picture covers the menu bar too, hence 300 high and not 280. A wrong size stops the test
  // here, because the pixel read below relies on these coordinates.
  ASSERT_EQ(shot.size(), QSize(400, 300));
  EXPECT_TRUE(shot.save("gui_fixture_form.png"));
  // The memo's white area shows where the memo is, below the menu bar.
  QColor memo = shot.pixelColor(185, 20 + 130);
  // The point is the memo's centre: (100 + 270) / 2 = 185 and (40 + 220) / 2 = 130 in the client
  // area, plus 20 for the menu bar.
  EXPECT_EQ(memo, QColor(Qt::white));
  form->Hide();
}

TEST(Forms, WrittenTextKeepsThePlatformsPropertyOrder) {
  std::unique_ptr<TForm> form(loadFixture());
  TObjectTextWriter writer;
  std::string text = writer.WriteRootComponent(form.get());
  // find gives the first hit, and npos, the largest value, when there is none. A text missing on
  // the left of EXPECT_LT therefore fails the check.
  auto at = [&](const std::string& s) { return text.find(s); };
  EXPECT_LT(at("  Left = 100"), at("  Height = 300"));
  EXPECT_LT(at("  Height = 300"), at("  Top = 80"));
  EXPECT_LT(at("  Top = 80"), at("  Width = 400"));
  EXPECT_NE(at("Menu = MainMenu1"), std::string::npos);
  EXPECT_NE(at("Anchors = [akTop, akLeft, akRight]"), std::string::npos);
  // The search runs over the whole text, so no object in the form may write this property.
  EXPECT_EQ(at("Visible"), std::string::npos);
  // The controls come before the menu, the menu's items inside it.
  EXPECT_LT(at("object NotesMemo: TMemo"), at("object MainMenu1: TMainMenu"));
  EXPECT_LT(at("object MainMenu1: TMainMenu"), at("object OpenItem: TMenuItem"));
  // And it reads back into the same layout.
  auto* again = new TForm(nullptr);
  TObjectTextReader reader;
  reader.ReadRootComponent(text, again);
  std::unique_ptr<TForm> guard(again);
  EXPECT_TRUE(reader.Warnings.empty()) << (reader.Warnings.empty() ? "" : reader.Warnings.front());
  EXPECT_EQ(find<TEdit>(again, "NameEdit")->BoundsRect(), Rect(136, 8, 392, 31));
  // Writing the reread form must give the same text byte for byte, which catches a property lost
  // or reordered on either way. The writer is used a second time, so nothing of the first run may
  // leak into the second.
  EXPECT_EQ(writer.WriteRootComponent(again), text);
}
