/*
 * Builds constant tables of the data-aware controls, the navigator's button types and one grid
 * event, and passes them to the importer defined by the macro at the end. A class row may name a
 * function that adds members to the script type. The one used here is a template, so each bound
 * control gets its own getter from the same few lines.
 */
#include "bindings/classlib/data_controls_importer.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/control_event_bridges.h"
#include "core/type_descriptors.h"
#include "platform/db/field.h"
#include "platform/dbctrls/db_field_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_controls.h"
#include "platform/dbctrls/db_navigator.h"

namespace {

// The field the control (or column) is bound to, nil when none.
template <class C>
void importField(TVpType* AType) {
  // The null setter keeps Field read-only for scripts. The getter is taken from C itself, so
  // naming importField for a class without a Field member fails to compile.
  AType->AddProperty("Field", "TField", NativeGetter<C>(&C::Field), nullptr);
}

const TClassEntry kClasses[] = {
    {classOf<TDBEdit>, "", importField<TDBEdit>},
    {classOf<TDBText>, "", importField<TDBText>},
    {classOf<TDBCheckBox>, "", importField<TDBCheckBox>},
    {classOf<TDBComboBox>, "", importField<TDBComboBox>},
    {classOf<TDBListBox>, "", importField<TDBListBox>},
    {classOf<TDBRadioGroup>, "", importField<TDBRadioGroup>},
    {classOf<TDBMemo>, "", importField<TDBMemo>},
    {classOf<TDBImage>, "", importField<TDBImage>},
    {classOf<TDBNavigator>, "", nullptr, false},
    {classOf<TDBLookupListBox>, "", nullptr},
    {classOf<TDBLookupComboBox>, "", nullptr},
    {classOf<TColumn>, "", importField<TColumn>},
    {classOf<TDBGridColumns>, "", nullptr},
    {classOf<TDBGrid>, "", nullptr},
    {classOf<TDBCalendar>, "", importField<TDBCalendar>},
    {classOf<TDBGroupBox>, "", importField<TDBGroupBox>},
    {classOf<TDBNavButton>, "", nullptr, false},
    // A second pass finds the class registered already and changes nothing.
    {classOf<TDBNavigator>, "", nullptr, false},
};

const TTypeEntry kTypes[] = {{&TI_TDBNavButtonType}, {&TI_TDBNavButtonSet}};

// The click event passes a single object, so the shared notify bridge serves it. A routine with
// one parameter is enough, and nothing is copied back.
const TEventBridgeEntry kBridges[] = {{&TI_TDBGridClickEvent, classOf<TZoNotifyHandler>}};

const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kBridges};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TDCImport, kTables)
