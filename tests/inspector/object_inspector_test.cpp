// The inspector window driven by the user's clicks and keys: typed values,
// nested object values and sets, several components at once, names, and the
// component tree.
#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/labeled_edit.h"
#include "platform/gui/memo.h"
#include "platform/gui/panel.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tree_view.h"
#include "studio/inspector/object_inspector.h"
#include "studio/inspector/strings_editor_dialog.h"
#include "tests/inspector/inspector_support.h"

namespace {

class ObjectInspector : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = new TForm(nullptr);
    form_->SetName("Form1");
    panel_ = new TPanel(form_);
    panel_->SetName("Panel1");
    panel_->SetParent(form_);
    button1_ = makeButton("Button1", panel_);
    button2_ = makeButton("Button2", form_);
    form_->Show();
    // The root is set before the inspector receives the hook, as the component tree is built from
    // the root's components.
    hook_.SetLookupRoot(form_);
    // Records the new name of each renamed component; an empty list therefore shows that no rename
    // was announced.
    hook_.AddHandlerComponentRenamed([this](TComponent* C) { renamed_.push_back(C->Name()); });
    inspector_ = new TObjectInspectorDlg(nullptr);
    inspector_->SetPropertyEditorHook(&hook_);
    inspector_->SetBounds(0, 0, 260, 900);
    inspector_->Show();
    inspector_->SetSelection({button1_});
    Settle();
    // Done last, so the counts in the tests cover only dialogs raised by the test itself.
    Dialogs().Requests.clear();
  }
  void TearDown() override {
    // The inspector goes first, while the components it shows and the hook it uses still exist.
    // The hook is a member and outlives both deletions.
    delete inspector_;
    delete form_;
    Settle();
  }
  TButton* makeButton(const std::string& Name, TWinControl* Parent) {
    // The form owns every button, whatever its parent. Owner and parent differ for Button1, which
    // is how the tree test can tell them apart.
    auto* b = new TButton(form_);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetBounds(10, 10, 75, 25);
    return b;
  }
  TOIPropertyGrid* grid() { return inspector_->PropertyGrid; }
  std::string value(const std::string& Path) {
    int row = grid()->FindRow(Path);
    return row < 0 ? "<none>" : grid()->RowValue(row);
  }

  TForm* form_ = nullptr;
  TPanel* panel_ = nullptr;
  TButton* button1_ = nullptr;
  TButton* button2_ = nullptr;
  TPropertyEditorHook hook_;
  TObjectInspectorDlg* inspector_ = nullptr;
  std::vector<std::string> renamed_;
};

TEST_F(ObjectInspector, TypedValuesReachTheButton) {
  TypeValue(grid(), "Caption", "Press me");
  EXPECT_EQ(button1_->Caption(), "Press me");
  EXPECT_EQ(value("Caption"), "Press me");

  TypeValue(grid(), "Left", "50");
  EXPECT_EQ(button1_->Left(), 50);
  // Reads the position from the Qt widget too, so the change must have reached the screen control
  // and not just the property.
  EXPECT_EQ(NativeWidget(button1_)->x(), 50);

  // A text that is no number is reported and nothing changes.
  TypeValue(grid(), "Left", "fifty");
  EXPECT_EQ(button1_->Left(), 50);
  EXPECT_EQ(value("Left"), "50");
  ASSERT_FALSE(Dialogs().Requests.empty());
  // The message has to quote the rejected text, so the user can see what was refused.
  EXPECT_NE(Dialogs().Requests.back().Text.find("fifty"), std::string::npos);
}

TEST_F(ObjectInspector, NestedFontStyleAndAnchorsExpandAndSetElements) {
  EXPECT_EQ(grid()->FindRow("Font.Style"), -1);
  // Font is opened before Font.Style because nested rows exist only while their parent is open.
  ClickExpander(grid(), "Font");
  ClickExpander(grid(), "Font.Style");
  EXPECT_EQ(value("Font.Style.fsBold"), "False");
  // One step down the list moves from False to True.
  StepValue(grid(), "Font.Style.fsBold");
  EXPECT_TRUE(button1_->Font()->Style().Contains(fsBold));
  EXPECT_EQ(value("Font.Style"), "[fsBold]");
  // Closing a parent takes its nested rows away.
  ClickExpander(grid(), "Font");
  EXPECT_EQ(grid()->FindRow("Font.Style"), -1);

  ClickExpander(grid(), "Anchors");
  EXPECT_EQ(value("Anchors.akRight"), "False");
  StepValue(grid(), "Anchors.akRight");
  EXPECT_TRUE(button1_->Anchors().Contains(akRight));
  // Adding one element must keep the others, so the left anchor is still set.
  EXPECT_TRUE(button1_->Anchors().Contains(akLeft));
}

