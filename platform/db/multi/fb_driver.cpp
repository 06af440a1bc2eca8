// The Firebird driver over the Firebird client layer (platform/db/fb): one
// attachment and one transaction a session. Statements outside an explicit
// transaction commit at once; parameters travel bound as ":pN", never pasted.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/db/db_error.h"
#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"

namespace {

// The client's version text, from the library the layer loads.
std::string clientVersion() {
  // The lambda runs once, on the first call, and later calls return the kept text. If loading the
  // library or binding the function raises, the static stays unset and the next call tries again.
  static const std::string version = [] {
    TSqlClientLibrary library({"libfbclient.so.2", "libfbclient.so"});
    void (*get)(char*) = nullptr;
    library.Bind(get, "isc_get_client_version");
    // The client function takes no buffer length, so the array itself must have room for the whole
    // version text.
    char text[256] = {};
    get(text);
    return std::string(text);
  }();
  return version;
}

// Chooses the kind from the storage type and, for integers, the scale: an INTEGER has scale 0 and
// is Integer, while a NUMERIC(9,2) arrives as SQL_LONG with scale -2 and is Decimal. The other
// types ignore the scale. columnOf and rowOf both rely on this choice, so a change here alters
// buffered and streamed results alike.
TSqlColumnKind kindOf(TIBXSQLVAR& Var) {
  switch (Var.SQLType()) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return Var.Scale() == 0 ? TSqlColumnKind::Integer : TSqlColumnKind::Decimal;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return TSqlColumnKind::Float;
    case SQL_BOOLEAN: return TSqlColumnKind::Boolean;
    // Only the text subtype counts as Text; a blob of another subtype is handed on as raw bytes.
    case SQL_BLOB: return Var.SQLSubtype() == isc_blob_text ? TSqlColumnKind::Text : TSqlColumnKind::Blob;
    case SQL_TYPE_DATE: return TSqlColumnKind::Date;
    case SQL_TYPE_TIME: return TSqlColumnKind::Time;
    case SQL_TIMESTAMP: return TSqlColumnKind::DateTime;
    // CHAR and VARCHAR land here, and so does every type without a case above, which is then read
    // as its text.
    default: return TSqlColumnKind::Text;
  }
}

// CHAR and VARCHAR columns are described in bytes of the connection's UTF8;
// NUMERIC and DECIMAL by their scale (the digits the storage holds: 4, 9 or 18).
TSqlColumn columnOf(TIBXSQLVAR& Var) {
  TSqlColumn column{Var.Name(), kindOf(Var)};
  // A described size of 0 is raised to 1, so a text column never announces no room at all. Kinds
  // other than CHAR and VARCHAR keep the default Size.
  if (Var.SQLType() == SQL_TEXT || Var.SQLType() == SQL_VARYING) column.Size = std::max(Var.Size(), 1);
  if (column.Kind == TSqlColumnKind::Decimal) {
    // Firebird gives the scale as a negative power of ten, hence the sign change below: a
    // NUMERIC(9,2) has scale -2 and becomes Precision 9, Scale 2.
    column.Precision = Var.SQLType() == SQL_SHORT ? 4 : Var.SQLType() == SQL_LONG ? 9 : 18;
    column.Scale = -Var.Scale();
  }
  return column;
}

// Binds a parameter in the form its type asks for.
void bindParam(TIBXSQLVAR& Var, const TSqlParam& Param) {
  const Variant& value = Param.Value;
  // Null is settled before the kinds are looked at, so the conversions below always have a real
  // value to work on.
  if (Param.IsNull()) return Var.SetIsNull(true);
  switch (Param.Kind) {
    case TSqlColumnKind::Blob: return Var.SetAsString(SqlParamBytes(Param));
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime:
      // A date or time given as text goes to the server as text, which parses it; otherwise the
      // value is taken as a date-time number.
      if (value.isString()) return Var.SetAsString(value.toString());
      if (Param.Kind == TSqlColumnKind::Date) return Var.SetAsDate(value.toDouble());
      if (Param.Kind == TSqlColumnKind::Time) return Var.SetAsTime(value.toDouble());
      return Var.SetAsDateTime(value.toDouble());
    case TSqlColumnKind::Decimal:
      // A currency value is a fixed-point number, so it is bound as one and never passes through a
      // floating-point value.
      if (value.type() == varCurrency) return Var.SetAsCurrency(value.toCurrency());
      // The server reads the digits of a text exactly.
      return Var.SetAsString(SqlParamText(Param));
    default: return Var.SetAsVariant(value);
  }
}

