// The designer manager: naming new roots, its setters' rules, and designed
// roots made from object text and written back.
#include <gtest/gtest.h>

#include "platform/classes/class_registry.h"
#include "platform/classes/data_module.h"
#include "platform/classes/object_text_parser.h"
#include "platform/classes/timers.h"
#include "platform/gui/button.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "project/designed_frame.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/event_placeholders.h"
#include "tests/designer/designer_support.h"

namespace {

// Googletest builds a new fixture object for each test, so each starts with its own manager and no
// open roots, and numbering begins at 1 again.
class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TClass c : {TButton::StaticClass(), TPanel::StaticClass(), TTimer::StaticClass(), TMainMenu::StaticClass(),
                     TZoFrame::StaticClass()})
      RegisterClass(c);
  }
  // Returns the root the manager made, or null if it made none. Host is optional and receives the
  // form that shows the root, which for a form is the root itself.
  TComponent* load(const std::string& Text, TCustomForm** Host = nullptr) {
    TComponent* root = nullptr;
    TCustomForm* host = nullptr;
    manager_.LoadRootFromText(Text, root, host, true);
    if (Host) *Host = host;
    return root;
  }
  TDesignerManager manager_{nullptr};
};

// The two buttons name the same handler in different case, which is what the shared placeholder
// test relies on.
const char* const twoButtons = R"(object Form1: TForm
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  object Button1: TButton
    Left = 8
    Top = 16
    Width = 75
    Height = 25
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 100
    Top = 16
    Width = 75
    Height = 25
    OnClick = BUTTON1CLICK
  end
end
)";

TEST_F(Manager, NewRootsTakeTheFirstFreeNumberIgnoringCase) {
  TCustomForm* first = manager_.NewForm();
  EXPECT_EQ(first->Name(), "Form1");
  // The callback reports names taken outside the open roots. Form1 is open and Form2 is reported
  // as taken, so the next form is Form3.
  manager_.IsObjNameExist = [](const std::string& Name) { return Name == "Form2"; };
  EXPECT_EQ(manager_.NewForm()->Name(), "Form3");
  // The rename frees Form1, so that number is given out again. After that 1 and 3 are open, 2 is
  // taken by the callback and 4 by "form4", which leaves Form5.
  first->SetName("form4");  // an open root blocks its name in any case
  EXPECT_EQ(manager_.NewForm()->Name(), "Form1");
  EXPECT_EQ(manager_.NewForm()->Name(), "Form5");

  TDataModule* module = nullptr;
  TCustomForm* host = nullptr;
  manager_.NewDataModule(module, host);
  EXPECT_EQ(module->Name(), "DataModule1");
  EXPECT_EQ(host->Caption(), "DataModule1");
  EXPECT_TRUE(module->ComponentState().Contains(csDesigning));
  // Four forms and one data module are open at this point.
  EXPECT_EQ(manager_.DesignerCount(), 5);
  EXPECT_EQ(manager_.FindRootByName("DATAMODULE1"), module);
  manager_.CloseDesigner(module);
  EXPECT_EQ(manager_.FindRootByName("DataModule1"), nullptr);
}

TEST_F(Manager, ANewFrameFillsItsHostsClientArea) {
  TZoFrame* frame = nullptr;
  TCustomForm* host = nullptr;
  manager_.NewFrame(frame, host);
  EXPECT_EQ(frame->Name(), "Frame1");
  EXPECT_EQ(frame->VirtualClassName(), "TFrame1");
  EXPECT_EQ(frame->Parent(), host);
  EXPECT_EQ(frame->Width(), host->ClientWidth());
  EXPECT_EQ(frame->Height(), host->ClientHeight());
  EXPECT_NE(frame->Width(), 500);
  EXPECT_EQ(frame->Designer, manager_.FindDesigner(frame));
}

