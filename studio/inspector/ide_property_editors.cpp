/*
 * Decides which property editor the inspector uses for which component property.
 * RegisterIDEPropertyEditors walks the table kRows, looks each class up by name and registers the
 * row's editor for it. Statement properties get a template editor that, when opened, calls the
 * function SetSQLStatementEditor stored for its kind, or falls back to the plain strings editor.
 * That function is looked up at each opening, so it may be set before or after registration. The
 * component classes, however, must be in the class registry first, because a row whose class is
 * not found is passed over and not tried again.
 */
#include "studio/inspector/ide_property_editors.h"

#include <string>
#include <utility>

#include "platform/classes/class_registry.h"
#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "studio/inspector/database_property_editors.h"
#include "studio/inspector/own_property_editors.h"

namespace {

// Which properties of which classes an editor takes (property types by
// registered name; nullptr: the property's own type, whatever it is).
struct TEditorRow {
  PTypeInfo Type;
  // The class is given as text, not as a reference, so the table can list classes that are not
  // registered. The price is that the compiler notices no misspelt class or property name.
  const char* ClassName;
  const char* Property;
  // A function that returns the maker, not the maker itself: the table then holds nothing but
  // plain pointers, and a maker is made only for a row that is really registered.
  TPropertyEditorMaker (*Maker)();
};

template <class E>
TPropertyEditorMaker maker() {
  // Each editor class E gets its own function of one common signature, which lets unrelated editor
  // classes stand in the same column of kRows.
  return PropertyEditorMaker<E>();
}

TSQLStatementEditor& statementEditor(TStatementSetKind Kind) {
  // One slot per kind, shared by setting and editing. Being local and static, the array is built
  // at the first call, so it is ready even for a call during program start. The kind's number is
  // used as the index unchecked: it must lie in 0 to 2, and a further kind needs a larger array.
  static TSQLStatementEditor editors[3];
  return editors[int(Kind)];
}

using TFirebirdStatementEditor = TSQLStatementPropertyEditor<TStatementSetKind::Firebird>;
using TFirebirdProcedureStatementEditor = TSQLStatementPropertyEditor<TStatementSetKind::FirebirdProcedure>;
using TMultiDatabaseStatementEditor = TSQLStatementPropertyEditor<TStatementSetKind::MultiDatabase>;
// Statements of the Firebird set's own editors (plain statements, update statements).
using TSQLTextEditor = TStringsPropertyEditor;

// The first row, for example, gives the string property DatabaseName of TIBDatabase the Firebird
// file dialog. An editor must suit the class in its row: TIBTableNameProperty casts the component
// to TIBTable and would list nothing for another class. The statements of TIBQuery and TIBDataSet
// share the Firebird slot, TIBStoredProc has its own, and the TZ classes share the third. TIBSQL
// and TIBUpdateSQL use the strings editor directly, so a function set with SetSQLStatementEditor
// does not reach them.
const TEditorRow kRows[] = {
    {&TI_AnsiString, "TIBDatabase", "DatabaseName", maker<TIBFileNameProperty>},
    {&TI_AnsiString, "TIBDatabase", "LibraryName", maker<TFileNamePropertyEditor>},
    {&TI_AnsiString, "TIBStoredProc", "StoredProcName", maker<TIBStoredProcNameProperty>},
    {nullptr, "TIBStoredProc", "SQL", maker<TFirebirdProcedureStatementEditor>},
    {&TI_AnsiString, "TIBTable", "TableName", maker<TIBTableNameProperty>},
    {&TI_AnsiString, "TIBTable", "IndexName", maker<TIBIndexNameProperty>},
    {&TI_AnsiString, "TIBTable", "IndexFieldNames", maker<TIBIndexFieldNamesProperty>},
    {nullptr, "TIBQuery", "SQL", maker<TFirebirdStatementEditor>},
    {nullptr, "TIBDataSet", "SelectSQL", maker<TFirebirdStatementEditor>},
    {nullptr, "TIBDataSet", "ModifySQL", maker<TFirebirdStatementEditor>},
    {nullptr, "TIBDataSet", "InsertSQL", maker<TFirebirdStatementEditor>},
    {nullptr, "TIBDataSet", "RefreshSQL", maker<TFirebirdStatementEditor>},
    {nullptr, "TIBDataSet", "DeleteSQL", maker<TFirebirdStatementEditor>},
    {nullptr, "TIBSQL", "SQL", maker<TSQLTextEditor>},
    {nullptr, "TIBUpdateSQL", "RefreshSQL", maker<TSQLTextEditor>},
    {nullptr, "TIBUpdateSQL", "ModifySQL", maker<TSQLTextEditor>},
    {nullptr, "TIBUpdateSQL", "InsertSQL", maker<TSQLTextEditor>},
    {nullptr, "TIBUpdateSQL", "DeleteSQL", maker<TSQLTextEditor>},
    {nullptr, "TIBEvents", "Events", maker<TStringsPropertyEditor>},
    {nullptr, "TIBDataSet", "GeneratorField", maker<TClassPropertyEditor>},
    {nullptr, "TIBQuery", "GeneratorField", maker<TClassPropertyEditor>},
    {&TI_AnsiString, "TZConnection", "ClientCodepage", maker<TStringPropertyEditor>},
    {&TI_AnsiString, "TZConnection", "Protocol", maker<TZProtocolPropertyEditor>},
    {&TI_AnsiString, "TZConnection", "Database", maker<TZDatabasePropertyEditor>},
    {&TI_AnsiString, "TZConnection", "Catalog", maker<TZCatalogPropertyEditor>},
    {&TI_AnsiString, "TZConnection", "LibraryLocation", maker<TFileNamePropertyEditor>},
    {&TI_AnsiString, "TZConnectionGroup", "Protocol", maker<TZProtocolPropertyEditor>},
    {&TI_AnsiString, "TZConnectionGroup", "Database", maker<TZDatabasePropertyEditor>},
    {&TI_AnsiString, "TZConnectionGroup", "LibraryLocation", maker<TFileNamePropertyEditor>},
    {&TI_AnsiString, "TZGroupedConnection", "Catalog", maker<TZCatalogPropertyEditor>},
    {nullptr, "TZReadOnlyQuery", "SQL", maker<TMultiDatabaseStatementEditor>},
    {nullptr, "TZQuery", "SQL", maker<TMultiDatabaseStatementEditor>},
    {nullptr, "TZUpdateSQL", "DeleteSQL", maker<TMultiDatabaseStatementEditor>},
    {nullptr, "TZUpdateSQL", "InsertSQL", maker<TMultiDatabaseStatementEditor>},
    {nullptr, "TZUpdateSQL", "ModifySQL", maker<TMultiDatabaseStatementEditor>},
    {nullptr, "TZUpdateSQL", "RefreshSQL", maker<TMultiDatabaseStatementEditor>},
    {&TI_AnsiString, "TZQuery", "LinkedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZQuery", "SortedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZReadOnlyQuery", "LinkedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZReadOnlyQuery", "SortedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZTable", "LinkedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZTable", "SortedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "LinkedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "SortedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZQuery", "SequenceField", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZTable", "SequenceField", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZStoredProc", "SortedFields", maker<TZDataFieldPropertyEditor>},
    {&TI_AnsiString, "TZQuery", "MasterFields", maker<TZMasterFieldPropertyEditor>},
    {&TI_AnsiString, "TZReadOnlyQuery", "MasterFields", maker<TZMasterFieldPropertyEditor>},
    {&TI_AnsiString, "TZTable", "MasterFields", maker<TZMasterFieldPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "MasterFields", maker<TZMasterFieldPropertyEditor>},
    {&TI_AnsiString, "TZTable", "TableName", maker<TZTableNamePropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "ForeignTableName", maker<TZTableNamePropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "TableName", maker<TZTableNamePropertyEditor>},
    {&TI_AnsiString, "TZStoredProc", "StoredProcName", maker<TZProcedureNamePropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "ProcedureName", maker<TZProcedureNamePropertyEditor>},
    {&TI_AnsiString, "TZSequence", "SequenceName", maker<TZSequenceNamePropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "SequenceName", maker<TZSequenceNamePropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "Catalog", maker<TZCatalogPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "ForeignCatalog", maker<TZCatalogPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "Schema", maker<TZSchemaPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "ForeignSchema", maker<TZSchemaPropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "ColumnName", maker<TZColumnNamePropertyEditor>},
    {&TI_AnsiString, "TZSQLMetadata", "TypeName", maker<TStringPropertyEditor>},
    {&TI_AnsiString, "TxDbf", "TableName", maker<TTableNameProperty>},
    {&TI_AnsiString, "TxDbf", "Version", maker<TVersionProperty>},
    {&TI_AnsiString, "TxDbf", "IndexName", maker<TIndexNameProperty>},
    {&TI_AnsiString, "TDbfIndexDef", "IndexFile", maker<TIndexFileNameProperty>},
    {&TI_AnsiString, "TDbfIndexDef", "SortField", maker<TSortFieldProperty>},
    {nullptr, "TDbfFieldDef", "NativeFieldType", maker<TNativeFieldTypeProperty>},
    {nullptr, "TxEditButton", "ImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TxEditButton", "DownImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TDBEditButton", "ImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TDBEditButton", "DownImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TxSpeedBtn", "ImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TxSpeedBtn", "DownImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TAction", "ImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TxBitBtn", "ImageIndex", maker<TxImageIndexPropertyEditor>},
    {nullptr, "TxColumn", "ImagesIndexes", maker<TImagesIndexesProperty>},
    {nullptr, "TxColumn", "xImagesIndexes", maker<TxImagesIndexesProperty>},
};

}  // namespace

