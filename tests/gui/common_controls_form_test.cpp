// A form holding one control of each common-control class loads from object
// text, saves and reloads equal, and a picture of it is kept for review.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/header_control.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_view.h"
#include "platform/gui/popup_notifier.h"
#include "platform/gui/range_controls.h"
#include "platform/gui/shell_views.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/tree_view.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
// Makes a control that the form owns and the given parent shows. Both are needed: the owner frees
// the control, the parent gives it a place on screen. The calls below pass the form for both, so
// controls that need another parent or have no bounds are built by hand.
template <class C>
C* add(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  auto* c = new C(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Writes the form the code below builds: every class with some content.
std::string commonControlsText() {
  TForm form(nullptr);
  form.SetName("CommonForm");
  form.SetBounds(0, 0, 640, 420);
  auto* images = new TImageList(&form);
  images->SetName("Images");
  auto* tools = add<TToolBar>(&form, &form, "Tools", 0, 0, 640, 26);
  tools->SetImages(images);
  tools->SetShowCaptions(true);
  // The loop variable gives both caption and name, so "New" becomes a button called NewButton. The
  // tool bar is the parent here, and the check of ButtonCount after the reload expects both
  // buttons to have come back to it.
  for (const char* caption : {"New", "Open"}) {
    auto* b = new TToolButton(&form);
    b->SetName(std::string(caption) + "Button");
    b->SetCaption(caption);
    b->SetParent(tools);
  }
  auto* tree = add<TTreeView>(&form, &form, "Tree", 8, 34, 150, 200);
  TTreeNode* root = tree->Items()->Add(nullptr, "Root");
  tree->Items()->AddChild(root, "Child")->SetData(7);
  // The child goes in first, so that the root has something to open.
  root->Expand(false);
  auto* list = add<TListView>(&form, &form, "List", 166, 34, 220, 200);
  // Report style is the view with columns. The item's caption fills the first one and its
  // sub-items the following ones, so the row reads "file.txt" under Name and "12" under Size.
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetCaption("Name");
  list->Columns()->Add()->SetCaption("Size");
  TListItem* item = list->Items()->Add();
  item->SetCaption("file.txt");
  item->SubItems()->Add("12");
  auto* pages = add<TPageControl>(&form, &form, "Pages", 394, 34, 238, 200);
  for (const char* caption : {"First", "Second"}) {
    auto* sheet = new TTabSheet(&form);
    sheet->SetName(std::string(caption) + "Sheet");
    sheet->SetCaption(caption);
    // The sheet joins its pages through SetPageControl, not SetParent; PageCount is checked
    // against these two sheets after the reload.
    sheet->SetPageControl(pages);
  }
  auto* tabs = add<TTabControl>(&form, &form, "Tabs", 8, 242, 300, 100);
  tabs->Tabs()->Add("Left");
  tabs->Tabs()->Add("Right");
  add<TProgressBar>(&form, &form, "Progress", 316, 242, 150, 20)->SetPosition(40);
  add<TTrackBar>(&form, &form, "Track", 316, 270, 150, 25)->SetPosition(3);
  auto* edit = add<TEdit>(&form, &form, "CountEdit", 474, 242, 60, 23);
  auto* updown = add<TUpDown>(&form, &form, "CountUpDown", 0, 0, 17, 23);
  // A reference from one component to another, so the edit has to exist before it is set. The test
  // follows this link again in the reloaded form.
  updown->SetAssociate(edit);
  updown->SetPosition(5);
  auto* header = add<THeaderControl>(&form, &form, "Header", 0, 0, 640, 24);
  // The alignment puts the header at the bottom edge, whatever the 0, 0 passed above.
  header->SetAlign(alBottom);
  header->Sections()->Add()->SetText("Column");
  auto* shellTree = add<TShellTreeView>(&form, &form, "ShellTree", 8, 350, 150, 40);
  auto* shellList = add<TShellListView>(&form, &form, "ShellList", 166, 350, 220, 40);
  // A second reference between components, set once both ends exist.
  shellTree->SetShellListView(shellList);
  auto* notifier = new TPopupNotifier(&form);
  notifier->SetName("Notifier");
  notifier->SetTitle("Note");
  auto* status = add<TStatusBar>(&form, &form, "Status", 0, 0, 640, 23);
  status->SetSimplePanel(false);
  status->Panels()->Add()->SetText("Ready");
  // The form is a local and takes its components with it on return; the text alone leaves the
  // function.
  return TObjectTextWriter().WriteRootComponent(&form);
}
}  // namespace

TEST(CommonControlsForm, LoadsSavesAndReloadsEqual) {
  const std::string text = commonControlsText();
  // The colon and space tie the match to the "Name: Class" head of an object, so a caption or a
  // component name cannot satisfy it.
  for (const char* cls : {"TToolBar", "TToolButton", "TTreeView", "TListView", "TPageControl", "TTabSheet",
                          "TTabControl", "TProgressBar", "TTrackBar", "TUpDown", "TStatusBar", "TImageList",
                          "THeaderControl", "TShellTreeView", "TShellListView", "TPopupNotifier"})
    EXPECT_NE(text.find(std::string(": ") + cls), std::string::npos) << cls;

  TForm loaded(nullptr);
  TObjectTextReader().ReadRootComponent(text, &loaded);
  const std::string saved = TObjectTextWriter().WriteRootComponent(&loaded);
  // A property that is written but not read back is missing from the second text and shows up
  // here.
  EXPECT_EQ(saved, text);
  TForm reloaded(nullptr);
  TObjectTextReader().ReadRootComponent(saved, &reloaded);
  // Compared with the first text, not with the saved one, so a change that creeps in on either
  // round is caught.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&reloaded), text);

  auto* pages = dynamic_cast<TPageControl*>(reloaded.FindComponent("Pages"));
  // Stops the test here on a missing component, since the next line dereferences it.
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->PageCount(), 2);
  auto* updown = dynamic_cast<TUpDown*>(reloaded.FindComponent("CountUpDown"));
  ASSERT_NE(updown, nullptr);
  // Compares pointers: the link must lead to the edit of this very form, not to the one of the
  // same name in the loaded form, which is still alive.
  EXPECT_EQ(updown->Associate(), reloaded.FindComponent("CountEdit"));
  EXPECT_EQ(dynamic_cast<TToolBar*>(reloaded.FindComponent("Tools"))->ButtonCount(), 2);
  EXPECT_EQ(dynamic_cast<TShellTreeView*>(reloaded.FindComponent("ShellTree"))->ShellListView(),
            reloaded.FindComponent("ShellList"));

  reloaded.Show();
  // Lets the pending paint and layout events run before the picture is taken.
  Settle();
  QImage shot = NativeWidget(&reloaded)->grab().toImage();
  TTempFolder shots;
  EXPECT_TRUE(shot.save(QString::fromStdString(shots.File("common_controls_form.png"))));
  reloaded.Hide();
}
