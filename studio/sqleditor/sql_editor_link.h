// The designer's way into the SQL statement editor: the update-SQL, dataset
// and stored-procedure component editors read tables, fields and procedures
// and generate statements through it. Names come from the metadata readers
// of the Firebird and the multi-database editors, which bind every name they
// look up as a parameter.
#pragma once

#include <string>
#include <vector>

#include "studio/designer/sql_design_link.h"
#include "studio/sqleditor/sql_statements.h"

class TSQLEditorDesignLink : public TSqlDesignLink {
 public:
  std::vector<std::string> TableNames(TComponent* Connection) override;
  std::vector<std::string> FieldNames(TComponent* Connection, const std::string& Table) override;
  std::vector<std::string> PrimaryKeyFields(TComponent* Connection, const std::string& Table) override;
  std::vector<std::string> ProcedureNames(TComponent* Connection) override;
  std::string GenerateStatement(TComponent* Connection, const TSqlStatementRequest& Request) override;
  bool EditStatement(TComponent* Connection, TStrings* Statement, TSqlStatementKind Kind) override;

 private:
  // The tables of Connection as last read; TableNames reads them afresh, so
  // an editor that lists the tables first then looks up fields without
  // asking the server again for every table.
  const TSQLObjectInfo* table(TComponent* Connection, const std::string& Table);
  void readTables(TComponent* Connection);

  TComponent* readConnection_ = nullptr;
  std::vector<TSQLObjectInfo> tables_;
};
