// The designer of one root driven by real Qt mouse and key events on its host:
// selecting, dragging with the grid, keys, handles, the band, insertion,
// deletion, the clipboard, hints and the drawn handles.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <chrono>

#include "platform/classes/class_registry.h"
#include "platform/classes/clipboard.h"
#include "platform/classes/timers.h"
#include "platform/gui/button.h"
#include "platform/gui/edit.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "studio/designer/design_popup_menu.h"
#include "studio/designer/component_editors.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "tests/designer/designer_support.h"

namespace {

// A shown form Form1 (400 x 300) with Button1 at (8, 16), 75 x 25.
class Designer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TClass c : {TButton::StaticClass(), TPanel::StaticClass(), TTimer::StaticClass()}) RegisterClass(c);
    manager_.OnDeleteComponent = [this](TComponent* c, TComponent*) { deleted_.push_back(c->Name()); };
    manager_.OnAfterAddComponent = [this](TComponent* c, TComponent*) { added_.push_back(c ? c->Name() : "nil"); };
    form_ = manager_.NewForm();
    form_->SetBounds(100, 100, 400, 300);
    button_ = addButton(form_, "Button1", 8, 16);
    designer_ = manager_.FindDesigner(form_);
    form_->Show();
    Settle();
    surface_ = std::make_unique<TDesignSurface>(form_);
  }
  void TearDown() override {
    surface_.reset();
    manager_.CloseAllDesigners();
    Settle();
  }
  TButton* addButton(TWinControl* Parent, const std::string& Name, int Left, int Top) {
    auto* b = new TButton(form_);
    b->SetName(Name);
    b->SetBounds(Left, Top, 75, 25);
    b->SetParent(Parent);
    return b;
  }
  void select(std::initializer_list<TComponent*> Items) {
    designer_->Selection()->Clear();
    for (TComponent* c : Items) designer_->Selection()->Add(c);
  }
  QImage shot() { return surface_->Client()->grab().toImage(); }

  TDesignerManager manager_{nullptr};
  TCustomForm* form_ = nullptr;
  TButton* button_ = nullptr;
  TDesignerHook* designer_ = nullptr;
  std::unique_ptr<TDesignSurface> surface_;
  std::vector<std::string> deleted_, added_;
};

TEST(DesignerSelections, AddTogglesOnlyAmongSeveral) {
  TComponent a(nullptr), b(nullptr);
  TDesignerSelections s;
  EXPECT_EQ(s.Add(&a), 0);
  EXPECT_EQ(s.Add(&a), 1);  // the only item is appended again
  s.Clear();
  s.Add(&a);
  s.Add(&b);
  EXPECT_EQ(s.Add(&b), -1);
  EXPECT_EQ(s.Count(), 1);
  EXPECT_TRUE(s.IsSelected(&a));
}

TEST_F(Designer, DraggingSnapsToTheGridUnlessAltIsHeld) {
  struct {
    int to;
    Qt::KeyboardModifiers mods;
    int left;
  } cases[] = {{11, {}, 16}, {3, {}, 8}, {3, Qt::AltModifier, 11}};
  for (auto& c : cases) {
    button_->SetLeft(8);
    select({});
    surface_->Drag({10, 20}, {10 + c.to, 20}, c.mods);
    EXPECT_EQ(button_->Left(), c.left) << c.to;
    EXPECT_TRUE(designer_->Selection()->IsSelected(button_));
  }
  EXPECT_TRUE(designer_->GetModified());
}

TEST_F(Designer, FirstSelectThenDragOnlySelectsOnTheFirstPress) {
  manager_.SetFirstSelectThenDrag(true);
  select({});
  surface_->Drag({10, 20}, {30, 20});
  EXPECT_EQ(button_->Left(), 8);
  surface_->Drag({10, 20}, {26, 20});
  EXPECT_EQ(button_->Left(), 16);
}

TEST_F(Designer, ArrowKeysMoveOrSizeWithTheirModifiersOnly) {
  select({button_});
  surface_->Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(button_->Left(), 9);
  surface_->Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(button_->Width(), 76);
  surface_->Key(Qt::Key_Right);
  surface_->Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(button_->BoundsRect(), Bounds(9, 16, 76, 25));
  select({form_});
  surface_->Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(form_->Left(), 100);
}

