// Theme services draw the parts of self-painted controls onto a canvas.
#include <gtest/gtest.h>

#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/theme_services.h"
#include "tests/gui/gui_test_support.h"

namespace {
// The pixels of one part drawn on a white image, as a text to compare.
std::string drawn(TThemedPart part, std::uint32_t state, int w = 20, int h = 20) {
  // The white fill comes first, so a pixel of another colour can only come from the part. Pixels
  // are read row by row, and the comma keeps neighbours apart, as 1,23 and 12,3 would otherwise
  // read alike.
  TBitmap bmp;
  bmp.SetSize(w, h);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, w, h));
  ThemeServices().DrawElement(bmp.Canvas(), {part, state}, Rect(0, 0, w, h));
  std::string pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels += std::to_string(bmp.Canvas()->Pixels(x, y)) + ",";
  return pixels;
}
}  // namespace

TEST(ThemeServices, EveryPartPaintsAndStatesLookDifferent) {
  std::string plain;
  // 400 is 20 x 20, the default size in drawn. Both must change together: texts of different
  // length always differ, and the comparison below would then pass even for a part that paints
  // nothing.
  for (int i = 0; i < 400; ++i) plain += std::to_string(clWhite) + ",";
  for (TThemedPart part : {TThemedPart::HeaderItem, TThemedPart::PushButton, TThemedPart::CheckBox,
                           TThemedPart::RadioButton, TThemedPart::TreeExpander, TThemedPart::Tab,
                           TThemedPart::StatusPanel, TThemedPart::ToolBar, TThemedPart::Frame}) {
    EXPECT_NE(drawn(part, tstNormal), plain) << int(part);
  }
  EXPECT_NE(drawn(TThemedPart::CheckBox, tstChecked), drawn(TThemedPart::CheckBox, tstNormal));
  EXPECT_NE(drawn(TThemedPart::CheckBox, tstMixed), drawn(TThemedPart::CheckBox, tstChecked));
  EXPECT_NE(drawn(TThemedPart::TreeExpander, tstExpanded), drawn(TThemedPart::TreeExpander, tstNormal));
  EXPECT_NE(drawn(TThemedPart::PushButton, tstPressed), drawn(TThemedPart::PushButton, tstNormal));
  EXPECT_NE(drawn(TThemedPart::ToolButton, tstChecked), drawn(TThemedPart::ToolButton, tstNormal));
}

TEST(ThemeServices, SizesContentAndText) {
  TSize check = ThemeServices().GetDetailSize({TThemedPart::CheckBox, tstNormal});
  EXPECT_GT(check.cx, 8);
  EXPECT_EQ(check.cx, check.cy);
  EXPECT_EQ(ThemeServices().GetDetailSize({TThemedPart::HeaderItem, tstNormal}), TSize{});
  // Only the left and right edges are checked, so the test does not fix how wide the button's
  // border is.
  TRect content = ThemeServices().ContentRect({TThemedPart::PushButton, tstNormal}, Rect(0, 0, 80, 24));
  EXPECT_GT(content.Left, 0);
  EXPECT_LT(content.Right, 80);

  TBitmap bmp;
  bmp.SetSize(60, 20);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, 60, 20));
  // The rectangle covers only the right half of the bitmap, x 30 to 59, which leaves the left half
  // as the place where spilled text would show.
  ThemeServices().DrawText(bmp.Canvas(), {TThemedPart::HeaderItem, tstNormal}, "WWW", Rect(30, 0, 60, 20),
                           ttfRight | ttfVCenter);
  // Looks through all 20 rows of the columns from x0 up to but not including x1, and stops at the
  // first pixel that is not white.
  auto inked = [&](int x0, int x1) {
    for (int y = 0; y < 20; ++y)
      for (int x = x0; x < x1; ++x)
        if (bmp.Canvas()->Pixels(x, y) != clWhite) return true;
    return false;
  };
  EXPECT_FALSE(inked(0, 30)) << "text stays in its rectangle";
  EXPECT_TRUE(inked(45, 60)) << "right-aligned";
}