TEST_F(ObjectInspector, TwoButtonsShareTheirCommonPropertiesButNotTheName) {
  // Both buttons start 75 wide from makeButton; 60 makes the values differ.
  button2_->SetWidth(60);
  inspector_->SetSelection({button1_, button2_});
  EXPECT_EQ(grid()->FindRow("Name"), -1);
  EXPECT_EQ(value("Width"), "");  // the values differ
  TypeValue(grid(), "Width", "90");
  EXPECT_EQ(button1_->Width(), 90);
  EXPECT_EQ(button2_->Width(), 90);
  EXPECT_EQ(value("Width"), "90");
}

TEST_F(ObjectInspector, NamesMustBeIdentifiers) {
  // The leading digit makes this an invalid identifier, so it is refused with one message and no
  // rename is announced.
  TypeValue(grid(), "Name", "1abc");
  EXPECT_EQ(button1_->Name(), "Button1");
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_EQ(Dialogs().Requests[0].Text, "Component name \"1abc\" is not a valid identifier");
  EXPECT_TRUE(renamed_.empty());

  TypeValue(grid(), "Name", "OkButton");
  EXPECT_EQ(button1_->Name(), "OkButton");
  // The list holds one entry, so one accepted name announces exactly one rename.
  EXPECT_EQ(renamed_, std::vector<std::string>{"OkButton"});
  EXPECT_EQ(grid()->ValueEdit()->MaxLength(), 63);
}

TEST_F(ObjectInspector, TheTreeListsTheRootsComponentsAndSelects) {
  TTreeNodes* nodes = inspector_->ComponentTree->Items();
  TTreeNode* root = nodes->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "Form1: TForm");
  // Controls sit under their parent.
  TTreeNode* panel = inspector_->NodeOf(panel_);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(inspector_->NodeOf(button1_)->Parent(), panel);
  EXPECT_EQ(inspector_->NodeOf(button2_)->Parent(), root);
  // This selection comes from SetUp, so the tree follows a selection set from code.
  EXPECT_TRUE(inspector_->NodeOf(button1_)->Selected());

  std::vector<TPersistentSelectionList> chosen;
  inspector_->OnSelectPersistentsInOI = [&](const TPersistentSelectionList& S) { chosen.push_back(S); };
  inspector_->ComponentTree->Select(inspector_->NodeOf(button2_));
  Settle();
  // One choice in the tree must be reported once; a tree that echoed its own update would give two
  // entries.
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], TPersistentSelectionList{button2_});
  EXPECT_EQ(value("Name"), "Button2");

  // A component being deleted leaves the selection.
  hook_.PersistentDeleting(button2_);
  EXPECT_TRUE(inspector_->Selection().empty());
  EXPECT_EQ(grid()->RowCount(), 0);
}

TEST_F(ObjectInspector, StringListsAreEditedInTheirWindow) {
  auto* memo = new TMemo(form_);
  memo->SetName("Memo1");
  memo->SetParent(form_);
  memo->Lines()->SetText("one\n");
  inspector_->SetSelection({memo});
  ClickRow(grid(), "Lines");
  // Fatal if it fails, because the steps below click this button.
  ASSERT_TRUE(grid()->ValueButton()->Visible());
  auto pressButtonAnd = [&](TModalResult Result, const std::string& Text) {
    OnNextModal(
        [&](TCustomForm* Form) {
          auto* dialog = dynamic_cast<TStringsEditorDlg*>(Form);
          ASSERT_NE(dialog, nullptr);
          // The window must open with the memo's current lines. On the second call this also shows
          // that the cancelled text was not kept.
          EXPECT_EQ(dialog->Memo->Lines()->Text(), memo->Lines()->Text());
          dialog->Memo->Lines()->SetText(Text);
          dialog->SetModalResult(Result);
        },
        [&] { QTest::mouseClick(NativeWidget(grid()->ValueButton()), Qt::LeftButton); });
  };
  // Cancel comes first, while the memo still holds its starting text to compare with.
  pressButtonAnd(mrCancel, "ignored\n");
  EXPECT_EQ(memo->Lines()->Text(), "one\n");
  pressButtonAnd(mrOk, "one\ntwo\n");
  EXPECT_EQ(memo->Lines()->Text(), "one\ntwo\n");
}

