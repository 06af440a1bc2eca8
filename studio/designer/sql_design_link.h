// What the designer's dataset and update-SQL editors ask of the SQL statement
// editor: the tables and fields of a live connection, statements generated
// from them, and the editor window for one statement. The SQL statement
// editor installs its implementation at start-up; until it does, the verbs
// that need it tell the user it is missing.
#pragma once

#include <string>
#include <vector>

class TComponent;
class TStrings;

enum class TSqlStatementKind { Select, Insert, Modify, Delete, Refresh };

// Which statement a generator writes: for Table, the key fields in WHERE, the
// fields the statement reads or writes.
struct TSqlStatementRequest {
  TSqlStatementKind Kind = TSqlStatementKind::Select;
  std::string Table;
  std::vector<std::string> KeyFields;
  std::vector<std::string> Fields;
};

class TSqlDesignLink {
 public:
  virtual ~TSqlDesignLink() = default;
  // Connection is a Firebird database or a multi-database connection; the
  // link connects it when it must.
  virtual std::vector<std::string> TableNames(TComponent* Connection) = 0;
  virtual std::vector<std::string> FieldNames(TComponent* Connection, const std::string& Table) = 0;
  virtual std::vector<std::string> PrimaryKeyFields(TComponent* Connection, const std::string& Table) = 0;
  virtual std::vector<std::string> ProcedureNames(TComponent* Connection) = 0;
  virtual std::string GenerateStatement(TComponent* Connection, const TSqlStatementRequest& Request) = 0;
  // Opens the statement editor on Statement for Connection; true when the
  // user closed it with OK (Statement holds the new text then).
  virtual bool EditStatement(TComponent* Connection, TStrings* Statement, TSqlStatementKind Kind) = 0;
};

// The installed link (nullptr: none); installing answers the previous one.
TSqlDesignLink* SqlDesignLink();
TSqlDesignLink* SetSqlDesignLink(TSqlDesignLink* Link);
