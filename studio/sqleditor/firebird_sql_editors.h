// The SQL editors of the Firebird components: the tree is read from the
// system tables through a connection of the editor's own, made with the
// settings of the edited component's database and open only while it reads.
#pragma once

#include <memory>
#include <string>

#include "studio/sqleditor/sql_editor_window.h"

class TIBDatabase;
class TIBSQL;
class TIBTransaction;

class TIBXSQLPropertyEditor : public TSQLPropertyEditor {
 public:
  TIBXSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName);
  ~TIBXSQLPropertyEditor() override;

  void FillMetadata(int Kinds) override;

 private:
  TIBSQL* makeQuery(std::initializer_list<const char*> Lines);
  void connectLike(const TIBDatabase& Source);
  void fillRelations(bool Views);
  void fillProcedures();

  std::unique_ptr<TIBDatabase> database_;
  TIBTransaction* transaction_;
  TIBSQL *tables_, *procedures_, *procedureParams_, *fields_, *keyFields_;
};

// Edits a stored procedure's statement: only procedures are listed and the
// kind is fixed to "Execute procedure".
class TIBXProcSQLPropertyEditor : public TIBXSQLPropertyEditor {
 public:
  TIBXProcSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName);
  int DefaultMetadataKinds() const override { return mkProcedures; }
};

// The object inspector's entries: edit Lines, the SQL property PropertyName
// of Component (a Firebird dataset, query or stored procedure); true when the
// editor closed with OK and wrote the text.
bool EditIBXSQLProperty(TComponent* Component, TStrings* Lines, const std::string& PropertyName);
bool EditIBXProcSQLProperty(TComponent* Component, TStrings* Lines, const std::string& PropertyName);
