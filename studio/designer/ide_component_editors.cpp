/*
 * Connects component classes to editors whose verbs open a dialog or designer for the component.
 * Each constructor fills the verb list with captions and actions, and ExecuteVerb runs the action
 * at an index and uses its answer to decide whether the design is marked modified.
 * RegisterIDEComponentEditors ties the editors to their classes through factories, and the casts
 * inside the actions depend on those pairings.
 */
#include "studio/designer/ide_component_editors.h"

#include <memory>

#include "platform/chart/chart.h"
#include "platform/chart/chart_editors.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/server_services.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/fb/update_sql.h"
#include "platform/db/multi/update_sql.h"
#include "platform/gui/image_list.h"
#include "platform/gui/menus.h"
#include "platform/report/report.h"
#include "platform/report/report_designer_form.h"
#include "studio/designer/connection_editors.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/image_list_editor.h"
#include "studio/designer/menu_editor.h"
#include "studio/designer/update_sql_editor.h"

// An index outside the list gives an empty caption instead of failing.
std::string TVerbListEditor::GetVerb(int Index) {
  return Index >= 0 && Index < GetVerbCount() ? verbs_[size_t(Index)].Caption : std::string();
}

void TVerbListEditor::ExecuteVerb(int Index) {
  if (Index < 0 || Index >= GetVerbCount()) return;
  // The action runs first, and the design is marked only when it answers true and the editor has a
  // designer. An action that answers false, such as a dialog reporting no change, leaves the
  // design's state alone.
  if (verbs_[size_t(Index)].Action() && Designer()) Designer()->Modified();
}

// The order of calls sets the verb indexes. Actions capture this and are stored in the same
// editor, so they stay valid as long as the editor does, but a copied editor would still run them
// against the original.
void TVerbListEditor::addVerb(const std::string& Caption, std::function<bool()> Action) {
  verbs_.push_back({Caption, std::move(Action)});
}

TMainMenuComponentEditor::TMainMenuComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  // The menu editor marks the design modified itself, item by item.
  addVerb("Menu Editor...", [this] {
    EditMenu(static_cast<TMenu*>(Component()), Designer());
    // False keeps ExecuteVerb from marking the design a second time.
    return false;
  });
}

TImageListComponentEditor::TImageListComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Image List Editor...", [this] { return EditImageList(static_cast<TCustomImageList*>(Component())); });
}

TfrRepEditor::TfrRepEditor(TComponent* AComponent, TDesignerHook* ADesigner) : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Design report...", [this] {
    frOpenDesigner(*static_cast<TfrReport*>(Component()));
    // The call's outcome isn't examined, so opening the report designer marks the design modified
    // even if the user changes nothing.
    return true;
  });
}

TChartComponentEditor::TChartComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Edit series...", [this] {
    EditChartSeries(static_cast<TChart*>(Component()));
    // As with reports, the design counts as modified once the series editor has been opened.
    return true;
  });
}

TIBDatabaseEditor::TIBDatabaseEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Database Editor...", [this] { return EditIBDatabase(static_cast<TIBDatabase*>(Component())); });
}

TIBTransactionEditor::TIBTransactionEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Transaction Editor...", [this] { return EditIBTransaction(static_cast<TIBTransaction*>(Component())); });
}

TIBServiceEditor::TIBServiceEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Service Editor...", [this] { return EditIBService(static_cast<TIBCustomService*>(Component())); });
}

TIBUpdateSQLEditor::TIBUpdateSQLEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  // The component is passed without a cast because this editor, through its alias, is registered
  // for both TIBUpdateSQL and TZUpdateSQL.
  addVerb("UpdateSQL Editor...", [this] { return EditUpdateSQL(Component()); });
}

TIBDataSetEditor::TIBDataSetEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  // Select text is verb 0 and the dataset editor verb 1; swapping the two calls would swap the
  // indexes.
  addVerb("Edit SelectSQL...",
          [this] { return EditStatementProperty(Component(), "SelectSQL", TSqlStatementKind::Select); });
  addVerb("Dataset Editor...", [this] { return EditUpdateSQL(Component()); });
}

TIBSQLEditor::TIBSQLEditor(TComponent* AComponent, TDesignerHook* ADesigner) : TVerbListEditor(AComponent, ADesigner) {
  // A component without an SQL property gets no verb: GetVerbCount is then 0 and ExecuteVerb(0)
  // returns at once.
  if (StatementProperty(AComponent, "SQL"))
    addVerb("Edit SQL...", [this] { return EditStatementProperty(Component(), "SQL", TSqlStatementKind::Select); });
}

TIBStoredProcEditor::TIBStoredProcEditor(TComponent* AComponent, TDesignerHook* ADesigner)
    : TVerbListEditor(AComponent, ADesigner) {
  addVerb("Stored Procedure...", [this] { return ChooseStoredProcedure(Component()); });
}

namespace {
template <class TEditor>
void registerEditor(TClass ComponentClass) {
  // The lambda captures nothing; TEditor is fixed at compile time, and every call builds a new
  // editor that the caller owns.
  RegisterComponentEditor(ComponentClass, [](TComponent* Component, TDesignerHook* Designer) {
    return std::make_unique<TEditor>(Component, Designer);
  });
}
}  // namespace

// A class registered here must fit the static_cast in its editor's actions. The compiler can't
// check the pairing, since the editors receive a plain TComponent, so a wrong pair would compile
// and then misbehave when the verb runs.
void RegisterIDEComponentEditors() {
  registerEditor<TMainMenuComponentEditor>(TMainMenu::StaticClass());
  registerEditor<TImageListComponentEditor>(TImageList::StaticClass());
  registerEditor<TZUpdateSqlEditor>(TZUpdateSQL::StaticClass());
  registerEditor<TIBDatabaseEditor>(TIBDatabase::StaticClass());
  registerEditor<TIBTransactionEditor>(TIBTransaction::StaticClass());
  registerEditor<TIBUpdateSQLEditor>(TIBUpdateSQL::StaticClass());
  registerEditor<TIBDataSetEditor>(TIBDataSet::StaticClass());
  registerEditor<TIBQueryEditor>(TIBQuery::StaticClass());
  registerEditor<TIBStoredProcEditor>(TIBStoredProc::StaticClass());
  registerEditor<TIBSQLEditor>(TIBSQL::StaticClass());
  registerEditor<TIBServiceEditor>(TIBCustomService::StaticClass());
  registerEditor<TfrRepEditor>(TfrReport::StaticClass());
  registerEditor<TChartComponentEditor>(TChart::StaticClass());
}
