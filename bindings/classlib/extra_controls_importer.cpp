/*
 * Registers the extra controls and the enumerations and sets their properties use, all through
 * constant tables handed to the macro at the end. A single class row, that of the date edit, names
 * a function that adds a member; the other rows register the class alone.
 */
#include "bindings/classlib/extra_controls_importer.h"

#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/gui/arrow_color_button.h"
#include "platform/gui/button_panel.h"
#include "platform/gui/calendar.h"
#include "platform/gui/edit_buttons.h"
#include "platform/gui/file_controls.h"
#include "platform/gui/shell_views.h"
#include "platform/gui/spin_edit.h"

namespace {

// The date as a date-time value; set, any value the Variant-to-date
// conversion takes (a text holding a date included).
void importDateEditMembers(TVpType* AType) {
  // The getter wraps the control's double as a date Variant, so scripts see a date and not a bare
  // number. The setter converts to varDate before it reads the double, so a date given as text
  // works too. If the conversion raises, SetDate is not reached and the control keeps its date.
  AType->AddProperty(
      "Date", "TDateTime", [](TObject* i) { return Variant::ofDate(As<TDateEdit>(i)->Date()); },
      [](TObject* i, const Variant& v) { As<TDateEdit>(i)->SetDate(v.castTo(varDate).rawDouble()); });
}

const TClassEntry kClasses[] = {
    {classOf<TColorButton>, "", nullptr, false},     {classOf<TSpinEdit>, "", nullptr, false},
    {classOf<TFloatSpinEdit>, "", nullptr, false},   {classOf<TArrow>, "", nullptr, false},
    {classOf<TCalendar>, "", nullptr, false},        {classOf<TEditButton>, "", nullptr, false},
    {classOf<TFileNameEdit>, "", nullptr, false},    {classOf<TDirectoryEdit>, "", nullptr, false},
    {classOf<TDateEdit>, "", importDateEditMembers}, {classOf<TCalcEdit>, "", nullptr, false},
    {classOf<TFileListBox>, "", nullptr, false},     {classOf<TFilterComboBox>, "", nullptr, false},
    {classOf<TPanelBitBtn>, "", nullptr, false},     {classOf<TButtonPanel>, "", nullptr, false},
    {classOf<TShellTreeView>, "", nullptr, false},   {classOf<TShellListView>, "", nullptr, false},
};

// Set types need their element types as well: TPanelButtons is listed together with TPanelButton,
// whose values scripts put into the set.
const TTypeEntry kTypes[] = {
    {&TI_TArrowType},   {&TI_TShadowType},  {&TI_TDisplaySetting}, {&TI_TCalendarPart},
    {&TI_TDialogKind},  {&TI_TDateOrder},   {&TI_TFileAttr},       {&TI_TFileType},
    {&TI_TButtonOrder}, {&TI_TPanelButton}, {&TI_TPanelButtons},
};

const TImportTables kTables{.Classes = kClasses, .Types = kTypes};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TZoMiscImport, kTables)
