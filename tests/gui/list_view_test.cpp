// The list view: items and columns, hit tests in each view style, selection
// and check marks by mouse and keys, sorting, and the items in object text.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/list_view.h"
#include "tests/gui/gui_test_support.h"

namespace {
// Handler object for the list's events. It logs them in the order they come, so a test that
// compares the whole Log also notices a missing, repeated or extra event. The casts rely on the
// second argument being a column for OnColumn and an item for the others, so bind each method only
// to an event that passes that type.
class TListSink : public TComponent {
 public:
  TListSink() : TComponent(nullptr) {}
  std::vector<std::string> Log;
  void OnColumn(TObject*, TObject* Column) { Log.push_back("column " + static_cast<TListColumn*>(Column)->Caption()); }
  void OnChecked(TObject*, TObject* Item) { Log.push_back("checked " + static_cast<TListItem*>(Item)->Caption()); }
  void OnDeletion(TObject*, TObject* Item) {
    Log.push_back("deleting " + static_cast<TListItem*>(Item)->Caption());
    // The item is already being deleted when this runs. The nested call has to return without
    // raising the event again, or the log would show the caption twice.
    static_cast<TListItem*>(Item)->Delete();
  }
  bool AllowEdit = true;
  std::string EditedText;
  void OnEditing(TObject*, TObject*, bool& allow) { allow = AllowEdit; }
  void OnEdited(TObject*, TObject*, std::string& s) {
    // The text is kept as it arrived and then changed through the reference. Typing "bee" leaves
    // "bee" here and "bee!" as the item's caption, which shows that the handler has the last word.
    EditedText = s;
    s += "!";
  }
};

// A form with a report list of two columns, each 100 wide, and four items in no particular order.
// The only subitem of each holds the length of its caption: 5, 5, 7 and 5. The form owns the list,
// so deleting the form is enough. The sink is a member and goes after the destructor's body, so it
// is still there for events raised while the form is torn down.
struct Fixture {
  TForm* form = new TForm(nullptr);
  TListView* list = new TListView(form);
  TListSink sink;
  Fixture() {
    form->SetBounds(10, 10, 400, 300);
    list->SetParent(form);
    list->SetBounds(0, 0, 300, 200);
    list->SetViewStyle(vsReport);
    for (const char* caption : {"Name", "Size"}) {
      TListColumn* column = list->Columns()->Add();
      column->SetCaption(caption);
      column->SetWidth(100);
    }
    for (const char* caption : {"delta", "alpha", "charlie", "bravo"}) {
      TListItem* item = list->Items()->Add();
      item->SetCaption(caption);
      item->SubItems()->Add(std::to_string(std::string(caption).size()));
    }
  }
  ~Fixture() { delete form; }
  QWidget* widget() { return NativeWidget(list); }
  TListItem* item(int i) { return list->Items()->Item(i); }
  // Halfway down the row but only 20 pixels from its left edge, so that the click lands on the
  // caption even when the row is much wider than its text.
  QPoint centre(TListItem* i) {
    TRect r = i->DisplayRect();
    return QPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
  }
  // The event goes straight to the list's widget and is handled before sendEvent returns, so no
  // keyboard focus and no Settle are needed.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m);
    QCoreApplication::sendEvent(widget(), &press);
  }
  // The editor is looked up as the list's first child control. The result is null when the list
  // has no child or when that child is not an edit.
  TCustomEdit* editor() { return list->ControlCount() ? dynamic_cast<TCustomEdit*>(list->Controls(0)) : nullptr; }
  // Needs an open editor, so check IsEditing first. Settle lets deferred deletes run, so fetch
  // editor() again afterwards instead of keeping the old pointer.
  void editorKey(int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(NativeWidget(editor()), &press);
    Settle();
  }
};
}  // namespace

TEST(ListView, HitTestsFindTheItemInEveryViewStyle) {
  Fixture f;
  f.form->Show();
  Settle();
  for (TViewStyle style : {vsReport, vsList, vsSmallIcon, vsIcon}) {
    f.list->SetViewStyle(style);
    for (int i = 0; i < f.list->Items()->Count(); ++i) {
      // Each style lays the items out anew, so the rectangle is read again after every change. A
      // point one pixel inside its corner must lead back to the same item.
      TRect r = f.item(i)->DisplayRect();
      ASSERT_GT(r.Width(), 0) << style;
      EXPECT_EQ(f.list->GetItemAt(r.Left + 1, r.Top + 1), f.item(i)) << "style " << style << " item " << i;
      EXPECT_EQ(f.list->GetNearestItem(r.Left + 1, r.Top + 1, sdAll), f.item(i)) << style;
    }
  }
  // Report rows lie under the header; list cells run down, then across.
  f.list->SetViewStyle(vsReport);
  // The first row starts right below the header, so y 2 in the next check is inside the header and
  // hits no item.
  EXPECT_EQ(f.item(0)->Top(), f.list->HeaderHeight());
  EXPECT_EQ(f.list->GetItemAt(5, 2), nullptr);
  EXPECT_EQ(f.list->GetNextItem(f.item(0), sdBelow, {}), f.item(1));
  EXPECT_EQ(f.list->GetNextItem(f.item(1), sdAbove, {}), f.item(0));
  f.list->SetViewStyle(vsList);
  EXPECT_EQ(f.item(1)->Left(), f.item(0)->Left());
  EXPECT_GT(f.item(1)->Top(), f.item(0)->Top());
  // Small icons run across first: item 1 shares the top of item 0, and sdRight finds it.
  f.list->SetViewStyle(vsSmallIcon);
  EXPECT_EQ(f.item(1)->Top(), f.item(0)->Top());
  EXPECT_EQ(f.list->GetNextItem(f.item(0), sdRight, {}), f.item(1));
}