// A table or procedure name as the catalog stores it: unquoted names in
// upper case, quoted ones as written.
std::string catalogName(const std::string& Name) {
  // Examples: orders becomes ORDERS, and "My""Table" with its quotes becomes My"Table. The size
  // test keeps a lone quote character from counting as both the opening and the closing one. An
  // empty name stays empty, which several Catalog queries take as "no filter".
  if (Name.size() >= 2 && Name.front() == '"' && Name.back() == '"') {
    std::string inner = Name.substr(1, Name.size() - 2), out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      out += inner[i];
      // A doubled quote inside a quoted name stands for one, so the second of the pair is skipped.
      if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return out;
  }
  std::string upper = Name;
  // The cast matters for bytes above 127: std::toupper is undefined for the negative values a
  // signed char would give.
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Null catalog and schema columns, put first so that TABLE_NAME is always the third column. The
// ORDER BY numbers in Catalog and the row[3] in PrimaryKey count these two, so removing or adding
// one shifts them all.
constexpr const char* noCatalog = "CAST(NULL AS VARCHAR(1)) AS TABLE_CAT, CAST(NULL AS VARCHAR(1)) AS TABLE_SCHEM, ";

// A session whose SQL all goes through statement(), which decides on commit or rollback, and
// run(), which talks to the client. Execute collects the rows into a result, Read streams them to
// a reader; the catalog and procedure methods are built on Execute and so follow the same
// transaction rules.
class TFbSession : public TSqlSession {
 public:
  explicit TFbSession(const TSqlConnectSettings& Settings) {
    // The database and the transaction are linked both ways before the attach. If the attach
    // raises, ~TFbSession does not run, and only the members' own destructors clean up.
    transaction_.SetDefaultDatabase(&database_);
    database_.SetDefaultTransaction(&transaction_);
    AttachFirebirdDatabase(database_, Settings);
  }
  // Work left uncommitted is rolled back, and the transaction ends before the attachment closes.
  // Errors are swallowed because an exception leaving a destructor would end the program.
  ~TFbSession() override {
    try {
      if (transaction_.InTransaction()) transaction_.Rollback();
      database_.Close();
    } catch (...) {
    }
  }

  // Holds the whole result in memory. For a SELECT, RowsAffected is the number of rows read; a
  // statement that answers no rows leaves Columns and Rows empty.
  TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) override {
    TSqlResult result;
    result.RowsAffected = statement(
        Sql, Params, [&](TIBSQL& Statement) { result.Columns = columnsOf(Statement); },
        [&](TIBSQL& Statement) { result.Rows.push_back(rowOf(Statement)); });
    return result;
  }

  // The rows go to Reader one by one, straight from the client's buffers:
  // integers, floats and texts that need no conversion are read where the
  // client wrote them, the rest through the column's accessors.
  std::int64_t Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) override {
    // These buffers are set up once and reused for every row. A cell's Bytes may point into texts
    // or into the client's own buffer, and both are overwritten by the next row, so a Reader must
    // copy what it keeps before RowRead returns.
    std::vector<TSqlColumn> columns;
    std::vector<TSqlCell> cells;
    std::vector<std::string> texts;
    std::vector<TDirectRead> reads;
    return statement(
        Sql, Params,
        [&](TIBSQL& Statement) {
          columns = columnsOf(Statement);
          cells.resize(columns.size());
          texts.resize(columns.size());
          // Code page 0 means that texts need no conversion, which is what allows VARCHAR columns
          // to be read in place.
          const bool textAsIs = database_.TextCodePage() == 0;
          // The entries in reads keep pointers into this descriptor array, so it has to stay where
          // it is until the last row has been read.
          XSQLVAR* vars = Statement.Current()->AsXSQLDA()->sqlvar;
          for (std::size_t c = 0; c < columns.size(); ++c)
            reads.push_back({&vars[c], directFormOf(*Statement.Fields(int(c)), columns[c].Kind, textAsIs)});
          // The reader learns the columns before the first row, and also when a SELECT finds no
          // rows. For a statement without a result set it is not called at all.
          Reader.ColumnsRead(columns);
        },
        [&](TIBSQL& Statement) {
          // Each column takes the direct path when it has one; readDirect answers false for the
          // others, which then go through readCell.
          for (std::size_t c = 0; c < columns.size(); ++c)
            if (!readDirect(reads[c], cells[c]))
              readCell(*Statement.Fields(int(c)), columns[c].Kind, cells[c], texts[c]);
          Reader.RowRead(cells.data());
        });
  }

  // Index counts from 1, as in ":p1" for the first value.
  std::string Placeholder(int Index) const override { return ":p" + std::to_string(Index); }

  std::vector<std::string> TableNames() override {
    // Views are left out by the RDB$VIEW_BLR test and system tables by the flag. TRIM removes the
    // blanks that pad names in the catalog.
    return SqlFirstColumn(
        Execute("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
                "RDB$VIEW_BLR IS NULL ORDER BY 1",
                {}));
  }

  // The name travels as a bound value, twice where a query tests it in two places. An empty Table
  // lists everything for Tables, Procedures, Sequences and TablePrivileges, but matches nothing
  // for Columns, PrimaryKeys, Indexes and ForeignKeys.
  TSqlResult Catalog(TSqlCatalogKind Kind, const std::string& Table) override {
    Variant name(catalogName(Table));
    switch (Kind) {
      case TSqlCatalogKind::Tables:
        return Execute(std::string("SELECT ") + noCatalog +
                           "TRIM(RDB$RELATION_NAME) AS TABLE_NAME, TRIM(CASE WHEN RDB$VIEW_BLR IS NULL THEN 'TABLE' "
                           "ELSE 'VIEW' END) AS TABLE_TYPE, CAST(RDB$DESCRIPTION AS VARCHAR(255)) AS REMARKS FROM "
                           "RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND (CAST(:p1 AS VARCHAR(63)) = '' "
                           "OR RDB$RELATION_NAME = CAST(:p2 AS VARCHAR(63))) ORDER BY 3",
                       {name, name});
      // The type comes from RDB$FIELDS, where each column has its domain, joined through
      // RDB$FIELD_SOURCE. Positions are stored from 0, so 1 is added to count from 1.
      case TSqlCatalogKind::Columns:
        return Execute(
            std::string("SELECT ") + noCatalog +
                "TRIM(rf.RDB$RELATION_NAME) AS TABLE_NAME, TRIM(rf.RDB$FIELD_NAME) AS COLUMN_NAME, CASE "
                "f.RDB$FIELD_TYPE WHEN 7 THEN 'SMALLINT' WHEN 8 THEN 'INTEGER' WHEN 16 THEN 'BIGINT' WHEN 10 THEN "
                "'FLOAT' WHEN 27 THEN 'DOUBLE PRECISION' WHEN 14 THEN 'CHAR' WHEN 37 THEN 'VARCHAR' WHEN 261 THEN "
                "'BLOB' WHEN 12 THEN 'DATE' WHEN 13 THEN 'TIME' WHEN 35 THEN 'TIMESTAMP' WHEN 23 THEN 'BOOLEAN' "
                "ELSE 'UNKNOWN' END AS TYPE_NAME, CASE WHEN COALESCE(rf.RDB$NULL_FLAG, 0) = 0 THEN 1 ELSE 0 END AS "
                "NULLABLE, rf.RDB$FIELD_POSITION + 1 AS ORDINAL_POSITION FROM RDB$RELATION_FIELDS rf JOIN "
                "RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = "
                "CAST(:p1 AS VARCHAR(63)) ORDER BY rf.RDB$FIELD_POSITION",
            {name});
      // Goes from the constraint to its index and from there to the index segments, one row for
      // each key column in key order.
      case TSqlCatalogKind::PrimaryKeys:
        return Execute(std::string("SELECT ") + noCatalog +
                           "TRIM(rc.RDB$RELATION_NAME) AS TABLE_NAME, TRIM(s.RDB$FIELD_NAME) AS COLUMN_NAME, "
                           "s.RDB$FIELD_POSITION + 1 AS KEY_SEQ, TRIM(rc.RDB$CONSTRAINT_NAME) AS PK_NAME FROM "
                           "RDB$RELATION_CONSTRAINTS rc JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = "
                           "rc.RDB$INDEX_NAME WHERE rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND rc.RDB$RELATION_NAME "
                           "= CAST(:p1 AS VARCHAR(63)) ORDER BY s.RDB$FIELD_POSITION",
                       {name});
      // The unique flag is turned round: 1 gives NON_UNIQUE 0, while 0 or null gives 1. The order
      // is by index name, then by the column's place in the index.
      case TSqlCatalogKind::Indexes:
        return Execute(std::string("SELECT ") + noCatalog +
                           "TRIM(i.RDB$RELATION_NAME) AS TABLE_NAME, 1 - COALESCE(i.RDB$UNIQUE_FLAG, 0) AS "
                           "NON_UNIQUE, TRIM(i.RDB$INDEX_NAME) AS INDEX_NAME, s.RDB$FIELD_POSITION + 1 AS "
                           "ORDINAL_POSITION, TRIM(s.RDB$FIELD_NAME) AS COLUMN_NAME FROM RDB$INDICES i JOIN "
                           "RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME WHERE i.RDB$RELATION_NAME = "
                           "CAST(:p1 AS VARCHAR(63)) ORDER BY 5, 6",
                       {name});
      case TSqlCatalogKind::Procedures:
        return Execute(
            "SELECT CAST(NULL AS VARCHAR(1)) AS PROCEDURE_CAT, CAST(NULL AS VARCHAR(1)) AS PROCEDURE_SCHEM, "
            "TRIM(RDB$PROCEDURE_NAME) AS PROCEDURE_NAME FROM RDB$PROCEDURES WHERE (CAST(:p1 AS VARCHAR(63)) = '' "
            "OR RDB$PROCEDURE_NAME = CAST(:p2 AS VARCHAR(63))) ORDER BY 3",
            {name, name});
      // The condition is never true: the caller gets the column names and no rows, so a dataset
      // can still make its fields.
      case TSqlCatalogKind::Schemas:
        return Execute(
            "SELECT CAST(NULL AS VARCHAR(1)) AS TABLE_SCHEM, CAST(NULL AS VARCHAR(1)) AS TABLE_CATALOG FROM "
            "RDB$DATABASE WHERE 1 = 0",
            {});
      case TSqlCatalogKind::Catalogs:
        return Execute("SELECT CAST(NULL AS VARCHAR(1)) AS TABLE_CAT FROM RDB$DATABASE WHERE 1 = 0", {});
      case TSqlCatalogKind::Sequences:
        return Execute(
            "SELECT CAST(NULL AS VARCHAR(1)) AS SEQUENCE_CAT, CAST(NULL AS VARCHAR(1)) AS SEQUENCE_SCHEM, "
            "TRIM(RDB$GENERATOR_NAME) AS SEQUENCE_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND (CAST(:p1 AS VARCHAR(63)) = '' OR RDB$GENERATOR_NAME = CAST(:p2 AS VARCHAR(63))) ORDER BY 3",
            {name, name});
      // Lists the keys in which the table takes part on either side, referring or referred to.
      // Joining the segments on equal positions pairs the columns: a two-column key gives two
      // rows, KEY_SEQ 1 and 2, rather than four combinations.
      case TSqlCatalogKind::ForeignKeys:
        return Execute(
            "SELECT TRIM(pk.RDB$RELATION_NAME) AS PKTABLE_NAME, TRIM(ps.RDB$FIELD_NAME) AS PKCOLUMN_NAME, "
            "TRIM(fk.RDB$RELATION_NAME) AS FKTABLE_NAME, TRIM(fs.RDB$FIELD_NAME) AS FKCOLUMN_NAME, "
            "fs.RDB$FIELD_POSITION + 1 AS KEY_SEQ, TRIM(fk.RDB$CONSTRAINT_NAME) AS FK_NAME FROM "
            "RDB$RELATION_CONSTRAINTS fk JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = "
            "fk.RDB$CONSTRAINT_NAME JOIN RDB$RELATION_CONSTRAINTS pk ON pk.RDB$CONSTRAINT_NAME = "
            "r.RDB$CONST_NAME_UQ JOIN RDB$INDEX_SEGMENTS fs ON fs.RDB$INDEX_NAME = fk.RDB$INDEX_NAME JOIN "
            "RDB$INDEX_SEGMENTS ps ON ps.RDB$INDEX_NAME = pk.RDB$INDEX_NAME AND ps.RDB$FIELD_POSITION = "
            "fs.RDB$FIELD_POSITION WHERE fk.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND (fk.RDB$RELATION_NAME = "
            "CAST(:p1 AS VARCHAR(63)) OR pk.RDB$RELATION_NAME = CAST(:p2 AS VARCHAR(63))) ORDER BY 6, 5",
            {name, name});
      // The null test on RDB$FIELD_NAME leaves out grants on single columns, and the join drops
      // grants on objects that are not user tables or views. A privilege letter without a name
      // here is shown as it is.
      case TSqlCatalogKind::TablePrivileges:
        return Execute(std::string("SELECT ") + noCatalog +
                           "TRIM(p.RDB$RELATION_NAME) AS TABLE_NAME, TRIM(p.RDB$GRANTOR) AS GRANTOR, "
                           "TRIM(p.RDB$USER) AS GRANTEE, CASE TRIM(p.RDB$PRIVILEGE) WHEN 'S' THEN 'SELECT' WHEN 'I' "
                           "THEN 'INSERT' WHEN 'U' THEN 'UPDATE' WHEN 'D' THEN 'DELETE' WHEN 'R' THEN 'REFERENCES' "
                           "ELSE TRIM(p.RDB$PRIVILEGE) END AS PRIVILEGE, CASE WHEN p.RDB$GRANT_OPTION = 1 THEN 'YES' "
                           "ELSE 'NO' END AS IS_GRANTABLE FROM RDB$USER_PRIVILEGES p JOIN RDB$RELATIONS r ON "
                           "r.RDB$RELATION_NAME = p.RDB$RELATION_NAME WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND "
                           "p.RDB$FIELD_NAME IS NULL AND (CAST(:p1 AS VARCHAR(63)) = '' OR p.RDB$RELATION_NAME = "
                           "CAST(:p2 AS VARCHAR(63))) ORDER BY 3, 6, 5",
                       {name, name});
    }
    // A kind without a case above answers an empty result, without columns.
    return {};
  }

  std::vector<std::string> PrimaryKey(const std::string& Table) override {
    TSqlResult keys = Catalog(TSqlCatalogKind::PrimaryKeys, Table);
    std::vector<std::string> names;
    // Index 3 is COLUMN_NAME, after the two null columns and TABLE_NAME. A table without a primary
    // key gives an empty list.
    for (const auto& row : keys.Rows) names.push_back(row[3].toString());
    return names;
  }

  // RDB$DATABASE always has one row, so this is a cheap round trip; a failure comes out as the
  // error Execute raises.
  void Ping() override { Execute("SELECT 1 FROM RDB$DATABASE", {}); }
  std::string ServerVersion() override {
    // The at() call raises if no value came back, rather than reading past the end.
    return SqlFirstColumn(Execute("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE", {})).at(0);
  }
  std::string ClientVersion() override { return clientVersion(); }

  std::vector<TSqlProcParam> ProcedureParams(const std::string& Name) override {
    TSqlResult rows = Execute(
        "SELECT TRIM(RDB$PARAMETER_NAME), RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS WHERE "
        "RDB$PROCEDURE_NAME = CAST(:p1 AS VARCHAR(63)) ORDER BY RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER",
        {Variant(catalogName(Name))});
    // No rows can mean a procedure without parameters or no such procedure; the second query tells
    // them apart, and only the latter raises.
    if (rows.Rows.empty() &&
        Execute("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = CAST(:p1 AS VARCHAR(63))",
                {Variant(catalogName(Name))})
            .Rows.empty())
      DatabaseError("Stored procedure " + Name + " does not exist");
    std::vector<TSqlProcParam> params;
    // Type 0 is an input and sorts first, so the list holds all inputs in declared order, then all
    // outputs.
    for (const auto& row : rows.Rows)
      params.push_back({row[0].toString(), row[1].toInt64() == 0 ? TSqlParamMode::In : TSqlParamMode::Out});
    return params;
  }

  // EXECUTE PROCEDURE answers the output parameters as one row.
  TSqlResult CallProcedure(const std::string& Name, const std::vector<TSqlProcParam>& Params,
                           const TSqlParams& Values) override {
    // Params and Values run side by side by index, outputs included, so Values needs an entry at
    // every input's index. Only inputs are numbered: for In, Out, In the call sends Values[0] and
    // Values[2] as ":p1, :p2".
    std::string marks;
    TSqlParams inputs;
    for (std::size_t i = 0; i < Params.size(); ++i) {
      if (Params[i].Mode != TSqlParamMode::In && Params[i].Mode != TSqlParamMode::InOut) continue;
      inputs.push_back(Values[i]);
      marks += (marks.empty() ? "" : ", ") + Placeholder(int(inputs.size()));
    }
    // The name is put in its catalog form before it is quoted, because a quoted name is matched
    // exactly: my_proc must become MY_PROC first. Without inputs the parentheses are left out.
    return Execute("EXECUTE PROCEDURE " + QuoteName(catalogName(Name)) + (marks.empty() ? "" : "(" + marks + ")"),
                   inputs);
  }

  // Firebird's own isolations: read committed (its lowest), snapshot, and
  // snapshot with the tables kept (consistency).
  void SetIsolation(TSqlIsolation Level) override {
    // The parameters are read when a transaction starts, so a change within one could not affect
    // it.
    if (transaction_.InTransaction()) DatabaseError("The isolation cannot change within a transaction");
    TStringList* params = transaction_.Params();
    // Clearing first keeps the options of the earlier level from mixing with the new ones; Default
    // then leaves the list empty.
    params->Clear();
    switch (Level) {
      case TSqlIsolation::ReadUncommitted:
      case TSqlIsolation::ReadCommitted:
        params->Add("read_committed");
        // With rec_version a reader gets the latest committed version of a row even while another
        // transaction has a newer, uncommitted one.
        params->Add("rec_version");
        break;
      case TSqlIsolation::RepeatableRead: params->Add("concurrency"); break;
      case TSqlIsolation::Serializable: params->Add("consistency"); break;
      case TSqlIsolation::Default: break;
    }
  }

  void StartTransaction() override {
    if (explicit_) DatabaseError("A transaction is already active");
    // The flag is set only after the start has succeeded, so a failed start leaves the session
    // committing each statement by itself.
    if (!transaction_.InTransaction()) transaction_.StartTransaction();
    explicit_ = true;
  }
  void Commit() override { endTransaction(true); }
  void Rollback() override { endTransaction(false); }

 private:
  void endTransaction(bool Commit) {
    // Cleared before the commit or rollback, so the session leaves explicit mode even when that
    // call raises. Ending a transaction when none is open does nothing.
    explicit_ = false;
    if (!transaction_.InTransaction()) return;
    try {
      Commit ? transaction_.Commit() : transaction_.Rollback();
    } catch (const Exception& e) {
      DatabaseError("SQL Error: " + e.Message);
    }
  }

  // Runs one statement in the session's transaction (committed at once
  // outside an explicit one): a statement that answers rows hands Columns
  // the statement once, then Row the statement at each row. Answers the rows
  // read or changed.
  using TStatementStep = std::function<void(TIBSQL&)>;
  std::int64_t statement(const std::string& Sql, const TSqlParams& Params, const TStatementStep& Columns,
                         const TStatementStep& Row) {
    try {
      const std::int64_t rows = run(Sql, Params, Columns, Row);
      // The commit lies inside the try, so a failed commit also leads to the rollback below. Read
      // has by then already handed its rows to the reader.
      if (!explicit_ && transaction_.InTransaction()) transaction_.Commit();
      return rows;
    } catch (const Exception& e) {
      // Within an explicit transaction an error leaves it open with its earlier work, and the
      // caller decides whether to commit or roll back.
      if (!explicit_ && transaction_.InTransaction()) transaction_.Rollback();
      DatabaseError("SQL Error: " + e.Message);
    }
  }

  std::int64_t run(const std::string& Sql, const TSqlParams& Params, const TStatementStep& Columns,
                   const TStatementStep& Row) {
    // A script's COMMIT and ROLLBACK [WORK] end the session's own transaction
    // (ROLLBACK TO SAVEPOINT and the like go to the server).
    std::string words;
    // Builds an upper-case copy in which each run of blanks and semicolons becomes one space, used
    // only for the comparison: " rollback\n work;" becomes "ROLLBACK WORK". The server still
    // receives Sql unchanged.
    for (char c : Sql)
      if (c == ';' || std::isspace(static_cast<unsigned char>(c))) {
        if (!words.empty() && words.back() != ' ') words += ' ';
      } else {
        words += char(std::toupper(static_cast<unsigned char>(c)));
      }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    bool commit = words == "COMMIT" || words == "COMMIT WORK";
    if (Params.empty() && (commit || words == "ROLLBACK" || words == "ROLLBACK WORK")) {
      // The script has ended the transaction itself, so the session goes back to committing each
      // statement. Without an open transaction the command is accepted and does nothing.
      explicit_ = false;
      if (transaction_.InTransaction()) commit ? transaction_.Commit() : transaction_.Rollback();
      return 0;
    }
    std::vector<std::string> names;
    PreprocessSQL(Sql, names);
    // Names in the text but no values to bind are taken as a sign of a body with variables. Such a
    // statement skips prepare and binding, and answers neither columns nor rows.
    if (Params.empty() && !names.empty()) {
      // Procedure and trigger bodies name their variables ":name": the text
      // goes to the server as it is.
      if (!transaction_.InTransaction()) transaction_.StartTransaction();
      const TFbClient& client = database_.Client();
      ISC_STATUS_ARRAY status{};
      // Length 0 tells the client that the text ends at its null character. The call reports
      // failure only through status, so IBCheck must follow to turn it into an exception.
      client.dsql_execute_immediate(status, database_.Handle(), transaction_.Handle(), 0, Sql.c_str(),
                                    static_cast<unsigned short>(database_.SQLDialect), nullptr);
      IBCheck(client, status);
      return 0;
    }
    // This local hides the member function of the same name for the rest of run.
    TIBSQL statement;
    statement.SetDatabase(&database_);
    statement.SetTransaction(&transaction_);
    statement.SQL()->SetText(Sql);
    statement.Prepare();
    // Values are matched by position, not by name, and the loop stops at the shorter of the two
    // lists.
    for (int i = 0; i < statement.Params()->Count() && std::size_t(i) < Params.size(); ++i)
      bindParam(*statement.Params()->Vars(i), Params[std::size_t(i)]);
    statement.ExecQuery();
    TIBSQLTypes type = statement.SQLType();
    bool rows = type == SQLSelect || type == SQLSelectForUpdate;
    std::int64_t count = 0;
    // A procedure with output fields, and likewise INSERT ... RETURNING, answers a single row
    // without a cursor, so the row is handed over directly and no further fetch is made.
    if (rows || (type == SQLExecProcedure && statement.FieldCount() > 0)) {
      Columns(statement);
      if (!rows) {
        Row(statement);
        count = 1;
      } else {
        // ExecQuery has already placed the statement on the first row, so each row is handled
        // before Next moves on; an empty result ends the loop at once.
        for (; !statement.Eof(); statement.Next(), ++count) Row(statement);
      }
    } else {
      // A negative count, for a statement that has none, becomes 0.
      count = std::max(statement.RowsAffected(), 0);
    }
    statement.Close();
    return count;
  }

  static std::vector<TSqlColumn> columnsOf(TIBSQL& Statement) {
    std::vector<TSqlColumn> columns;
    for (int c = 0; c < Statement.FieldCount(); ++c) columns.push_back(columnOf(*Statement.Fields(c)));
    return columns;
  }

  // One value as the dataset reads it; Text keeps the bytes of a text, a
  // blob or a decimal while the cell shows them.
  static void readCell(TIBXSQLVAR& Var, TSqlColumnKind Kind, TSqlCell& Cell, std::string& Text) {
    // The cell still holds the previous row's value, so it is reset before anything is read into
    // it.
    Cell = TSqlCell();
    Cell.Null = Var.IsNull();
    if (Cell.Null) return;
    switch (Kind) {
      case TSqlColumnKind::Integer: Cell.Integer = Var.AsInt64(); break;
      case TSqlColumnKind::Boolean: Cell.Integer = Var.AsBoolean() ? 1 : 0; break;
      case TSqlColumnKind::Float: Cell.Float = Var.AsDouble(); break;
      case TSqlColumnKind::Date:
      case TSqlColumnKind::Time:
      case TSqlColumnKind::DateTime: Cell.Float = Var.AsDateTime(); break;
      // Decimals come here too, so their digits arrive as text without rounding. The cell only
      // refers to Text, which must stay unchanged as long as the cell is in use.
      default: Text = Var.AsString(); Cell.Bytes = Text;
    }
  }

  // A column read straight from the client's buffer (dAccessors: not).
  enum TDirectForm : std::uint8_t { dAccessors, dShort, dLong, dInt64, dFloat, dDouble, dVarying };
  // Owns nothing: Var points into the running statement's descriptor and is of no use once that
  // statement is gone.
  struct TDirectRead {
    const XSQLVAR* Var;
    TDirectForm Form;
  };
  // Integers without a scale, floats, and variable-length texts that reach
  // the dataset as the client hands them over (TextAsIs: the connection has
  // no code page to convert texts from).
  static TDirectForm directFormOf(TIBXSQLVAR& Var, TSqlColumnKind Kind, bool TextAsIs) {
    // Scaled integers have the kind Decimal and so go through the accessors, which apply the
    // scale; read raw, 12.34 would come out as 1234.
    switch (Var.SQLType()) {
      case SQL_SHORT: return Kind == TSqlColumnKind::Integer ? dShort : dAccessors;
      case SQL_LONG: return Kind == TSqlColumnKind::Integer ? dLong : dAccessors;
      case SQL_INT64: return Kind == TSqlColumnKind::Integer ? dInt64 : dAccessors;
      case SQL_FLOAT: return dFloat;
      case SQL_DOUBLE: return dDouble;
      case SQL_VARYING: return Kind == TSqlColumnKind::Text && TextAsIs ? dVarying : dAccessors;
      default: return dAccessors;
    }
  }
  // Reads a cell of a direct form; false for one read through its accessors.
  static bool readDirect(const TDirectRead& Read, TSqlCell& Cell) {
    if (Read.Form == dAccessors) return false;
    Cell = TSqlCell();
    // A negative indicator marks null. The function still answers true then, since the cell is
    // complete and the data must not be read.
    Cell.Null = *Read.Var->sqlind < 0;
    if (Cell.Null) return true;
    const char* data = Read.Var->sqldata;
    switch (Read.Form) {
      case dShort: Cell.Integer = loaded<std::int16_t>(data); break;
      case dLong: Cell.Integer = loaded<std::int32_t>(data); break;
      case dInt64: Cell.Integer = loaded<std::int64_t>(data); break;
      case dFloat: Cell.Float = loaded<float>(data); break;
      case dDouble: Cell.Float = loaded<double>(data); break;
      // A VARCHAR buffer starts with a two-byte length followed by the text: length 3 gives a view
      // of the three bytes from data + 2. Nothing is copied, so the view lasts only until the next
      // fetch.
      case dVarying: Cell.Bytes = std::string_view(data + 2, loaded<std::uint16_t>(data)); break;
      case dAccessors: break;
    }
    return true;
  }
  template <class T>
  static T loaded(const char* Data) {
    // Copying the bytes works at any address, while reading through a cast pointer would need the
    // buffer to be aligned for T.
    T value;
    std::memcpy(&value, Data, sizeof value);
    return value;
  }

  static std::vector<Variant> rowOf(TIBSQL& Statement) {
    std::vector<Variant> row;
    for (int c = 0; c < Statement.FieldCount(); ++c) {
      TIBXSQLVAR& var = *Statement.Fields(c);
      // A scaled number keeps every digit as its text.
      row.push_back(!var.IsNull() && kindOf(var) == TSqlColumnKind::Decimal ? Variant(var.AsString())
                                                                            : var.AsVariant());
    }
    return row;
  }

  // Members are destroyed in reverse order, so the transaction goes before the database it refers
  // to; keep this order.
  TIBDatabase database_;
  TIBTransaction transaction_;
  // True from StartTransaction until Commit, Rollback or a script's own COMMIT or ROLLBACK. While
  // it is false, statement() ends the transaction after each statement.
  bool explicit_ = false;
};

}  // namespace