void SetSQLStatementEditor(TStatementSetKind Kind, TSQLStatementEditor Editor) {
  // A later call for the same kind replaces the earlier function; passing an empty one brings back
  // the plain strings editor.
  statementEditor(Kind) = std::move(Editor);
}

template <TStatementSetKind Kind>
TPropertyAttributes TSQLStatementPropertyEditor<Kind>::GetAttributes() {
  // The window works on one component's connection and statement.
  TPropertyAttributes attributes = TStringsPropertyEditor::GetAttributes();
  // Only this flag is taken away, so the rest of what the strings editor offers stays as it is
  // there.
  attributes.Exclude(paMultiSelect);
  return attributes;
}

template <TStatementSetKind Kind>
void TSQLStatementPropertyEditor<Kind>::Edit() {
  // The slot is read at each opening, not when the editor is made, so a newly set function works
  // at once.
  const TSQLStatementEditor& editor = statementEditor(Kind);
  auto* component = dynamic_cast<TComponent*>(GetComponent(0));
  auto* lines = dynamic_cast<TStrings*>(GetObjectValue());
  // The base class is named because a bare Edit() would call this override again without end. The
  // fallback applies when no function is set for the kind, when the edited object is no
  // TComponent, or when the property holds no TStrings.
  if (!editor || !component || !lines) return TStringsPropertyEditor::Edit();
  // The function gets the strings object and the property's name, which tells apart, say,
  // InsertSQL and DeleteSQL of one component. Modified runs only when it answers true, so a
  // cancelled window should answer false.
  if (editor(component, lines, GetName())) Modified();
}

// The template's members are defined in this source, so other sources can link only to the kinds
// instantiated here; a new kind needs its own line.
template class TSQLStatementPropertyEditor<TStatementSetKind::Firebird>;
template class TSQLStatementPropertyEditor<TStatementSetKind::FirebirdProcedure>;
template class TSQLStatementPropertyEditor<TStatementSetKind::MultiDatabase>;

// To be called once the component classes are registered. Each row stands alone: if TZConnection
// is not found, its five rows are skipped and the rows after them are still registered.
void RegisterIDEPropertyEditors() {
  // The grid column's field names come with the grid.
  if (TClass column = GetClass("TxColumn")) {
    // Both names get the same editor and are string properties, so one class lookup serves the
    // two.
    RegisterPropertyEditor(&TI_AnsiString, column, "FieldName", PropertyEditorMaker<TxDBGridFieldProperty>());
    RegisterPropertyEditor(&TI_AnsiString, column, "xFieldName", PropertyEditorMaker<TxDBGridFieldProperty>());
  }
  // Classes this program does not have are left out.
  for (const TEditorRow& row : kRows)
    if (TClass cls = GetClass(row.ClassName)) RegisterPropertyEditor(row.Type, cls, row.Property, row.Maker());
}
