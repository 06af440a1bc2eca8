// The tree view: its node tree, events that may refuse, selection by program,
// mouse and keys, editing in place, and the nodes in files and object text.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/streams.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/tree_view.h"
#include "tests/gui/gui_test_support.h"

namespace {
// Events are bound to methods of an object, so this sink forwards each one to a function that the
// test sets. Set the function before the event can fire: calling an empty std::function throws
// std::bad_function_call.
class TTreeSink : public TComponent {
 public:
  TTreeSink() : TComponent(nullptr) {}
  std::function<void(TObject*, bool&)> Allow;
  std::function<void(TObject*)> Changed;
  std::function<void(TObject*, std::string&)> Edited;
  void OnAllow(TObject*, TObject* Node, bool& A) { Allow(Node, A); }
  void OnChanged(TObject*, TObject* Node) { Changed(Node); }
  // S is passed on by reference, so the test's function can replace the text that the node will
  // get.
  void OnEdited(TObject*, TObject* Node, std::string& S) {
    (void)Node;
    Edited(Node, S);
  }
};

// A form with a tree of four nodes, a with children a1 and a2, then b, which gives them the
// absolute indexes 0 to 3. The tests count on this order.
struct Fixture {
  TForm* form = new TForm(nullptr);
  TTreeView* tree = new TTreeView(form);
  TTreeSink sink;
  TTreeNode *a, *a1, *a2, *b;
  Fixture() {
    form->SetBounds(10, 10, 300, 300);
    tree->SetParent(form);
    tree->SetBounds(0, 0, 200, 200);
    a = tree->Items()->Add(nullptr, "a");
    a1 = tree->Items()->AddChild(a, "a1");
    a2 = tree->Items()->AddChild(a, "a2");
    b = tree->Items()->Add(nullptr, "b");
  }
  // The form owns the tree, so deleting it takes the tree along. The destructor body runs before
  // the members are destroyed, so the sink still exists while the form goes.
  ~Fixture() { delete form; }
  QWidget* widget() { return NativeWidget(tree); }
  // The middle of the node's row, for clicks that must not land on a border between rows. A node
  // under a collapsed parent has no row, so expand the parent first.
  int rowY(TTreeNode* n) { return n->DisplayRect(false).Top + tree->DefaultItemHeight() / 2; }
  // Sends a press without a release to the widget with the focus, or to the tree when nothing has
  // it. The event is handled before the call returns, so a test can check the result at once.
  void key(int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : widget(), &press);
  }
};
}  // namespace

TEST(TreeView, NodesKeepTheirTreeAndOrder) {
  Fixture f;
  TTreeNodes* items = f.tree->Items();
  EXPECT_EQ(items->Count(), 4);
  EXPECT_EQ(items->Item(2), f.a2);
  EXPECT_EQ(f.a2->AbsoluteIndex(), 2);
  EXPECT_EQ(f.a1->GetNext(), f.a2);
  EXPECT_EQ(f.a2->GetNext(), f.b);
  EXPECT_EQ(f.b->GetPrev(), f.a2);
  EXPECT_EQ(f.a2->Parent(), f.a);
  EXPECT_EQ(f.a2->GetTextPath(), "a/a2");
  EXPECT_EQ(items->FindNodeWithTextPath("a/a2"), f.a2);
  // The children of a are now a0, a1, a2. Inserting a1b behind a1 gives a0, a1, a1b, a2, hence
  // index 2.
  TTreeNode* first = items->AddChildFirst(f.a, "a0");
  EXPECT_EQ(f.a->GetFirstChild(), first);
  TTreeNode* ins = items->InsertBehind(f.a1, "a1b");
  EXPECT_EQ(ins->Index(), 2);
  f.b->MoveTo(f.a1, naAddChild);
  EXPECT_EQ(f.b->Parent(), f.a1);
  EXPECT_EQ(items->TopLvlCount(), 1);
  // b now lies under a1, which lies under a, so this move would put a below its own descendant.
  EXPECT_THROW(f.a->MoveTo(f.b, naAddChild), ETreeNodeError);
  EXPECT_THROW(items->Item(99), EListError);
  // Of the six nodes a, a0, a1, b, a1b and a2, this removes a1 and its child b, which leaves four.
  f.a1->Delete();
  EXPECT_EQ(items->Count(), 4);
  EXPECT_NO_THROW(items->ConsistencyCheck());
  // With sorting by text on, AddChild no longer appends: "0" comes before "a0" and becomes the
  // first child.
  f.tree->SetSortType(stText);
  items->AddChild(f.a, "0");
  EXPECT_EQ(f.a->GetFirstChild()->Text(), "0");
}

TEST(TreeView, EventsRefuseChangesAndANodeMayBeDeletedInItsOwnEvent) {
  Fixture f;
  bool refuse = true;
  // refuse is captured by reference, so setting it to false later lets the same handler allow the
  // change.
  f.sink.Allow = [&](TObject*, bool& allow) { allow = !refuse; };
  f.tree->OnChanging = TTVChangingEvent::Of<&TTreeSink::OnAllow>(&f.sink);
  f.tree->OnExpanding = TTVExpandingEvent::Of<&TTreeSink::OnAllow>(&f.sink);
  f.tree->SetSelected(f.b);
  EXPECT_EQ(f.tree->Selected(), nullptr);
  f.a->Expand(false);
  EXPECT_FALSE(f.a->Expanded());
  EXPECT_FALSE(f.a->States().Contains(nsExpanded));
  refuse = false;
  f.a->Expand(false);
  EXPECT_TRUE(f.a->States().Contains(nsExpanded));
  std::vector<TObject*> changed;
  // The handler deletes the node it is told about. Its address is kept only to be compared and
  // must not be followed afterwards.
  f.sink.Changed = [&](TObject* node) {
    changed.push_back(node);
    if (node == f.a1) static_cast<TTreeNode*>(node)->Delete();
  };
  f.tree->OnChange = TTVChangedEvent::Of<&TTreeSink::OnChanged>(&f.sink);
  f.tree->SetSelected(f.a1);
  EXPECT_EQ(f.tree->Selected(), nullptr);
  EXPECT_EQ(f.tree->Items()->Count(), 3);
  // Selecting a1 reports a1. Deleting it inside that event empties the selection, which is
  // reported as a second change with a null node.
  EXPECT_EQ(changed, (std::vector<TObject*>{f.a1, nullptr}));
}

