// Status bars, tool bars, header controls and the native range controls: panel
// rectangles and owner drawing, the application's hint, button rows that wrap,
// grouped check buttons and drop-down arrows by clicks, sections clicked and
// resized, and positions the user changes.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QSlider>
#include <QTest>

#include "platform/gui/application.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/header_control.h"
#include "platform/gui/range_controls.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/tool_bar.h"
#include "tests/gui/gui_test_support.h"

namespace {
// Handlers shared by the tests below. They write to one log, so a test can compare which events
// came, how often and in what order.
class TBarSink : public TComponent {
 public:
  TBarSink() : TComponent(nullptr) {}
  std::vector<std::string> Log;
  bool Refuse = false;
  void OnDrawPanel(TObject*, TObject* Panel, const TRect& R) {
    // The text comes first and the left edge after a space, so a test can split an entry such as
    // "b 82" and check both parts.
    Log.push_back(static_cast<TStatusPanel*>(Panel)->Text() + " " + std::to_string(R.Left));
  }
  void OnClick(TObject* Sender) { Log.push_back("click " + static_cast<TControl*>(Sender)->Caption()); }
  void OnChange(TObject*) { Log.push_back("change"); }
  // Setting Refuse makes this veto a change before it happens; nothing is logged.
  void OnChanging(TObject*, bool& Allow) { Allow = !Refuse; }
  void OnSection(TObject*, TObject* Section) {
    Log.push_back("section " + static_cast<THeaderSection*>(Section)->Text());
  }
};
}  // namespace

TEST(StatusBar, PanelsLieSideBySideAndOwnerDrawnOnesAreHandedTheirRectangle) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* bar = new TStatusBar(&form);
  bar->SetParent(&form);
  EXPECT_EQ(bar->Align(), alBottom);
  // The separate panels take part only while the bar is not in its simple, single-text mode.
  bar->SetSimplePanel(false);
  for (const char* text : {"a", "b", "c"}) bar->Panels()->Add()->SetText(text);
  bar->Panels()->Items(0)->SetWidth(80);
  bar->Panels()->Items(1)->SetStyle(psOwnerDraw);
  // Panel 0 is 80 wide, so panel 1 starts at 80 and x = 100 falls into it. The last panel reaches
  // the end of the bar whatever its own width.
  EXPECT_EQ(bar->PanelRect(1).Left, 80);
  EXPECT_EQ(bar->PanelRect(2).Right, bar->ClientWidth());
  EXPECT_EQ(bar->GetPanelIndexAt(100, 5), 1);
  TBarSink sink;
  bar->OnDrawPanel = TDrawPanelEvent::Of<&TBarSink::OnDrawPanel>(&sink);
  form.Show();
  Settle();
  bar->Repaint();
  ASSERT_FALSE(sink.Log.empty());
  EXPECT_EQ(sink.Log.back().substr(0, 2), "b ");
  // At least 80 rather than exactly 80, since the rectangle handed over may lie inside the panel's
  // border.
  EXPECT_GE(std::stoi(sink.Log.back().substr(2)), 80);

  // With AutoHint on, the bar shows the long part of the application's hint, in the first panel
  // or, in simple mode, as the simple text. A hint without a bar character is used whole.
  bar->SetAutoHint(true);
  Application->SetHint("Short|The long hint");
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "The long hint");
  bar->SetSimplePanel(true);
  Application->SetHint("Another");
  EXPECT_EQ(bar->SimpleText(), "Another");
  // The hint belongs to the shared Application, so it is emptied for later tests.
  Application->SetHint("");
}

TEST(ToolBar, ButtonsWrapIntoRowsAndGroupedChecksReleaseEachOther) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* bar = new TToolBar(&form);
  bar->SetParent(&form);
  // Without alignment the bar keeps the width of 100 given next, and the wrapping checked below
  // depends on it.
  bar->SetAlign(alNone);
  bar->SetBounds(0, 0, 100, 60);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 6; ++i) {
    auto* b = new TToolButton(&form);
    b->SetCaption("B" + std::to_string(i));
    b->SetParent(bar);
    buttons.push_back(b);
  }
  EXPECT_EQ(bar->ButtonCount(), 6);
  EXPECT_EQ(buttons[1]->Left(), buttons[0]->Left() + bar->ButtonWidth());
  EXPECT_EQ(bar->RowCount(), 2);
  EXPECT_EQ(buttons[4]->Top(), bar->ButtonHeight());
  // Wrap breaks the row after this button even though the next one would still fit.
  buttons[0]->SetWrap(true);
  EXPECT_EQ(buttons[1]->Top(), bar->ButtonHeight());
  buttons[0]->SetWrap(false);
  buttons[2]->SetStyle(tbsSeparator);
  EXPECT_EQ(buttons[2]->Width(), 8);

  // Grouped check buttons that lie next to each other form a group, so these two release one
  // another.
  for (int i : {0, 1}) {
    buttons[std::size_t(i)]->SetStyle(tbsCheck);
    buttons[std::size_t(i)]->SetGrouped(true);
  }
  TBarSink sink;
  // B0 gets no handler, so its click changes the state but leaves no log entry.
  buttons[1]->OnClick = TNotifyEvent::Of<&TBarSink::OnClick>(&sink);
  form.Show();
  Settle();
  QWidget* w = NativeWidget(bar);
  auto click = [&](TToolButton* b, int dx = 5) {
    // Clicks go to the bar's widget in the bar's coordinates, so the button's own position is
    // added.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(b->Left() + dx, b->Top() + 5));
  };
  click(buttons[0]);
  EXPECT_TRUE(buttons[0]->Down());
  click(buttons[1]);
  EXPECT_TRUE(buttons[1]->Down());
  EXPECT_FALSE(buttons[0]->Down());
  click(buttons[1]);
  EXPECT_TRUE(buttons[1]->Down()) << "a grouped button stays down unless AllowAllUp";
  // The second click on B1 leaves it down but still fires OnClick, hence two entries.
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"click B1", "click B1"}));

  buttons[3]->SetStyle(tbsDropDown);
  buttons[3]->OnArrowClick = TNotifyEvent::Of<&TBarSink::OnClick>(&sink);
  EXPECT_EQ(buttons[3]->DropDownRect().Right, buttons[3]->Width());
  sink.Log.clear();
  // Three pixels from the right edge lies in the arrow. B3 has no OnClick set, so the entry can
  // come only from OnArrowClick.
  click(buttons[3], buttons[3]->Width() - 3);
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"click B3"}));
}

