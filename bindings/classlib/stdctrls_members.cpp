// Members of the standard controls, menus and actions.
#include "bindings/classlib/stdctrls_members.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/vp_type.h"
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

int intArg(const Variant& Params, int K) { return Params.at(K).toInt32(); }

// The caption of a control under its Russian name "Надпись".
void russianCaption(TVpType* AType) {
  AddAccessorProperty<&TControl::Caption, &TControl::SetCaption>(AType, {{"Надпись", "строка"}});
}

// "procedure Click" and its twin "процедура Нажать".
template <class T>
void click(TVpType* AType) {
  AddMethods(AType, {"procedure Click", "процедура Нажать"}, Procedure<T>([](T* c) { c->Click(); }));
}

}  // namespace

void ImportMenuItemMembers(TVpType* AType) {
  click<TMenuItem>(AType);
  AType->AddTypeMethod("function Find(const ACaption: string): TMenuItem",
                       [](TObject* i, Variant& p) { return ObjectResult(As<TMenuItem>(i)->Find(p.at(0).toString())); });
  AType->AddTypeMethod("function HasIcon: boolean",
                       Function<TMenuItem>([](TMenuItem* m, const Variant&) { return m->HasIcon(); }));
  AType->AddTypeMethod("function HasParent: Boolean",
                       Function<TMenuItem>([](TMenuItem* m, const Variant&) { return m->HasParent(); }));
  AType->AddTypeMethod("procedure Add(Item: TMenuItem)", ArgProcedure<TMenuItem>([](TMenuItem* m, const Variant& p) {
                         m->Add(ObjectArg<TMenuItem>(p.at(0)));
                       }));
  AType->AddTypeMethod("procedure AddSeparator", Procedure<TMenuItem>([](TMenuItem* m) { m->AddSeparator(); }));
  AType->AddTypeMethod(
      "function IndexOf(Item: TMenuItem): Integer",
      Function<TMenuItem>([](TMenuItem* m, const Variant& p) { return m->IndexOf(ObjectArg<TMenuItem>(p.at(0))); }));
  AType->AddTypeMethod(
      "function IndexOfCaption(const ACaption: string): Integer",
      Function<TMenuItem>([](TMenuItem* m, const Variant& p) { return m->IndexOfCaption(p.at(0).toString()); }));
  AType->AddTypeMethod("function VisibleIndexOf(Item: TMenuItem): Integer",
                       Function<TMenuItem>([](TMenuItem* m, const Variant& p) {
                         return m->VisibleIndexOf(ObjectArg<TMenuItem>(p.at(0)));
                       }));
  AType->AddTypeMethod("procedure Delete(Index: Integer)",
                       ArgProcedure<TMenuItem>([](TMenuItem* m, const Variant& p) { m->Delete(intArg(p, 0)); }));
  AType->AddTypeMethod("procedure Insert(Index: Integer; Item: TMenuItem)",
                       ArgProcedure<TMenuItem>([](TMenuItem* m, const Variant& p) {
                         m->Insert(intArg(p, 0), ObjectArg<TMenuItem>(p.at(1)));
                       }));
  AType->AddTypeMethod("procedure Remove(Item: TMenuItem)", ArgProcedure<TMenuItem>([](TMenuItem* m, const Variant& p) {
                         m->Remove(ObjectArg<TMenuItem>(p.at(0)));
                       }));
  AType->AddTypeMethod("function IsCheckItem: boolean",
                       Function<TMenuItem>([](TMenuItem* m, const Variant&) { return m->IsCheckItem(); }));
  AType->AddTypeMethod("function IsLine: Boolean",
                       Function<TMenuItem>([](TMenuItem* m, const Variant&) { return m->IsLine(); }));
  AType->AddTypeMethod("function IsInMenuBar: boolean",
                       Function<TMenuItem>([](TMenuItem* m, const Variant&) { return m->IsInMenuBar(); }));
  AType->AddTypeMethod("procedure Clear", Procedure<TMenuItem>([](TMenuItem* m) { m->Clear(); }));
  AType->AddTypeMethod("function HasBitmap: boolean",
                       Function<TMenuItem>([](TMenuItem* m, const Variant&) { return m->HasBitmap(); }));
  AddAccessorProperty<&TMenuItem::Count>(AType, {{"Count", "Integer"}});
  AddAccessorProperty<&TMenuItem::Menu>(AType, {{"Menu", "TMenu"}});
  AddAccessorProperty<&TMenuItem::Parent>(AType, {{"Parent", "TMenuItem"}});
  AddAccessorProperty<&TMenuItem::MenuIndex, &TMenuItem::SetMenuIndex>(AType, {{"MenuIndex", "Integer"}});
  AType->AddIndexedProperty(
      "Items", "TMenuItem", "Integer",
      [](TObject* i, const Variant& a) { return ObjectResult(As<TMenuItem>(i)->Items(intArg(a, 0))); }, nullptr);
}

void ImportPopupMenuMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Popup(X, Y: Integer)", ArgProcedure<TPopupMenu>([](TPopupMenu* m, const Variant& p) {
                         m->Popup(intArg(p, 0), intArg(p, 1));
                       }));
  // The stored reference, without free notification.
  AType->AddProperty(
      "PopupComponent", "TComponent", [](TObject* i) { return ObjectResult(As<TPopupMenu>(i)->PopupComponent); },
      [](TObject* i, const Variant& v) { As<TPopupMenu>(i)->PopupComponent = ObjectArg<TComponent>(v); });
  AType->AddProperty(
      "PopupPoint", "TPoint", [](TObject* i) { return RecordResult(As<TPopupMenu>(i)->PopupPoint); }, nullptr);
}

void ImportLabelMembers(TVpType* AType) { russianCaption(AType); }

void ImportCustomEditMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomEdit::SelLength, &TCustomEdit::SetSelLength>(AType, {{"SelLength", "Integer"}});
  AddAccessorProperty<&TCustomEdit::SelStart, &TCustomEdit::SetSelStart>(AType, {{"SelStart", "Integer"}});
  AddAccessorProperty<&TCustomEdit::SelText, &TCustomEdit::SetSelText>(AType, {{"SelText", "string"}});
  AType->AddTypeMethod("procedure SelectAll", Procedure<TCustomEdit>([](TCustomEdit* e) { e->SelectAll(); }));
  AType->AddTypeMethod("procedure Undo", Procedure<TCustomEdit>([](TCustomEdit* e) { e->Undo(); }));
  AType->AddTypeMethod("procedure ClearSelection", Procedure<TCustomEdit>([](TCustomEdit* e) { e->ClearSelection(); }));
  AType->AddTypeMethod("procedure Clear", Procedure<TCustomEdit>([](TCustomEdit* e) { e->Clear(); }));
  AddAccessorProperty<&TCustomEdit::Text, &TCustomEdit::SetText>(AType, {{"Текст", "строка"}});
}

void ImportCustomMemoMembers(TVpType* AType) {
  // The file name reaches the memo's lines as it is.
  AType->AddTypeMethod(
      "procedure SaveToFile(AFileName: string)",
      ArgProcedure<TCustomMemo>([](TCustomMemo* m, const Variant& p) { m->Lines()->SaveToFile(p.at(0).toString()); }));
  AType->AddTypeMethod("procedure LoadFromFile(AFileName: string)",
                       ArgProcedure<TCustomMemo>(
                           [](TCustomMemo* m, const Variant& p) { m->Lines()->LoadFromFile(p.at(0).toString()); }));
}

void ImportCustomButtonMembers(TVpType* AType) {
  click<TCustomButton>(AType);
  russianCaption(AType);
}

