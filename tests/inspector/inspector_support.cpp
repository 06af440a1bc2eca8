/*
 * Plays the user's mouse and keyboard on the property grid by sending Qt events to its native
 * widget, so tests go through the same input handling as a person. Each helper first finds the row
 * by its path and wheels it into view, then acts at a point worked out from the row's rectangle.
 * Typing and stepping build on the row click, which opens the value editor that then receives the
 * keys. A missing path is recorded as a test failure and the click is left out.
 */
#include "tests/inspector/inspector_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include "platform/gui/application.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "studio/inspector/object_inspector.h"

namespace {
QPoint valuePoint(TOIPropertyGrid* Grid, int Row) {
  TRect r = Grid->RowRect(Row);
  return QPoint(Grid->SplitX() + 30, r.Top + Grid->RowHeight() / 2);
}

// The row of Path, scrolled into the page by the mouse wheel as the user does.
int rowOf(TOIPropertyGrid* Grid, const std::string& Path) {
  int row = Grid->FindRow(Path);
  EXPECT_GE(row, 0) << Path;
  // The limit of 100 turns ends the loop if the grid does not scroll far enough.
  for (int turns = 0; row >= 0 && turns < 100; ++turns) {
    TRect r = Grid->RowRect(row);
    // One wheel notch is 120, positive for up. With a client height of 300, a row from 310 to 330
    // gives -120 and scrolls down; a row wholly in view gives 0 and ends the loop.
    int delta = r.Top < 0 ? 120 : r.Bottom > Grid->ClientHeight() ? -120 : 0;
    if (!delta) break;
    QPointF at(Grid->SplitX() - 5, 5);
    QWheelEvent wheel(at, NativeWidget(Grid)->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(NativeWidget(Grid), &wheel);
  }
  return row;
}
}  // namespace

void ClickRow(TOIPropertyGrid* Grid, const std::string& Path) {
  int row = rowOf(Grid, Path);
  if (row < 0) return;
  // Clicks land beside the value editor, which covers the selected row.
  QTest::mouseClick(NativeWidget(Grid), Qt::LeftButton, {}, QPoint(Grid->SplitX() - 5, valuePoint(Grid, row).y()));
  Settle();
}

void ClickExpander(TOIPropertyGrid* Grid, const std::string& Path) {
  int row = rowOf(Grid, Path);
  if (row < 0) return;
  // Each nesting level moves the target 12 pixels right: x is 4 at level 0 and 28 at level 2.
  QTest::mouseClick(NativeWidget(Grid), Qt::LeftButton, {},
                    QPoint(4 + Grid->RowLevel(row) * 12, valuePoint(Grid, row).y()));
  Settle();
}

void DoubleClickRow(TOIPropertyGrid* Grid, const std::string& Path) {
  int row = rowOf(Grid, Path);
  if (row < 0) return;
  QPoint p(Grid->SplitX() - 5, valuePoint(Grid, row).y());
  QTest::mouseClick(NativeWidget(Grid), Qt::LeftButton, {}, p);
  QTest::mouseDClick(NativeWidget(Grid), Qt::LeftButton, {}, p);
  Settle();
}

void TypeValue(TOIPropertyGrid* Grid, const std::string& Path, const std::string& Text) {
  ClickRow(Grid, Path);
  QWidget* editor = Grid->ValueCombo()->Visible() ? NativeWidget(Grid->ValueCombo()) : NativeWidget(Grid->ValueEdit());
  // The old text is deleted separately, so an empty Text still clears the value.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, QString::fromStdString(Text));
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
}

void StepValue(TOIPropertyGrid* Grid, const std::string& Path, bool Down) {
  ClickRow(Grid, Path);
  QTest::keyClick(NativeWidget(Grid->ValueCombo()), Down ? Qt::Key_Down : Qt::Key_Up);
  Settle();
}
