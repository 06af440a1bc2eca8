// The grid's mouse and keyboard, fed with real Qt events: header clicks against
// column moves, sizing, the automatic advance of Tab, rows added by moving
// down, and the cell editors opened, fed, placed, validated and closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <map>
#include <set>

#include "controls/xgrids_editors.h"
#include "platform/gui/edit.h"
#include "tests/controls/grid_test_support.h"

namespace {
// A grid holding its texts, as descendants do, and recording the hooks.
class TCellGrid : public TTestXGrid {
 public:
  using TCustomXGrid::DoOPMoveColRow;
  using TCustomXGrid::EditorShow;
  using TCustomXGrid::GetCells;
  using TCustomXGrid::MoveIndicatorPos;
  using TCustomXGrid::MoveNextSelectable;
  // Cells, as pairs of column and row, that SelectCell turns down. An empty set lets the grid go
  // anywhere.
  std::set<std::pair<int, int>> Refused;
  using TTestXGrid::TTestXGrid;
  // Holds just the cells that have been written; an absent one reads as empty.
  std::map<std::pair<int, int>, std::string> Cells;
  std::vector<int> HeaderClicks;
  std::vector<std::pair<int, int>> ButtonClicks;
  std::function<bool(const std::string&, std::string&)> Validate;
  TWinControl* ChosenEditor = nullptr;

  // Looks up with find, since the map's [] would add an empty entry for each cell that is merely
  // read.
  std::string GetCells(int aCol, int aRow) override {
    auto it = Cells.find({aCol, aRow});
    return it == Cells.end() ? std::string() : it->second;
  }
  // The event returns nothing, so the verdict goes through validResult_ to ValidateEntry. NewValue
  // is a reference, which lets Validate replace the text as well. With no Validate set the verdict
  // stays as it was.
  void OnValidate(TObject*, int, int, const std::string& OldValue, std::string& NewValue) {
    if (Validate) validResult_ = Validate(OldValue, NewValue);
  }
  void OnButton(TObject*, int aCol, int aRow) { ButtonClicks.push_back({aCol, aRow}); }
  void OnChoose(TObject*, int, int, TObject*& Editor) { Editor = ChosenEditor; }

 protected:
  bool SelectCell(int aCol, int aRow) override { return !Refused.count({aCol, aRow}); }
  std::string GetEditText(int aCol, int aRow) override { return GetCells(aCol, aRow); }
  void SetEditText(int aCol, int aRow, const std::string& Value) override { Cells[{aCol, aRow}] = Value; }
  void HeaderClick(bool IsColumn, int Index, TPoint) override {
    if (IsColumn) HeaderClicks.push_back(Index);
  }
  // Starts from true, so that a refusal from an earlier entry does not carry over. The base call
  // gives OnValidate its chance to change the verdict, and that verdict is what the grid gets
  // back.
  bool ValidateEntry(int aCol, int aRow, const std::string& OldValue, std::string& NewValue) override {
    validResult_ = true;
    TCustomXGrid::ValidateEntry(aCol, aRow, OldValue, NewValue);
    return validResult_;
  }

 private:
  bool validResult_ = true;
};

// The form owns the grid and the edit and frees them with itself. Form has to be declared first,
// because the initializers of the other two use it.
struct TInputGrid {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TCellGrid* Grid = new TCellGrid(Form.get());
  TEdit* Next = new TEdit(Form.get());

