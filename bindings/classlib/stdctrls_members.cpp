// Members of the standard controls, menus and actions.
#include "bindings/classlib/stdctrls_members.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/type_descriptors.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"

namespace {

// The caption of a control under its Russian name "Надпись".
void russianCaption(TVpType* AType) {
  // Bound to TControl's own accessors, so one helper serves both the label and the button.
  AddAccessorProperty<&TControl::Caption, &TControl::SetCaption>(AType, {{"Надпись", "строка"}});
}

// "procedure Click" and its twin "процедура Нажать".
template <class T>
void click(TVpType* AType) {
  // Both declarations share one wrapper, so the English and the Russian name run the same native
  // method. T must have a Click member of its own or by inheritance.
  AddMethods(AType, {"procedure Click", "процедура Нажать"}, Native<T>(&T::Click));
}

}  // namespace

// Each string is the declaration scripts see, and the member pointer beside it is the native
// method that runs. The two must agree in the order and types of their parameters, so change them
// together.
void ImportMenuItemMembers(TVpType* AType) {
  click<TMenuItem>(AType);
  AType->AddTypeMethod("function Find(const ACaption: string): TMenuItem", Native<TMenuItem>(&TMenuItem::Find));
  AType->AddTypeMethod("function HasIcon: boolean", Native<TMenuItem>(&TMenuItem::HasIcon));
  AType->AddTypeMethod("function HasParent: Boolean", Native<TMenuItem>(&TMenuItem::HasParent));
  AType->AddTypeMethod("procedure Add(Item: TMenuItem)", Native<TMenuItem>(&TMenuItem::Add));
  AType->AddTypeMethod("procedure AddSeparator", Native<TMenuItem>(&TMenuItem::AddSeparator));
  AType->AddTypeMethod("function IndexOf(Item: TMenuItem): Integer", Native<TMenuItem>(&TMenuItem::IndexOf));
  AType->AddTypeMethod("function IndexOfCaption(const ACaption: string): Integer",
                       Native<TMenuItem>(&TMenuItem::IndexOfCaption));
  AType->AddTypeMethod("function VisibleIndexOf(Item: TMenuItem): Integer",
                       Native<TMenuItem>(&TMenuItem::VisibleIndexOf));
  // Delete takes a position while Remove takes the item itself; IndexOf turns an item into its
  // position.
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<TMenuItem>(&TMenuItem::Delete));
  AType->AddTypeMethod("procedure Insert(Index: Integer; Item: TMenuItem)", Native<TMenuItem>(&TMenuItem::Insert));
  AType->AddTypeMethod("procedure Remove(Item: TMenuItem)", Native<TMenuItem>(&TMenuItem::Remove));
  AType->AddTypeMethod("function IsCheckItem: boolean", Native<TMenuItem>(&TMenuItem::IsCheckItem));
  AType->AddTypeMethod("function IsLine: Boolean", Native<TMenuItem>(&TMenuItem::IsLine));
  AType->AddTypeMethod("function IsInMenuBar: boolean", Native<TMenuItem>(&TMenuItem::IsInMenuBar));
  AType->AddTypeMethod("procedure Clear", Native<TMenuItem>(&TMenuItem::Clear));
  AType->AddTypeMethod("function HasBitmap: boolean", Native<TMenuItem>(&TMenuItem::HasBitmap));
  // Count, Menu and Parent name a getter alone, which makes them read-only. MenuIndex below also
  // names a setter, so a script can move an item by assigning to it.
  AddAccessorProperty<&TMenuItem::Count>(AType, {{"Count", "Integer"}});
  AddAccessorProperty<&TMenuItem::Menu>(AType, {{"Menu", "TMenu"}});
  AddAccessorProperty<&TMenuItem::Parent>(AType, {{"Parent", "TMenuItem"}});
  AddAccessorProperty<&TMenuItem::MenuIndex, &TMenuItem::SetMenuIndex>(AType, {{"MenuIndex", "Integer"}});
  // The value type comes before the index type: Items is indexed by Integer and yields a
  // TMenuItem. The null in the setter's place means an entry cannot be replaced by assignment;
  // Insert and Delete change the list instead.
  AType->AddIndexedProperty("Items", "TMenuItem", "Integer", Native<TMenuItem>(&TMenuItem::Items), nullptr);
}

void ImportPopupMenuMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Popup(X, Y: Integer)", Native<TPopupMenu>(&TPopupMenu::Popup));
  // The stored reference, without free notification.
  AType->AddProperty("PopupComponent", "TComponent", FieldGetter<TPopupMenu>(&TPopupMenu::PopupComponent),
                     FieldSetter<TPopupMenu>(&TPopupMenu::PopupComponent));
  // The point goes out as a record value under the type name TRecordsImport registers, whose X and
  // Y are read from the bytes at 0 and 4. There is no setter, so scripts cannot assign it.
  AType->AddProperty(
      "PopupPoint", "TPoint", [](TObject* i) { return RecordResult(As<TPopupMenu>(i)->PopupPoint); }, nullptr);
}

void ImportLabelMembers(TVpType* AType) { russianCaption(AType); }

// The selection is exposed as accessor pairs, so assigning SelStart, SelLength or SelText runs the
// native setter instead of only storing a value.
void ImportCustomEditMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomEdit::SelLength, &TCustomEdit::SetSelLength>(AType, {{"SelLength", "Integer"}});
  AddAccessorProperty<&TCustomEdit::SelStart, &TCustomEdit::SetSelStart>(AType, {{"SelStart", "Integer"}});
  AddAccessorProperty<&TCustomEdit::SelText, &TCustomEdit::SetSelText>(AType, {{"SelText", "string"}});
  AType->AddTypeMethod("procedure SelectAll", Native<TCustomEdit>(&TCustomEdit::SelectAll));
  AType->AddTypeMethod("procedure Undo", Native<TCustomEdit>(&TCustomEdit::Undo));
  AType->AddTypeMethod("procedure ClearSelection", Native<TCustomEdit>(&TCustomEdit::ClearSelection));
  AType->AddTypeMethod("procedure Clear", Native<TCustomEdit>(&TCustomEdit::Clear));
  // Only the Russian name is added here, over the native Text and SetText.
  AddAccessorProperty<&TCustomEdit::Text, &TCustomEdit::SetText>(AType, {{"Текст", "строка"}});
}

// Saving and loading belong to the object Lines() returns, not to the memo, so lambdas stand where
// the other members pass a member pointer to Native.
void ImportCustomMemoMembers(TVpType* AType) {
  // The file name reaches the memo's lines as it is.
  AType->AddTypeMethod(
      "procedure SaveToFile(AFileName: string)",
      ArgProcedure<TCustomMemo>([](TCustomMemo* m, const Variant& p) { m->Lines()->SaveToFile(p.at(0).toString()); }));
  AType->AddTypeMethod("procedure LoadFromFile(AFileName: string)",
                       ArgProcedure<TCustomMemo>(
                           [](TCustomMemo* m, const Variant& p) { m->Lines()->LoadFromFile(p.at(0).toString()); }));
}

// A button shares Click with the menu item and its Russian caption with the label, so the two
// helpers do all the work.
void ImportCustomButtonMembers(TVpType* AType) {
  click<TCustomButton>(AType);
  russianCaption(AType);
}

void ImportCustomListBoxMembers(TVpType* AType) {
  // Kept in a variable because it is registered twice, as Clear here and under its Russian name
  // further down.
  const TCallNativeMethod clear = Native<TCustomListBox>(&TCustomListBox::Clear);
  AType->AddTypeMethod("procedure Clear", clear);
  AType->AddTypeMethod("procedure SelectAll", Native<TCustomListBox>(&TCustomListBox::SelectAll));
  // Locking and unlocking are separate script calls and nothing here pairs them, so a script that
  // locks has to unlock as well.
  AType->AddTypeMethod("procedure LockSelectionChange", Native<TCustomListBox>(&TCustomListBox::LockSelectionChange));
  AType->AddTypeMethod("procedure UnlockSelectionChange",
                       Native<TCustomListBox>(&TCustomListBox::UnlockSelectionChange));
  AType->AddTypeMethod("function ItemVisible(Index: Integer): boolean",
                       Native<TCustomListBox>(&TCustomListBox::ItemVisible));
  AType->AddTypeMethod("function GetIndexAtXY(X, Y: integer): integer",
                       Native<TCustomListBox>(&TCustomListBox::GetIndexAtXY));
  // TakingNil lets a script pass nil for the object. It finds the parameter by name, so the name
  // in the braces must stay the same as the one in the declaration.
  AType->AddTypeMethod("procedure AddItem(const Item: String; AnObject: TObject)",
                       TakingNil({"AnObject"}, Native<TCustomListBox>(&TCustomListBox::AddItem)));
  AddAccessorProperty<&TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex>(AType, {{"ItemIndex", "Integer"}});
  AddAccessorProperty<&TCustomListBox::SelCount>(AType, {{"SelCount", "Integer"}});
  AddAccessorProperty<&TCustomListBox::Count>(AType, {{"Count", "Integer"}});
  // Both accessors are given, so a script can select a row as well as ask about it: Selected[2]
  // reads row 2 through Selected and an assignment goes through SetSelected.
  AType->AddIndexedProperty("Selected", "Boolean", "Integer", Native<TCustomListBox>(&TCustomListBox::Selected),
                            Native<TCustomListBox>(&TCustomListBox::SetSelected));
  AddMethods(AType, {"процедура Очистить"}, clear);
  // Uses the same getter and setter as ItemIndex above, so the two names cannot show different
  // values; a change to one registration belongs in the other too.
  AddAccessorProperty<&TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex>(AType, {{"ИндексЭлемента", "Целое"}});
  AddAccessorProperty<&TCustomListBox::Count>(AType, {{"Количество", "Целое"}});
  // No English twin: the published Items serves.
  AddAccessorProperty<&TCustomListBox::Items, &TCustomListBox::SetItems>(AType, {{"Элементы", "TStrings"}});
}

