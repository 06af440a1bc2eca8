// The MariaDB and MySQL driver over the MariaDB client library: statements
// with parameters go through server-side prepared statements (every value
// bound as text, which the server converts); plain statements through queries.
// Results are fetched whole and typed by their column's type.
#include <mysql.h>

#include <cstdlib>
#include <cstring>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"

namespace {

struct TMariaApi {
  decltype(&mysql_init) init;
  decltype(&mysql_options) options;
  decltype(&mysql_real_connect) realConnect;
  decltype(&mysql_close) close;
  decltype(&mysql_error) error;
  decltype(&mysql_real_query) realQuery;
  decltype(&mysql_store_result) storeResult;
  decltype(&mysql_free_result) freeResult;
  decltype(&mysql_num_fields) numFields;
  decltype(&mysql_fetch_fields) fetchFields;
  decltype(&mysql_fetch_row) fetchRow;
  decltype(&mysql_fetch_lengths) fetchLengths;
  decltype(&mysql_affected_rows) affectedRows;
  decltype(&mysql_more_results) moreResults;
  decltype(&mysql_next_result) nextResult;
  decltype(&mysql_field_count) fieldCount;
  decltype(&mysql_ping) ping;
  decltype(&mysql_get_server_info) serverInfo;
  decltype(&mysql_get_client_info) clientInfo;
  decltype(&mysql_stmt_init) stmtInit;
  decltype(&mysql_stmt_prepare) stmtPrepare;
  decltype(&mysql_stmt_bind_param) stmtBindParam;
  decltype(&mysql_stmt_execute) stmtExecute;
  decltype(&mysql_stmt_result_metadata) stmtResultMetadata;
  decltype(&mysql_stmt_attr_set) stmtAttrSet;
  decltype(&mysql_stmt_store_result) stmtStoreResult;
  decltype(&mysql_stmt_bind_result) stmtBindResult;
  decltype(&mysql_stmt_fetch) stmtFetch;
  decltype(&mysql_stmt_affected_rows) stmtAffectedRows;
  decltype(&mysql_stmt_error) stmtError;
  decltype(&mysql_stmt_close) stmtClose;

  TMariaApi() : library_({"libmariadb.so.3", "libmariadb.so", "libmysqlclient.so.21"}) {
    library_.Bind(init, "mysql_init");
    library_.Bind(options, "mysql_options");
    library_.Bind(realConnect, "mysql_real_connect");
    library_.Bind(close, "mysql_close");
    library_.Bind(error, "mysql_error");
    library_.Bind(realQuery, "mysql_real_query");
    library_.Bind(storeResult, "mysql_store_result");
    library_.Bind(freeResult, "mysql_free_result");
    library_.Bind(numFields, "mysql_num_fields");
    library_.Bind(fetchFields, "mysql_fetch_fields");
    library_.Bind(fetchRow, "mysql_fetch_row");
    library_.Bind(fetchLengths, "mysql_fetch_lengths");
    library_.Bind(affectedRows, "mysql_affected_rows");
    library_.Bind(moreResults, "mysql_more_results");
    library_.Bind(nextResult, "mysql_next_result");
    library_.Bind(fieldCount, "mysql_field_count");
    library_.Bind(ping, "mysql_ping");
    library_.Bind(serverInfo, "mysql_get_server_info");
    library_.Bind(clientInfo, "mysql_get_client_info");
    library_.Bind(stmtInit, "mysql_stmt_init");
    library_.Bind(stmtPrepare, "mysql_stmt_prepare");
    library_.Bind(stmtBindParam, "mysql_stmt_bind_param");
    library_.Bind(stmtExecute, "mysql_stmt_execute");
    library_.Bind(stmtResultMetadata, "mysql_stmt_result_metadata");
    library_.Bind(stmtAttrSet, "mysql_stmt_attr_set");
    library_.Bind(stmtStoreResult, "mysql_stmt_store_result");
    library_.Bind(stmtBindResult, "mysql_stmt_bind_result");
    library_.Bind(stmtFetch, "mysql_stmt_fetch");
    library_.Bind(stmtAffectedRows, "mysql_stmt_affected_rows");
    library_.Bind(stmtError, "mysql_stmt_error");
    library_.Bind(stmtClose, "mysql_stmt_close");
  }