  explicit TInputGrid(int Width = 400, int Height = 200) {
    Form->SetBounds(10, 10, Width + 40, Height + 80);
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, Width, Height);
    Grid->SetScrollbars(ssNone);
    // The grid comes first in the tab order and Next second, so a Tab that leaves the grid lands
    // on Next.
    Grid->SetTabOrder(0);
    Next->SetParent(Form.get());
    Next->SetBounds(0, Height + 10, 100, 24);
    Next->SetTabOrder(1);
    Form->Show();
    Settle();
    // Keys go to the focused widget, and a control holds the focus only in an active window. The
    // window is therefore activated before the grid is given the focus.
    widget(Form.get())->activateWindow();
    Grid->SetFocus();
    Settle();
  }
  static QWidget* widget(TWinControl* C) { return dynamic_cast<QWidget*>(C->Handle()); }
  QWidget* gridWidget() { return widget(Grid); }
  // Goes through screen coordinates, because the grid's client area need not begin at the corner
  // of the widget that receives the events.
  QPoint at(TPoint P) {
    TPoint s = Grid->ClientToScreen(P);
    return gridWidget()->mapFromGlobal(QPoint(s.X, s.Y));
  }
  TPoint centre(int aCol, int aRow) {
    TRect r = Grid->CellRect(aCol, aRow);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void move(TPoint P) { QTest::mouseMove(gridWidget(), at(P)); }
  // Moves first, so that the grid has seen the mouse at that spot before the button goes down, as
  // with a real mouse.
  void press(TPoint P, Qt::KeyboardModifiers Mods = {}) {
    move(P);
    QTest::mousePress(gridWidget(), Qt::LeftButton, Mods, at(P));
  }
  // Puts the mouse on the right border of a title cell, as a user about to size it.
  TPoint hoverColumnBorder(int aCol) {
    TRect r = Grid->CellRect(aCol, 0);
    TPoint edge{r.Right - 1, (r.Top + r.Bottom) / 2};
    // Starts ten pixels inside the cell, so that the second move really arrives at the border
    // wherever the mouse was before. The border itself is aimed at with the last pixel of the
    // cell.
    move({edge.X - 10, edge.Y});
    move(edge);
    return edge;
  }
  void release(TPoint P, Qt::KeyboardModifiers Mods = {}) {
    QTest::mouseRelease(gridWidget(), Qt::LeftButton, Mods, at(P));
  }
  // Keys go where the focus is, the grid or its editor.
  QWidget* focusWidget() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : gridWidget();
  }
  void key(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) { QTest::keyClick(focusWidget(), Key, Mods); }
  void type(char Ch) { QTest::keyClick(focusWidget(), Ch); }
  TWinControl* editor() { return Grid->Editor(); }
  // An editor can exist while it is hidden, so both are asked for.
  bool editorShown() { return Grid->Editor() && Grid->Editor()->Visible(); }
};

TEST(XGridMouse, HeaderPressAndReleaseClicksUnlessDraggedFurtherThanThreePixels) {
  struct Case {
    int dx;
    bool clicked;
    int width3;  // column 2 is 70 wide: dropped onto column 3 it takes the width there
  };
  // 20 pixels stay within column 2, which only repaints; 70 reach column 3.
  for (Case c : {Case{0, true, 64}, Case{3, true, 64}, Case{20, false, 64}, Case{70, false, 70}}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoColMoving));
    g.Grid->SetColWidths(2, 70);
    // Column 2 covers 128 to 197 and its middle is 163. Adding 20 gives 183, still column 2, while
    // adding 70 gives 233, which lies in column 3.
    TPoint start = g.centre(2, 0);
    g.press(start);
    g.move({start.X + c.dx, start.Y});
    g.move({start.X + c.dx, start.Y});
    g.release({start.X + c.dx, start.Y});
    // Three pixels still count as a click. Further on the press becomes a drag and no click is
    // reported, even when the column ends where it began.
    EXPECT_EQ(g.Grid->HeaderClicks, c.clicked ? std::vector<int>{2} : std::vector<int>{}) << c.dx;
    EXPECT_EQ(g.Grid->ColWidths(3), c.width3) << c.dx;
  }
}

TEST(XGridMouse, MovingColumnThreeToOneMakesColumnThreeCurrentWhenTwoWas) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoColMoving));
  g.Grid->SetCol(2);
  // The odd width marks the moved column, so it can be recognised at its new place.
  g.Grid->SetColWidths(3, 80);
  TPoint from = g.centre(3, 0), to = g.centre(1, 0);
  g.press(from);
  // A short first move goes past the three pixels that still count as a click, so the drag has
  // begun before the mouse reaches the target.
  g.move({from.X - 10, from.Y});
  g.move(to);
  // The indicator shows the drop position during the drag and is back at -1 when none is under
  // way.
  EXPECT_GE(g.Grid->MoveIndicatorPos, 0);
  g.release(to);
  EXPECT_EQ(g.Grid->ColWidths(1), 80);
  // Column 3 is put in before columns 1 and 2, which each go one up. The current column follows
  // its content from 2 to 3.
  EXPECT_EQ(g.Grid->Col(), 3);
  EXPECT_EQ(g.Grid->MoveIndicatorPos, -1);
}

