/*
 * Supplies the name lists that the inspector drops down for database properties. GetValues has the
 * virtual GetNames fill a temporary list and hands each name to the inspector's callback. The
 * overrides take the first selected component, find its database or connection through its
 * published reference, and in most cases connect it first. A component of another class, or one
 * without a connection, leaves the list empty. Dropping down a list can thus open a connection,
 * which is not closed again here.
 */
#include "studio/inspector/database_property_editors.h"

#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"

namespace {

// The object a published reference of Instance holds (nullptr when none).
TObject* referenceOf(TObject* Instance, const char* PropertyName) {
  // The property must exist and be of a class type before its value is read as an object;
  // otherwise the answer is nullptr, which the callers' dynamic_cast passes on.
  PPropInfo p = GetPropInfo(Instance, PropertyName);
  return p && p->PropType && p->PropType->Kind == tkClass ? GetObjectProp(Instance, p) : nullptr;
}

// The Firebird database of a component, connected for the listing.
TIBDatabase* connectedIBDatabase(TObject* Component) {
  auto* db = dynamic_cast<TIBDatabase*>(referenceOf(Component, "Database"));
  if (db && !db->Connected()) db->Open();
  return db;
}

// The connection of a component (itself when it is one), connected when Connect.
TZAbstractConnection* zConnection(TObject* Component, bool Connect) {
  // For a property of the connection itself, such as Catalog of TZConnection, the component is
  // already the answer; other components are asked for their Connection reference.
  auto* c = dynamic_cast<TZAbstractConnection*>(Component);
  if (!c) c = dynamic_cast<TZAbstractConnection*>(referenceOf(Component, "Connection"));
  if (c && Connect && !c->Connected()) c->Connect();
  return c;
}

void addFieldNames(TDataSet* DataSet, TStrings* List) {
  if (!DataSet) return;
  // A dataset that has no field objects yet gets its field definitions read, so that there are
  // names to list.
  if (DataSet->Fields()->Count() == 0) DataSet->FieldDefs()->Update();
  GetDataSetFieldNames(DataSet, [List](const std::string& Name) { List->Add(Name); });
}

// One column of a metadata listing of the connection.
void addMetadataNames(TZAbstractConnection* Connection, TZMetadataType Type, const std::string& TableName,
                      const char* Column, TStrings* List) {
  if (!Connection) return;
  // The listing is a local dataset, released on return; connection, type and table name must be
  // set before Open, and Column must be one that this type of listing returns.
  TZSQLMetadata metadata(nullptr);
  metadata.SetConnection(Connection);
  metadata.MetadataType = Type;
  metadata.TableName = TableName;
  metadata.Open();
  for (; !metadata.Eof(); metadata.Next()) List->Add(metadata.FieldByName(Column)->AsString());
}

}  // namespace

TPropertyAttributes TDatabaseNamesProperty::GetAttributes() {
  // Without paMultiSelect the editor serves a single component, so GetNames needs to read only
  // component 0.
  return TPropertyAttributes{paValueList, paSortList, paRevertable};
}

void TDatabaseNamesProperty::GetValues(const TGetStrProc& Proc) {
  TStringList names;
  GetNames(&names);
  for (int i = 0; i < names.Count(); ++i) Proc(names.Get(i));
}

void TIBStoredProcNameProperty::GetNames(TStrings* List) {
  auto* proc = dynamic_cast<TIBStoredProc*>(GetComponent(0));
  if (proc && connectedIBDatabase(proc)) List->Assign(proc->StoredProcedureNames());
}

void TIBTableNameProperty::GetNames(TStrings* List) {
  auto* table = dynamic_cast<TIBTable*>(GetComponent(0));
  if (table && connectedIBDatabase(table)) List->Assign(table->TableNames());
}

void TIBIndexNameProperty::GetNames(TStrings* List) {
  auto* table = dynamic_cast<TIBTable*>(GetComponent(0));
  // The table name is tested first, so a table without one opens no connection.
  if (table && !table->TableName().empty() && connectedIBDatabase(table)) table->GetIndexNames(List);
}

void TIBIndexFieldNamesProperty::GetNames(TStrings* List) {
  auto* table = dynamic_cast<TIBTable*>(GetComponent(0));
  if (!table || table->TableName().empty()) return;
  if (TIBDatabase* db = connectedIBDatabase(table)) db->GetFieldNames(table->TableName(), List);
}

void TZProtocolPropertyEditor::GetNames(TStrings* List) {
  // Protocols are listed without connecting, since one has to be chosen before a connection can be
  // made.
  if (TZAbstractConnection* c = zConnection(GetComponent(0), false)) c->GetProtocolNames(List);
}

void TZCatalogPropertyEditor::GetNames(TStrings* List) {
  addMetadataNames(zConnection(GetComponent(0), true), mdCatalogs, "", "TABLE_CAT", List);
}

void TZSchemaPropertyEditor::GetNames(TStrings* List) {
  addMetadataNames(zConnection(GetComponent(0), true), mdSchemas, "", "TABLE_SCHEM", List);
}

void TZTableNamePropertyEditor::GetNames(TStrings* List) {
  if (TZAbstractConnection* c = zConnection(GetComponent(0), true)) c->GetTableNames("", List);
}

void TZProcedureNamePropertyEditor::GetNames(TStrings* List) {
  if (TZAbstractConnection* c = zConnection(GetComponent(0), true)) c->GetStoredProcNames("", List);
}

void TZSequenceNamePropertyEditor::GetNames(TStrings* List) {
  addMetadataNames(zConnection(GetComponent(0), true), mdSequences, "", "SEQUENCE_NAME", List);
}

void TZColumnNamePropertyEditor::GetNames(TStrings* List) {
  auto* metadata = dynamic_cast<TZSQLMetadata*>(GetComponent(0));
  if (metadata && !metadata->TableName.empty())
    addMetadataNames(zConnection(metadata, true), mdColumns, metadata->TableName, "COLUMN_NAME", List);
}

void TZDataFieldPropertyEditor::GetNames(TStrings* List) {
  auto* dataset = dynamic_cast<TDataSet*>(GetComponent(0));
  // zConnection is called here for its effect: the connection must be open before addFieldNames
  // may have to read the field definitions.
  if (dataset && zConnection(dataset, true)) addFieldNames(dataset, List);
}

void TZMasterFieldPropertyEditor::GetNames(TStrings* List) {
  auto* source = dynamic_cast<TDataSource*>(referenceOf(GetComponent(0), "MasterSource"));
  // These are the fields of the master's dataset, not of the component's own; a source without a
  // dataset adds nothing.
  if (source) addFieldNames(source->DataSet(), List);
}

TPropertyAttributes TZDatabasePropertyEditor::GetAttributes() { return TPropertyAttributes{paDialog, paRevertable}; }