TEST(ListView, ClicksAndKeysSelectCheckAndReportColumns) {
  Fixture f;
  f.form->Show();
  Settle();
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.centre(f.item(1)));
  EXPECT_EQ(f.list->Selected(), f.item(1));
  EXPECT_EQ(f.list->ItemFocused(), f.item(1));
  // Without multiple selection the arrow moves the selection, so the count stays 1.
  f.key(Qt::Key_Down);
  EXPECT_EQ(f.list->Selected(), f.item(2));
  EXPECT_EQ(f.list->SelCount(), 1);
  f.key(Qt::Key_Home);
  EXPECT_EQ(f.list->ItemIndex(), 0);

  f.list->SetMultiSelect(true);
  // Home left item 0 as the start of the range, so the Shift click takes items 0 to 2. The Ctrl
  // click then removes item 1 alone and leaves 0 and 2.
  QTest::mouseClick(f.widget(), Qt::LeftButton, Qt::ShiftModifier, f.centre(f.item(2)));
  EXPECT_EQ(f.list->SelCount(), 3);
  QTest::mouseClick(f.widget(), Qt::LeftButton, Qt::ControlModifier, f.centre(f.item(1)));
  EXPECT_EQ(f.list->SelCount(), 2);
  EXPECT_FALSE(f.item(1)->Selected());
  // A null start searches from the first item on. A given start is itself skipped, so the search
  // after item 0 passes the unselected item 1 and returns item 2.
  EXPECT_EQ(f.list->GetNextItem(nullptr, sdAll, {lisSelected}), f.item(0));
  EXPECT_EQ(f.list->GetNextItem(f.item(0), sdAll, {lisSelected}), f.item(2));

  f.list->OnColumnClick = TLVColumnClickEvent::Of<&TListSink::OnColumn>(&f.sink);
  f.list->OnItemChecked = TLVCheckedItemEvent::Of<&TListSink::OnChecked>(&f.sink);
  f.list->SetCheckboxes(true);
  // Each column is 100 wide, so x 150 is in the second one, and y 5 is in the header.
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, QPoint(150, 5));
  // Read after the check boxes are switched on. Six pixels from the left edge hits the box, where
  // centre() would hit the caption.
  TRect r = f.item(3)->DisplayRect();
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, QPoint(r.Left + 6, (r.Top + r.Bottom) / 2));
  EXPECT_TRUE(f.item(3)->Checked());
  EXPECT_EQ(f.sink.Log, (std::vector<std::string>{"column Size", "checked bravo"}));
}

TEST(ListView, EditingInPlaceKeepsDropsOrIsRefused) {
  Fixture f;
  f.form->Show();
  Settle();
  f.list->OnEditing = TLVEditingEvent::Of<&TListSink::OnEditing>(&f.sink);
  f.list->OnEdited = TLVEditedEvent::Of<&TListSink::OnEdited>(&f.sink);
  // A click on the selected item's caption opens the editor; Return keeps the text.
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.centre(f.item(1)));
  // The first click only selects the item; it takes a second one on the selected item to edit.
  EXPECT_FALSE(f.list->IsEditing());
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.centre(f.item(1)));
  ASSERT_TRUE(f.list->IsEditing());
  ASSERT_NE(f.editor(), nullptr);
  EXPECT_EQ(f.editor()->Text(), "alpha");
  f.editor()->SetText("bee");
  f.editorKey(Qt::Key_Return);
  EXPECT_FALSE(f.list->IsEditing());
  EXPECT_EQ(f.sink.EditedText, "bee");
  EXPECT_EQ(f.item(1)->Caption(), "bee!");

  // F2 opens it; Escape drops the text.
  f.key(Qt::Key_F2);
  ASSERT_TRUE(f.list->IsEditing());
  f.editor()->SetText("gone");
  f.editorKey(Qt::Key_Escape);
  EXPECT_FALSE(f.list->IsEditing());
  // Still the caption from the edit before, so neither "gone" nor another "!" has reached the
  // item.
  EXPECT_EQ(f.item(1)->Caption(), "bee!");

  // Deleting the item under edit ends the edit without a word.
  f.sink.EditedText.clear();
  ASSERT_TRUE(f.list->BeginEditing(f.item(2)));
  f.item(2)->Delete();
  Settle();
  EXPECT_FALSE(f.list->IsEditing());
  // The string was emptied before the edit began, so a call of OnEdited with the item's caption
  // would show here.
  EXPECT_EQ(f.sink.EditedText, "");

  f.sink.AllowEdit = false;
  f.key(Qt::Key_F2);
  EXPECT_FALSE(f.list->IsEditing());
  // Allowed again, so that the refusal below can only come from the read-only state.
  f.sink.AllowEdit = true;
  f.list->SetReadOnly(true);
  EXPECT_FALSE(f.list->BeginEditing(f.item(0)));
}