TEST(XGridMouse, MovingColumnObjectsMovesThemInTheCollection) {
  TInputGrid g;
  for (const char* title : {"a", "b", "c"}) g.Grid->Columns()->Add()->Title()->SetCaption(title);
  // Grid columns count the fixed column and the collection does not, so grid column 3 is item 2.
  // Moving it to grid column 1 turns a, b, c into c, a, b.
  g.Grid->DoOPMoveColRow(true, 3, 1);
  EXPECT_EQ(g.Grid->Columns()->Items(0)->Title()->Caption(), "c");
  EXPECT_EQ(g.Grid->Columns()->Items(2)->Title()->Caption(), "b");
  // There is no column 9 to move to, and the grid raises its own exception instead of moving
  // anything.
  EXPECT_THROW(g.Grid->DoOPMoveColRow(true, 1, 9), xEGridException);
}

TEST(XGridMouse, XorSizingChangesTheWidthOnlyOnRelease) {
  for (bool xorLine : {false, true}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoColSizing));
    g.Grid->SetUseXORFeatures(xorLine);
    TPoint edge = g.hoverColumnBorder(1);
    // The split cursor shows that the grid has recognised the border; pressing now starts sizing.
    EXPECT_EQ(g.Grid->Cursor(), crHSplit);
    g.press(edge);
    g.move({edge.X + 15, edge.Y});
    g.move({edge.X + 30, edge.Y});
    // Without the line the column follows the mouse, 64 + 30 = 94. With it the width stays 64
    // until the button is released.
    EXPECT_EQ(g.Grid->ColWidths(1), xorLine ? 64 : 94) << xorLine;
    g.release({edge.X + 30, edge.Y});
    EXPECT_EQ(g.Grid->ColWidths(1), 94) << xorLine;
  }
}

TEST(XGridMouse, RightToLeftAColumnIsSizedByDraggingItsLeftBorderLeftwards) {
  TInputGrid g;
  g.Grid->BiDiMode = bdRightToLeft;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoColSizing));
  g.Grid->Invalidate();
  Settle();
  // Read after the direction was switched, since CellRect gives the mirrored position.
  TRect r = g.Grid->CellRect(1, 0);
  TPoint edge{r.Left, (r.Top + r.Bottom) / 2};
  g.move({edge.X + 10, edge.Y});
  g.move(edge);
  ASSERT_EQ(g.Grid->Cursor(), crHSplit);
  g.press(edge);
  // Right to left a column grows leftwards, so dragging 30 to the left makes it 30 wider, from 64
  // to 94. Column 2 only shifts and keeps its width.
  g.move({edge.X - 30, edge.Y});
  g.release({edge.X - 30, edge.Y});
  EXPECT_EQ(g.Grid->ColWidths(1), 94);
  EXPECT_EQ(g.Grid->ColWidths(2), 64);
}

TEST(XGridMouse, ARowIsSizedByDraggingItsLowerBorderInTheRowHeaders) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoRowSizing));
  int before = g.Grid->RowHeights(2);
  TRect r = g.Grid->CellRect(0, 2);
  // The last pixel of row 2 within the fixed column, approached from eight pixels above for the
  // same reason as in hoverColumnBorder.
  TPoint edge{(r.Left + r.Right) / 2, r.Bottom - 1};
  g.move({edge.X, edge.Y - 8});
  g.move(edge);
  ASSERT_EQ(g.Grid->Cursor(), crVSplit);
  g.press(edge);
  g.move({edge.X, edge.Y + 12});
  g.release({edge.X, edge.Y + 12});
  EXPECT_EQ(g.Grid->RowHeights(2), before + 12);
  EXPECT_EQ(g.Grid->RowHeights(1), before);
}

TEST(XGridMouse, AZeroWideColumnIsPulledOpenByDraggingRightFromTheRightHalf) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoColSizing));
  // At width 0 the right borders of columns 1 and 2 fall together. A drag to the right from there
  // belongs to the hidden column, which opens to 20, while column 1 stays at 64.
  g.Grid->SetColWidths(2, 0);
  TPoint edge = g.hoverColumnBorder(1);
  ASSERT_EQ(g.Grid->Cursor(), crHSplit);
  g.press(edge);
  g.move({edge.X + 20, edge.Y});
  g.release({edge.X + 20, edge.Y});
  EXPECT_EQ(g.Grid->ColWidths(1), 64);
  EXPECT_EQ(g.Grid->ColWidths(2), 20);
}

