#include "project/designed_frame.h"

#include <gtest/gtest.h>

#include "platform/gui/form.h"

TEST(ZoFrame, ClassNameFollowsTheNameOnlyOfADesignedRoot) {
  TZoFrame root(nullptr);
  EXPECT_EQ(root.Name(), "ZoFrame");
  EXPECT_EQ(root.VirtualClassName(), "TZoFrame");
  root.SetName("Frame1");
  EXPECT_EQ(root.VirtualClassName(), "TFrame1");
  EXPECT_EQ(root.BoundsRect(), (TRect{0, 0, 320, 240}));

  // Placed on a form, a frame keeps the class it was given; a second one of the
  // same owner does not clash with the first's default name.
  TForm form(nullptr);
  auto* placed = new TZoFrame(&form);
  placed->SetVirtualClassName("TFrame1");
  placed->SetName("Frame1_1");
  EXPECT_EQ(placed->VirtualClassName(), "TFrame1");
  auto* first = new TZoFrame(&form);
  auto* second = new TZoFrame(&form);
  EXPECT_EQ(first->Name(), "ZoFrame");
  EXPECT_EQ(second->Name(), "");
}