TEST_F(ObjectInspector, CtrlClicksInTheTreeSelectSeveralComponents) {
  std::vector<TPersistentSelectionList> chosen;
  inspector_->OnSelectPersistentsInOI = [&](const TPersistentSelectionList& S) { chosen.push_back(S); };
  auto click = [&](TComponent* C, Qt::KeyboardModifiers Mods) {
    // The rectangle of the node's text, so the click lands on the label and not on the expander.
    TRect r = inspector_->NodeOf(C)->DisplayRect(true);
    QTest::mouseClick(NativeWidget(inspector_->ComponentTree), Qt::LeftButton, Mods,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    Settle();
  };
  // The plain click replaces the selection made in SetUp; the Ctrl click then adds the second
  // button to it.
  click(button2_, {});
  click(button1_, Qt::ControlModifier);
  ASSERT_FALSE(chosen.empty());
  // Only the last report is compared, since the number of reports along the way is left open.
  TPersistentSelectionList both = chosen.back();
  // Both lists are sorted by address, so the order in which the buttons were selected does not
  // matter.
  std::sort(both.begin(), both.end());
  TPersistentSelectionList expected{button1_, button2_};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(both, expected);
  // Two buttons: their common properties, no name.
  EXPECT_EQ(grid()->FindRow("Name"), -1);
  EXPECT_GE(grid()->FindRow("Width"), 0);
}

TEST_F(ObjectInspector, ASubComponentShowsItsPropertiesInPlace) {
  auto* edit = new TLabeledEdit(form_);
  edit->SetName("LabeledEdit1");
  edit->SetParent(form_);
  inspector_->SetSelection({edit});
  EXPECT_EQ(value("EditLabel"), "(TBoundLabel)");
  ClickExpander(grid(), "EditLabel");
  // The dotted path exists only after EditLabel has been expanded in the line before.
  TypeValue(grid(), "EditLabel.Caption", "Surname");
  EXPECT_EQ(edit->EditLabel()->Caption(), "Surname");
}

TEST_F(ObjectInspector, ColourAndFontComeFromTheirDialogs) {
  Dialogs().Answer = [](const TDialogRequest& R) {
    TDialogAnswer a;
    a.Result = mrOk;
    // The stub serves both dialogs: a colour goes back as #RRGGBB text, and the font dialog gets a
    // font name.
    a.Value = R.Kind == dkColor ? "#FF8000" : "DejaVu Sans";
    return a;
  };
  ClickRow(grid(), "Color");
  QTest::mouseClick(NativeWidget(grid()->ValueButton()), Qt::LeftButton);
  Settle();
  EXPECT_EQ(button1_->Color(), RGBToColor(0xFF, 0x80, 0x00));
  // A TColor holds red in its lowest byte, so FF 80 00 in red, green, blue order is written
  // $000080FF.
  EXPECT_EQ(value("Color"), "$000080FF");
  ClickRow(grid(), "Font");
  QTest::mouseClick(NativeWidget(grid()->ValueButton()), Qt::LeftButton);
  Settle();
  Dialogs().Answer = nullptr;
  EXPECT_EQ(button1_->Font()->Name(), "DejaVu Sans");
  // One request for each button press, in the order of the clicks.
  ASSERT_EQ(Dialogs().Requests.size(), 2u);
  EXPECT_EQ(Dialogs().Requests[0].Kind, dkColor);
  EXPECT_EQ(Dialogs().Requests[1].Kind, dkFont);
}

// The grid starts right under the page tabs, and when the rows do not fit a
// scroll bar shows and moves them; the value editor keeps clear of it.
TEST_F(ObjectInspector, RowsFillTheWindowAndScrollWithTheBar) {
  EXPECT_LT(inspector_->NoteBook->Top(), inspector_->ComponentTree->Height() + 20);
  TScrollBar* bar = grid()->VertScrollBar();
  // At this height the rows must all fit, so the bar stays hidden; the 400 pixels below force it
  // to appear.
  inspector_->SetBounds(0, 0, 260, 1600);
  Settle();
  EXPECT_FALSE(bar->Visible());
  inspector_->SetBounds(0, 0, 260, 400);
  Settle();
  ASSERT_TRUE(bar->Visible());
  const int visible = grid()->ClientHeight() / grid()->RowHeight();
  EXPECT_GE(visible, 8);
  bar->SetPosition(5);
  // The bar counts in rows: at position 5, the row just under the top edge is row 5.
  EXPECT_EQ(grid()->RowAt(1), 5);
  ClickRow(grid(), "Caption");
  EXPECT_EQ(grid()->RowName(grid()->ItemIndex()), "Caption");
  EXPECT_LE(grid()->ValueEdit()->Left() + grid()->ValueEdit()->Width(), bar->Left());
  // Selecting a row that is already in view must not scroll the grid.
  EXPECT_EQ(bar->Position(), 5);
}

TEST_F(ObjectInspector, ValuesFollowChangesMadeElsewhere) {
  ClickRow(grid(), "Top");
  button1_->SetTop(77);
  // The button was moved in code, not through the inspector, so the grid is told to read the
  // values again.
  inspector_->RefreshPropertyValues();
  EXPECT_EQ(value("Top"), "77");
  // The open value editor keeps its own text, so it has to be updated as well as the row.
  EXPECT_EQ(grid()->ValueEdit()->Text(), "77");
}

}  // namespace
