// Menus and actions: items in trees, shortcuts through the form, actions shown
// by their controls and items.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "tests/gui/gui_test_support.h"

namespace {
// With a null owner the item depends on its parent branch to be freed; once removed from the
// branch it belongs to the caller.
TMenuItem* item(TComponent* owner, TMenuItem* parent, const std::string& caption) {
  auto* i = new TMenuItem(owner);
  i->SetCaption(caption);
  parent->Add(i);
  return i;
}
}  // namespace

TEST(Menus, ItemsFormATreeThatFreesItsBranches) {
  TMainMenu menu(nullptr);
  TMenuItem* file = item(nullptr, menu.Items(), "&File");
  TMenuItem* open = item(nullptr, file, "&Open");
  file->AddSeparator();
  TMenuItem* exit = item(nullptr, file, "E&xit");
  EXPECT_EQ(file->Count(), 3);
  EXPECT_TRUE(file->Items(1)->IsLine());
  // Find ignores case and the ampersand, so "open" matches "&Open". IndexOfCaption is given the
  // caption as it was set.
  EXPECT_EQ(file->Find("open"), open);
  EXPECT_EQ(file->IndexOfCaption("E&xit"), 2);
  EXPECT_EQ(exit->MenuIndex(), 2);
  EXPECT_EQ(open->Menu(), &menu);
  // Only items directly under the main menu's root are in the bar; open is one level deeper.
  EXPECT_TRUE(file->IsInMenuBar());
  EXPECT_FALSE(open->IsInMenuBar());
  // The order becomes exit, open, separator.
  exit->SetMenuIndex(0);
  EXPECT_EQ(file->IndexOf(exit), 0);
  // open already sits in this branch, and an item can have only one place in the tree.
  EXPECT_THROW(file->Add(open), EMenuError);
  file->Remove(open);
  EXPECT_EQ(open->Parent(), nullptr);
  // Remove detaches the item without freeing it, so the test has to delete it. The separator and
  // exit are left for Clear.
  delete open;
  file->Clear();
  EXPECT_EQ(file->Count(), 0);
}

TEST(Menus, RadioItemsOfAGroupExcludeEachOther) {
  TPopupMenu menu(nullptr);
  TMenuItem* a = item(nullptr, menu.Items(), "A");
  TMenuItem* b = item(nullptr, menu.Items(), "B");
  // Both items get the radio flag and the same group before either is checked, so checking b has
  // to uncheck a.
  a->RadioItem = b->RadioItem = true;
  a->GroupIndex = b->GroupIndex = 1;
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  // AutoCheck toggles an item when it is clicked.
  TMenuItem* c = item(nullptr, menu.Items(), "C");
  c->AutoCheck = true;
  c->Click();
  EXPECT_TRUE(c->Checked());
}

TEST(Actions, ShortCutsRunTheFormsMenuItemsAndActions) {
  // Declared before the form and so destroyed after it, which keeps the handler's target alive as
  // long as the menu item and action that refer to it.
  TEventSink sink;
  std::vector<std::string> log;
  // The log takes the sender's name, so each item or action that uses this handler needs one.
  sink.Notify = [&](TObject* s) { log.push_back(static_cast<TComponent*>(s)->Name()); };
  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* menu = new TMainMenu(form.get());
  auto* save = item(form.get(), menu->Items(), "Save");
  save->SetName("SaveItem");
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  save->OnClick = TNotifyEvent::Of<&TEventSink::OnNotify>(&sink);
  form->SetMenu(menu);
  auto* list = new TActionList(form.get());
  auto* action = new TAction(form.get());
  action->SetName("PrintAction");
  action->SetActionList(list);
  action->SetShortCut(TextToShortCut("Ctrl+P"));
  action->OnExecute = TNotifyEvent::Of<&TEventSink::OnNotify>(&sink);
  auto* edit = new TButton(form.get());
  edit->SetParent(form.get());
  form->Show();
  Settle();
  // The key goes to the button, which has no shortcut of its own, so it has to travel up to the
  // form to reach the menu and the action list.
  auto press = [&](int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(NativeWidget(edit), &e);
  };
  press(Qt::Key_S, Qt::ControlModifier);
  press(Qt::Key_P, Qt::ControlModifier);
  // A disabled item must not answer its shortcut, so the third key press adds nothing to the log.
  save->SetEnabled(false);
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(log, (std::vector<std::string>{"SaveItem", "PrintAction"}));
  form->Hide();
}

