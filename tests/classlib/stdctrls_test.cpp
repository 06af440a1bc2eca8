/*
 * Checks that standard controls, menus and actions can be reached from a script under their
 * Russian and English names, and that both names lead to the same native behaviour. A test
 * typically changes an object through the script binding and then looks at the native object, or
 * the other way round, so that a binding wired to the wrong member shows up. Objects are created
 * with a nil owner, written as a 64-bit zero, and so the tests free them themselves.
 */
#include <filesystem>
#include <string>

#include "bindings/classlib/wrapper_args.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/edit.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/rtl/core_shared.h"
#include "tests/classlib/classlib_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

TEST_F(ClasslibTest, StandardControlsHaveTheirTypesAndRussianNames) {
  const std::pair<const char*, const char*> names[] = {
      {"ТЭлементМеню", "TMenuItem"}, {"ТГлавноеМеню", "TMainMenu"}, {"ТВсплывающееМеню", "TPopupMenu"},
      {"ТЛэйбл", "TLabel"},          {"ТРедактор", "TEdit"},        {"ТБлокнот", "TMemo"},
      {"ТКнопка", "TButton"},        {"ТЧекБокс", "TCheckBox"},     {"ТЛистБокс", "TListBox"},
      {"ТКомбоБокс", "TComboBox"},   {"ТГроупБокс", "TGroupBox"},   {"ТРадиоГруппа", "TRadioGroup"},
      {"ТПанель", "TPanel"},         {"ТДействие", "TAction"},      {"ТСписокДействий", "TActionList"}};
  // The native classes are compared, not the script types, so the two names may stand for separate
  // type entries as long as both lead to one class.
  for (const auto& [russian, english] : names)
    EXPECT_EQ(type(russian)->NativeClass, type(english)->NativeClass) << russian;
  // Scripts see these enumeration members as plain numbers, so a changed order in an enumeration
  // would change what existing scripts mean.
  EXPECT_EQ(constant("csDropDownList").toInt32(), 2);
  EXPECT_EQ(constant("lbVirtual").toInt32(), 3);
  EXPECT_EQ(constant("gsmSystem").toInt32(), 3);
  EXPECT_EQ(constant("ssAutoBoth").toInt32(), 6);
  EXPECT_EQ(type("TListBoxOptions")->BaseType, btSet);
  // A class an ancestor chain names becomes known with it.
  EXPECT_NE(compiler.Types.Find("TContainedAction"), nullptr);
}

TEST_F(ClasslibTest, ListBoxMembersServeEveryListBoxUnderBothNames) {
  TObject* list = create("ТЛистБокс", {Variant(0LL)}, "Создать");
  call("TListBox", "AddItem", list, {Variant("one"), Variant(0LL)});
  // The list box serves as its own item object here simply because it is a live object at hand.
  // The pointer is compared below.
  call("TListBox", "AddItem", list, {Variant("two"), Ref(list)});
  EXPECT_EQ(get("TListBox", "Count", list).toInt32(), 2);
  EXPECT_EQ(get("TListBox", "Количество", list).toInt32(), 2);
  // The property gives an integer reference. It must be resolved to a live object before the cast,
  // and the assertion stops the test if it resolves to nothing.
  auto* items = static_cast<TStrings*>(LiveObjects::Resolve(get("TListBox", "Элементы", list).toInt64()));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->Get(1), "two");
  EXPECT_EQ(items->GetObject(1), list);

  set("TListBox", "ИндексЭлемента", list, Variant(1));
  EXPECT_EQ(get("TListBox", "ItemIndex", list).toInt32(), 1);
  EXPECT_TRUE(getIndexed("TListBox", "Selected", list, {Variant(1)}).toBool());
  EXPECT_EQ(get("TListBox", "SelCount", list).toInt32(), -1) << "a single-choice list counts no selection";

  TStringList replacement;
  replacement.Add("a");
  replacement.Add("b");
  replacement.Add("c");
  set("TListBox", "Элементы", list, Ref(&replacement));
  // Assigning the lines replaces the old ones: the count is 3, not 2 + 3 = 5.
  EXPECT_EQ(get("TListBox", "Count", list).toInt32(), 3);
  call("TListBox", "Очистить", list, {});
  EXPECT_EQ(get("TListBox", "Count", list).toInt32(), 0);
  free(list);
}

// One routine serves three events and records the arguments of its calls, with the sender first.
// The button and the item click once per name, which makes four calls, and the action executes
// twice, which makes six. Call 0 is therefore the button's and call 5 the action's.
TEST_F(ClasslibTest, ButtonsMenuItemsAndActionsClickUnderBothNames) {
  TObject* button = create("TButton", {Variant(0LL)});
  TObject* item = create("TMenuItem", {Variant(0LL)});
  TObject* action = create("TAction", {Variant(0LL)});
  TTestRoutine clicked(&compiler, 1);
  BindEvent(button, "OnClick", clicked);
  BindEvent(item, "OnClick", clicked);
  BindEvent(action, "OnExecute", clicked);
  for (const char* name : {"Click", "Нажать"}) {
    call("TButton", name, button, {});
    call("TMenuItem", name, item, {});
  }
  for (const char* name : {"Execute", "Выполнить"}) call("TAction", name, action, {});
  // An assertion that ends the test is needed here, since the lines below index into the recorded
  // calls.
  ASSERT_EQ(clicked.Calls.size(), 6u);
  EXPECT_EQ(clicked.Calls[0][0].toInt64(), LiveObjects::RefOf(button));
  EXPECT_EQ(clicked.Calls[5][0].toInt64(), LiveObjects::RefOf(action));

  set("TButton", "Надпись", button, Variant("Готово"));
  EXPECT_EQ(static_cast<TButton*>(button)->Caption(), "Готово");
  set("TAction", "Надпись", action, Variant("Run"));
  EXPECT_EQ(get("TAction", "Caption", action).toString(), "Run");
  set("TAction", "ACtionComponent", action, Ref(button));
  // The script name with its odd capitals reaches the native field ActionComponent, and the
  // reference arrives as the button's own pointer.
  EXPECT_EQ(static_cast<TAction*>(action)->ActionComponent, button);
  free(action);
  free(item);
  free(button);
}

