// The shell views over a temporary folder tree: folders read as nodes are
// expanded, a list of one folder's files with sizes and a mask, hidden entries,
// and a linked tree and list following each other; and the popup notifier.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/classes/string_list.h"
#include "platform/gui/form.h"
#include "platform/gui/image_list.h"
#include "platform/gui/popup_notifier.h"
#include "platform/gui/shell_icons.h"
#include "platform/gui/shell_views.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
// The destructor body deletes the form, and with it the views it owns, before the member folder is
// destroyed, so no view outlives the tree it reads.
struct Fixture {
  TTempFolder folder;
  TForm* form = new TForm(nullptr);
  Fixture() {
    folder.Write("b/inner/deep.txt", "x");
    // The five bytes written here are the size "5" the list is expected to show.
    folder.Write("a/one.txt", "12345");
    folder.Write("a/two.pas", "1");
    // The leading dot makes this file hidden, so it is listed only once otHidden is among the
    // object types.
    folder.Write("a/.secret", "");
    folder.Write("top.txt", "");
    std::filesystem::create_directory(folder.Path() / "empty");
  }
  ~Fixture() { delete form; }
  std::string root() const { return folder.Path().string(); }
};

// Every caption is followed by a space, the last one too, so expected strings end in a space and
// pin the order of the items as well as their names.
std::string captions(TListItems* items) {
  std::string s;
  for (int i = 0; i < items->Count(); ++i) s += items->Item(i)->Caption() + " ";
  return s;
}
}  // namespace

TEST(ShellViews, TreeReadsFoldersAsTheyExpand) {
  Fixture f;
  auto* tree = new TShellTreeView(f.form);
  tree->SetParent(f.form);
  EXPECT_EQ(tree->Root(), "/");
  tree->SetRoot(f.root());
  TTreeNodes* items = tree->Items();
  // The three are a, b and empty; top.txt is left out because the tree starts out showing folders
  // only.
  ASSERT_EQ(items->TopLvlCount(), 3);
  EXPECT_EQ(items->TopLvlItems(0)->Text(), "a");
  EXPECT_EQ(items->TopLvlItems(2)->Text(), "empty");
  TTreeNode* b = items->TopLvlItems(1);
  // An unexpanded folder claims children while it has no nodes yet; Expand reads one level, so b
  // gets just inner.
  EXPECT_TRUE(b->HasChildren());
  EXPECT_EQ(b->Count(), 0);
  b->Expand(false);
  ASSERT_EQ(b->Count(), 1);
  EXPECT_EQ(tree->GetPathFromNode(b->Items(0)), f.root() + "/b/inner");
  // Expanding finds nothing to read, and only then does the node stop claiming children.
  items->TopLvlItems(2)->Expand(false);
  EXPECT_FALSE(items->TopLvlItems(2)->HasChildren());

  // The new types take effect at once: three folders and top.txt make four. The node held in b is
  // not used after this.
  tree->SetObjectTypes({otFolders, otNonFolders});
  EXPECT_EQ(items->TopLvlCount(), 4);
  // The path leads through two folders, b and inner, whose nodes have to be read on the way before
  // deep.txt can be selected.
  tree->SetPath(f.root() + "/b/inner/deep.txt");
  EXPECT_EQ(tree->Selected()->Text(), "deep.txt");
  EXPECT_EQ(tree->Path(), f.root() + "/b/inner/deep.txt");
  EXPECT_THROW(tree->SetPath(f.root() + "/nowhere"), EInvalidOperation);
}