TEST(Actions, TheMainWindowsShortCutsAnswerInOtherWindowsAfterTheirOwn) {
  TEventSink sink;
  std::vector<std::string> log;
  sink.Notify = [&](TObject* s) { log.push_back(static_cast<TComponent*>(s)->Name()); };
  // Gives the form its own action list with one action. The form owns both, so they go with it.
  auto addAction = [&](TForm* owner, const std::string& name, const std::string& keys) {
    auto* list = new TActionList(owner);
    auto* action = new TAction(owner);
    action->SetName(name);
    action->SetActionList(list);
    action->SetShortCut(TextToShortCut(keys));
    action->OnExecute = TNotifyEvent::Of<&TEventSink::OnNotify>(&sink);
  };
  // Created through Application, because that is what makes it the main form; the other window is
  // made with plain new. The application is shared by the whole program, so this needs a state
  // without a main form and restores it at the end.
  auto* main = static_cast<TForm*>(Application->CreateForm(TForm::StaticClass()));
  ASSERT_EQ(Application->MainForm(), main);
  addAction(main, "MainSwitch", "F12");
  addAction(main, "MainPrint", "Ctrl+P");
  std::unique_ptr<TForm> other(new TForm(nullptr));
  addAction(other.get(), "OtherPrint", "Ctrl+P");
  auto* button = new TButton(other.get());
  button->SetParent(other.get());
  other->Show();
  Settle();
  auto press = [&](int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(NativeWidget(button), &e);
  };
  press(Qt::Key_F12, Qt::NoModifier);
  // Both windows have Ctrl+P. The window with the button answers first, and the main form's action
  // must not run as well.
  press(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(log, (std::vector<std::string>{"MainSwitch", "OtherPrint"}));
  other->Hide();
  other.reset();
  delete main;
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Actions, ControlsAndItemsShowTheirActionAndExecuteIt) {
  TEventSink sink;
  int runs = 0;
  sink.Notify = [&](TObject*) { ++runs; };
  TForm form(nullptr);
  auto* action = new TAction(&form);
  action->SetCaption("Run");
  action->OnExecute = TNotifyEvent::Of<&TEventSink::OnNotify>(&sink);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetAction(action);
  TPopupMenu menu(nullptr);
  // The caption is empty, so "Run" can only come from the action.
  TMenuItem* mi = item(nullptr, menu.Items(), "");
  mi->SetAction(action);
  EXPECT_EQ(button->Caption(), "Run");
  EXPECT_EQ(mi->Caption(), "Run");
  // Changes made after the link was set must reach the button and the menu item too.
  action->SetCaption("Go");
  action->SetEnabled(false);
  EXPECT_EQ(button->Caption(), "Go");
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(mi->Enabled());
  // Enabled again before the clicks, each of which has to run the action once.
  action->SetEnabled(true);
  button->Click();
  mi->Click();
  EXPECT_EQ(runs, 2);
  // Deleted while still in the menu, so it has to take itself out before the menu goes.
  delete mi;
}

TEST(Actions, UpdateDisablesAnActionWithoutHandlerAndGroupsCheckOne) {
  TActionList list(nullptr);
  // Declared after the list, so the actions are destroyed first, a while it is still registered.
  TAction a(nullptr), b(nullptr);
  a.SetActionList(&list);
  b.SetActionList(&list);
  EXPECT_EQ(list.ActionCount(), 2);
  // Neither action has a handler, so the update turns a off.
  list.UpdateActions();
  EXPECT_FALSE(a.Enabled());
  // The same non-zero group on both makes checking b clear a.
  a.GroupIndex = b.GroupIndex = 3;
  a.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  b.SetActionList(nullptr);
  EXPECT_EQ(list.ActionCount(), 1);
}