TEST_F(Designer, ClipboardKeysAndIdeKeys) {
  std::vector<Word> ideKeys;
  manager_.IsIdeSysKey = [&](Word Key) {
    ideKeys.push_back(Key);
    return Key == 121 || Key == 122 || Key == 123;
  };
  select({button_});
  Clipboard()->SetAsText("");
  surface_->Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Clipboard()->AsText(), "");
  surface_->Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(Clipboard()->AsText().find("object Button1: TButton"), std::string::npos);

  surface_->Key(Qt::Key_M, Qt::ControlModifier);
  ASSERT_EQ(designer_->PastedComponents.size(), 1u);
  EXPECT_EQ(designer_->PastedComponents[0]->Name(), "Button2");

  // F10 is the IDE's: the designer lets it pass and does nothing with it.
  surface_->Key(Qt::Key_F10, Qt::ControlModifier);
  select({button_});
  surface_->Key(Qt::Key_Delete);
  EXPECT_EQ(ideKeys, (std::vector<Word>{67, 83, 77, 121, 46}));
  EXPECT_EQ(form_->FindComponent("Button1"), nullptr);
}

TEST_F(Designer, PastedCopiesAreRenamedAndMovedToFreePlaces) {
  addButton(form_, "Button2", 200, 200);
  select({button_});
  ASSERT_TRUE(designer_->CopySelection());
  for (int copy = 1; copy <= 2; ++copy) {
    select({form_});
    ASSERT_TRUE(designer_->PasteSelection(TPasteFlags{pfFindFreePositions}));
    auto* pasted = dynamic_cast<TButton*>(designer_->PastedComponents.at(0));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->Name(), "Button" + std::to_string(copy + 2));
    EXPECT_EQ(pasted->Left(), 8 + 32 * copy);
    EXPECT_EQ(pasted->Top(), 16 + 32 * copy);
    EXPECT_EQ(pasted->Parent(), form_);
    EXPECT_TRUE(designer_->Selection()->IsSelected(pasted));
    // Each copy comes last in the tab order, not at the original's place.
    EXPECT_EQ(pasted->TabOrder(), copy + 1);
  }
  EXPECT_EQ(added_, (std::vector<std::string>{"Button3", "Button4"}));
  EXPECT_EQ(button_->TabOrder(), 0);

  std::size_t live = LiveObjects::Count();
  // A text that fails half-way leaves nothing of its first object behind.
  Clipboard()->SetAsText("object B: TButton\nend\ninherited Q: TButton\nend\n");
  EXPECT_THROW(designer_->PasteSelection({}), EReadError);
  EXPECT_EQ(LiveObjects::Count(), live);
}

TEST_F(Designer, HandlesResizeAndSwapWhenDraggedPastTheOppositeEdge) {
  select({button_});
  // Handle 1 sits at the top-left corner of the bounds grown by 2 pixels.
  surface_->Press({7, 15});
  EXPECT_EQ(designer_->GrabbedHandle(), 1);
  surface_->Move({7, 63});
  EXPECT_EQ(designer_->GrabbedHandle(), 4);
  surface_->Release({7, 63});
  EXPECT_EQ(button_->Top(), 41);
  EXPECT_EQ(button_->Height(), 23);

  button_->SetBounds(8, 16, 75, 25);
  designer_->DrawGrabHandles();
  std::vector<TRect> rects = designer_->HandleRects(button_);
  QPoint six(rects[6].Left + 2, rects[6].Top + 2);
  surface_->Press(six);
  EXPECT_EQ(designer_->GrabbedHandle(), 6);
  surface_->Move({six.x(), six.y() + 48});
  EXPECT_EQ(designer_->GrabbedHandle(), 7);
  surface_->Release({six.x(), six.y() + 48});
}

// Showing a designed form and clicking its controls gives the form no
// ActiveControl: only one chosen in the inspector is kept.
TEST_F(Designer, DesignTimeFocusIsNoActiveControl) {
  surface_->Click({20, 25});
  form_->SetFocus();
  Settle();
  std::string text;
  manager_.SaveRootToText(form_, text);
  EXPECT_EQ(text.find("ActiveControl"), std::string::npos) << text;
  form_->SetActiveControl(button_);
  manager_.SaveRootToText(form_, text);
  EXPECT_NE(text.find("ActiveControl = Button1"), std::string::npos) << text;
}

// The sizing arrows show over the design, but the Cursor chosen for a control
// stays what it is and is saved with the form.
TEST_F(Designer, TheDesignersCursorsLeaveTheDesignedCursorsAlone) {
  button_->SetCursor(crHandPoint);
  select({button_});
  designer_->DrawGrabHandles();
  surface_->Move({40, 28});
  const TRect corner = designer_->HandleRects(button_)[4];
  surface_->Move({corner.Left + 2, corner.Top + 2});
  surface_->Move({200, 200});
  EXPECT_EQ(button_->Cursor(), crHandPoint);
  EXPECT_EQ(form_->Cursor(), crDefault);
  std::string text;
  manager_.SaveRootToText(form_, text);
  EXPECT_NE(text.find("Cursor = crHandPoint"), std::string::npos) << text;
}