TEST(XGridMouse, ShiftClickExtendsFromThePivotButNotInAnEditableColumn) {
  for (bool editing : {false, true}) {
    TInputGrid g;
    if (editing) g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
    g.press(g.centre(1, 1));
    g.release(g.centre(1, 1));
    g.press(g.centre(3, 3), Qt::ShiftModifier);
    g.release(g.centre(3, 3), Qt::ShiftModifier);
    // The rectangle holds cells and not pixels, with both ends included. With editing on, the
    // Shift click acts like a plain one and selects just cell (3, 3).
    EXPECT_EQ(g.Grid->Selection(), editing ? Rect(3, 3, 3, 3) : Rect(1, 1, 3, 3)) << editing;
  }
}

TEST(XGridMouse, AButtonColumnCellPressedAndReleasedFiresTheButtonOnce) {
  TInputGrid g;
  for (int i = 0; i < 2; ++i) g.Grid->Columns()->Add();
  // Item 1 of the collection is grid column 2, after the fixed column.
  g.Grid->Columns()->Items(1)->SetButtonStyle(cbsxButtonColumn);
  g.Grid->OnEditButtonClick = TxOnSelectEvent::Of<&TCellGrid::OnButton>(g.Grid);
  g.press(g.centre(2, 2));
  g.release(g.centre(2, 2));
  // Pressed on the button but released in the next column, which must not count, so the list holds
  // just the first click.
  g.press(g.centre(2, 3));
  g.release(g.centre(1, 3));
  EXPECT_EQ(g.Grid->ButtonClicks, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST(XGridMouse, ADoubleClickOnAColumnBorderAutoSizesWithoutTheDoubleClickEvent) {
  struct TCounter : TObject {
    int Count = 0;
    void Notify(TObject*) { ++Count; }
  };
  for (bool onBorder : {true, false}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(WithOption(g.Grid->Options(), xgoColSizing), xgoDblClickAutoSize));
    TCounter clicks;
    g.Grid->OnDblClick = TNotifyEvent::Of<&TCounter::Notify>(&clicks);
    TPoint p = g.centre(2, 2);
    // On the border the double click is used up by the sizing and the handler sees none; in the
    // middle of a cell it arrives once.
    if (onBorder) p = g.hoverColumnBorder(1);
    else g.move(p);
    QTest::mouseDClick(g.gridWidget(), Qt::LeftButton, {}, g.at(p));
    EXPECT_EQ(clicks.Count, onBorder ? 0 : 1) << onBorder;
  }
}

TEST(XGridMouse, APressedHeaderLooksPushedWhileTheMouseStaysOnIt) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoHeaderPushedLook));
  // The pushed look turns the title's raised top edge into a sunken one.
  TRect r = g.Grid->CellRect(2, 0);
  TPoint title = g.centre(2, 0), inside{r.Left + 5, r.Top};
  // grab() draws the widget as it is at that moment, so a pixel tells the present look without
  // relying on what the screen shows.
  auto shot = [&] {
    Settle();
    QPoint p = g.at(inside);
    return PixelAt(g.gridWidget()->grab().toImage(), p.x(), p.y());
  };
  TColor released = shot();
  g.press(title);
  TColor pushed = shot();
  EXPECT_NE(pushed, released);
  // The button is still held down here. The look follows the mouse off the header and back again,
  // and ends with the release.
  g.move(g.centre(2, 2));
  EXPECT_EQ(shot(), released) << "off the header it shows released";
  g.move(title);
  EXPECT_EQ(shot(), pushed);
  g.release(title);
  EXPECT_EQ(shot(), released);
}

TEST(XGridMouse, HotTrackingLightsTheHeaderUnderTheMouse) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoHeaderHotTracking));
  g.Grid->SetFixedHotColor(clYellow);
  TRect r = g.Grid->CellRect(2, 0);
  // Three pixels in from the lower left corner of the title, inside its borders, where the
  // background colour is read.
  TPoint corner{r.Left + 3, r.Bottom - 3};
  auto shot = [&] {
    Settle();
    QPoint p = g.at(corner);
    return PixelAt(g.gridWidget()->grab().toImage(), p.x(), p.y());
  };
  // Starts in an ordinary cell, so that the next move enters the header from outside.
  g.move(g.centre(1, 1));
  g.move(g.centre(2, 0));
  EXPECT_EQ(shot(), clYellow);
  g.move(g.centre(2, 2));
  EXPECT_NE(shot(), clYellow);
}