TEST_F(Manager, SettersKeepTheModifiersApartAndRefuseBadSteps) {
  // Giving one action the modifier that the other holds moves the other one away. Resize has
  // Shift; move then takes Shift and resize becomes Ctrl. Resize takes Shift back and move becomes
  // Ctrl; resize takes Ctrl and move becomes Shift.
  manager_.SetControlKeyResize(ssShift);
  manager_.SetControlKeyMove(ssShift);
  EXPECT_EQ(manager_.ControlKeyResize(), ssCtrl);
  manager_.SetControlKeyResize(ssShift);
  EXPECT_EQ(manager_.ControlKeyMove(), ssCtrl);
  manager_.SetControlKeyResize(ssCtrl);
  EXPECT_EQ(manager_.ControlKeyMove(), ssShift);
  // The value 3 is refused and the earlier Shift stays.
  manager_.SetControlKeyMove(TShiftStateEnum(3));
  EXPECT_EQ(manager_.ControlKeyMove(), ssShift);
  // Zero and negative steps are refused, so the step stays at 8.
  for (int bad : {0, -4}) {
    manager_.SetGridStep(bad);
    EXPECT_EQ(manager_.GridStep(), 8);
  }
  manager_.SetGridStep(4);
  EXPECT_EQ(manager_.GridStep(), 4);

  // The same rules hold through the published properties.
  SetPropValue(&manager_, "GridStep", Variant(0));
  // Move held Shift and resize held Ctrl. Now move takes Ctrl, and resize gives way to Alt.
  SetPropValue(&manager_, "ControlKeyMove", Variant(std::string("ssCtrl")));
  EXPECT_EQ(manager_.GridStep(), 4);
  EXPECT_EQ(manager_.ControlKeyResize(), ssAlt);
  EXPECT_EQ(GetEnumProp(&manager_, GetPropInfo(&manager_, "MoveObjectMethod")), "movObject");
  EXPECT_EQ(GetOrdProp(&manager_, GetPropInfo(&manager_, "NewDesignWdith")), 600);
}

TEST_F(Manager, HandlerNamesShareOnePlaceholderAndAreWrittenBack) {
  TCustomForm* host = nullptr;
  TComponent* root = load(twoButtons, &host);
  ASSERT_TRUE(root);
  EXPECT_EQ(root, host);
  TDesignerHook* designer = manager_.FindDesigner(root);
  // Two spellings of one name yield one placeholder, which keeps the spelling read first.
  ASSERT_EQ(designer->JITMethods()->Count(), 1);
  EXPECT_EQ(designer->JITMethods()->Items(0)->Name(), "Button1Click");
  auto* b1 = static_cast<TButton*>(root->FindComponent("Button1"));
  auto* b2 = static_cast<TButton*>(root->FindComponent("Button2"));
  EXPECT_EQ(b1->OnClick.Method, b2->OnClick.Method);
  // A placeholder has a name but no code to enter, so a null Entry is its normal state in the
  // designer.
  EXPECT_EQ(b1->OnClick.Method.Code->Entry, nullptr);
  EXPECT_TRUE(b1->ComponentState().Contains(csDesigning));
  // Events set while the text is read do not count as an edit.
  EXPECT_FALSE(designer->GetModified());

  b2->OnClick.Clear();
  std::string text;
  manager_.SaveRootToText(root, text);
  EXPECT_NE(text.find("OnClick = Button1Click"), std::string::npos) << text;
  // The search starts at Button2's own header, so the OnClick line of Button1 cannot satisfy or
  // spoil it.
  EXPECT_EQ(text.find("OnClick", text.find("object Button2")), std::string::npos) << text;
}

// Showing or hiding the design window is not the form's Visible: the text
// keeps what was designed, whichever way the window is.
TEST_F(Manager, TheDesignWindowIsNotTheStoredVisible) {
  TCustomForm* form = manager_.NewForm();
  manager_.ShowForm(form);
  ASSERT_TRUE(form->Visible());
  std::string text;
  manager_.SaveRootToText(form, text);
  EXPECT_EQ(text.find("Visible"), std::string::npos) << text;

  TCustomForm* stored = nullptr;
  load("object Form2: TForm\n  Visible = True\nend\n", &stored);
  EXPECT_FALSE(stored->Visible()) << "reading the design shows no window";
  manager_.ShowForm(stored);
  // This is the opposite case to the one above: the window is hidden, yet the True that was read
  // must still be written.
  stored->Hide();
  manager_.SaveRootToText(stored, text);
  EXPECT_NE(text.find("Visible = True"), std::string::npos) << text;
}

TEST_F(Manager, TextThatCannotBeDesignedLeavesNothingBehind) {
  // The count is taken before the first load and compared after Settle(), so an object left over
  // from a failed load shows up as a difference.
  std::size_t live = LiveObjects::Count();
  TComponent* root = nullptr;
  TCustomForm* host = nullptr;
  // Text without an object header yields a null root and no exception. The three texts after it do
  // throw: for a root class that cannot be designed, for an unknown class, and for a string that
  // is not closed.
  manager_.LoadRootFromText("no header here", root, host, true);
  EXPECT_EQ(root, nullptr);
  EXPECT_THROW(manager_.LoadRootFromText("object X1: TButton\nend\n", root, host, true), EDesignerError);
  try {
    manager_.LoadRootFromText("object Form1: TForm\n  object A: TNoSuchThing\n  end\nend\n", root, host, true);
    FAIL();
  } catch (const Exception& e) {
    // The position is line and column, both counted from 1: "object A" stands on the second line
    // after two blanks.
    EXPECT_EQ(e.Message, "Class \"TNoSuchThing\" not found (at 2,3)");
  }
  EXPECT_THROW(manager_.LoadRootFromText("object Form1: TForm\n  Caption = 'x\nend\n", root, host, true),
               EParserError);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(manager_.DesignerCount(), 0);
  Settle();
  EXPECT_EQ(LiveObjects::Count(), live);
}