TEST_F(Designer, HandlesAreLimeForOneItemAndBlueForSeveral) {
  TButton* other = addButton(form_, "Button2", 150, 100);
  select({button_});
  designer_->DrawGrabHandles();
  Settle();
  TRect h1 = designer_->HandleRects(button_)[1];
  EXPECT_EQ(shot().pixelColor(h1.Left + 2, h1.Top + 2), QColor(0, 255, 0));
  select({button_, other});
  designer_->DrawGrabHandles();
  Settle();
  h1 = designer_->HandleRects(button_)[1];
  EXPECT_EQ(shot().pixelColor(h1.Left + 2, h1.Top + 2), QColor(0, 0, 255));
}

TEST_F(Designer, ABandOverOneCornerSelectsTheButtonNotTheEnclosingPanel) {
  auto* panel = new TPanel(form_);
  panel->SetName("Panel1");
  panel->SetBounds(150, 100, 200, 150);
  panel->SetParent(form_);
  Settle();
  surface_->Press({2, 2}, Qt::ControlModifier);
  surface_->Move({20, 30}, Qt::ControlModifier);
  surface_->Release({20, 30}, Qt::ControlModifier);
  EXPECT_EQ(designer_->Selection()->Count(), 1);
  EXPECT_TRUE(designer_->Selection()->IsSelected(button_));

  select({form_});
  surface_->Press({170, 120}, Qt::ControlModifier);
  surface_->Move({190, 140}, Qt::ControlModifier);
  surface_->Release({190, 140}, Qt::ControlModifier);
  EXPECT_FALSE(designer_->Selection()->IsSelected(panel));
}

// The real timer is waited for, with a bound far above its half second.
TEST_F(Designer, TheHoverHintDescribesTheComponentUnderTheMouseHalfASecondLater) {
  surface_->Move({20, 20});
  const auto moved = std::chrono::steady_clock::now();
  EXPECT_EQ(designer_->HintText(), "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer_->HintText().empty(); }, 10000));
  // The toolkit may fire a coarse timer up to 5 % early.
  EXPECT_GE(std::chrono::steady_clock::now() - moved, std::chrono::milliseconds(475));
  EXPECT_EQ(designer_->HintText(), "Button1: TButton\r\nPosition: 8, 16; Size: 75 x 25\r\nTabStop: True; TabOrder: 0");
}

// Grid dots sit on every multiple of the step, alone, also after a drag
// repainted the form.
TEST_F(Designer, TheGridDotsSitOnTheStep) {
  select({button_});
  surface_->Drag({20, 20}, {36, 20});
  Settle();
  const QImage image = shot();
  const QColor black(0, 0, 0);
  for (QPoint dot : {QPoint(200, 200), QPoint(8, 200), QPoint(384, 48)}) {
    EXPECT_EQ(image.pixelColor(dot), black) << dot.x() << "," << dot.y();
    EXPECT_NE(image.pixelColor(dot + QPoint(1, 0)), black) << dot.x() << "," << dot.y();
    EXPECT_NE(image.pixelColor(dot + QPoint(0, 1)), black) << dot.x() << "," << dot.y();
  }
}

TEST_F(Designer, APaletteClickInsertsANamedSnappedComponent) {
  manager_.InsertClass = TButton::StaticClass();
  surface_->Click({203, 149});
  auto* inserted = dynamic_cast<TButton*>(form_->FindComponent("Button2"));
  ASSERT_TRUE(inserted);
  EXPECT_EQ(inserted->Parent(), form_);
  EXPECT_EQ(inserted->Left(), 200);
  EXPECT_EQ(inserted->Top(), 152);
  EXPECT_EQ(manager_.InsertClass, nullptr);
  EXPECT_EQ(added_, std::vector<std::string>{"Button2"});
  EXPECT_TRUE(designer_->Selection()->IsSelected(inserted));

  manager_.InsertClass = TTimer::StaticClass();
  surface_->Click({300, 30});
  TComponent* timer = form_->FindComponent("Timer1");
  ASSERT_TRUE(timer);
  EXPECT_EQ(designer_->Selection()->Count(), 1);
  auto* tile = dynamic_cast<TControl*>(designer_->Selection()->Items(0));
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->Owner(), timer);
  EXPECT_EQ(tile->Left(), 304);  // 300 / 8 = 37.5 rounds to the even 38
}

