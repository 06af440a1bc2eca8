// Scrolling controls: AutoScroll ranges from the children, scrolling moves them,
// and the window's own scroll bars show and take the user's scrolling.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "platform/gui/form.h"
#include "platform/gui/panel.h"
#include "tests/gui/gui_test_support.h"

namespace {
QScrollBar* nativeBar(TWinControl* c, Qt::Orientation o) {
  for (QScrollBar* b : NativeWidget(c)->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (b->orientation() == o) return b;
  return nullptr;
}
}  // namespace

TEST(Scrolling, AutoScrollRangesFollowTheChildrenAndScrollingMovesThem) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(10, 10, 200, 150);
  auto* far = new TPanel(form.get());
  far->SetParent(form.get());
  far->SetBounds(300, 400, 50, 50);
  auto* bar = new TPanel(form.get());
  bar->SetParent(form.get());
  bar->SetAlign(alTop);
  bar->SetHeight(20);
  TControlScrollBar* horz = form->HorzScrollBar();
  TControlScrollBar* vert = form->VertScrollBar();
  EXPECT_FALSE(vert->IsScrollBarVisible());
  form->SetAutoScroll(true);
  EXPECT_EQ(horz->Range(), 350);
  EXPECT_EQ(vert->Range(), 450);
  EXPECT_TRUE(horz->IsScrollBarVisible());
  EXPECT_TRUE(vert->IsScrollBarVisible());
  EXPECT_EQ(form->ClientWidth(), 200 - vert->Size());
  EXPECT_EQ(vert->ClientSize(), 150 - horz->Size());

  vert->SetPosition(100);
  EXPECT_EQ(far->Top(), 300);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(vert->Range(), 450);
  // The position stops where the last child comes into view.
  vert->SetPosition(10000);
  EXPECT_EQ(vert->Position(), 450 - vert->ClientSize());
  EXPECT_EQ(far->Top() + far->Height(), vert->ClientSize());
  vert->SetPosition(0);
  EXPECT_EQ(far->Top(), 400);
  // The wheel scrolls three increments a notch.
  EXPECT_TRUE(form->DoMouseWheel({}, -120, {5, 5}));
  EXPECT_EQ(vert->Position(), 3 * vert->Increment());
  vert->SetPosition(0);

  form->Show();
  Settle();
  QScrollBar* nativeVert = nativeBar(form.get(), Qt::Vertical);
  ASSERT_NE(nativeVert, nullptr);
  EXPECT_TRUE(nativeVert->isVisible());
  EXPECT_EQ(nativeVert->maximum(), 450 - vert->ClientSize());
  EXPECT_EQ(nativeVert->pageStep(), vert->ClientSize());
  EXPECT_EQ(nativeVert->x(), form->ClientWidth());
  // The user's scrolling moves the children.
  nativeVert->setValue(50);
  EXPECT_EQ(vert->Position(), 50);
  EXPECT_EQ(far->Top(), 350);
  // The program's scrolling shows on the bar.
  vert->SetPosition(70);
  EXPECT_EQ(nativeVert->value(), 70);

  // A larger window needs no bars, and scrolls back to the start.
  form->SetBounds(10, 10, 500, 600);
  EXPECT_FALSE(vert->IsScrollBarVisible());
  EXPECT_EQ(vert->Position(), 0);
  EXPECT_EQ(far->Top(), 400);
  EXPECT_FALSE(nativeVert->isVisible());
  form->SetBounds(10, 10, 200, 150);
  EXPECT_TRUE(nativeVert->isVisible());
  // Tracking reaches the bar: with it the position follows the thumb as it moves.
  vert->Tracking = true;
  vert->SetPosition(1);
  EXPECT_TRUE(nativeVert->hasTracking());
  // Without children far away the bars go.
  vert->SetPosition(0);
  far->SetBounds(10, 30, 50, 50);
  EXPECT_EQ(vert->Range(), 80);
  EXPECT_FALSE(vert->IsScrollBarVisible());
  EXPECT_EQ(vert->Position(), 0);
  EXPECT_FALSE(nativeVert->isVisible());
}
