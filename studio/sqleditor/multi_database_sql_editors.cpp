/*
 * Fills the SQL editor's tree from the metadata listings of the edited component's own connection.
 * That connection is borrowed: if it was closed it is opened for the reading and closed again
 * afterwards. The list of tables is read into memory and sorted first; then the key and column
 * listings are opened anew for each entry. Names can repeat across schemas, so each row is matched
 * with its table by schema as well.
 */
#include "studio/sqleditor/multi_database_sql_editors.h"

#include <algorithm>

#include "platform/db/field.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/update_sql.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/scoped_value.h"

namespace {

// The connection the edited component reads through (the connection itself
// when the designer asks about one), or nullptr.
TZAbstractConnection* connectionOf(TComponent* Component) {
  if (auto* connection = dynamic_cast<TZAbstractConnection*>(Component)) return connection;
  TZAbstractRODataset* dataSet = dynamic_cast<TZAbstractRODataset*>(Component);
  // An update object is resolved through the dataset it serves; without one the cast gives null
  // and so does the function.
  if (auto* update = dynamic_cast<TZUpdateSQL*>(Component))
    dataSet = dynamic_cast<TZAbstractRODataset*>(update->DataSet());
  return dataSet ? dataSet->Connection() : nullptr;
}

struct TCatalogTable {
  std::string Schema, Name, Type;
};

// Catalog texts of CHAR type come blank-padded from some servers ("VIEW " on Firebird).
std::string trimmedRight(std::string Text) {
  // For a text of blanks only, the search returns npos, and npos + 1 wraps to 0, so everything is
  // erased. "VIEW " is cut from position 4.
  Text.erase(Text.find_last_not_of(' ') + 1);
  return Text;
}

bool isSystemSchema(const std::string& Schema) { return Schema == "information_schema" || Schema == "pg_catalog"; }

// The TABLE_SCHEM text of the current row, empty for null.
std::string schemaOf(TZSQLMetadata* Listing) {
  // Null and empty become the same text, so tables without a schema still match their own rows in
  // eachRowOf.
  TField* field = Listing->FieldByName("TABLE_SCHEM");
  return field->IsNull() ? std::string() : field->AsString();
}

// Opens a listing of one kind for a table name and hands each row of the
// table's schema to Row. The listings go by the bare name, so rows of a table
// of the same name in another schema are left out.
template <class TRow>
void eachRowOf(TZSQLMetadata* Listing, TZMetadataType Type, const TCatalogTable& Table, TRow Row) {
  // The kind and name are set while the listing is closed and take effect at Open. With "orders"
  // in both "public" and "audit", the listing may return the columns of both, and the schema test
  // passes on only those of the wanted table.
  Listing->MetadataType = Type;
  Listing->TableName = Table.Name;
  Listing->Open();
  for (Listing->First(); !Listing->Eof(); Listing->Next())
    if (schemaOf(Listing) == Table.Schema) Row();
  Listing->Close();
}

}  // namespace

TZSQLPropertyEditor::TZSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName)
    : TSQLPropertyEditor(Component, Lines, std::move(PropertyName)),
      tables_(std::make_unique<TZSQLMetadata>()),
      columns_(std::make_unique<TZSQLMetadata>()),
      primaryKeys_(std::make_unique<TZSQLMetadata>()) {}

TZSQLPropertyEditor::~TZSQLPropertyEditor() = default;

void TZSQLPropertyEditor::FillMetadata(int Kinds) {
  ClearNames();
  TZAbstractConnection* connection = connectionOf(Component());
  if (!connection) return;
  // Bound again on each call, since the component may have been given another connection in the
  // meantime.
  for (TZSQLMetadata* listing : {tables_.get(), columns_.get(), primaryKeys_.get()})
    listing->SetConnection(connection);
  // Remembered so that a connection already in use is left open at the end.
  const bool wasConnected = connection->Connected();
  if (!wasConnected) {
    try {
      connection->Connect();
    } catch (Exception& error) {
      // The message is changed in place before the rethrow, so the password is hidden from later
      // handlers too.
      HidePasswordIn(error.Message, connection->Password);
      throw;
    }
  }
  // Created only after a successful connect, so a failed one is not followed by Disconnect. It
  // runs on a normal return and when a listing throws.
  TScopeExit disconnect([&] {
    if (!wasConnected) connection->Disconnect();
  });
  if (Kinds & mkTables) fillTables(false);
  if (Kinds & mkViews) fillTables(true);
}

void TZSQLPropertyEditor::fillTables(bool Views) {
  // Copying the rows lets tables_ be closed before the other listings open on the same connection.
  std::vector<TCatalogTable> tables;
  tables_->MetadataType = mdTables;
  tables_->TableName.clear();
  tables_->Open();
  for (tables_->First(); !tables_->Eof(); tables_->Next())
    tables.push_back({schemaOf(tables_.get()), tables_->FieldByName("TABLE_NAME")->AsString(),
                      trimmedRight(tables_->FieldByName("TABLE_TYPE")->AsString())});
  tables_->Close();
  // Equal names from different schemas keep the order the server gave them. The comparison is by
  // character code, so "Zoo" comes before "apple".
  std::stable_sort(tables.begin(), tables.end(),
                   [](const TCatalogTable& A, const TCatalogTable& B) { return A.Name < B.Name; });
  for (const TCatalogTable& table : tables) {
    // Only an exact type passes, so an entry such as "SYSTEM TABLE" is left out of both branches.
    if (table.Type != (Views ? "VIEW" : "TABLE") || isSystemSchema(table.Schema)) continue;
    if (Views) {
      TTreeNode* node = AddViewNode(table.Name);
      eachRowOf(columns_.get(), mdColumns, table,
                [&] { AddFieldNode(node, columns_->FieldByName("COLUMN_NAME")->AsString(), false); });
      continue;
    }
    // A table "orders" in "public" or without a schema is shown as "orders"; in "audit" it becomes
    // "audit.orders".
    const bool bare = table.Schema.empty() || table.Schema == "public";
    TTreeNode* node = AddTableNode(bare ? table.Name : table.Schema + "." + table.Name);
    std::vector<std::string> keys;
    // Keys are collected before the columns, because AddFieldNode needs the key mark when it makes
    // the node.
    eachRowOf(primaryKeys_.get(), mdPrimaryKeys, table,
              [&] { keys.push_back(primaryKeys_->FieldByName("COLUMN_NAME")->AsString()); });
    eachRowOf(columns_.get(), mdColumns, table, [&] {
      const std::string column = columns_->FieldByName("COLUMN_NAME")->AsString();
      AddFieldNode(node, column, std::find(keys.begin(), keys.end(), column) != keys.end());
    });
  }
}

bool EditZSQLProperty(TComponent* Component, TStrings* Lines, const std::string& PropertyName) {
  return TZSQLPropertyEditor(Component, Lines, PropertyName).Edit();
}