TEST(XGridMouse, CellHintsJoinTheControlHintAndTheCellHint) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoCellHints));
  g.Grid->CellHintPriority = chpxAll;
  g.Grid->SetHint("A");
  struct THints : TObject {
    void Get(TObject*, int, int, std::string& Hint) { Hint = "B"; }
  } hints;
  g.Grid->OnGetCellHint = TxGetCellHintEvent::Of<&THints::Get>(&hints);
  // From one cell to another, wherever the mouse was left before.
  g.move(g.centre(1, 1));
  g.move(g.centre(2, 3));
  // With chpxAll the control's own hint comes first, then a carriage return, then the text from
  // the cell's event.
  EXPECT_EQ(g.Grid->Hint(), "A\rB");
}

// Keys ------------------------------------------------------------------------

TEST(XGridKeys, TabUnderRightDownWrapsToTheNextRowAndShiftTabBack) {
  // The scrolling cells are columns 1 to 4. From (4, 1) there is nothing further right, so Tab
  // goes on at (1, 2), and Shift+Tab takes the same way back. Right to left, column 1 is the last
  // one in a row, so the step from there leads to column 4 of row 2.
  struct Case {
    TPoint from;
    bool back;
    TPoint to;
    bool rightToLeft = false;
  };
  // Right to left, "right" is towards the lower column numbers.
  for (Case c : {Case{{4, 1}, false, {1, 2}}, Case{{1, 2}, true, {4, 1}}, Case{{2, 2}, false, {3, 2}},
                 Case{{1, 1}, false, {4, 2}, true}}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoTabs));
    g.Grid->AutoAdvance = aaRightDown;
    if (c.rightToLeft) g.Grid->BiDiMode = bdRightToLeft;
    g.Grid->SetCol(c.from.X);
    g.Grid->SetRow(c.from.Y);
    g.key(Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(g.Grid->Col(), c.to.X) << c.from.X << "," << c.from.Y;
    EXPECT_EQ(g.Grid->Row(), c.to.Y) << c.from.X << "," << c.from.Y;
  }
}

TEST(XGridKeys, ArrowsHomeEndAndShiftExtendTheRange) {
  TInputGrid g;
  g.key(Qt::Key_Down);
  g.key(Qt::Key_Right, Qt::ShiftModifier);
  g.key(Qt::Key_Down, Qt::ShiftModifier);
  // Down leads to (1, 2), which stays as the anchor. The two Shift moves carry the other corner to
  // (2, 3).
  EXPECT_EQ(g.Grid->Selection(), Rect(1, 2, 2, 3));
  g.key(Qt::Key_End);
  EXPECT_EQ(g.Grid->Col(), 4);
  // Ctrl+Home goes to the first row and keeps column 4. Without Shift the range shrinks to the
  // current cell.
  g.key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(g.Grid->Row(), 1);
  EXPECT_EQ(g.Grid->Selection(), Rect(4, 1, 4, 1));
}

TEST(XGridKeys, MovesSkipRefusedCellsAndStayWithoutADirection) {
  // A relative step is added to the current cell, (1, 1); otherwise step is the target itself.
  // Either way a refused target is passed by in the direction of the move: both downward cases
  // pass rows 2 and 3 and stop at (1, 4). A step of zero has no direction, and a step up from row
  // 1 meets the fixed row.
  struct Case {
    bool relative;
    TPoint step;
    bool moved;
    TPoint at;
  };
  // (1, 2) and (1, 3) are refused; so is the current cell (1, 1) once moved off and back.
  for (Case c : {Case{true, {0, 1}, true, {1, 4}}, Case{false, {1, 3}, true, {1, 4}},
                 Case{true, {0, 0}, false, {1, 1}}, Case{true, {0, -1}, false, {1, 1}}}) {
    TInputGrid g;
    g.Grid->Refused = {{1, 2}, {1, 3}};
    if (!c.moved) g.Grid->Refused.insert({1, 1});
    EXPECT_EQ(g.Grid->MoveNextSelectable(c.relative, c.step.X, c.step.Y), c.moved);
    EXPECT_EQ(g.Grid->Col(), c.at.X);
    EXPECT_EQ(g.Grid->Row(), c.at.Y) << c.step.X << "," << c.step.Y;
  }
}

TEST(XGridKeys, TheWheelMovesByRowsOrWithCtrlByColumns) {
  TInputGrid g;
  auto turn = [&](Qt::KeyboardModifiers Mods) {
    // Qt counts 120 to a notch, and negative means turning towards the user, so this is one notch
    // down. From (1, 1) it leads to row 2, and with Ctrl to column 2.
    QPointF p = g.at(g.centre(2, 2));
    QWheelEvent wheel(p, g.gridWidget()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Mods,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.gridWidget(), &wheel);
  };
  turn(Qt::NoModifier);
  EXPECT_EQ(g.Grid->Row(), 2);
  turn(Qt::ControlModifier);
  EXPECT_EQ(g.Grid->Col(), 2);
}

