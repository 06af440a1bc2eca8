// The SQLite driver over libsqlite3: the database is a file (made when
// missing); parameters are bound by type to numbered placeholders. SQLite has
// no date types: dates and times are kept as ISO texts, which its own date
// functions read, and columns declared DATE, TIME or DATETIME read them back.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"
#include "platform/db/multi/sql_values.h"

namespace {

struct TSqliteApi {
  decltype(&sqlite3_open_v2) open;
  decltype(&sqlite3_close_v2) close;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_prepare_v2) prepare;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_changes64) changes;
  decltype(&sqlite3_bind_null) bindNull;
  decltype(&sqlite3_bind_int64) bindInt64;
  decltype(&sqlite3_bind_double) bindDouble;
  decltype(&sqlite3_bind_text) bindText;
  decltype(&sqlite3_bind_blob) bindBlob;
  decltype(&sqlite3_column_count) columnCount;
  decltype(&sqlite3_column_name) columnName;
  decltype(&sqlite3_column_decltype) columnDecltype;
  decltype(&sqlite3_column_type) columnType;
  decltype(&sqlite3_column_value) columnValue;
  decltype(&sqlite3_value_type) valueType;
  decltype(&sqlite3_value_int64) valueInt64;
  decltype(&sqlite3_value_double) valueDouble;
  decltype(&sqlite3_value_text) valueText;
  decltype(&sqlite3_value_blob) valueBlob;
  decltype(&sqlite3_value_bytes) valueBytes;
  decltype(&sqlite3_libversion) libversion;

  TSqliteApi() : library_({"libsqlite3.so.0", "libsqlite3.so"}) {
    library_.Bind(open, "sqlite3_open_v2");
    library_.Bind(close, "sqlite3_close_v2");
    library_.Bind(errmsg, "sqlite3_errmsg");
    library_.Bind(prepare, "sqlite3_prepare_v2");
    library_.Bind(finalize, "sqlite3_finalize");
    library_.Bind(step, "sqlite3_step");
    library_.Bind(changes, "sqlite3_changes64");
    library_.Bind(bindNull, "sqlite3_bind_null");
    library_.Bind(bindInt64, "sqlite3_bind_int64");
    library_.Bind(bindDouble, "sqlite3_bind_double");
    library_.Bind(bindText, "sqlite3_bind_text");
    library_.Bind(bindBlob, "sqlite3_bind_blob");
    library_.Bind(columnCount, "sqlite3_column_count");
    library_.Bind(columnName, "sqlite3_column_name");
    library_.Bind(columnDecltype, "sqlite3_column_decltype");
    library_.Bind(columnType, "sqlite3_column_type");
    library_.Bind(columnValue, "sqlite3_column_value");
    library_.Bind(valueType, "sqlite3_value_type");
    library_.Bind(valueInt64, "sqlite3_value_int64");
    library_.Bind(valueDouble, "sqlite3_value_double");
    library_.Bind(valueText, "sqlite3_value_text");
    library_.Bind(valueBlob, "sqlite3_value_blob");
    library_.Bind(valueBytes, "sqlite3_value_bytes");
    library_.Bind(libversion, "sqlite3_libversion");
  }

 private:
  TSqlClientLibrary library_;
};

TSqliteApi& lite() {
  static TSqliteApi api;
  return api;
}

bool declares(const std::string& Declared, const char* Part) { return Declared.find(Part) != std::string::npos; }

