// LumoStudio's property-editor registrations: the editors of the Firebird and
// multi-database components, of the table dataset, of the image indexes and
// of the grid columns' picture lists.
#pragma once

#include <functional>
#include <string>

#include "studio/inspector/property_editors.h"

class TComponent;
class TStrings;

void RegisterIDEPropertyEditors();

// The SQL statement window for the statement property PropertyName of
// Component, whose lines are Lines: true when OK changed them.
using TSQLStatementEditor =
    std::function<bool(TComponent* Component, TStrings* Lines, const std::string& PropertyName)>;
enum class TStatementSetKind { Firebird, FirebirdProcedure, MultiDatabase };
// The program's SQL statement windows, one for each kind of component; until
// they are set, statements are edited as plain text.
void SetSQLStatementEditor(TStatementSetKind Kind, TSQLStatementEditor Editor);

// A statement property (the SQL of a query, a dataset's statements): edited in
// the SQL statement window of its kind.
template <TStatementSetKind Kind>
class TSQLStatementPropertyEditor : public TStringsPropertyEditor {
 public:
  using TStringsPropertyEditor::TStringsPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};