void AttachFirebirdDatabase(TIBDatabase& Database, const TSqlConnectSettings& Settings) {
  // host[/port]:path, or the path alone for a local database.
  std::string host = Settings.HostName;
  // Port 0 means none given, and a port without a host is ignored. Host "db", port 3051 and path
  // "/data/a.fdb" give "db/3051:/data/a.fdb".
  if (!host.empty() && Settings.Port) host += "/" + std::to_string(Settings.Port);
  Database.DatabaseName = host.empty() ? Settings.Database : host + ":" + Settings.Database;
  // One line a value: a value cannot add parameters of its own.
  if (!Settings.User.empty()) Database.Params()->Add("user_name=" + Settings.User);
  if (!Settings.Password.empty()) Database.Params()->Add("password=" + Settings.Password);
  // The text sizes that columnOf reports are in bytes of this character set, so changing it
  // changes what they mean.
  Database.Params()->Add("lc_ctype=UTF8");
  // Further connection parameters (sql_role_name ...), one line each.
  for (const auto& [name, value] : Settings.Properties) Database.Params()->Add(name + "=" + value);
  try {
    Database.Open();
  } catch (const Exception& e) {
    DatabaseError("Cannot connect to the Firebird server: " + e.Message);
  }
}

// The constructor attaches, so a caller gets either a connected session or the error raised by
// AttachFirebirdDatabase.
std::unique_ptr<TSqlSession> OpenFirebirdSession(const TSqlConnectSettings& Settings) {
  return std::make_unique<TFbSession>(Settings);
}