TEST(TreeView, ClicksAndKeysSelectExpandAndMultiSelect) {
  Fixture f;
  f.form->Show();
  Settle();
  EXPECT_EQ(f.tree->GetNodeAt(5, f.rowY(f.b)), f.b);
  // The expand sign of a expands it; its children get rows.
  int signX = 2 + f.tree->Indent() / 2;
  EXPECT_EQ(f.tree->GetNodeWithExpandSignAt(signX, f.rowY(f.a)), f.a);
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, QPoint(signX, f.rowY(f.a)));
  EXPECT_TRUE(f.a->Expanded());
  EXPECT_EQ(f.tree->GetNodeAt(5, f.rowY(f.a2)), f.a2);
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, QPoint(f.a2->DisplayRect(true).Left + 3, f.rowY(f.a2)));
  EXPECT_EQ(f.tree->Selected(), f.a2);
  // Down moves over visible rows, not siblings: from a2, the last child of a, it reaches b. Left
  // on the expanded a collapses it.
  f.key(Qt::Key_Down);
  EXPECT_EQ(f.tree->Selected(), f.b);
  f.key(Qt::Key_Home);
  EXPECT_EQ(f.tree->Selected(), f.a);
  f.key(Qt::Key_Left);
  EXPECT_FALSE(f.a->Expanded());

  f.tree->SetMultiSelect(true);
  f.tree->SetMultiSelectStyle({msControlSelect, msShiftSelect});
  f.tree->Select(f.a);
  // The Left key above collapsed a, so it is expanded again to give a1 and a2 rows to click on.
  f.a->Expand(false);
  // The range runs from a, selected by program, to a2 and takes in a1, so three nodes. The control
  // click then takes a1 out again and leaves two.
  QTest::mouseClick(f.widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(30, f.rowY(f.a2)));
  EXPECT_EQ(f.tree->Items()->SelectionCount(), 3);
  QTest::mouseClick(f.widget(), Qt::LeftButton, Qt::ControlModifier, QPoint(30, f.rowY(f.a1)));
  EXPECT_EQ(f.tree->Items()->SelectionCount(), 2);
  EXPECT_FALSE(f.a1->MultiSelected());
}

TEST(TreeView, EditingInPlaceKeepsOrDropsTheText) {
  Fixture f;
  f.form->Show();
  Settle();
  std::string edited;
  // The handler records what was typed and then changes it, so the test can tell the two apart:
  // the event gets "bee", the node ends with "bee!".
  f.sink.Edited = [&](TObject*, std::string& s) {
    edited = s;
    s += "!";
  };
  f.tree->OnEdited = TTVEditedEvent::Of<&TTreeSink::OnEdited>(&f.sink);
  ASSERT_TRUE(f.tree->BeginEditing(f.b));
  // The tree has no other child control here, so its first one while editing is the editor.
  auto* editor = dynamic_cast<TCustomEdit*>(f.tree->Controls(0));
  ASSERT_NE(editor, nullptr);
  editor->SetText("bee");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(NativeWidget(editor), &enter);
  Settle();
  EXPECT_FALSE(f.tree->IsEditing());
  EXPECT_EQ(edited, "bee");
  EXPECT_EQ(f.b->Text(), "bee!");

  f.sink.Allow = [](TObject*, bool& allow) { allow = false; };
  f.tree->OnEditing = TTVEditingEvent::Of<&TTreeSink::OnAllow>(&f.sink);
  EXPECT_FALSE(f.tree->BeginEditing(f.a));
}

TEST(TreeView, NodesTravelInStreamsAndObjectText) {
  Fixture f;
  f.a2->SetData(42);
  f.a2->SetImageIndex(3);
  f.a->Expand(false);
  TMemoryStream m;
  f.tree->SaveToStream(&m);
  // The stream holds one line for each node, with one tab for each level, and neither data nor
  // image index. The size is passed because the memory need not end in a zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), std::size_t(m.GetSize())), "a\n\ta1\n\ta2\nb\n");
  // Writing leaves the position at the end, so without this the reading would find nothing.
  m.SetPosition(0);
  TTreeView other(nullptr);
  other.LoadFromStream(&m);
  EXPECT_EQ(other.Items()->Count(), 4);
  EXPECT_EQ(other.Items()->Item(2)->Parent()->Text(), "a");

  f.form->SetName("F");
  // The name is what FindComponent looks for in the form that is read back.
  f.tree->SetName("Tree");
  std::string text = TObjectTextWriter().WriteRootComponent(f.form);
  TForm back(nullptr);
  TObjectTextReader().ReadRootComponent(text, &back);
  auto* tree = dynamic_cast<TTreeView*>(back.FindComponent("Tree"));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->Items()->Count(), 4);
  TTreeNode* a2 = tree->Items()->FindNodeWithText("a2");
  EXPECT_EQ(a2->Data(), 42);
  EXPECT_EQ(a2->ImageIndex(), 3);
  EXPECT_TRUE(a2->Parent()->Expanded());
  // Writing the form that was read must give the same text again, so a property that is written
  // but not read back shows up here too.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&back), text);
}