// The column's kind from its declared type (SQLite's affinity rules), or, for
// an expression, from the storage class of its first value.
TSqlColumnKind kindOf(sqlite3_stmt* Statement, int Column) {
  const char* declared = lite().columnDecltype(Statement, Column);
  if (!declared) {
    switch (lite().columnType(Statement, Column)) {
      case SQLITE_INTEGER: return TSqlColumnKind::Integer;
      case SQLITE_FLOAT: return TSqlColumnKind::Float;
      case SQLITE_BLOB: return TSqlColumnKind::Blob;
      default: return TSqlColumnKind::Text;
    }
  }
  std::string type;
  for (const char* p = declared; *p; ++p) type += char(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  if (declares(type, "BOOL")) return TSqlColumnKind::Boolean;
  if (declares(type, "INT")) return TSqlColumnKind::Integer;
  if (declares(type, "DATETIME") || declares(type, "TIMESTAMP")) return TSqlColumnKind::DateTime;
  if (declares(type, "DATE")) return TSqlColumnKind::Date;
  if (declares(type, "TIME")) return TSqlColumnKind::Time;
  if (declares(type, "CHAR") || declares(type, "CLOB") || declares(type, "TEXT")) return TSqlColumnKind::Text;
  if (declares(type, "BLOB")) return TSqlColumnKind::Blob;
  if (declares(type, "NUMERIC") || declares(type, "DECIMAL")) return TSqlColumnKind::Decimal;
  if (declares(type, "REAL") || declares(type, "FLOA") || declares(type, "DOUB")) return TSqlColumnKind::Float;
  return TSqlColumnKind::Text;
}

// A text column has no length: SQLite keeps a text of any length whatever
// VARCHAR(n) says. NUMERIC(p, s): p digits, s after the point.
TSqlColumn columnOf(sqlite3_stmt* Statement, int Column) {
  TSqlColumn column{lite().columnName(Statement, Column), kindOf(Statement, Column)};
  const char* declared = lite().columnDecltype(Statement, Column);
  const char* open = declared ? std::strchr(declared, '(') : nullptr;
  if (!open) return column;
  const int first = std::atoi(open + 1);
  if (column.Kind == TSqlColumnKind::Decimal && first > 0) {
    const char* comma = std::strchr(open, ',');
    column.Precision = first;
    column.Scale = comma ? std::atoi(comma + 1) : 0;
  }
  return column;
}

// SQLite's date functions read a number as a Julian day.
constexpr double julianDayOfZero = 2415018.5;  // 1899-12-30

// One call a cell reaches the statement's value; the value calls read it.
// Decimal holds a decimal's text while the cell shows it.
void readCell(const TSqliteApi& Api, TSqlColumnKind Kind, sqlite3_stmt* Statement, int Index, TSqlCell& Cell,
              std::string& Decimal) {
  sqlite3_value* value = Api.columnValue(Statement, Index);
  if (Kind == TSqlColumnKind::Text) {
    // Only a null value has no text.
    const unsigned char* text = Api.valueText(value);
    Cell.Null = text == nullptr;
    if (!Cell.Null)
      Cell.Bytes = std::string_view(reinterpret_cast<const char*>(text), std::size_t(Api.valueBytes(value)));
    return;
  }
  // A null reads as 0: a number other than 0 needs no look at the type.
  if (Kind == TSqlColumnKind::Integer) {
    Cell.Integer = Api.valueInt64(value);
    Cell.Null = Cell.Integer == 0 && Api.valueType(value) == SQLITE_NULL;
    return;
  }
  if (Kind == TSqlColumnKind::Float) {
    Cell.Float = Api.valueDouble(value);
    Cell.Null = Cell.Float == 0 && Api.valueType(value) == SQLITE_NULL;
    return;
  }
  Cell.Null = Api.valueType(value) == SQLITE_NULL;
  if (Cell.Null) return;
  switch (Kind) {
    case TSqlColumnKind::Boolean: Cell.Integer = Api.valueInt64(value) != 0 ? 1 : 0; break;
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime: {
      const int type = Api.valueType(value);
      // Years 1 to 9999, as a TDateTime holds them.
      const double day = Api.valueDouble(value) - julianDayOfZero;
      if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && day >= -693593 && day < 2958466) {
        Cell.Float = day;
        break;
      }
      const unsigned char* text = Api.valueText(value);
      ReadSqlDateTimeCell(std::string_view(reinterpret_cast<const char*>(text), std::size_t(Api.valueBytes(value))),
                          Cell);
      break;
    }
    case TSqlColumnKind::Decimal:
      // What the column's affinity made of the value: an integer, a float (in
      // the fewest digits that are that float) or a text.
      switch (Api.valueType(value)) {
        case SQLITE_INTEGER: Decimal = std::to_string(Api.valueInt64(value)); break;
        case SQLITE_FLOAT: Decimal = SqlShortestDecimalText(Api.valueDouble(value)); break;
        default:
          Decimal.assign(reinterpret_cast<const char*>(Api.valueText(value)), std::size_t(Api.valueBytes(value)));
      }
      ReadSqlDecimalCell(Decimal, Cell);
      break;
    default: {
      const void* bytes = Api.valueBlob(value);
      Cell.Bytes = std::string_view(static_cast<const char*>(bytes), std::size_t(Api.valueBytes(value)));
    }
  }
}

