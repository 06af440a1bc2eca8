/*
 * Routes the designer's requests to one of two property editors, chosen by whether the connection
 * is a TIBDatabase. Name lookups build a short-lived editor, let it read the metadata and copy the
 * names out. The tables last read are kept with their connection and serve the field and key
 * lookups until TableNames is called or another connection is asked for. GenerateStatement works
 * from the request alone, while EditStatement opens the editor window on the caller's lines.
 */
#include "studio/sqleditor/sql_editor_link.h"

#include <memory>

#include "platform/db/fb/database.h"
#include "studio/sqleditor/firebird_sql_editors.h"
#include "studio/sqleditor/multi_database_sql_editors.h"

namespace {

bool isFirebird(TComponent* Connection) { return dynamic_cast<TIBDatabase*>(Connection) != nullptr; }

// The SQL editor of the connection's kind, editing Lines (nullptr when it only reads metadata).
std::unique_ptr<TSQLPropertyEditor> editorFor(TComponent* Connection, TStrings* Lines,
                                              const std::string& PropertyName) {
  if (isFirebird(Connection)) return std::make_unique<TIBXSQLPropertyEditor>(Connection, Lines, PropertyName);
  return std::make_unique<TZSQLPropertyEditor>(Connection, Lines, PropertyName);
}

// Passing no lines is allowed here because ReadObjects, unlike Edit, does not touch them. The
// objects are returned by value and outlive the temporary editor.
std::vector<TSQLObjectInfo> readObjects(TComponent* Connection, int Kinds) {
  return editorFor(Connection, nullptr, "SQL")->ReadObjects(Kinds);
}

std::vector<std::string> namesOf(const std::vector<TSQLObjectInfo>& Objects) {
  std::vector<std::string> names;
  for (const TSQLObjectInfo& object : Objects) names.push_back(object.Name);
  return names;
}

struct TKindInEditor {
  int StatementKind;
  const char* PropertyName;
};

// The property name matters beyond the caption: the editor tests for "RefreshSQL" when it
// generates, which sets a refresh apart from a plain skSelect. Select leaves the switch and takes
// the final return.
TKindInEditor kindInEditor(TSqlStatementKind Kind) {
  switch (Kind) {
    case TSqlStatementKind::Select: break;
    case TSqlStatementKind::Insert: return {skInsert, "InsertSQL"};
    case TSqlStatementKind::Modify: return {skUpdate, "ModifySQL"};
    case TSqlStatementKind::Delete: return {skDelete, "DeleteSQL"};
    case TSqlStatementKind::Refresh: return {skSelect, "RefreshSQL"};
  }
  return {skSelectAll, "SQL"};
}

}  // namespace

void TSQLEditorDesignLink::readTables(TComponent* Connection) {
  // Read before readConnection_ is set: if reading throws, the old tables and their connection
  // still belong together.
  tables_ = readObjects(Connection, mkTables);
  readConnection_ = Connection;
}

// Names must match exactly here, including case. The returned pointer leads into tables_ and is
// valid until the next readTables.
const TSQLObjectInfo* TSQLEditorDesignLink::table(TComponent* Connection, const std::string& Table) {
  if (Connection != readConnection_) readTables(Connection);
  for (const TSQLObjectInfo& object : tables_)
    if (object.Name == Table) return &object;
  return nullptr;
}

std::vector<std::string> TSQLEditorDesignLink::TableNames(TComponent* Connection) {
  readTables(Connection);
  return namesOf(tables_);
}

std::vector<std::string> TSQLEditorDesignLink::FieldNames(TComponent* Connection, const std::string& Table) {
  const TSQLObjectInfo* object = table(Connection, Table);
  return object ? object->Fields : std::vector<std::string>();
}

std::vector<std::string> TSQLEditorDesignLink::PrimaryKeyFields(TComponent* Connection, const std::string& Table) {
  const TSQLObjectInfo* object = table(Connection, Table);
  return object ? object->KeyFields : std::vector<std::string>();
}

std::vector<std::string> TSQLEditorDesignLink::ProcedureNames(TComponent* Connection) {
  // The multi-database editor lists no stored procedures.
  if (!isFirebird(Connection)) return {};
  return namesOf(readObjects(Connection, mkProcedures));
}

std::string TSQLEditorDesignLink::GenerateStatement(TComponent* Connection, const TSqlStatementRequest& Request) {
  // Filled from the request, so the statement uses the fields and keys the caller chose, not those
  // in the database.
  TSQLObjectInfo object;
  object.Name = Request.Table;
  object.Fields = Request.Fields;
  object.KeyFields = Request.KeyFields;
  TSQLGenOptions options;
  options.UseReturning = isFirebird(Connection);
  switch (Request.Kind) {
    case TSqlStatementKind::Select: return GenSelectSQL(object, options);
    case TSqlStatementKind::Insert: return GenInsertSQL(object, options);
    case TSqlStatementKind::Modify: return GenUpdateSQL(object);
    case TSqlStatementKind::Delete: return GenDeleteSQL(object);
    case TSqlStatementKind::Refresh: options.Refresh = true; return GenSelectSQL(object, options);
  }
  return {};
}

bool TSQLEditorDesignLink::EditStatement(TComponent* Connection, TStrings* Statement, TSqlStatementKind Kind) {
  const TKindInEditor inEditor = kindInEditor(Kind);
  std::unique_ptr<TSQLPropertyEditor> editor = editorFor(Connection, Statement, inEditor.PropertyName);
  // Has to be set before Edit, which reads it when it sets up the window.
  editor->DefaultKind = inEditor.StatementKind;
  return editor->Edit();
}