void ImportCustomComboBoxMembers(TVpType* AType) {
  // The setter makes this more than a query: a script opens or closes the list by assigning to it.
  AddAccessorProperty<&TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown>(AType,
                                                                                       {{"DroppedDown", "Boolean"}});
  AddAccessorProperty<&TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex>(AType, {{"ItemIndex", "Integer"}});
}

// The wrappers are typed on TCustomCheckGroup although the class table attaches this function to
// TCheckGroup; the members come from the base class.
void ImportCheckGroupMembers(TVpType* AType) {
  AType->AddTypeMethod("function Rows: integer", Native<TCustomCheckGroup>(&TCustomCheckGroup::Rows));
  // Checked and CheckEnabled are two independent Boolean values per item, each with its own
  // accessor pair: Checked[1] := True leaves CheckEnabled[1] to its own setter.
  AType->AddIndexedProperty("Checked", "Boolean", "Integer", Native<TCustomCheckGroup>(&TCustomCheckGroup::Checked),
                            Native<TCustomCheckGroup>(&TCustomCheckGroup::SetChecked));
  AType->AddIndexedProperty("CheckEnabled", "Boolean", "Integer",
                            Native<TCustomCheckGroup>(&TCustomCheckGroup::CheckEnabled),
                            Native<TCustomCheckGroup>(&TCustomCheckGroup::SetCheckEnabled));
}

void ImportBasicActionMembers(TVpType* AType) {
  // Declared as a procedure: the platform's answer is dropped.
  const TCallNativeMethod execute = Native<TBasicAction>(&TBasicAction::Execute);
  AType->AddTypeMethod("procedure Execute", execute);
  // Unlike Execute, this is declared as a function, so the script receives the Boolean answer.
  AType->AddTypeMethod("function Update: Boolean", Native<TBasicAction>(&TBasicAction::Update));
  // The stored reference, without free notification.
  AType->AddProperty("ACtionComponent", "TComponent", FieldGetter<TBasicAction>(&TBasicAction::ActionComponent),
                     FieldSetter<TBasicAction>(&TBasicAction::ActionComponent));
  // Shares the wrapper of Execute, so the answer is dropped under this name too.
  AddMethods(AType, {"процедура Выполнить"}, execute);
}

void ImportCustomActionMembers(TVpType* AType) {
  // One call registers both names over one accessor pair. The russianCaption helper does not fit,
  // being bound to TControl's accessors, while this caption is TCustomAction's own.
  AddAccessorProperty<&TCustomAction::Caption, &TCustomAction::SetCaption>(
      AType, {{"Caption", "string"}, {"Надпись", "строка"}});
}

void ImportCustomActionListMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomActionList::ActionCount>(AType, {{"ActionCount", "Integer"}});
  // Unlike the menu item's Items, this indexed property has a setter, so an entry can be assigned.
  // ActionCount above is read-only and gives the number of entries.
  AType->AddIndexedProperty("Actions", "TContainedAction", "Integer",
                            Native<TCustomActionList>(&TCustomActionList::Actions),
                            Native<TCustomActionList>(&TCustomActionList::SetActions));
}
