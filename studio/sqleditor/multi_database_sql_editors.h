// The SQL editor of the multi-database components: the tree is read through
// the catalog listings of the edited dataset's connection. Stored procedures
// are not listed.
#pragma once

#include <memory>
#include <string>

#include "studio/sqleditor/sql_editor_window.h"

class TZSQLMetadata;

class TZSQLPropertyEditor : public TSQLPropertyEditor {
 public:
  TZSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName);
  ~TZSQLPropertyEditor() override;

  void FillMetadata(int Kinds) override;

 private:
  void fillTables(bool Views);

  std::unique_ptr<TZSQLMetadata> tables_, columns_, primaryKeys_;
};

// The object inspector's entry: edits Lines, the SQL property PropertyName of
// Component (a multi-database query or update object); true when the editor
// closed with OK and wrote the text.
bool EditZSQLProperty(TComponent* Component, TStrings* Lines, const std::string& PropertyName);
