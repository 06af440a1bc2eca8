/*
 * Holds the installed SQL link and finds a designed component's connection and statement lists
 * through its published properties. The dialog copies each statement list into a memo on its own
 * page, and generated text replaces only the memos; the component itself changes when Apply copies
 * them back after OK. The entry points at the end check for a link and a connection first, then
 * either run this dialog or hand the work to the link.
 */
#include "studio/designer/update_sql_editor.h"

#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/gui/button.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/label.h"
#include "platform/gui/memo.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "studio/designer/editor_dialog_parts.h"

VELKO_CLASS_DEFINE(TUpdateSQLEditForm, TForm, nullptr)

namespace {

TSqlDesignLink* installedLink = nullptr;

// The kind is tested before the value is read, so a property of the right name that holds a string
// or a number answers nullptr instead of being read as an object pointer. A null Instance answers
// nullptr too.
TObject* objectProperty(TObject* Instance, const std::string& Name) {
  PPropInfo prop = Instance ? GetPropInfo(Instance, Name) : nullptr;
  return prop && prop->PropType && prop->PropType->Kind == tkClass ? GetObjectProp(Instance, prop) : nullptr;
}

// The order here fixes the order of the slots, and through them that of the pages and memos.
const std::pair<TSqlStatementKind, const char*> statementNames[] = {
    {TSqlStatementKind::Select, "SelectSQL"},   {TSqlStatementKind::Modify, "ModifySQL"},
    {TSqlStatementKind::Insert, "InsertSQL"},   {TSqlStatementKind::Delete, "DeleteSQL"},
    {TSqlStatementKind::Refresh, "RefreshSQL"},
};

const char* pageCaption(TSqlStatementKind Kind) {
  switch (Kind) {
    case TSqlStatementKind::Select: return "Select";
    case TSqlStatementKind::Modify: return "Modify";
    case TSqlStatementKind::Insert: return "Insert";
    case TSqlStatementKind::Delete: return "Delete";
    case TSqlStatementKind::Refresh: return "Refresh";
  }
  return "";
}

TCheckListBox* addFieldList(TForm* Dialog, TWinControl* Parent, const std::string& Caption, int Left) {
  auto* label = new TLabel(Dialog);
  label->SetParent(Parent);
  label->SetBounds(Left, 38, 150, 17);
  label->SetCaption(Caption);
  auto* list = new TCheckListBox(Dialog);
  list->SetParent(Parent);
  list->SetBounds(Left, 58, 150, 120);
  return list;
}

}  // namespace

TSqlDesignLink* SqlDesignLink() { return installedLink; }

// Answers the old link so that a caller can put it back later. Neither link is deleted here;
// ownership stays with the installer.
TSqlDesignLink* SetSqlDesignLink(TSqlDesignLink* Link) { return std::exchange(installedLink, Link); }

TComponent* DesignConnectionOf(TComponent* Component) {
  if (!Component) return nullptr;
  // An unset property, or one whose object is no TComponent, does not end the search: Connection
  // is tried after Database, and the indirect routes below after both.
  for (const char* name : {"Database", "Connection"})
    if (auto* connection = dynamic_cast<TComponent*>(objectProperty(Component, name))) return connection;
  // Once a DataSet is set its answer is final, even when it is nullptr; the owner is not searched
  // then.
  if (auto* dataSet = dynamic_cast<TComponent*>(objectProperty(Component, "DataSet")))
    return DesignConnectionOf(dataSet);
  // An update object may hold no pointer to its dataset, so the link is followed backwards: the
  // first sibling whose UpdateObject is this component supplies the connection.
  if (TComponent* owner = Component->Owner())
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (objectProperty(owner->Components(i), "UpdateObject") == Component)
        return DesignConnectionOf(owner->Components(i));
  return nullptr;
}

TStrings* StatementProperty(TComponent* Component, const std::string& Name) {
  return dynamic_cast<TStrings*>(objectProperty(Component, Name));
}

TStatementSlots StatementSlotsOf(TComponent* Component) {
  TStatementSlots slots;
  // A property that is absent, unset or not a string list gets no slot, so an object publishing
  // only ModifySQL and DeleteSQL ends up with two slots, Modify before Delete.
  for (const auto& [kind, name] : statementNames)
    if (StatementProperty(Component, name)) slots.emplace_back(kind, name);
  return slots;
}

