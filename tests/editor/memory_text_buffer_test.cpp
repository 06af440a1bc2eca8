/*
 * Checks an in-memory text buffer through its public calls: edits between two points, undo steps
 * and the selection. Points are column first, then line, both counted from 1. Each test runs on
 * one buffer, so a step starts from the text the step before it left.
 */
#include "platform/editor/memory_text_buffer.h"

#include <gtest/gtest.h>

TEST(MemoryTextBuffer, ReplacesTextBetweenPointsInCharacters) {
  TMemoryTextBuffer buffer("ab\r\nжуk\n");
  EXPECT_EQ(buffer.LineCount(), 3);
  EXPECT_EQ(buffer.Line(2), "жуk");
  EXPECT_EQ(buffer.Line(9), "");
  buffer.SetTextBetweenPoints({2, 2}, {3, 2}, "Y");  // the second character
  EXPECT_EQ(buffer.Line(2), "жYk");
  // Takes out "b", the line break and "ж", so "a" and "Yk" remain around the new text; line breaks
  // read back as a plain newline.
  buffer.SetTextBetweenPoints({2, 1}, {2, 2}, "1\n2");  // over a line break
  EXPECT_EQ(buffer.Text(), "a1\n2Yk\n");
  // Right of a line's end and below the last line: blanks and empty lines.
  buffer.SetTextBetweenPoints({5, 5}, {5, 5}, "z");
  EXPECT_EQ(buffer.Text(), "a1\n2Yk\n\n\n    z");
  buffer.SetTextBetweenPoints({9, 1}, {1, 5}, "");
  EXPECT_EQ(buffer.Text(), "a1          z");
  buffer.SetTextBetweenPoints({3, 1}, {99, 1}, "!");  // an end right of its line's end
  EXPECT_EQ(buffer.Text(), "a1!");
  EXPECT_TRUE(buffer.Modified());
}

TEST(MemoryTextBuffer, UndoStepsFollowTheUpdateBrackets) {
  TMemoryTextBuffer buffer("one\ntwo");
  buffer.SetCaretXY({2, 2});
  buffer.SetTextBetweenPoints({1, 1}, {1, 1}, "A");
  {
    // The guards nest, so B, C and the caret move undo as one step when the outer one ends.
    TTextUpdate outer(buffer);
    buffer.SetTextBetweenPoints({1, 2}, {1, 2}, "B");
    TTextUpdate inner(buffer);
    buffer.SetTextBetweenPoints({1, 2}, {1, 2}, "C");
    buffer.SetCaretXY({1, 1});
  }
  EXPECT_EQ(buffer.Text(), "Aone\nCBtwo");
  EXPECT_TRUE(buffer.Undo());
  EXPECT_EQ(buffer.Text(), "Aone\ntwo");
  EXPECT_EQ(buffer.CaretXY(), (TTextPoint{2, 2}));
  EXPECT_TRUE(buffer.Undo());
  EXPECT_EQ(buffer.Text(), "one\ntwo");
  EXPECT_FALSE(buffer.Modified());
  EXPECT_FALSE(buffer.Undo());
}

TEST(MemoryTextBuffer, Selection) {
  TMemoryTextBuffer buffer("abc\ndef");
  EXPECT_FALSE(buffer.HasSelection());
  buffer.SetSelection({2, 2}, {1, 1});
  EXPECT_TRUE(buffer.HasSelection());
  EXPECT_EQ(buffer.BlockBegin(), (TTextPoint{1, 1}));
  EXPECT_EQ(buffer.BlockEnd(), (TTextPoint{2, 2}));
  buffer.SetCaretXY({3, 1});
  EXPECT_FALSE(buffer.HasSelection());
}