class TSqliteSession : public TSqlSession {
 public:
  explicit TSqliteSession(const TSqlConnectSettings& Settings) {
    if (Settings.Database.empty()) DatabaseError("No database file is given for SQLite");
    // A session is used by one thread at a time: the connection needs no lock
    // of its own, which every call would otherwise take and release.
    if (lite().open(Settings.Database.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr) != SQLITE_OK) {
      std::string message = db_ ? lite().errmsg(db_) : "out of memory";
      lite().close(db_);
      db_ = nullptr;
      DatabaseError("Cannot open the SQLite database \"" + Settings.Database + "\": " + message);
    }
    // Further settings are the database's own (journal_mode=WAL, foreign_keys=ON,
    // busy_timeout=5000): names and values of letters, digits, "_" and "-" only,
    // so that none can be more than a setting.
    auto plain = [](const std::string& Text) {
      return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
      });
    };
    for (const auto& [name, value] : Settings.Properties) {
      if (!plain(name) || !plain(value)) {
        lite().close(db_);
        db_ = nullptr;
        DatabaseError("Invalid SQLite connection property: " + name);
      }
      Execute("PRAGMA " + name + " = " + value, {});
    }
  }
  ~TSqliteSession() override { lite().close(db_); }

  TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) override {
    TSqlResultCollector collector;
    collector.Result.RowsAffected = Read(Sql, Params, collector);
    return std::move(collector.Result);
  }

  std::int64_t Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) override {
    sqlite3_stmt* statement = nullptr;
    if (lite().prepare(db_, Sql.c_str(), int(Sql.size()), &statement, nullptr) != SQLITE_OK) fail(statement);
    if (!statement) return 0;  // only blanks or a comment
    std::unique_ptr<sqlite3_stmt, decltype(lite().finalize)> owned(statement, lite().finalize);
    for (std::size_t i = 0; i < Params.size(); ++i) bind(statement, int(i) + 1, Params[i]);
    int columns = lite().columnCount(statement);
    std::vector<TSqlColumn> described;
    // Each column's kind, read for every cell of the column.
    std::vector<TSqlColumnKind> kinds;
    // The kinds of expression columns come from the first row's values.
    auto describe = [&] {
      for (int c = 0; c < columns; ++c) described.push_back(columnOf(statement, c));
      for (const TSqlColumn& column : described) kinds.push_back(column.Kind);
      Reader.ColumnsRead(described);
    };
    std::vector<TSqlCell> cells(static_cast<std::size_t>(columns));
    std::vector<std::string> decimals(static_cast<std::size_t>(columns));
    std::int64_t rows = 0;
    int step;
    const TSqliteApi& api = lite();
    while ((step = api.step(statement)) == SQLITE_ROW) {
      if (described.empty()) describe();
      for (int c = 0; c < columns; ++c)
        readCell(api, kinds[std::size_t(c)], statement, c, cells[std::size_t(c)], decimals[std::size_t(c)]);
      Reader.RowRead(cells.data());
      ++rows;
    }
    if (step != SQLITE_DONE) fail(owned.release());
    if (columns > 0 && described.empty()) describe();
    return columns ? rows : lite().changes(db_);
  }

  std::string Placeholder(int Index) const override { return "?" + std::to_string(Index); }
  // A date or time is a text (or a number) here: the same text, or the same
  // moment as SQLite's date functions read it ("10:00:00.1234" and
  // "10:00:00.123400" are one).
  std::string EqualsCondition(const std::string& Column, TSqlColumnKind Kind,
                              const std::function<std::string()>& Placeholder) const override {
    if (Kind != TSqlColumnKind::Date && Kind != TSqlColumnKind::Time && Kind != TSqlColumnKind::DateTime)
      return TSqlSession::EqualsCondition(Column, Kind, Placeholder);
    return "(" + Column + " = " + Placeholder() + " OR julianday(" + Column + ") = julianday(" + Placeholder() + "))";
  }

  std::vector<std::string> TableNames() override {
    return SqlFirstColumn(
        Execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                "ORDER BY 1",
                {}));
  }
  TSqlResult Catalog(TSqlCatalogKind Kind, const std::string& Table) override {
    const char* head = "SELECT NULL AS TABLE_CAT, NULL AS TABLE_SCHEM, ?1 AS TABLE_NAME, ";
    switch (Kind) {
      case TSqlCatalogKind::Tables:
        return Execute(
            "SELECT NULL AS TABLE_CAT, NULL AS TABLE_SCHEM, name AS TABLE_NAME, upper(type) AS TABLE_TYPE, NULL AS "
            "REMARKS FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "AND (?1 = '' OR name = ?1) ORDER BY name",
            {Variant(Table)});
      case TSqlCatalogKind::Columns:
        return Execute(std::string(head) +
                           "name AS COLUMN_NAME, type AS TYPE_NAME, 1 - \"notnull\" AS NULLABLE, cid + 1 AS "
                           "ORDINAL_POSITION FROM pragma_table_info(?1) ORDER BY cid",
                       {Variant(Table)});
      case TSqlCatalogKind::PrimaryKeys:
        return Execute(std::string(head) +
                           "name AS COLUMN_NAME, pk AS KEY_SEQ, NULL AS PK_NAME FROM pragma_table_info(?1) WHERE pk > "
                           "0 ORDER BY pk",
                       {Variant(Table)});
      case TSqlCatalogKind::Procedures:
        return Execute("SELECT NULL AS PROCEDURE_CAT, NULL AS PROCEDURE_SCHEM, NULL AS PROCEDURE_NAME WHERE 0", {});
      case TSqlCatalogKind::Indexes:
        return Execute(std::string(head) +
                           "1 - il.\"unique\" AS NON_UNIQUE, il.name AS INDEX_NAME, ii.seqno + 1 AS "
                           "ORDINAL_POSITION, ii.name AS COLUMN_NAME FROM pragma_index_list(?1) il JOIN "
                           "pragma_index_info(il.name) ii ORDER BY il.name, ii.seqno",
                       {Variant(Table)});
      case TSqlCatalogKind::Schemas:
        return Execute("SELECT name AS TABLE_SCHEM, NULL AS TABLE_CATALOG FROM pragma_database_list ORDER BY seq", {});
      case TSqlCatalogKind::Catalogs: return Execute("SELECT NULL AS TABLE_CAT WHERE 0", {});
      case TSqlCatalogKind::Sequences:
        return Execute("SELECT NULL AS SEQUENCE_CAT, NULL AS SEQUENCE_SCHEM, NULL AS SEQUENCE_NAME WHERE 0", {});
      case TSqlCatalogKind::ForeignKeys:
        return Execute(
            "SELECT f.\"table\" AS PKTABLE_NAME, f.\"to\" AS PKCOLUMN_NAME, m.name AS FKTABLE_NAME, f.\"from\" AS "
            "FKCOLUMN_NAME, f.seq + 1 AS KEY_SEQ, NULL AS FK_NAME FROM sqlite_master m JOIN "
            "pragma_foreign_key_list(m.name) f WHERE m.type = 'table' AND (m.name = ?1 OR f.\"table\" = ?1) ORDER "
            "BY m.name, f.id, f.seq",
            {Variant(Table)});
      case TSqlCatalogKind::TablePrivileges:
        // A database file grants nothing: whoever can open it may do everything.
        return Execute(
            "SELECT NULL AS TABLE_CAT, NULL AS TABLE_SCHEM, NULL AS TABLE_NAME, NULL AS GRANTOR, NULL AS GRANTEE, NULL "
            "AS PRIVILEGE, NULL AS IS_GRANTABLE WHERE 0",
            {});
    }
    return {};
  }
  std::vector<std::string> PrimaryKey(const std::string& Table) override {
    std::string name = Table;
    if (name.size() >= 2 && (name[0] == '"' || name[0] == '`')) {
      std::string quote(2, name[0]);
      name = name.substr(1, name.size() - 2);
      for (std::size_t at = name.find(quote); at != std::string::npos; at = name.find(quote, at + 1))
        name.erase(at, 1);
    }
    return SqlFirstColumn(Execute("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", {Variant(name)}));
  }
  void Ping() override {}
  // Transactions are serializable; reading uncommitted changes is the one
  // choice (for a database opened with a shared cache).
  void SetIsolation(TSqlIsolation Level) override {
    Execute(std::string("PRAGMA read_uncommitted = ") + (Level == TSqlIsolation::ReadUncommitted ? "1" : "0"), {});
  }
  std::string ServerVersion() override { return lite().libversion(); }
  std::string ClientVersion() override { return lite().libversion(); }

 private:
  [[noreturn]] void fail(sqlite3_stmt* Statement) {
    std::string message = lite().errmsg(db_);
    lite().finalize(Statement);
    DatabaseError("SQL Error: " + message);
  }
  void bind(sqlite3_stmt* Statement, int Index, const TSqlParam& Param) {
    const Variant& Value = Param.Value;
    if (Param.IsNull()) {
      lite().bindNull(Statement, Index);
      return;
    }
    switch (Param.Kind) {
      case TSqlColumnKind::Blob: {
        const std::string bytes = SqlParamBytes(Param);
        lite().bindBlob(Statement, Index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
      }
      case TSqlColumnKind::Date:
      case TSqlColumnKind::Time:
      case TSqlColumnKind::DateTime:
      case TSqlColumnKind::Decimal: {
        // As text: the column's affinity decides what SQLite keeps.
        const std::string text = SqlParamText(Param);
        lite().bindText(Statement, Index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return;
      }
      default: break;
    }
    switch (Value.type()) {
      case varBoolean: lite().bindInt64(Statement, Index, Value.toBool() ? 1 : 0); return;
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64: lite().bindInt64(Statement, Index, Value.toInt64()); return;
      case varSingle:
      case varDouble: lite().bindDouble(Statement, Index, Value.toDouble()); return;
      default: {
        std::string text = Value.toString();
        lite().bindText(Statement, Index, text.data(), int(text.size()), SQLITE_TRANSIENT);
      }
    }
  }
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<TSqlSession> OpenSqliteSession(const TSqlConnectSettings& Settings) {
  return std::make_unique<TSqliteSession>(Settings);
}