TEST(XGridKeys, DownOnTheLastRowWithTextAppendsARowThatUpTakesBack) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(WithOption(g.Grid->Options(), xgoEditing), xgoAutoAddRows));
  g.Grid->SetRow(4);
  g.key(Qt::Key_Down);
  EXPECT_EQ(g.Grid->RowCount(), 5) << "an empty last row appends nothing";
  // Text in one column is enough, even though the current cell is in another.
  g.Grid->Cells[{2, 4}] = "x";
  g.key(Qt::Key_Down);
  EXPECT_EQ(g.Grid->RowCount(), 6);
  EXPECT_EQ(g.Grid->Row(), 5);
  // The appended row is still untouched, so leaving it upwards removes it again.
  g.key(Qt::Key_Up);
  EXPECT_EQ(g.Grid->RowCount(), 5);
  EXPECT_EQ(g.Grid->Row(), 4);
  // Typing into the editor in the appended row keeps it.
  g.key(Qt::Key_Down);
  // The first letter opens the editor and the second is typed into it, because type() sends keys
  // to whatever has the focus.
  g.type('q');
  g.type('r');
  g.key(Qt::Key_Up);
  EXPECT_EQ(g.Grid->RowCount(), 6);
}

// Editors -----------------------------------------------------------------------

TEST(XGridEditors, ALetterOrBackspaceOpensTheTextEditor) {
  // Either key replaces the old text: the letter by itself, Backspace by nothing.
  struct Case {
    bool backspace;
    const char* text;
  };
  for (Case c : {Case{false, "a"}, Case{true, ""}}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
    g.Grid->Cells[{1, 1}] = "old";
    if (c.backspace) g.key(Qt::Key_Backspace);
    else g.type('a');
    auto* edit = dynamic_cast<TxStringCellEditor*>(g.editor());
    ASSERT_TRUE(edit && edit->Visible()) << c.text;
    EXPECT_EQ(edit->Name(), "StringEditor");
    EXPECT_EQ(edit->Text(), c.text);
    // The caret stands behind the typed letter, so that the next one follows it.
    EXPECT_EQ(edit->SelStart(), int(std::string(c.text).size()));
    // The cell already has the new text while the editor is still open.
    EXPECT_EQ(g.Grid->GetCells(1, 1), c.text);
    EXPECT_TRUE(g.Grid->EditorMode());
  }
}

TEST(XGridEditors, F4OpensTheEditorWithoutSelectingAndEnterWithTheTextSelected) {
  for (bool f4 : {true, false}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
    g.Grid->Cells[{1, 1}] = "abc";
    g.key(f4 ? Qt::Key_F4 : Qt::Key_Return);
    auto* edit = dynamic_cast<TxStringCellEditor*>(g.editor());
    ASSERT_TRUE(edit && edit->Visible());
    EXPECT_EQ(edit->Text(), "abc");
    // After F4 further typing adds to the text. After Enter all three characters are selected and
    // typing replaces them.
    EXPECT_EQ(edit->SelLength(), f4 ? 0 : 3) << f4;
  }
}

TEST(XGridEditors, NoEditorWithoutEditingOrWhereTheColumnRefusesIt) {
  // Variant 0 never turns editing on. Variant 1 does, but its column does not allow an editor.
  for (int variant = 0; variant < 2; ++variant) {
    TInputGrid g;
    if (variant == 1) {
      g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
      g.Grid->Columns()->Add()->SetCanShowEditor(false);
    }
    g.type('a');
    g.key(Qt::Key_F4);
    EXPECT_FALSE(g.editorShown()) << variant;
  }
}

TEST(XGridEditors, APickListColumnGetsThePickListEditorFilledFromTheColumn) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
  TxGridColumn* c = g.Grid->Columns()->Add();
  // The entries alone bring up the pick list; the column's button style is left as it is.
  c->PickList()->SetCommaText("red,green,blue");
  c->SetDropDownRows(3);
  g.key(Qt::Key_F4);
  auto* list = dynamic_cast<TxPickListCellEditor*>(g.editor());
  ASSERT_TRUE(list && list->Visible());
  EXPECT_EQ(list->Items()->CommaText(), "red,green,blue");
  EXPECT_EQ(list->DropDownCount(), 3);
}