TUpdateSQLEditForm::TUpdateSQLEditForm(TComponent* ATarget, TComponent* AConnection, TSqlDesignLink* ALink)
    : TForm(nullptr),
      target_(ATarget),
      connection_(AConnection),
      link_(ALink),
      slots_(StatementSlotsOf(ATarget)),
      tableName_(new TComboBox(this)),
      pages_(new TPageControl(this)) {
  SetCaption("UpdateSQL Editor - " + ATarget->Name());
  SetBounds(0, 0, 520, 460);
  AddOkCancelBar(this);
  auto* options = new TPanel(this);
  options->SetParent(this);
  options->SetAlign(alTop);
  options->SetHeight(186);
  options->SetCaption("");
  AddRowCaption(options, "Table Name", 8);
  tableName_->SetParent(options);
  tableName_->SetBounds(120, 8, 190, 23);
  tableName_->SetStyle(csDropDownList);
  // Filling the list queries the live connection, which the link may have to open first, so merely
  // constructing the form can reach the database.
  for (const std::string& table : link_->TableNames(connection_)) tableName_->Items()->Add(table);
  tableName_->OnChange = TNotifyEvent::Of<&TUpdateSQLEditForm::tableChosen>(this);
  keyFields_ = addFieldList(this, options, "Key Fields", 8);
  updateFields_ = addFieldList(this, options, "Update Fields", 166);
  AddDialogButton(options, "Generate SQL", 330, 58, TNotifyEvent::Of<&TUpdateSQLEditForm::generateClicked>(this))
      ->SetWidth(110);
  pages_->SetParent(this);
  pages_->SetAlign(alClient);
  // Each slot gets one memo, pushed in slot order, so memos_[i] always belongs to slots_[i].
  // Statement, GenerateSQL and Apply index both vectors together and rely on this.
  for (const auto& [kind, name] : slots_) {
    auto* sheet = new TTabSheet(this);
    sheet->SetPageControl(pages_);
    sheet->SetCaption(pageCaption(kind));
    auto* memo = new TMemo(this);
    memo->SetParent(sheet);
    memo->SetAlign(alClient);
    // The memo works on a copy, which is why closing without OK leaves the component's statements
    // as they were.
    memo->Lines()->Assign(StatementProperty(target_, name));
    memos_.push_back(memo);
  }
}

TMemo* TUpdateSQLEditForm::Statement(TSqlStatementKind Kind) const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].first == Kind) return memos_[i];
  return nullptr;
}

// Both lists are emptied before the table is tested, so fields of an earlier table never remain
// beside an empty choice.
void TUpdateSQLEditForm::ListFields() {
  const std::string table = tableName_->Text();
  keyFields_->Items()->Clear();
  updateFields_->Items()->Clear();
  if (table.empty()) return;
  const std::vector<std::string> keys = link_->PrimaryKeyFields(connection_, table);
  for (const std::string& field : link_->FieldNames(connection_, table)) {
    keyFields_->Items()->Add(field);
    updateFields_->Items()->Add(field);
    // Each field goes into both lists in the same pass, so one index serves both: after the third
    // field Count is 3 and the index is 2.
    const int index = keyFields_->Items()->Count() - 1;
    updateFields_->SetChecked(index, true);
    for (const std::string& key : keys)
      if (key == field) keyFields_->SetChecked(index, true);
  }
}

// Names come out in list order, not in the order in which the user ticked them.
std::vector<std::string> TUpdateSQLEditForm::checked(TCheckListBox* List) const {
  std::vector<std::string> names;
  for (int i = 0; i < List->Items()->Count(); ++i)
    if (List->Checked(i)) names.push_back(List->Items()->Get(i));
  return names;
}

// One request serves all slots and only Kind changes between calls. The text of every page is
// replaced, including what the user typed there by hand.
void TUpdateSQLEditForm::GenerateSQL() {
  const std::string table = tableName_->Text();
  if (table.empty()) return;
  TSqlStatementRequest request;
  request.Table = table;
  request.KeyFields = checked(keyFields_);
  request.Fields = checked(updateFields_);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    request.Kind = slots_[i].first;
    memos_[i]->Lines()->SetText(link_->GenerateStatement(connection_, request));
  }
}

// The property is used without a null test because slots_ took in only names that answered a
// string list at construction. The target must therefore outlive the form and keep those lists.
void TUpdateSQLEditForm::Apply() {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    StatementProperty(target_, slots_[i].second)->Assign(memos_[i]->Lines());
}

namespace {
// The link and the connection the SQL editors need; nullptr (and the user
// told why) when one is missing.
TComponent* connectionForEditing(TComponent* Component) {
  // The link is tested first, so when both are missing the user sees one message, not two. Callers
  // may use SqlDesignLink() without a test once this answers a connection.
  if (!SqlDesignLink()) {
    ShowMessage("The SQL statement editor is not available");
    return nullptr;
  }
  TComponent* connection = DesignConnectionOf(Component);
  if (!connection) ShowMessage(Component->Name() + " has no database connection");
  return connection;
}
}  // namespace

bool EditUpdateSQL(TComponent* Component) {
  TComponent* connection = connectionForEditing(Component);
  if (!connection) return false;
  TUpdateSQLEditForm editor(Component, connection, SqlDesignLink());
  if (editor.ShowModal() != mrOk) return false;
  editor.Apply();
  return true;
}

// Without such a property the answer is false and no message is shown. The link gets the
// component's own list rather than a copy, unlike the memos of the dialog above.
bool EditStatementProperty(TComponent* Component, const std::string& Name, TSqlStatementKind Kind) {
  TStrings* statement = StatementProperty(Component, Name);
  TComponent* connection = statement ? connectionForEditing(Component) : nullptr;
  return connection && SqlDesignLink()->EditStatement(connection, statement, Kind);
}

bool ChooseStoredProcedure(TComponent* Component) {
  TComponent* connection = connectionForEditing(Component);
  if (!connection) return false;
  PPropInfo prop = GetPropInfo(Component, "StoredProcName");
  if (!prop) return false;
  std::string name = GetStrProp(Component, prop);
  // name goes in as the current value and is written to the component only when the chooser
  // answers true.
  if (!ChooseListItem("Stored Procedures", SqlDesignLink()->ProcedureNames(connection), name)) return false;
  SetStrProp(Component, prop, name);
  return true;
}