// The root first holds the file item at 0 and the separator at 1. Setting MenuIndex to 1 moves the
// file item behind the separator, and Remove then leaves the separator alone.
TEST_F(ClasslibTest, MenuItemsBuildATree) {
  TObject* root = create("TMenuItem", {Variant(0LL)});
  TObject* file = create("TMenuItem", {Variant(0LL)});
  static_cast<TMenuItem*>(file)->SetCaption("&File");
  call("TMenuItem", "Add", root, {Ref(file)});
  call("TMenuItem", "AddSeparator", root, {});
  EXPECT_EQ(get("TMenuItem", "Count", root).toInt32(), 2);
  EXPECT_EQ(getIndexed("TMenuItem", "Items", root, {Variant(0)}).toInt64(), LiveObjects::RefOf(file));
  EXPECT_EQ(get("TMenuItem", "Parent", file).toInt64(), LiveObjects::RefOf(root));
  EXPECT_EQ(call("TMenuItem", "IndexOf", root, {Ref(file)}).toInt32(), 0);
  // The caption is "&File", yet "File" finds it: the ampersand that marks the shortcut letter does
  // not take part in the comparison.
  EXPECT_EQ(call("TMenuItem", "Find", root, {Variant("File")}).toInt64(), LiveObjects::RefOf(file));
  EXPECT_TRUE(call("TMenuItem", "IsLine",
                   LiveObjects::Resolve(getIndexed("TMenuItem", "Items", root, {Variant(1)}).toInt64()), {})
                  .toBool());
  set("TMenuItem", "MenuIndex", file, Variant(1));
  EXPECT_EQ(call("TMenuItem", "IndexOf", root, {Ref(file)}).toInt32(), 1);
  call("TMenuItem", "Remove", root, {Ref(file)});
  EXPECT_EQ(get("TMenuItem", "Count", root).toInt32(), 1);
  // The item no longer belongs to the root, so removing it a second time raises an exception
  // instead of passing silently.
  EXPECT_THROW(call("TMenuItem", "Remove", root, {Ref(file)}), Exception);
  // Remove only detaches the item and does not free it, and with a nil owner nothing else will.
  free(file);
  free(root);
}

TEST_F(ClasslibTest, EditTextUnderBothNamesAndMemoFiles) {
  TObject* edit = create("TEdit", {Variant(0LL)});
  set("TEdit", "Текст", edit, Variant("привет"));
  EXPECT_EQ(static_cast<TEdit*>(edit)->Text(), "привет");
  set("TEdit", "SelStart", edit, Variant(1));
  set("TEdit", "SelLength", edit, Variant(2));
  // Selection counts characters, not bytes: start 1 and length 2 skip "п" and take "ри". In UTF-8
  // these letters have two bytes each, so counting bytes would cut them apart.
  EXPECT_EQ(get("TEdit", "SelText", edit).toString(), "ри");
  call("TEdit", "Clear", edit, {});
  EXPECT_EQ(get("TEdit", "Текст", edit).toString(), "");

  TObject* memo = create("TMemo", {Variant(0LL)});
  static_cast<TMemo*>(memo)->Lines()->SetText("first\nsecond\n");
  const TTempFolder folder;
  const std::filesystem::path file = folder.File("memo.txt");
  call("TMemo", "SaveToFile", memo, {Variant(file.string())});
  // The memo is emptied before loading, so the two lines counted below can only come from the
  // file.
  static_cast<TMemo*>(memo)->Lines()->Clear();
  call("TMemo", "LoadFromFile", memo, {Variant(file.string())});
  EXPECT_EQ(static_cast<TMemo*>(memo)->Lines()->Count(), 2);
  std::filesystem::remove(file);
  // With the file gone, the same call must raise an exception, which the binding passes on to the
  // caller.
  EXPECT_THROW(call("TMemo", "LoadFromFile", memo, {Variant(file.string())}), Exception);
  free(memo);
  free(edit);
}

TEST_F(ClasslibTest, ActionListsAnswerTheirActions) {
  TObject* list = create("TActionList", {Variant(0LL)});
  TObject* action = create("TAction", {Variant(0LL)});
  // Membership is set from the action's side and is separate from ownership: the action has no
  // owner, yet the list counts it.
  static_cast<TAction*>(action)->SetActionList(static_cast<TActionList*>(list));
  EXPECT_EQ(get("TActionList", "ActionCount", list).toInt32(), 1);
  EXPECT_EQ(getIndexed("TActionList", "Actions", list, {Variant(0)}).toInt64(), LiveObjects::RefOf(action));
  free(action);
  // A freed action takes itself out of its list, so the list keeps no pointer to it.
  EXPECT_EQ(get("TActionList", "ActionCount", list).toInt32(), 0);
  free(list);
}

}  // namespace