TEST_F(Manager, ANestedFrameKeepsTheOuterBoundsAndNoEvents) {
  const char* frameText = R"(object Frame1: TZoFrame
  Width = 300
  Height = 200
  object Inner: TButton
    Left = 4
    Top = 4
    OnClick = InnerClick
  end
end
)";
  const char* formText = R"(object Form1: TForm
  Width = 500
  Height = 400
  object Frame1a: TZoFrame
    Left = 40
    Top = 30
    Width = 120
    Height = 90
    VirtualClassName = 'TFrame1'
  end
end
)";
  std::string asked;
  // The manager asks this callback for the text of a nested frame and passes the VirtualClassName,
  // not the component's name Frame1a.
  manager_.OnGetClassResurce = [&](const std::string& Class) {
    asked = Class;
    return std::string(frameText);
  };
  TComponent* root = load(formText);
  ASSERT_TRUE(root);
  EXPECT_EQ(asked, "TFrame1");
  auto* frame = dynamic_cast<TZoFrame*>(root->FindComponent("Frame1a"));
  ASSERT_TRUE(frame);
  // The frame's own text says 300 by 200, but the size stored where it is placed wins.
  EXPECT_EQ(frame->BoundsRect(), Bounds(40, 30, 120, 90));
  auto* inner = dynamic_cast<TButton*>(frame->FindComponent("Inner"));
  ASSERT_TRUE(inner);
  // InnerClick belongs to the frame's own design. It is neither assigned here nor entered as a
  // placeholder in the outer form's designer.
  EXPECT_FALSE(inner->OnClick.Assigned());
  EXPECT_EQ(manager_.FindDesigner(root)->JITMethods()->Count(), 0);

  std::string saved;
  manager_.SaveRootToText(root, saved);
  // The form's text holds the placed frame but not the children that came from the frame's class.
  // Writing them too would store the same button in two places.
  EXPECT_EQ(saved.find("Inner"), std::string::npos) << saved;
}

TEST_F(Manager, AMainMenuReadBackKeepsTheBoundsTheFormHadThen) {
  const char* text = R"(object Form1: TForm
  Left = 120
  Top = 80
  Width = 400
  Height = 300
  Menu = MainMenu1
  object MainMenu1: TMainMenu
  end
end
)";
  TCustomForm* host = nullptr;
  ASSERT_TRUE(load(text, &host));
  // Attaching the menu must not change the stored outer size, so the height is still 300 after the
  // load.
  EXPECT_EQ(host->BoundsRect(), Bounds(120, 80, 400, 300));
}

TEST_F(Manager, NonVisualComponentsGetTilesAtTheirDesignPosition) {
  const char* text = R"(object DataModule1: TDataModule
  object Timer1: TTimer
    Left = -8
    Top = 16
  end
end
)";
  TCustomForm* host = nullptr;
  TComponent* root = load(text, &host);
  ASSERT_TRUE(root);
  TComponent* timer = root->FindComponent("Timer1");
  auto* designer = manager_.FindDesigner(root);
  ASSERT_EQ(designer->DataModule(), root);
  TControl* tile = nullptr;
  // A tile is a control on the host form, owned by the component it stands for. That ownership is
  // how it is found here.
  for (int i = 0; i < host->ControlCount(); ++i)
    if (host->Controls(i)->Owner() == timer) tile = host->Controls(i);
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->Left(), -8);
  EXPECT_EQ(tile->Top(), 16);
  // A tile can be moved but not resized: the 50 by 50 asked for here leaves it 32 wide.
  tile->SetBounds(24, -40, 50, 50);
  EXPECT_EQ(tile->Width(), 32);
  // DesignInfo packs two signed 16-bit values, left in the low half and top in the high half. Left
  // 24 is 0x0018 and top -40 is 0xFFD8, which gives 0xFFD80018.
  EXPECT_EQ(std::uint32_t(timer->DesignInfo()), 0xFFD80018u);
}

}  // namespace
