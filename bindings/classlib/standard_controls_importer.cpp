/*
 * Describes the standard controls, menus, actions and drag objects to the script compiler as data.
 * One table lists the classes with the functions that add their members, another lists the value
 * types, and the importer defined at the end works from both. The member functions themselves are
 * in stdctrls_members.cpp.
 */
#include "bindings/classlib/standard_controls_importer.h"

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/stdctrls_members.h"
#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/drag.h"
#include "platform/gui/edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/stdctrl_types.h"

namespace {

// A row holds the class, its Russian name, or an empty string where it has none, and the function
// that adds its members, or null. Members shared by a family sit on the TCustom row, which stands
// before its concrete class: TCustomEdit has the function and TEdit has null. TCheckGroup has no
// TCustom row here, so its own row carries the function.
const TClassEntry kClasses[] = {
    {classOf<TMenuItem>, "ТЭлементМеню", ImportMenuItemMembers},
    {classOf<TMainMenu>, "ТГлавноеМеню", nullptr, false},
    {classOf<TPopupMenu>, "ТВсплывающееМеню", ImportPopupMenuMembers},
    {classOf<TLabel>, "ТЛэйбл", ImportLabelMembers},
    {classOf<TCustomEdit>, "", ImportCustomEditMembers},
    {classOf<TEdit>, "ТРедактор", nullptr, false},
    {classOf<TCustomMemo>, "", ImportCustomMemoMembers},
    {classOf<TMemo>, "ТБлокнот", nullptr, false},
    {classOf<TCustomButton>, "", ImportCustomButtonMembers},
    {classOf<TButton>, "ТКнопка", nullptr, false},
    {classOf<TCustomCheckBox>, "", nullptr, false},
    {classOf<TCheckBox>, "ТЧекБокс", nullptr, false},
    {classOf<TRadioButton>, "", nullptr},
    {classOf<TCustomListBox>, "", ImportCustomListBoxMembers},
    {classOf<TToggleBox>, "", nullptr, false},
    {classOf<TListBox>, "ТЛистБокс", nullptr},
    {classOf<TCustomComboBox>, "", ImportCustomComboBoxMembers},
    {classOf<TComboBox>, "ТКомбоБокс", nullptr, false},
    {classOf<TScrollBar>, "", nullptr, false},
    {classOf<TGroupBox>, "ТГроупБокс", nullptr, false},
    {classOf<TRadioGroup>, "ТРадиоГруппа", nullptr, false},
    {classOf<TCheckGroup>, "", ImportCheckGroupMembers},
    {classOf<TPanel>, "ТПанель", nullptr, false},
    {classOf<TBasicAction>, "", ImportBasicActionMembers},
    {classOf<TCustomAction>, "", ImportCustomActionMembers},
    {classOf<TAction>, "ТДействие", nullptr, false},
    {classOf<TCustomActionList>, "", ImportCustomActionListMembers},
    {classOf<TActionList>, "ТСписокДействий", nullptr, false},
    {classOf<TDragObject>, "", nullptr, false},
    {classOf<TDragDockObject>, "", nullptr, false},
};

// An enumeration and the set over it need a row each, as with TListBoxOption and TListBoxOptions.
const TTypeEntry kTypes[] = {
    {&TI_TEditCharCase},   {&TI_TEchoMode},      {&TI_TScrollStyle},    {&TI_TScrollCode},        {&TI_TComboBoxStyle},
    {&TI_TListBoxStyle},   {&TI_TListBoxOption}, {&TI_TListBoxOptions}, {&TI_TStaticBorderStyle}, {&TI_TCheckBoxState},
    {&TI_TPopupAlignment}, {&TI_TTrackButton},   {&TI_TGlyphShowMode},
};
// A further class or value type needs a row in one of these tables, not a change to the importer.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TStdImport, kTables)