void ImportCustomListBoxMembers(TVpType* AType) {
  const TCallNativeMethod clear = Procedure<TCustomListBox>([](TCustomListBox* l) { l->Clear(); });
  AType->AddTypeMethod("procedure Clear", clear);
  AType->AddTypeMethod("procedure SelectAll", Procedure<TCustomListBox>([](TCustomListBox* l) { l->SelectAll(); }));
  AType->AddTypeMethod("procedure LockSelectionChange",
                       Procedure<TCustomListBox>([](TCustomListBox* l) { l->LockSelectionChange(); }));
  AType->AddTypeMethod("procedure UnlockSelectionChange",
                       Procedure<TCustomListBox>([](TCustomListBox* l) { l->UnlockSelectionChange(); }));
  AType->AddTypeMethod(
      "function ItemVisible(Index: Integer): boolean",
      Function<TCustomListBox>([](TCustomListBox* l, const Variant& p) { return l->ItemVisible(intArg(p, 0)); }));
  AType->AddTypeMethod("function GetIndexAtXY(X, Y: integer): integer",
                       Function<TCustomListBox>([](TCustomListBox* l, const Variant& p) {
                         return l->GetIndexAtXY(intArg(p, 0), intArg(p, 1));
                       }));
  AType->AddTypeMethod("procedure AddItem(const Item: String; AnObject: TObject)",
                       ArgProcedure<TCustomListBox>([](TCustomListBox* l, const Variant& p) {
                         l->AddItem(p.at(0).toString(), ObjectArg<TObject>(p.at(1)));
                       }));
  AddAccessorProperty<&TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex>(AType, {{"ItemIndex", "Integer"}});
  AddAccessorProperty<&TCustomListBox::SelCount>(AType, {{"SelCount", "Integer"}});
  AddAccessorProperty<&TCustomListBox::Count>(AType, {{"Count", "Integer"}});
  AType->AddIndexedProperty(
      "Selected", "Boolean", "Integer",
      [](TObject* i, const Variant& a) { return Variant(As<TCustomListBox>(i)->Selected(intArg(a, 0))); },
      [](TObject* i, const Variant& a) {
        As<TCustomListBox>(i)->SetSelected(intArg(a, 0), a.at(1).toBool());
        return Variant();
      });
  AddMethods(AType, {"процедура Очистить"}, clear);
  AddAccessorProperty<&TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex>(AType, {{"ИндексЭлемента", "Целое"}});
  AddAccessorProperty<&TCustomListBox::Count>(AType, {{"Количество", "Целое"}});
  // No English twin: the published Items serves.
  AddAccessorProperty<&TCustomListBox::Items, &TCustomListBox::SetItems>(AType, {{"Элементы", "TStrings"}});
}

void ImportCustomComboBoxMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown>(AType,
                                                                                       {{"DroppedDown", "Boolean"}});
  AddAccessorProperty<&TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex>(AType, {{"ItemIndex", "Integer"}});
}

void ImportCheckGroupMembers(TVpType* AType) {
  AType->AddTypeMethod("function Rows: integer",
                       Function<TCustomCheckGroup>([](TCustomCheckGroup* g, const Variant&) { return g->Rows(); }));
  AType->AddIndexedProperty(
      "Checked", "Boolean", "Integer",
      [](TObject* i, const Variant& a) { return Variant(As<TCustomCheckGroup>(i)->Checked(intArg(a, 0))); },
      [](TObject* i, const Variant& a) {
        As<TCustomCheckGroup>(i)->SetChecked(intArg(a, 0), a.at(1).toBool());
        return Variant();
      });
  AType->AddIndexedProperty(
      "CheckEnabled", "Boolean", "Integer",
      [](TObject* i, const Variant& a) { return Variant(As<TCustomCheckGroup>(i)->CheckEnabled(intArg(a, 0))); },
      [](TObject* i, const Variant& a) {
        As<TCustomCheckGroup>(i)->SetCheckEnabled(intArg(a, 0), a.at(1).toBool());
        return Variant();
      });
}

void ImportBasicActionMembers(TVpType* AType) {
  // Declared as a procedure: the platform's answer is dropped.
  const TCallNativeMethod execute = [](TObject* i, Variant&) { return Variant(As<TBasicAction>(i)->Execute()); };
  AType->AddTypeMethod("procedure Execute", execute);
  AType->AddTypeMethod("function Update: Boolean",
                       Function<TBasicAction>([](TBasicAction* a, const Variant&) { return a->Update(); }));
  // The stored reference, without free notification.
  AType->AddProperty(
      "ACtionComponent", "TComponent", [](TObject* i) { return ObjectResult(As<TBasicAction>(i)->ActionComponent); },
      [](TObject* i, const Variant& v) { As<TBasicAction>(i)->ActionComponent = ObjectArg<TComponent>(v); });
  AddMethods(AType, {"процедура Выполнить"}, execute);
}

void ImportCustomActionMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomAction::Caption, &TCustomAction::SetCaption>(
      AType, {{"Caption", "string"}, {"Надпись", "строка"}});
}

void ImportCustomActionListMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomActionList::ActionCount>(AType, {{"ActionCount", "Integer"}});
  AType->AddIndexedProperty(
      "Actions", "TContainedAction", "Integer",
      [](TObject* i, const Variant& a) { return ObjectResult(As<TCustomActionList>(i)->Actions(intArg(a, 0))); },
      [](TObject* i, const Variant& a) {
        As<TCustomActionList>(i)->SetActions(intArg(a, 0), ObjectArg<TContainedAction>(a.at(1)));
        return Variant();
      });
}