 private:
  TSqlClientLibrary library_;
};

TMariaApi& maria() {
  static TMariaApi api;
  return api;
}

TSqlColumnKind kindOf(const MYSQL_FIELD& Field) {
  switch (Field.type) {
    case MYSQL_TYPE_TINY:
      if (Field.length == 1) return TSqlColumnKind::Boolean;
      return TSqlColumnKind::Integer;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: return TSqlColumnKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return TSqlColumnKind::Float;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      // Binary collation (63) marks bytes; other blobs are TEXT columns.
      return Field.charsetnr == 63 ? TSqlColumnKind::Blob : TSqlColumnKind::Text;
    default: return TSqlColumnKind::Text;
  }
}

// CHAR(n) and VARCHAR(n) report their length in bytes of the connection's
// character set (four a character for utf8mb4).
int declaredSize(const MYSQL_FIELD& Field) {
  bool sized = Field.type == MYSQL_TYPE_VAR_STRING || Field.type == MYSQL_TYPE_STRING ||
               Field.type == MYSQL_TYPE_VARCHAR;
  return sized && Field.charsetnr != 63 && Field.length > 0 && Field.length <= 65535 ? int(Field.length) : 0;
}

Variant valueOf(TSqlColumnKind Kind, const char* Data, std::size_t Length) {
  std::string text(Data, Length);
  switch (Kind) {
    case TSqlColumnKind::Boolean: return Variant(std::strtoll(text.c_str(), nullptr, 10) != 0);
    case TSqlColumnKind::Integer: return Variant((long long)std::strtoll(text.c_str(), nullptr, 10));
    case TSqlColumnKind::Float: return Variant(std::strtod(text.c_str(), nullptr));
    default: return Variant(text);
  }
}

std::vector<TSqlColumn> columnsOf(MYSQL_RES* Meta) {
  std::vector<TSqlColumn> columns;
  unsigned count = maria().numFields(Meta);
  MYSQL_FIELD* fields = maria().fetchFields(Meta);
  for (unsigned c = 0; c < count; ++c) columns.push_back({fields[c].name, kindOf(fields[c]), declaredSize(fields[c])});
  return columns;
}

class TMariaSession : public TSqlSession {
 public:
  explicit TMariaSession(const TSqlConnectSettings& Settings) {
    conn_ = maria().init(nullptr);
    if (!conn_) DatabaseError("Cannot start the MariaDB client: out of memory");
    maria().options(conn_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    auto text = [](const std::string& Value) { return Value.empty() ? nullptr : Value.c_str(); };
    if (!maria().realConnect(conn_, text(Settings.HostName), text(Settings.User), text(Settings.Password),
                             text(Settings.Database), unsigned(Settings.Port), nullptr, CLIENT_MULTI_RESULTS)) {
      std::string message = maria().error(conn_);
      maria().close(conn_);
      conn_ = nullptr;
      DatabaseError("Cannot connect to the MariaDB server: " + message);
    }
  }
  ~TMariaSession() override {
    if (conn_) maria().close(conn_);
  }

  TSqlResult Execute(const std::string& Sql, const std::vector<Variant>& Params) override {
    return Params.empty() ? query(Sql) : prepared(Sql, Params);
  }

  std::string Placeholder(int) const override { return "?"; }
  std::string QuoteName(const std::string& Name) const override {
    std::string quoted = "`";
    for (char c : Name) quoted += c == '`' ? std::string("``") : std::string(1, c);
    return quoted + "`";
  }

  std::vector<std::string> TableNames() override {
    return SqlFirstColumn(
        Execute("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() ORDER BY 1", {}));
  }
  TSqlResult Catalog(TSqlCatalogKind Kind, const std::string& Table) override {
    switch (Kind) {
      case TSqlCatalogKind::Tables:
        return Execute(
            "SELECT table_schema AS TABLE_CAT, NULL AS TABLE_SCHEM, table_name AS TABLE_NAME, CASE table_type WHEN "
            "'BASE TABLE' THEN 'TABLE' ELSE table_type END AS TABLE_TYPE, table_comment AS REMARKS FROM "
            "information_schema.tables WHERE table_schema = DATABASE() AND (? = '' OR table_name = ?) ORDER BY "
            "table_name",
            {Variant(Table), Variant(Table)});
      case TSqlCatalogKind::Columns:
        return Execute(
            "SELECT table_schema AS TABLE_CAT, NULL AS TABLE_SCHEM, table_name AS TABLE_NAME, column_name AS "
            "COLUMN_NAME, data_type AS TYPE_NAME, is_nullable = 'YES' AS NULLABLE, ordinal_position AS "
            "ORDINAL_POSITION FROM information_schema.columns WHERE table_schema = DATABASE() AND table_name = ? "
            "ORDER BY ordinal_position",
            {Variant(Table)});
      case TSqlCatalogKind::PrimaryKeys:
        return Execute(
            "SELECT table_schema AS TABLE_CAT, NULL AS TABLE_SCHEM, table_name AS TABLE_NAME, column_name AS "
            "COLUMN_NAME, ordinal_position AS KEY_SEQ, constraint_name AS PK_NAME FROM "
            "information_schema.key_column_usage WHERE table_schema = DATABASE() AND table_name = ? AND "
            "constraint_name = 'PRIMARY' ORDER BY ordinal_position",
            {Variant(Table)});
      case TSqlCatalogKind::Procedures:
        return Execute(
            "SELECT routine_schema AS PROCEDURE_CAT, NULL AS PROCEDURE_SCHEM, routine_name AS PROCEDURE_NAME FROM "
            "information_schema.routines WHERE routine_schema = DATABASE() AND routine_type = 'PROCEDURE' AND (? = "
            "'' OR routine_name = ?) ORDER BY routine_name",
            {Variant(Table), Variant(Table)});
      case TSqlCatalogKind::Indexes:
        return Execute(
            "SELECT table_schema AS TABLE_CAT, NULL AS TABLE_SCHEM, table_name AS TABLE_NAME, non_unique AS "
            "NON_UNIQUE, index_name AS INDEX_NAME, seq_in_index AS ORDINAL_POSITION, column_name AS COLUMN_NAME "
            "FROM information_schema.statistics WHERE table_schema = DATABASE() AND table_name = ? ORDER BY "
            "index_name, seq_in_index",
            {Variant(Table)});
      case TSqlCatalogKind::Schemas:
        return Execute("SELECT NULL AS TABLE_SCHEM, NULL AS TABLE_CATALOG FROM DUAL WHERE FALSE", {});
      case TSqlCatalogKind::Catalogs:
        return Execute("SELECT schema_name AS TABLE_CAT FROM information_schema.schemata ORDER BY 1", {});
      case TSqlCatalogKind::Sequences:
        return Execute(
            "SELECT table_schema AS SEQUENCE_CAT, NULL AS SEQUENCE_SCHEM, table_name AS SEQUENCE_NAME FROM "
            "information_schema.tables WHERE table_schema = DATABASE() AND table_type = 'SEQUENCE' AND (? = '' OR "
            "table_name = ?) ORDER BY table_name",
            {Variant(Table), Variant(Table)});
      case TSqlCatalogKind::ForeignKeys:
        return Execute(
            "SELECT referenced_table_name AS PKTABLE_NAME, referenced_column_name AS PKCOLUMN_NAME, table_name AS "
            "FKTABLE_NAME, column_name AS FKCOLUMN_NAME, ordinal_position AS KEY_SEQ, constraint_name AS FK_NAME "
            "FROM information_schema.key_column_usage WHERE table_schema = DATABASE() AND referenced_table_name IS "
            "NOT NULL AND (table_name = ? OR referenced_table_name = ?) ORDER BY 6, 5",
            {Variant(Table), Variant(Table)});
      case TSqlCatalogKind::TablePrivileges:
        return Execute(
            "SELECT table_schema AS TABLE_CAT, NULL AS TABLE_SCHEM, table_name AS TABLE_NAME, NULL AS GRANTOR, "
            "grantee AS GRANTEE, privilege_type AS PRIVILEGE, is_grantable AS IS_GRANTABLE FROM "
            "information_schema.table_privileges WHERE table_schema = DATABASE() AND (? = '' OR table_name = ?) "
            "ORDER BY 3, 6, 5",
            {Variant(Table), Variant(Table)});
    }
    return {};
  }
  std::vector<std::string> PrimaryKey(const std::string& Table) override {
    std::string name = Table;
    if (name.size() >= 2 && name.front() == '`') name = name.substr(1, name.size() - 2);
    return SqlFirstColumn(
        Execute("SELECT column_name FROM information_schema.key_column_usage WHERE table_schema = DATABASE() AND "
                "table_name = ? AND constraint_name = 'PRIMARY' ORDER BY ordinal_position",
                {Variant(name)}));
  }
  void Ping() override {
    if (maria().ping(conn_) != 0) fail(maria().error(conn_));
  }
  std::string ServerVersion() override { return maria().serverInfo(conn_); }
  std::string ClientVersion() override { return maria().clientInfo(); }
  void StartTransaction() override { Execute("START TRANSACTION", {}); }

  std::vector<TSqlProcParam> ProcedureParams(const std::string& Name) override {
    TSqlResult found = Execute(
        "SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = DATABASE() AND routine_name = ? "
        "AND routine_type = 'PROCEDURE'",
        {Variant(Name)});
    if (found.Rows.empty() || found.Rows[0][0].toInt64() == 0) DatabaseError("Stored procedure not found: " + Name);
    TSqlResult rows = Execute(
        "SELECT parameter_name, parameter_mode FROM information_schema.parameters WHERE specific_schema = "
        "DATABASE() AND specific_name = ? AND routine_type = 'PROCEDURE' ORDER BY ordinal_position",
        {Variant(Name)});
    std::vector<TSqlProcParam> params;
    for (const auto& row : rows.Rows) {
      std::string mode = row[1].toString();
      params.push_back({row[0].toString(), mode == "OUT"     ? TSqlParamMode::Out
                                           : mode == "INOUT" ? TSqlParamMode::InOut
                                                             : TSqlParamMode::In});
    }
    return params;
  }

  // The arguments travel through session variables, set with bound values,
  // so output parameters can be read back after the CALL.
  TSqlResult CallProcedure(const std::string& Name, const std::vector<TSqlProcParam>& Params,
                           const std::vector<Variant>& Values) override {
    std::string args, outs;
    for (std::size_t i = 0; i < Params.size(); ++i) {
      std::string var = "@_zeos_p" + std::to_string(i + 1);
      if (Params[i].Mode == TSqlParamMode::Out) Execute("SET " + var + " = NULL", {});
      else Execute("SET " + var + " = ?", {i < Values.size() ? Values[i] : Variant::null()});
      args += (args.empty() ? "" : ", ") + var;
      if (Params[i].Mode != TSqlParamMode::In) outs += (outs.empty() ? "" : ", ") + var;
    }
    TSqlResult result = Execute("CALL " + QuoteName(Name) + "(" + args + ")", {});
    if (outs.empty()) return result;
    TSqlResult values = Execute("SELECT " + outs, {});
    if (result.Columns.empty()) return values;
    return result;
  }

 private:
  [[noreturn]] static void fail(const char* Message) { DatabaseError(std::string("SQL Error: ") + Message); }

  TSqlResult query(const std::string& Sql) {
    if (maria().realQuery(conn_, Sql.data(), (unsigned long)Sql.size()) != 0) fail(maria().error(conn_));
    TSqlResult result;
    MYSQL_RES* res = maria().storeResult(conn_);
    if (!res) {
      if (maria().fieldCount(conn_) != 0) fail(maria().error(conn_));
      result.RowsAffected = std::int64_t(maria().affectedRows(conn_));
      skipFurtherResults();
      return result;
    }
    result.Columns = columnsOf(res);
    while (MYSQL_ROW row = maria().fetchRow(res)) {
      unsigned long* lengths = maria().fetchLengths(res);
      std::vector<Variant>& values = result.Rows.emplace_back();
      for (std::size_t c = 0; c < result.Columns.size(); ++c)
        values.push_back(row[c] ? valueOf(result.Columns[c].Kind, row[c], lengths[c]) : Variant::null());
    }
    maria().freeResult(res);
    result.RowsAffected = std::int64_t(result.Rows.size());
    skipFurtherResults();
    return result;
  }

  // A CALL ends with a status of its own after any rows; only the first
  // result is kept.
  void skipFurtherResults() {
    while (maria().moreResults(conn_)) {
      if (maria().nextResult(conn_) > 0) fail(maria().error(conn_));
      if (MYSQL_RES* extra = maria().storeResult(conn_)) maria().freeResult(extra);
    }
  }

  TSqlResult prepared(const std::string& Sql, const std::vector<Variant>& Params) {
    MYSQL_STMT* stmt = maria().stmtInit(conn_);
    if (!stmt) fail(maria().error(conn_));
    struct Closer {
      MYSQL_STMT* s;
      ~Closer() { maria().stmtClose(s); }
    } closer{stmt};
    auto check = [&](bool Failed) {
      if (Failed) fail(maria().stmtError(stmt));
    };
    check(maria().stmtPrepare(stmt, Sql.data(), (unsigned long)Sql.size()) != 0);
    std::vector<std::string> texts(Params.size());
    std::vector<MYSQL_BIND> binds(Params.size());
    std::vector<char> nulls(Params.size());
    for (std::size_t i = 0; i < Params.size(); ++i) {
      std::memset(&binds[i], 0, sizeof binds[i]);
      nulls[i] = Params[i].isNull() || Params[i].isEmpty();
      binds[i].is_null = &nulls[i];
      binds[i].buffer_type = MYSQL_TYPE_STRING;
      if (nulls[i]) continue;
      // Booleans as 1 and 0, the form the server's Boolean columns take.
      texts[i] = Params[i].type() == varBoolean ? (Params[i].toBool() ? "1" : "0") : SqlParamText(Params[i]);
      binds[i].buffer = texts[i].data();
      binds[i].buffer_length = (unsigned long)texts[i].size();
    }
    check(maria().stmtBindParam(stmt, binds.data()) != 0);
    check(maria().stmtExecute(stmt) != 0);
    TSqlResult result;
    MYSQL_RES* meta = maria().stmtResultMetadata(stmt);
    if (!meta) {
      result.RowsAffected = std::int64_t(maria().stmtAffectedRows(stmt));
      return result;
    }
    result.Columns = columnsOf(meta);
    maria().freeResult(meta);
    my_bool updateMaxLength = 1;
    maria().stmtAttrSet(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    check(maria().stmtStoreResult(stmt) != 0);
    meta = maria().stmtResultMetadata(stmt);
    MYSQL_FIELD* fields = maria().fetchFields(meta);
    std::size_t count = result.Columns.size();
    std::vector<std::string> buffers(count);
    std::vector<unsigned long> lengths(count);
    std::vector<char> isNull(count);
    std::vector<MYSQL_BIND> out(count);
    for (std::size_t c = 0; c < count; ++c) {
      std::memset(&out[c], 0, sizeof out[c]);
      buffers[c].resize(std::max<std::size_t>(fields[c].max_length, 64) + 1);
      out[c].buffer_type = MYSQL_TYPE_STRING;
      out[c].buffer = buffers[c].data();
      out[c].buffer_length = (unsigned long)buffers[c].size();
      out[c].length = &lengths[c];
      out[c].is_null = &isNull[c];
    }
    maria().freeResult(meta);
    check(maria().stmtBindResult(stmt, out.data()) != 0);
    int state;
    while ((state = maria().stmtFetch(stmt)) == 0 || state == MYSQL_DATA_TRUNCATED) {
      std::vector<Variant>& values = result.Rows.emplace_back();
      for (std::size_t c = 0; c < count; ++c)
        values.push_back(isNull[c] ? Variant::null() : valueOf(result.Columns[c].Kind, buffers[c].data(), lengths[c]));
    }
    check(state != MYSQL_NO_DATA);
    result.RowsAffected = std::int64_t(result.Rows.size());
    return result;
  }

  MYSQL* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<TSqlSession> OpenMariaDbSession(const TSqlConnectSettings& Settings) {
  return std::make_unique<TMariaSession>(Settings);
}
