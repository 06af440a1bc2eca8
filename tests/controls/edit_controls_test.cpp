// Labelled edits and combo boxes, the embedded and speed buttons and the edit
// with a button, on shown forms fed with real Qt events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "controls/edit_controls.h"
#include "platform/classes/object_text_reader.h"
#include "platform/gui/actions.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/panel.h"
#include "tests/controls/grid_test_support.h"

namespace {
// Gives the Qt widget behind a control, so that a test can send it raw mouse and key events. The
// cast yields null when the handle is no QWidget, and callers pass the result on unchecked.
QWidget* widget(TWinControl* C) { return dynamic_cast<QWidget*>(C->Handle()); }

// Form comes before Edit because the edit's initializer needs Form.get(). Edit is a raw pointer:
// the form is its owner and frees it, so a test must not delete it separately. The form stays
// unshown, which means the label has to be placed without any painting or window events.
struct TLabeledOnForm {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TxLabeledEdit* Edit = new TxLabeledEdit(Form.get());
  TLabeledOnForm() {
    Form->SetBounds(10, 10, 400, 300);
    Edit->SetBounds(100, 100, 120, 23);
    Edit->SetParent(Form.get());
  }
};

TEST(LabeledControls, NewControlsKeepTheirWidthAndCaption) {
  TForm form(nullptr);
  TEdit plain(nullptr);
  auto* edit = new TxLabeledEdit(&form);
  auto* combo = new TxLabeledCombo(&form);
  TComboBox plainCombo(nullptr);
  EXPECT_EQ(edit->Width(), plain.Width());
  EXPECT_EQ(edit->LabelCaption(), "Caption");
  EXPECT_EQ(combo->Width(), 80);
  // Guards the check above: were 80 also the width of a plain combo box, that check would not show
  // that the labelled one sets a width of its own.
  EXPECT_NE(plainCombo.Width(), 80);
  EXPECT_EQ(combo->LabelCaption(), "Catption");
  EXPECT_EQ(combo->LabelAncorCompanion(), akBottom);
  EXPECT_EQ(edit->EmbededLabel()->Owner(), edit);
}

TEST(LabeledControls, EachSidePutsTheLabelBesideTheEditAndKeepsItThere) {
  // One row for each side: where the label goes, and the alignment and layout it takes there. The
  // side names the edge of the label that meets the edit, so akBottom puts the label above the
  // edit and akRight puts it to the left.
  struct Case {
    TAnchorKind side;
    TAlignment alignment;
    TTextLayout layout;
    // The label's expected rectangle from the edit's rectangle E and the label's own size.
    std::function<TRect(TRect E, int W, int H)> expected;
  };
  // With the edit at (100, 100) sized 120 x 23, akBottom expects the label from x = 100 to 220
  // with its bottom at 98, akTop starts it at y = 123 with no gap, akRight ends it at x = 96 and
  // akLeft starts it at x = 224. Above and below it takes the edit's width, beside the edit it
  // takes the edit's height.
  const Case cases[] = {
      {akBottom, taLeftJustify, tlTop,
       [](TRect E, int, int H) { return Rect(E.Left, E.Top - 2 - H, E.Right, E.Top - 2); }},
      {akTop, taLeftJustify, tlTop, [](TRect E, int, int H) { return Rect(E.Left, E.Bottom, E.Right, E.Bottom + H); }},
      {akRight, taRightJustify, tlCenter,
       [](TRect E, int W, int) { return Rect(E.Left - 4 - W, E.Top, E.Left - 4, E.Bottom); }},
      {akLeft, taLeftJustify, tlCenter,
       [](TRect E, int W, int) { return Rect(E.Right + 4, E.Top, E.Right + 4 + W, E.Bottom); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    // A new form for each side, so that alignment or bounds left by the previous case cannot make
    // this one pass.
    TLabeledOnForm f;
    f.Edit->SetLabelCaption("Name of the thing");
    f.Edit->SetLabelAncorCompanion(c.side);
    TEmbededLabel* label = f.Edit->EmbededLabel();
    EXPECT_EQ(label->Parent(), f.Form.get());
    EXPECT_EQ(label->Alignment(), c.alignment);
    EXPECT_EQ(label->Layout(), c.layout);
    // Reads both rectangles afresh at each call, because moving the edit and changing the caption
    // alter them. The label's own width and height feed the expected rectangle, so what is tested
    // is its position and the dimension it borrows from the edit.
    auto check = [&] {
      const TRect want = c.expected(f.Edit->BoundsRect(), label->Width(), label->Height());
      EXPECT_EQ(label->BoundsRect(), want);
    };
    check();
    // Moves, resizes and a longer caption keep it in place.
    f.Edit->SetBounds(150, 120, 90, 30);
    // For akBottom the edit at (150, 120) sized 90 x 30 now wants the label from x = 150 to 240,
    // with its bottom at 118.
    check();
    f.Edit->SetLabelCaption("A much longer caption than before");
    check();
  }
}

TEST(LabeledControls, SwitchingBackFromTheRightRestoresAlignmentAndLayout) {
  TLabeledOnForm f;
  TEmbededLabel* label = f.Edit->EmbededLabel();
  f.Edit->SetLabelAncorCompanion(akRight);
  // Beside the edit the stored alignment waits.
  f.Edit->SetLabelAlignment(taCenter);
  // Two values are kept apart here: the label shows the right-justified look that its side forces,
  // while the edit remembers taCenter. Writing the setter's value straight to the label would
  // break the first check, and losing it would break the return to akBottom below.
  EXPECT_EQ(label->Alignment(), taRightJustify);
  EXPECT_EQ(f.Edit->LabelAlignment(), taCenter);
  f.Edit->SetLabelAncorCompanion(akBottom);
  EXPECT_EQ(label->Alignment(), taCenter);
  EXPECT_EQ(label->Layout(), tlTop);
  EXPECT_EQ(label->Top() + label->Height() + 2, f.Edit->Top());
}

TEST(LabeledControls, VisibilityFontAndParentFollowTheControl) {
  TLabeledOnForm f;
  TEmbededLabel* label = f.Edit->EmbededLabel();
  f.Edit->SetLabelVisible(false);
  // Hiding takes the label off its parent altogether instead of just clearing its Visible flag.
  EXPECT_EQ(label->Parent(), nullptr);
  f.Edit->SetLeft(20);
  f.Edit->SetLabelVisible(true);
  EXPECT_EQ(label->Parent(), f.Form.get());
  // The edit moved to 20 while the label had no parent, so the position must be worked out again
  // when the label returns. A label that kept its old place would still be at 100.
  EXPECT_EQ(label->Left(), 20);

  // Hiding the edit itself has the same effect as hiding the label, and showing it again must undo
  // both the flag and the missing parent.
  f.Edit->Hide();
  EXPECT_FALSE(label->Visible());
  EXPECT_EQ(label->Parent(), nullptr);
  f.Edit->Show();
  EXPECT_TRUE(label->Visible());
  EXPECT_EQ(label->Parent(), f.Form.get());

  f.Edit->Font()->SetSize(17);
  EXPECT_EQ(label->Font()->Size(), 17);

  auto* panel = new TPanel(f.Form.get());
  panel->SetParent(f.Form.get());
  panel->SetBounds(0, 0, 300, 200);
  // The label is a child of the edit's parent, not of the edit, so it does not travel along by
  // itself: the edit has to hand it to the new parent and place it there again.
  f.Edit->SetParent(panel);
  EXPECT_EQ(label->Parent(), panel);
  EXPECT_EQ(label->Top() + label->Height() + 2, f.Edit->Top());
}

TEST(LabeledControls, ALabelFreedOnItsOwnIsForgotten) {
  TLabeledOnForm f;
  // The edit must notice that its label is gone and clear its pointer. The setters that follow
  // would otherwise write to freed memory.
  delete f.Edit->EmbededLabel();
  EXPECT_EQ(f.Edit->EmbededLabel(), nullptr);
  f.Edit->SetLabelCaption("x");
  f.Edit->SetLabelAncorCompanion(akLeft);
  f.Edit->SetLabelVisible(true);
  f.Edit->SetLeft(5);
  // With no label the getters fall back to an empty caption and false, even though a caption of
  // "x" and visibility were just set: neither value is kept for later.
  EXPECT_EQ(f.Edit->LabelCaption(), "");
  EXPECT_FALSE(f.Edit->LabelVisible());
}

// ---- speed buttons ----

struct TButtonsOnForm : TObject {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TxSpeedBtn* A = new TxSpeedBtn(Form.get());
  TxSpeedBtn* B = new TxSpeedBtn(Form.get());
  int Clicks = 0;
  explicit TButtonsOnForm(int Group = 1) {
    Form->SetBounds(10, 10, 200, 100);
    for (TxSpeedBtn* b : {A, B}) {
      b->SetParent(Form.get());
      b->SetGroupIndex(Group);
      b->OnClick = TNotifyEvent::Of<&TButtonsOnForm::clicked>(this);
    }
    // Moves B clear of the point (5, 5), where Press hits A, so that a click meant for A cannot
    // land on B.
    B->SetLeft(40);
    Form->Show();
    Settle();
  }
  void clicked(TObject*) { ++Clicks; }
  // The click goes to the form's widget in form coordinates, and the form has to find the button
  // under the point. For B at x = 40 that point is x = 45.
  void Press(TxSpeedBtn* Button) {
    const QPoint at(Button->Left() + 5, Button->Top() + 5);
    QTest::mouseClick(widget(Form.get()), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
};

TEST(EmbededButton, AGroupKeepsOneButtonDown) {
  TButtonsOnForm f;
  f.Press(f.A);
  EXPECT_TRUE(f.A->Down());
  f.Press(f.B);
  EXPECT_TRUE(f.B->Down());
  EXPECT_FALSE(f.A->Down());
  EXPECT_EQ(f.A->State(), ebsUp);
  // Without AllowAllUp a second click leaves it down.
  f.Press(f.B);
  EXPECT_TRUE(f.B->Down());
  // The third click left B down and changed no state, yet it still counts: OnClick does not depend
  // on Down changing.
  EXPECT_EQ(f.Clicks, 3);
  // AllowAllUp reaches the whole group.
  f.B->SetAllowAllUp(true);
  EXPECT_TRUE(f.A->AllowAllUp());
  f.Press(f.B);
  EXPECT_FALSE(f.B->Down());
  EXPECT_EQ(f.Clicks, 4);
}

TEST(EmbededButton, WithoutAGroupDownNeverHolds) {
  TButtonsOnForm f(0);
  // Group 0 means no group, and there a request to go down is dropped at once. The click below
  // still fires OnClick.
  f.A->SetDown(true);
  EXPECT_FALSE(f.A->Down());
  f.Press(f.A);
  EXPECT_FALSE(f.A->Down());
  EXPECT_EQ(f.Clicks, 1);
}

TEST(EmbededButton, ReleasingOutsideTheButtonDoesNotClick) {
  TButtonsOnForm f;
  QWidget* w = widget(f.Form.get());
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // State tells how the button looks while the mouse holds it, whereas Down is the lasting state
  // that a completed click sets in a group.
  EXPECT_EQ(f.A->State(), ebsDown);
  // (150, 80) lies inside the 200 x 100 form but away from both buttons. The release there must
  // cancel the press: no event, and no lasting Down either, although the button has a group.
  QTest::mouseMove(w, QPoint(150, 80));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
  Settle();
  EXPECT_EQ(f.Clicks, 0);
  EXPECT_FALSE(f.A->Down());
}

TEST(EmbededButton, DownReadFromFormTextWaitsForTheEndOfLoading) {
  // Down stands before GroupIndex in the text. When Down is read the group is still 0, where it
  // would not hold, so the button must put the value aside until loading ends and the group is
  // known.
  const char* text =
      "object F: TForm\n"
      "  Left = 0\n  Height = 100\n  Top = 0\n  Width = 200\n"
      "  object A: TxSpeedBtn\n    Left = 0\n    Height = 22\n    Top = 0\n    Width = 23\n"
      "    Down = True\n    GroupIndex = 3\n  end\n"
      "  object B: TxSpeedBtn\n    Left = 30\n    Height = 22\n    Top = 0\n    Width = 23\n"
      "    Down = True\n    GroupIndex = 3\n  end\n"
      "end\n";
  TForm form(nullptr);
  TObjectTextReader().ReadRootComponent(text, &form);
  auto* a = dynamic_cast<TxSpeedBtn*>(form.FindComponent("A"));
  auto* b = dynamic_cast<TxSpeedBtn*>(form.FindComponent("B"));
  ASSERT_TRUE(a && b);
  // Both were down in the text; the one loaded last releases the other.
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
}

TEST(EmbededButton, PreferredSizeFollowsMarginSpacingAndLayout) {
  TForm form(nullptr);
  auto* b = new TxSpeedBtn(&form);
  b->SetParent(&form);
  TImageList images(nullptr);
  images.SetSize(16, 16);
  TBitmap picture;
  picture.SetSize(16, 16);
  images.Add(&picture, nullptr);
  b->SetImageList(&images);
  b->SetImageIndex(0);
  int w = 0, h = 0;
  b->CalculatePreferredSize(w, h);
  // No caption: margin 2 on both sides of the glyph, no spacing.
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 20);
  b->SetCaption("Go");
  b->SetMargin(3);
  b->SetSpacing(5);
  b->CalculatePreferredSize(w, h);
  // Margins, spacing and glyph take 2 * 3 + 5 + 16 = 27 pixels of the width, and the rest is the
  // text. Deriving it this way keeps the test free of font measurements.
  const int textWidth = w - (2 * 3 + 5 + 16);
  EXPECT_GT(textWidth, 0);
  b->SetLayout(blGlyphTop);
  int w2 = 0, h2 = 0;
  b->CalculatePreferredSize(w2, h2);
  // With the glyph on top the widths no longer add up: the wider of glyph and text counts, plus
  // margins. The height now stacks them, so it must exceed the same 27 pixels by the height of the
  // text.
  EXPECT_EQ(w2, 2 * 3 + std::max(16, textWidth));
  EXPECT_GT(h2, 2 * 3 + 5 + 16);
  // The image list freed: the button drops it.
  b->SetImageList(nullptr);
}

TEST(EmbededButton, ADownImageOutsideTheListShowsTheImageIndexWhilePressed) {
  TButtonsOnForm f(0);
  TImageList images(nullptr);
  images.SetSize(16, 16);
  // Three plain colours at indexes 0 to 2, so that one pixel from the middle of the glyph tells
  // which image was drawn.
  for (TColor c : {clRed, clLime, clBlue}) {
    TBitmap picture;
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->SetColor(c);
    picture.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&picture, nullptr);
  }
  f.A->SetImageList(&images);
  f.A->SetImageIndex(1);
  QWidget* w = widget(f.Form.get());
  auto glyphCentre = [&] {
    Settle();
    return PixelAt(w->grab().toImage(), f.A->Left() + 12, f.A->Top() + 12);
  };
  EXPECT_EQ(glyphCentre(), clLime);
  // Index 5 is past the last image, 2. The pressed button must then fall back to image 1 and stay
  // lime instead of showing no glyph.
  f.A->SetDownImageIndex(5);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(f.A->State(), ebsDown);
  EXPECT_EQ(glyphCentre(), clLime);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  f.A->SetDownImageIndex(2);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(glyphCentre(), clBlue);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The list is declared after the fixture and so is destroyed before it; the button lets go of it
  // while it still exists.
  f.A->SetImageList(nullptr);
}

TEST(EmbededButton, AnActionInAListBringsItsImagesIndexAndGroup) {
  TForm form(nullptr);
  TImageList listImages(nullptr), ownImages(nullptr);
  TActionList actions(nullptr);
  actions.SetImages(&listImages);
  auto* action = new TAction(&form);
  action->SetActionList(&actions);
  action->SetImageIndex(2);
  action->GroupIndex = 4;

  auto* bit = new TxBitBtn(&form);
  bit->SetAction(action);
  EXPECT_EQ(bit->Images(), &listImages);
  EXPECT_EQ(bit->ImageIndex(), 2);

  auto* speed = new TxSpeedBtn(&form);
  speed->SetAction(action);
  EXPECT_EQ(speed->ImageList(), &listImages);
  EXPECT_EQ(speed->GetImageIndex(), 2);
  EXPECT_EQ(speed->GroupIndex(), 4);
  // A button keeps an image list of its own and a group it already has.
  auto* own = new TxSpeedBtn(&form);
  // List and group are set before the action, so the action finds both taken and leaves them. The
  // image index has no such protection: it becomes 2, and now counts within the button's own list.
  own->SetImageList(&ownImages);
  own->SetGroupIndex(1);
  own->SetAction(action);
  EXPECT_EQ(own->ImageList(), &ownImages);
  EXPECT_EQ(own->GetImageIndex(), 2);
  EXPECT_EQ(own->GroupIndex(), 1);
  // A later change of the action must reach buttons already linked to it, not just those linked
  // afterwards.
  action->SetImageIndex(3);
  EXPECT_EQ(own->GetImageIndex(), 3);
  EXPECT_EQ(bit->ImageIndex(), 3);
  // The action list and image lists are destroyed before the form that owns the buttons and the
  // action, so the links are cut first. The element type is spelled out because the pointers have
  // different types and none could be deduced.
  for (TControl* c : std::initializer_list<TControl*>{bit, speed, own}) c->SetAction(nullptr);
}

// ---- edits with a button ----

struct TButtonEditOnForm : TObject {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TxEditButton* Edit = new TxEditButton(Form.get());
  TEdit* Other = new TEdit(Form.get());
  int Clicks = 0;
  TButtonEditOnForm() {
    Form->SetBounds(10, 10, 400, 200);
    Edit->SetParent(Form.get());
    Edit->SetBounds(100, 50, 120, 23);
    Other->SetParent(Form.get());
    Other->SetBounds(100, 120, 120, 23);
    Form->Show();
    Settle();
    // Qt gives keyboard focus to a widget just in an active window, so activation must be settled
    // before Focus is called. The tests then start with the focus on Other.
    widget(Form.get())->activateWindow();
    Settle();
    Focus(Other);
  }
  void clicked(TObject* Sender) {
    // The event must name the edit as its sender, not the button inside it that was really
    // clicked.
    EXPECT_EQ(Sender, Edit);
    ++Clicks;
  }
  void Focus(TWinControl* C) {
    C->SetFocus();
    Settle();
  }
};

TEST(EditButton, TheButtonSitsBesideTheEditOnItsSideOfReading) {
  TButtonEditOnForm f;
  TEmbededButton* button = f.Edit->Button();
  EXPECT_EQ(button->Parent(), f.Form.get());
  // With the edit at 100 and 120 wide the button starts at 220. It is a sibling on the form, so
  // both positions are in form coordinates.
  EXPECT_EQ(button->Left(), f.Edit->Left() + f.Edit->Width());
  EXPECT_EQ(button->Top(), f.Edit->Top());
  EXPECT_EQ(button->Height(), f.Edit->Height());
  // Never narrower than the edit is high.
  f.Edit->SetButtonWidth(10);
  EXPECT_EQ(f.Edit->ButtonWidth(), 23);
  f.Edit->SetButtonWidth(40);
  EXPECT_EQ(f.Edit->ButtonWidth(), 40);
  f.Edit->SetBiDiMode(bdRightToLeft);
  // Reading from right to left puts the button before the edit: 40 wide, it spans 60 to 100, and
  // after the move to 200 it spans 160 to 200.
  EXPECT_EQ(button->Left() + button->Width(), f.Edit->Left());
  f.Edit->SetLeft(200);
  EXPECT_EQ(button->Left() + button->Width(), 200);
}

TEST(EditButton, ButtonOnlyWhenFocusedShowsItWhileFocusedAndAlwaysInTheDesigner) {
  TButtonEditOnForm f;
  f.Edit->SetButtonOnlyWhenFocused(true);
  EXPECT_FALSE(f.Edit->Button()->Visible());
  f.Focus(f.Edit);
  EXPECT_TRUE(f.Edit->Button()->Visible());
  f.Focus(f.Other);
  EXPECT_FALSE(f.Edit->Button()->Visible());

  TForm designed(nullptr);
  auto* e = new TxEditButton(&designed);
  // Designing is switched on before the property is set, so the property must look at the design
  // state when it decides whether to hide the button.
  designed.SetDesigning(true);
  e->SetButtonOnlyWhenFocused(true);
  EXPECT_TRUE(e->Button()->Visible());
}

TEST(EditButton, CtrlEnterClicksOnlyWithAHandler) {
  TButtonEditOnForm f;
  f.Focus(f.Edit);
  QWidget* w = widget(f.Edit);
  QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(f.Clicks, 0);
  f.Edit->OnButtonClick = TNotifyEvent::Of<&TButtonEditOnForm::clicked>(&f);
  QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(f.Clicks, 1);
  // Shift held along with Ctrl still counts as a click, while plain Enter below does not.
  QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.Clicks, 2);
  QTest::keyClick(w, Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(f.Clicks, 2);
}

TEST(EditButton, ClickingTheButtonFocusesTheEditFirst) {
  TButtonEditOnForm f;
  f.Edit->OnButtonClick = TNotifyEvent::Of<&TButtonEditOnForm::clicked>(&f);
  // Starts with the focus elsewhere, so that Focused() at the end is the work of the click.
  f.Focus(f.Other);
  TEmbededButton* b = f.Edit->Button();
  QTest::mouseClick(widget(f.Form.get()), Qt::LeftButton, Qt::NoModifier, QPoint(b->Left() + 3, b->Top() + 3));
  Settle();
  EXPECT_EQ(f.Clicks, 1);
  EXPECT_TRUE(f.Edit->Focused());
}

TEST(EditButton, CanceledFlatRaisesTheButtonWhileFocused) {
  TButtonEditOnForm f;
  f.Edit->SetFlat(true);
  f.Edit->SetCanceledFlat(true);
  f.Focus(f.Edit);
  // Flat() reports the present look, not the value last set: it is false while the edit has the
  // focus and returns to true when the focus leaves.
  EXPECT_FALSE(f.Edit->Flat());
  f.Focus(f.Other);
  EXPECT_TRUE(f.Edit->Flat());
  // Without CanceledFlat focus changes nothing.
  f.Edit->SetCanceledFlat(false);
  f.Focus(f.Edit);
  EXPECT_TRUE(f.Edit->Flat());
}

TEST(EditButton, EnabledFontAndAFreedButtonFollowTheEdit) {
  TButtonEditOnForm f;
  f.Edit->SetEnabled(false);
  EXPECT_FALSE(f.Edit->Button()->Enabled());
  EXPECT_EQ(f.Edit->Button()->State(), ebsDisabled);
  f.Edit->Font()->SetSize(15);
  EXPECT_EQ(f.Edit->Button()->Font()->Size(), 15);
  delete f.Edit->Button();
  EXPECT_EQ(f.Edit->Button(), nullptr);
  f.Edit->SetButtonWidth(50);
  f.Edit->SetFlat(true);
  // After the button is deleted the setters have nothing to act on, and the getters answer with 0,
  // false and -1 in place of the 50 and true just passed in.
  EXPECT_EQ(f.Edit->ButtonWidth(), 0);
  EXPECT_FALSE(f.Edit->Flat());
  EXPECT_EQ(f.Edit->ImageIndex(), -1);
}
}  // namespace