// A new label, button, panel or edit shows its name until its text is set, and
// a label sizes itself to it; a caption of one's own stays through renames.
TEST_F(Designer, NewControlsShowTheirNamesAsCaptions) {
  for (TClass c : {TLabel::StaticClass(), TEdit::StaticClass()}) RegisterClass(c);
  struct {
    TClass kind;
    const char* name;
  } cases[] = {{TLabel::StaticClass(), "Label1"},
               {TButton::StaticClass(), "Button2"},
               {TPanel::StaticClass(), "Panel1"},
               {TEdit::StaticClass(), "Edit1"}};
  int y = 40;
  for (auto& c : cases) {
    manager_.InsertClass = c.kind;
    surface_->Click({300, y += 40});
    auto* control = dynamic_cast<TControl*>(form_->FindComponent(c.name));
    ASSERT_TRUE(control) << c.name;
    EXPECT_EQ(control->Caption(), c.name);
  }
  auto* label = dynamic_cast<TLabel*>(form_->FindComponent("Label1"));
  EXPECT_GT(label->Width(), 0);
  label->SetName("Title");
  EXPECT_EQ(label->Caption(), "Title");
  label->SetCaption("Name:");
  label->SetName("NameLabel");
  EXPECT_EQ(label->Caption(), "Name:");
  std::string text;
  manager_.SaveRootToText(form_, text);
  EXPECT_NE(text.find("Caption = 'Panel1'"), std::string::npos) << text;
}

TEST_F(Designer, DeletingReportsEachComponentOnceChildrenFirstAndKeepsTheRoot) {
  auto* panel = new TPanel(form_);
  panel->SetName("Panel1");
  panel->SetBounds(150, 100, 200, 150);
  panel->SetParent(form_);
  TButton* inner1 = addButton(panel, "Inner1", 4, 4);
  addButton(panel, "Inner2", 4, 40);
  // The root, and a container with one of its children: copied, the child is
  // written once (inside its container).
  select({panel, inner1, form_});
  std::string copied;
  ASSERT_TRUE(designer_->CopySelectionToText(copied));
  EXPECT_EQ(copied.find("object Inner1"), copied.rfind("object Inner1")) << copied;
  EXPECT_EQ(copied.find("object Form1"), std::string::npos) << copied;
  select({form_, panel, inner1});
  ASSERT_TRUE(designer_->DeleteSelection());
  EXPECT_EQ(deleted_, (std::vector<std::string>{"Inner2", "Inner1", "Panel1"}));
  EXPECT_EQ(form_->FindComponent("Panel1"), nullptr);
  EXPECT_TRUE(designer_->Selection()->IsSelected(form_));
  EXPECT_FALSE(designer_->DeleteSelection());  // only the host is selected

  // Freed from outside, a component the designer inserted (the host is told of
  // it both as its owner and by free notification) is reported once.
  manager_.InsertClass = TButton::StaticClass();
  surface_->Click({40, 200});
  TComponent* inserted = form_->FindComponent("Button2");
  ASSERT_TRUE(inserted);
  deleted_.clear();
  delete inserted;
  delete button_;
  EXPECT_EQ(deleted_, (std::vector<std::string>{"Button2", "Button1"}));
}

class TwoVerbEditor : public TComponentEditor {
 public:
  using TComponentEditor::TComponentEditor;
  int GetVerbCount() override { return 2; }
  std::string GetVerb(int Index) override { return "Verb " + std::to_string(Index + 1); }
};

TEST_F(Designer, TheContextMenuShowsEditorVerbsAndZOrderForControlsOnly) {
  RegisterComponentEditor(TButton::StaticClass(), [](TComponent* c, TDesignerHook* d) {
    return std::unique_ptr<TComponentEditor>(new TwoVerbEditor(c, d));
  });
  TDesignPopupMenu* menu = manager_.PopupMenu;
  menu->Fill(button_, GetComponentEditor(button_, designer_));
  std::vector<std::string> captions;
  for (int i = 0; i < menu->Items()->Count(); ++i) captions.push_back(menu->Items()->Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Verb 1", "Verb 2", "-", "&Copy", "Cu&t", "&Paste", "-", "&Delete",
                                                "-", "Move to Front", "Move to Back"}));
  EXPECT_TRUE(menu->ControlOnlyItems[0]->Visible());

  TTimer timer(nullptr);
  menu->Fill(&timer, nullptr);
  EXPECT_EQ(menu->Items()->Count(), 8);
  EXPECT_FALSE(menu->ControlOnlyItems[1]->Visible());
}

}  // namespace