TEST(XGridEditors, TheButtonEditorSitsTwentyFivePixelsWideAtTheCellsRightEnd) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
  g.Grid->Columns()->Add()->SetButtonStyle(cbsxButton);
  // Wider than the 25 pixels of the button, so that its place at the right end differs from
  // filling the cell.
  g.Grid->Columns()->Items(0)->SetWidth(40);
  g.key(Qt::Key_F4);
  ASSERT_TRUE(g.editorShown());
  TRect cell = g.Grid->CellRect(1, 1);
  EXPECT_EQ(g.editor()->Width(), 25);
  EXPECT_EQ(g.editor()->Left() + g.editor()->Width(), cell.Right);
}

TEST(XGridEditors, TheEllipsisEditorIsTextWithAButton) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
  g.Grid->Columns()->Add()->SetButtonStyle(cbsxEllipsis);
  g.Grid->OnEditButtonClick = TxOnSelectEvent::Of<&TCellGrid::OnButton>(g.Grid);
  g.type('z');
  auto* composite = dynamic_cast<TxCompositeCellEditor*>(g.editor());
  ASSERT_TRUE(composite && composite->Visible());
  EXPECT_EQ(g.Grid->EditorOptions(), EO_HOOKKEYDOWN | EO_HOOKKEYPRESS | EO_HOOKKEYUP | EO_SELECTALL);
  // The composite passes the typed letter on to its text part, which is also its active control;
  // the button is its second editor.
  auto* edit = dynamic_cast<TxStringCellEditor*>(composite->GetActiveControl());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->Text(), "z");
  auto* button = dynamic_cast<TxButtonCellEditor*>(composite->Editors()[1].Editor);
  button->Click();
  // Pressing the button reports the cell being edited and goes through the same event as a button
  // column.
  EXPECT_EQ(g.Grid->ButtonClicks, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(XGridEditors, EnterInTheEditorMovesOnOrCommitsByAutoAdvance) {
  struct Case {
    TxAutoAdvance advance;
    int col;
  };
  // With aaRight Enter goes on to column 2, with aaNone the current cell stays. Both close the
  // editor and leave "k" in the cell.
  for (Case c : {Case{aaRight, 2}, Case{aaNone, 1}}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
    g.Grid->AutoAdvance = c.advance;
    g.type('k');
    ASSERT_TRUE(g.editorShown());
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.Grid->Col(), c.col) << c.advance;
    EXPECT_FALSE(g.editorShown()) << c.advance;
    EXPECT_EQ(g.Grid->GetCells(1, 1), "k") << c.advance;
  }
}

TEST(XGridEditors, ValidationKeepsTheOldValueOrRefusesTheMove) {
  struct Case {
    bool accept;
    bool restore;
    const char* cell;
    int row;
    bool shown;
  };
  // In the first case the handler puts the old text back and accepts, so the move goes through. In
  // the second it refuses: the cell keeps "oldx", already written while typing, the row stays 1
  // and the editor stays open.
  for (Case c : {Case{true, true, "old", 2, false}, Case{false, false, "oldx", 1, true}}) {
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
    g.Grid->Cells[{1, 1}] = "old";
    g.Grid->Validate = [&](const std::string& Old, std::string& New) {
      if (c.restore) New = Old;
      return c.accept;
    };
    g.Grid->OnValidateEntry = TxOnValidateEvent::Of<&TCellGrid::OnValidate>(g.Grid);
    g.key(Qt::Key_F4);
    // Puts the caret at the end, so that x is added to "old" instead of landing inside it.
    g.key(Qt::Key_End);
    g.type('x');
    g.key(Qt::Key_Down);
    EXPECT_EQ(g.Grid->GetCells(1, 1), c.cell);
    EXPECT_EQ(g.Grid->Row(), c.row);
    EXPECT_EQ(g.editorShown(), c.shown);
  }
}

TEST(XGridEditors, AnEditorInACellUnderTheFixedColumnsIsPutOutOfSight) {
  TInputGrid g(200, 150);
  g.Grid->SetOptions(WithOption(WithOption(g.Grid->Options(), xgoEditing), xgoSmoothScroll));
  g.Grid->SetColCount(10);
  g.Grid->SetCol(2);
  g.key(Qt::Key_F4);
  ASSERT_TRUE(g.editorShown());
  TRect cell = g.Grid->CellRect(2, 1);
  // The text editor leaves one pixel of the cell free on each side, hence two off the width.
  EXPECT_EQ(g.editor()->Left(), cell.Left + 1);
  EXPECT_EQ(g.editor()->Width(), cell.Width() - 2);
  // Column 1 takes 64 pixels, so at 70 the first six of column 2 have gone under the fixed column.
  int pos = 70;
  g.Grid->WidgetControlScrollCode(sbHorizontal, scPosition, pos);
  Settle();
  // The editor is moved wholly past the left edge, since left at its cell it would cover part of
  // the fixed column.
  EXPECT_LT(g.editor()->Left() + g.editor()->Width(), 0);
}