// Folders and kinds of files show the desktop theme's icons, one image per
// kind in lists no form owns; a view's own image list takes their place.
TEST(ShellViews, IconsFromTheDesktopTheme) {
  Fixture f;
  auto* tree = new TShellTreeView(f.form);
  tree->SetParent(f.form);
  tree->SetObjectTypes({otFolders, otNonFolders});
  tree->SetRoot(f.root());
  TTreeNodes* items = tree->Items();
  // The index itself depends on what was loaded before, so the checks compare indexes with each
  // other and never with a fixed number.
  const int folder = items->TopLvlItems(0)->ImageIndex();
  ASSERT_GE(folder, 0);
  EXPECT_EQ(items->TopLvlItems(1)->ImageIndex(), folder);
  EXPECT_NE(items->TopLvlItems(3)->ImageIndex(), folder);  // top.txt
  TCustomImageList* small = ShellIconList(false);
  TCustomImageList* large = ShellIconList(true);
  EXPECT_EQ(small->Width(), 16);
  EXPECT_EQ(large->Width(), 32);
  // Equal counts let one image index serve both sizes.
  EXPECT_EQ(small->Count(), large->Count());
  EXPECT_GT(small->Count(), folder);
  EXPECT_EQ(small->Owner(), nullptr);

  auto* list = new TShellListView(f.form);
  list->SetParent(f.form);
  list->SetRoot(f.root() + "/a");
  EXPECT_EQ(list->Items()->Item(0)->ImageIndex(), items->TopLvlItems(3)->ImageIndex());  // both .txt
  EXPECT_NE(list->Items()->Item(1)->ImageIndex(), -1);
  auto* own = new TImageList(f.form);
  tree->SetImages(own);
  EXPECT_EQ(tree->Images(), own);
  // The tree's own list is empty while its nodes keep their image indexes; painting them only has
  // to get through.
  f.form->Repaint();
}

TEST(ShellViews, ListShowsAFoldersFilesAndFollowsTheTree) {
  Fixture f;
  auto* list = new TShellListView(f.form);
  list->SetParent(f.form);
  list->SetRoot(f.root() + "/a");
  EXPECT_EQ(captions(list->Items()), "one.txt two.pas ");
  // Subitem 0 is the size and subitem 1 the extension without its dot.
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Get(0), "5");
  EXPECT_EQ(list->Items()->Item(1)->SubItems()->Get(1), "pas");
  EXPECT_EQ(list->GetPathFromItem(list->Items()->Item(1)), f.root() + "/a/two.pas");
  list->SetMask("*.pas;*.inc");
  EXPECT_EQ(captions(list->Items()), "two.pas ");
  list->SetMask("*");
  list->SetObjectTypes({otNonFolders, otHidden});
  EXPECT_EQ(captions(list->Items()), ".secret one.txt two.pas ");

  auto* tree = new TShellTreeView(f.form);
  tree->SetParent(f.form);
  tree->SetRoot(f.root());
  tree->SetShellListView(list);
  EXPECT_EQ(list->ShellTreeView(), tree);
  // Node 1 is b, which holds only the folder inner, so a list limited to files comes out empty.
  tree->SetSelected(tree->Items()->TopLvlItems(1));
  EXPECT_EQ(list->Root(), f.root() + "/b");
  EXPECT_EQ(list->Items()->Count(), 0);
  // Deleting the tree ahead of its form must clear the list's link, or the list would keep a
  // dangling pointer.
  delete tree;
  EXPECT_EQ(list->ShellTreeView(), nullptr);
}

TEST(PopupNotifier, ShowsOnTheScreenAndHides) {
  TPopupNotifier notifier(nullptr);
  notifier.SetTitle("Done");
  notifier.SetText("The copy has finished.");
  // A left edge of -50 would be off the screen, so it is moved to 0; the top of 20 already fits
  // and stays.
  notifier.ShowAtPos(-50, 20);
  Settle();
  EXPECT_TRUE(notifier.Visible());
  EXPECT_EQ(notifier.vNotifierForm()->Left(), 0);
  EXPECT_EQ(notifier.vNotifierForm()->Top(), 20);
  notifier.Hide();
  EXPECT_FALSE(notifier.Visible());
  notifier.Show();
  EXPECT_TRUE(notifier.Visible());
  notifier.SetVisible(false);
  EXPECT_FALSE(notifier.Visible());
}