TEST(ListView, SortsByCaptionColumnOrCompareEvent) {
  Fixture f;
  // Joins the captions in list order, which lets one comparison check both the order and the
  // number of items.
  auto captions = [&] {
    std::string s;
    for (int i = 0; i < f.list->Items()->Count(); ++i) s += f.item(i)->Caption() + " ";
    return s;
  };
  f.list->AlphaSort();
  EXPECT_EQ(captions(), "alpha bravo charlie delta ");
  // Item 0 is now alpha, whose subitem changes from 5 to 9. Sorting by column 1 compares 5, 5, 7
  // and 9; bravo and delta tie and keep the order they had.
  f.item(0)->SubItems()->Put(0, "9");
  f.list->SetSortColumn(1);
  f.list->AlphaSort();
  EXPECT_EQ(captions(), "bravo delta charlie alpha ");
  // A sorted list places new items at once.
  f.list->SetSortColumn(0);
  f.list->SetSortType(stText);
  // The caption is set after Add, so the item has to move when its text changes. The order becomes
  // aardvark, alpha, bravo, charlie, delta.
  f.list->Items()->Add()->SetCaption("aardvark");
  EXPECT_EQ(f.item(0)->Caption(), "aardvark");
  // Part of a caption is enough and case is ignored, so "CHA" finds charlie at index 3.
  EXPECT_EQ(f.list->Items()->FindCaption(0, "CHA", true, true, false), f.item(3));
  // Only delta is left from index 4 on, so "alp" is not found. With the last argument true the
  // search goes on from the top and finds alpha at 1.
  EXPECT_EQ(f.list->Items()->FindCaption(4, "alp", true, false, false), nullptr);
  EXPECT_EQ(f.list->Items()->FindCaption(4, "alp", true, false, true), f.item(1));
}

TEST(ListView, ADeletedItemMayDeleteItselfAgainInItsEvent) {
  Fixture f;
  f.list->OnDeletion = TLVDeletedEvent::Of<&TListSink::OnDeletion>(&f.sink);
  // Selected first, so that the deletion also has to clear the selection.
  f.list->SetSelected(f.item(1));
  f.item(1)->Delete();
  EXPECT_EQ(f.list->Items()->Count(), 3);
  EXPECT_EQ(f.list->Selected(), nullptr);
  EXPECT_EQ(f.sink.Log, (std::vector<std::string>{"deleting alpha"}));
  // Three items remain with indexes 0 to 2, so 3 is just past the end.
  EXPECT_THROW(f.list->Items()->Item(3), EListError);
  // The deletion handler is still attached while the count is cut from 3 to 1.
  f.list->Items()->SetCount(1);
  EXPECT_EQ(f.list->Items()->Count(), 1);
}

TEST(ListView, ItemsAndColumnsTravelInObjectText) {
  Fixture f;
  f.item(2)->SetData(42);
  f.item(2)->SetChecked(true);
  f.item(2)->SetImageIndex(3);
  f.item(2)->SetSubItemImages(0, 5);
  f.list->Column(1)->SetAlignment(taRightJustify);
  // The names are what FindComponent looks for after reading, so the list needs one before it is
  // written.
  f.form->SetName("F");
  f.list->SetName("List");
  std::string text = TObjectTextWriter().WriteRootComponent(f.form);
  TForm back(nullptr);
  TObjectTextReader().ReadRootComponent(text, &back);
  auto* list = dynamic_cast<TListView*>(back.FindComponent("List"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ViewStyle(), vsReport);
  ASSERT_EQ(list->ColumnCount(), 2);
  EXPECT_EQ(list->Column(1)->Caption(), "Size");
  EXPECT_EQ(list->Column(1)->Alignment(), taRightJustify);
  ASSERT_EQ(list->Items()->Count(), 4);
  TListItem* item = list->Items()->FindData(42);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption(), "charlie");
  EXPECT_TRUE(item->Checked());
  EXPECT_EQ(item->ImageIndex(), 3);
  EXPECT_EQ(item->SubItems()->Get(0), "7");
  EXPECT_EQ(item->SubItemImages(0), 5);
  // Writing the copy again must give the same text, which covers properties that are not checked
  // one by one above.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&back), text);
}