TEST(XGridEditors, APlainEditFromOnSelectEditorGetsTheTypedCharacter) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
  auto* edit = new TEdit(g.Form.get());
  g.Grid->ChosenEditor = edit;
  g.Grid->OnSelectEditor = TxOnSelectEditorEvent::Of<&TCellGrid::OnChoose>(g.Grid);
  g.type('w');
  EXPECT_EQ(g.Grid->Editor(), edit);
  // A plain edit is no cell editor and gets no key hooks, yet the letter that opened it must still
  // reach it.
  EXPECT_EQ(g.Grid->EditorOptions(), 0);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(edit->Text(), "w");
  delete edit;
  // The edit belongs to the form and can go before the grid, which must then forget its pointer.
  EXPECT_EQ(g.Grid->Editor(), nullptr);
}

TEST(XGridEditors, AGridFreedWhileItsEditorHidesIsNotTouchedAgain) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
  auto* edit = new TEdit(g.Form.get());
  g.Grid->ChosenEditor = edit;
  g.Grid->OnSelectEditor = TxOnSelectEditorEvent::Of<&TCellGrid::OnChoose>(g.Grid);
  // Frees the form, and with it the grid and both edits, in the middle of the grid's own key
  // handling. The grid must not use its members after hiding the editor.
  struct TFreer : TObject {
    std::unique_ptr<TForm>* Form;
    void Exit(TObject*) { Form->reset(); }
  } freer;
  freer.Form = &g.Form;
  g.type('w');
  // Without the focus the edit would have no exit event, and nothing would be freed.
  ASSERT_TRUE(edit->Focused());
  edit->OnExit = TNotifyEvent::Of<&TFreer::Exit>(&freer);
  // Moving down commits the cell; hiding the edit moves the focus away from it.
  QTest::keyClick(g.gridWidget(), Qt::Key_Down);
  Settle();
  // g.Grid and g.Next dangle by now, so the form pointer is the one thing left to check.
  EXPECT_EQ(g.Form, nullptr);
}

// The built-in editors go after the grid's own state, while the grid's
// children are taken off it: nothing they do on the way may reach the grid.
TEST(XGridEditors, AGridFreedWithItsEditorShownAndFocusedLeavesTheFormWorking) {
  for (TxColumnButtonStyle style : {cbsxAuto, cbsxPickList, cbsxEllipsis, cbsxButton}) {
    SCOPED_TRACE(int(style));
    TInputGrid g;
    g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
    g.Grid->Columns()->Add()->SetButtonStyle(style);
    g.key(Qt::Key_F4);
    ASSERT_TRUE(g.editorShown());
    g.editor()->SetFocus();
    Settle();
    QWidget* focused = QApplication::focusWidget();
    QWidget* editor = TInputGrid::widget(g.editor());
    // The focus may be in the editor itself or, with the composite, in one of the controls inside
    // it.
    ASSERT_TRUE(focused && (focused == editor || editor->isAncestorOf(focused)));
    // Just the grid goes and the form lives on. From here g.Grid dangles, and the rest uses Next
    // alone.
    delete g.Grid;
    Settle();
    g.Next->SetFocus();
    QTest::keyClick(TInputGrid::widget(g.Next), Qt::Key_A);
    Settle();
    // The letter arrives in the other edit, so focus and keys still work in the form.
    EXPECT_EQ(g.Next->Text(), "a");
  }
}

TEST(XGridEditors, TabInTheEditorHandsTheFocusToTheNextControl) {
  TInputGrid g;
  g.Grid->SetOptions(WithOption(g.Grid->Options(), xgoEditing));
  // The letter opens the editor, which then has the focus, so the Tab below goes to the editor and
  // not to the grid. Unlike in the Tab test above, xgoTabs is not added here.
  g.type('t');
  ASSERT_TRUE(g.editorShown());
  g.key(Qt::Key_Tab);
  EXPECT_TRUE(g.Next->Focused());
}
}  // namespace