TEST(RangeControls, PositionsStayInRangeAndUserChangesReachTheControl) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* progress = new TProgressBar(&form);
  progress->SetParent(&form);
  progress->SetMax(25);
  progress->SetPosition(20);
  progress->StepIt();
  // The step is 10, and 20 + 10 = 30 passes the maximum of 25. The range 0 to 25 has 26 values, so
  // stepping wraps to 30 - 26 = 4, whereas SetPosition below stops at the limit.
  EXPECT_EQ(progress->Position(), 4);
  progress->SetPosition(99);
  EXPECT_EQ(progress->Position(), 25);

  TBarSink sink;
  auto* track = new TTrackBar(&form);
  track->SetParent(&form);
  track->OnChange = TNotifyEvent::Of<&TBarSink::OnChange>(&sink);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 100, 80, 23);
  auto* updown = new TUpDown(&form);
  updown->SetParent(&form);
  // The maximum is raised first, because a position above it would be cut back.
  updown->SetMax(2000);
  updown->SetPosition(999);
  updown->SetAssociate(edit);
  // Associating places the control at the edit's right side, 10 + 80 = 90, gives it the edit's
  // height and writes the position into the edit at once.
  EXPECT_EQ(updown->Left(), 90);
  EXPECT_EQ(updown->Height(), 23);
  EXPECT_EQ(edit->Text(), "999");
  form.Show();
  Settle();

  auto* slider = dynamic_cast<QSlider*>(NativeWidget(track));
  ASSERT_NE(slider, nullptr);
  // Acting on the Qt widget stands in for the user, so this checks the way back from the widget to
  // the control's position and OnChange.
  slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(track->Position(), 1);
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"change"}));

  auto* spin = dynamic_cast<QAbstractSpinBox*>(NativeWidget(updown));
  ASSERT_NE(spin, nullptr);
  spin->stepUp();
  EXPECT_EQ(updown->Position(), 1000);
  // From 1000 on, the text written to the edit has a thousands separator.
  EXPECT_EQ(edit->Text(), "1,000");
  updown->OnChanging = TUDChangingEvent::Of<&TBarSink::OnChanging>(&sink);
  sink.Refuse = true;
  spin->stepDown();
  EXPECT_EQ(updown->Position(), 1000);
  // The veto has to be lifted, or it would also stop the wrapping step from 2000 to 0.
  sink.Refuse = false;
  updown->SetWrap(true);
  updown->SetPosition(2000);
  updown->BtnClick(btNext);
  EXPECT_EQ(updown->Position(), 0);
}

TEST(HeaderControl, ClicksReportSectionsAndDraggingAnEdgeResizes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* header = new THeaderControl(&form);
  header->SetParent(&form);
  for (const char* text : {"Name", "Size", "Date"}) header->Sections()->Add()->SetText(text);
  THeaderSection* size = header->Sections()->Items(1);
  size->SetMinWidth(20);
  // A new section is 50 wide, so "Size" covers 50 to 100 and x = 60 falls into it. A hidden
  // section takes up no room.
  EXPECT_EQ(size->Left(), 50);
  EXPECT_EQ(header->GetSectionAt(60, 5), 1);
  header->Sections()->Items(0)->SetVisible(false);
  EXPECT_EQ(size->Left(), 0);
  // The mouse positions below count on the first section being back.
  header->Sections()->Items(0)->SetVisible(true);

  TBarSink sink;
  header->OnSectionClick = TCustomSectionNotifyEvent::Of<&TBarSink::OnSection>(&sink);
  header->OnSectionResize = TCustomSectionNotifyEvent::Of<&TBarSink::OnSection>(&sink);
  form.Show();
  Settle();
  QWidget* w = NativeWidget(header);
  // x = 70 is well away from the edges at 50 and 100, so the press counts as a click and not as
  // the start of a resize.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(70, 10));
  // The edge after "Size" (at 100) dragged to 180, then far to the left.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 10));
  QTest::mouseMove(w, QPoint(180, 10));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(180, 10));
  // The section starts at 50 and its edge now stands at 180, so it is 130 wide.
  EXPECT_EQ(size->Width(), 130);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(180, 10));
  QTest::mouseMove(w, QPoint(10, 10));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
  // The edge at 10 would lie left of the section's start at 50, so the minimum width of 20 holds.
  EXPECT_EQ(size->Width(), 20);
  // Click and resize share one handler. The entries are one click and one resize for each of the
  // two drags, so a drag reports once and is not also a click.
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"section Size", "section Size", "section Size"}));
}
