// The MariaDB and MySQL driver over the MariaDB client library: statements
// with parameters go through server-side prepared statements; plain statements
// through queries. Rows are read one by one as they arrive, typed by their
// column's type.
#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"
#include "platform/db/multi/sql_values.h"

namespace {

// The client library's entry points, looked up by name at run time. Taking each pointer's type
// from mysql.h lets the compiler check every call as if the library were linked directly. A new
// entry needs both a field here and a Bind line in the constructor; without the latter the pointer
// stays uninitialised.
struct TMariaApi {
  decltype(&mysql_init) init;
  decltype(&mysql_options) options;
  decltype(&mysql_real_connect) realConnect;
  decltype(&mysql_close) close;
  decltype(&mysql_error) error;
  decltype(&mysql_real_query) realQuery;
  decltype(&mysql_store_result) storeResult;
  decltype(&mysql_use_result) useResult;
  decltype(&mysql_errno) errNo;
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

  decltype(&mysql_stmt_bind_result) stmtBindResult;
  decltype(&mysql_stmt_fetch) stmtFetch;
  decltype(&mysql_stmt_fetch_column) stmtFetchColumn;
  decltype(&mysql_stmt_affected_rows) stmtAffectedRows;
  decltype(&mysql_stmt_error) stmtError;
  decltype(&mysql_stmt_errno) stmtErrNo;
  decltype(&mysql_stmt_close) stmtClose;

  TMariaApi() : library_({"libmariadb.so.3", "libmariadb.so", "libmysqlclient.so.21"}) {
    library_.Bind(init, "mysql_init");
    library_.Bind(options, "mysql_options");
    library_.Bind(realConnect, "mysql_real_connect");
    library_.Bind(close, "mysql_close");
    library_.Bind(error, "mysql_error");
    library_.Bind(realQuery, "mysql_real_query");
    library_.Bind(storeResult, "mysql_store_result");
    library_.Bind(useResult, "mysql_use_result");
    library_.Bind(errNo, "mysql_errno");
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

    library_.Bind(stmtBindResult, "mysql_stmt_bind_result");
    library_.Bind(stmtFetch, "mysql_stmt_fetch");
    library_.Bind(stmtFetchColumn, "mysql_stmt_fetch_column");
    library_.Bind(stmtAffectedRows, "mysql_stmt_affected_rows");
    library_.Bind(stmtError, "mysql_stmt_error");
    library_.Bind(stmtErrNo, "mysql_stmt_errno");
    library_.Bind(stmtClose, "mysql_stmt_close");
  }

 private:
  TSqlClientLibrary library_;
};

// The library is loaded on the first call and then shared by all sessions. If the constructor
// raises, the static counts as not built, and the next call tries again.
TMariaApi& maria() {
  static TMariaApi api;
  return api;
}

// Picks the kind that decides how readCell parses a column's text. Types without a case of their
// own, such as ENUM or VARCHAR, are read as text.
TSqlColumnKind kindOf(const MYSQL_FIELD& Field) {
  switch (Field.type) {
    case MYSQL_TYPE_TINY:
      // The display width tells the two apart: TINYINT(1) is the server's BOOLEAN, while
      // TINYINT(4) stays a number.
      if (Field.length == 1) return TSqlColumnKind::Boolean;
      return TSqlColumnKind::Integer;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR: return TSqlColumnKind::Integer;
    // BIGINT UNSIGNED reaches past the signed 64-bit range: its digits are kept.
    case MYSQL_TYPE_LONGLONG:
      return (Field.flags & UNSIGNED_FLAG) != 0 ? TSqlColumnKind::Decimal : TSqlColumnKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return TSqlColumnKind::Float;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return TSqlColumnKind::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return TSqlColumnKind::Date;
    case MYSQL_TYPE_TIME: return TSqlColumnKind::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return TSqlColumnKind::DateTime;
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
// character set (four a character for utf8mb4); DECIMAL(p, s) its digits,
// with room for the point and, when signed, the sign.
TSqlColumn columnOf(const MYSQL_FIELD& Field) {
  TSqlColumn column{Field.name, kindOf(Field)};
  bool sized = Field.type == MYSQL_TYPE_VAR_STRING || Field.type == MYSQL_TYPE_STRING ||
               Field.type == MYSQL_TYPE_VARCHAR;
  // Size stays unset for binary strings and for lengths past 65535. A VARCHAR(50) in utf8mb4 gets
  // 200.
  if (sized && Field.charsetnr != 63 && Field.length > 0 && Field.length <= 65535) column.Size = int(Field.length);
  if (column.Kind == TSqlColumnKind::Decimal && Field.type == MYSQL_TYPE_LONGLONG) {
    // The largest BIGINT UNSIGNED, 18446744073709551615, has 20 digits.
    column.Precision = 20;
    column.Scale = 0;
  } else if (column.Kind == TSqlColumnKind::Decimal) {
    column.Scale = int(Field.decimals);
    // A signed DECIMAL(10, 2) reports length 12: less one for the point and one for the sign gives
    // 10. Unsigned it reports 11, and only the point is taken off.
    column.Precision = int(Field.length) - (Field.decimals > 0 ? 1 : 0) - ((Field.flags & UNSIGNED_FLAG) != 0 ? 0 : 1);
  }
  return column;
}

// The field array belongs to Meta, and prepared() frees Meta right after this call, so the columns
// must not depend on it afterwards.
std::vector<TSqlColumn> columnsOf(MYSQL_RES* Meta) {
  std::vector<TSqlColumn> columns;
  unsigned count = maria().numFields(Meta);
  MYSQL_FIELD* fields = maria().fetchFields(Meta);
  for (unsigned c = 0; c < count; ++c) columns.push_back(columnOf(fields[c]));
  return columns;
}

// An integer's text as the server writes it: an optional minus, then digits.
std::int64_t integerOf(const char* Text, std::size_t Length) {
  const char* end = Text + Length;
  bool negative = Length > 0 && *Text == '-';
  // Summed without a sign so that the lowest value works: "-9223372036854775808" gives
  // 9223372036854775808, which fits only unsigned, and 0 - value then has the bits of that
  // minimum. Empty text gives 0. The characters are not checked, so only integer columns may come
  // here.
  std::uint64_t value = 0;
  for (const char* p = Text + (negative ? 1 : 0); p < end; ++p) value = value * 10 + std::uint64_t(*p - '0');
  return negative ? std::int64_t(0 - value) : std::int64_t(value);
}

// A zero date ("0000-00-00", also with a time) stands for no date.
bool isZeroDate(std::string_view Text) { return Text.size() >= 10 && Text.substr(0, 10) == "0000-00-00"; }

// A value from the text form the server or the client library writes it in.
void readCell(const TSqlColumn& Column, const char* Text, std::size_t Length, TSqlCell& Cell) {
  // Callers skip SQL NULL before coming here, so a cell starts as filled; only a zero date turns
  // it back to null.
  Cell.Null = false;
  switch (Column.Kind) {
    case TSqlColumnKind::Boolean: Cell.Integer = integerOf(Text, Length) != 0 ? 1 : 0; break;
    case TSqlColumnKind::Integer: Cell.Integer = integerOf(Text, Length); break;
    case TSqlColumnKind::Float:
      // from_chars ignores the locale, but leaves the target untouched when the number is out of
      // range. strtod then supplies the nearest it has, such as infinity. It needs the copy
      // because it reads up to a terminating zero, not up to Length.
      if (std::from_chars(Text, Text + Length, Cell.Float).ec != std::errc())
        Cell.Float = std::strtod(std::string(Text, Length).c_str(), nullptr);
      break;
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime:
      if (isZeroDate(std::string_view(Text, Length))) Cell.Null = true;
      else ReadSqlDateTimeCell(std::string_view(Text, Length), Cell);
      break;
    case TSqlColumnKind::Decimal: ReadSqlDecimalCell(std::string_view(Text, Length), Cell); break;
    // Texts and blobs pass through unparsed. Text points into the current row's memory, which the
    // next fetch may overwrite.
    default: Cell.Bytes = std::string_view(Text, Length);
  }
}

// A date, time or timestamp parameter in the server's own binary form.
MYSQL_TIME timeOf(TSqlColumnKind Kind, TDateTime Value) {
  // Zeroed first, so the parts that a kind does not use go out as 0.
  MYSQL_TIME time{};
  // TIME holds a span of up to 838:59:59 either way: a value with days or a
  // sign within it goes whole (a larger one is a date whose time of day is meant).
  if (Kind == TSqlColumnKind::Time && (Value < 0 || Value >= 1) && std::fabs(Value) < 35) {
    // Rounding to whole microseconds comes before the split, so a carry moves up through all parts
    // and the seconds never show 60. For 1.5 days, micros is 129600000000 and the hours become 36;
    // -0.25 gives 6 hours with neg set.
    const long long micros = std::llround(std::fabs(Value) * 86400e6);
    time.neg = Value < 0;
    time.hour = unsigned(micros / 3600000000LL);
    time.minute = unsigned(micros / 60000000LL % 60);
    time.second = unsigned(micros / 1000000LL % 60);
    time.second_part = static_cast<unsigned long>(micros % 1000000LL);
    time.time_type = MYSQL_TIMESTAMP_TIME;
    return time;
  }
  // Everything else is split as a calendar moment: a date drops the time of day, a time drops the
  // day.
  const TSqlDateParts parts = SqlDateParts(Value);
  if (Kind != TSqlColumnKind::Time) {
    time.year = unsigned(parts.Year);
    time.month = unsigned(parts.Month);
    time.day = unsigned(parts.Day);
  }
  if (Kind != TSqlColumnKind::Date) {
    time.hour = unsigned(parts.Hour);
    time.minute = unsigned(parts.Minute);
    time.second = unsigned(parts.Second);
    time.second_part = static_cast<unsigned long>(parts.Micro);
  }
  time.time_type = Kind == TSqlColumnKind::Date   ? MYSQL_TIMESTAMP_DATE
                   : Kind == TSqlColumnKind::Time ? MYSQL_TIMESTAMP_TIME
                                                  : MYSQL_TIMESTAMP_DATETIME;
  return time;
}

// One connection to the server. Both ways of running a statement end in the same TSqlRowReader
// calls: ColumnsRead once if there is a result set, then RowRead for each row. Rows are not
// buffered, so a statement has to be read to its end or discarded before the connection can take
// another.
class TMariaSession : public TSqlSession {
 public:
  // The destructor does not run when a constructor raises, so each failure below closes the handle
  // itself before raising.
  explicit TMariaSession(const TSqlConnectSettings& Settings) {
    conn_ = maria().init(nullptr);
    if (!conn_) DatabaseError("Cannot start the MariaDB client: out of memory");
    // Options count only if set between init and realConnect. The character set also decides the
    // byte lengths that columnOf sees.
    maria().options(conn_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Further settings of the client library: its time limits, in seconds.
    static const std::pair<const char*, mysql_option> timeouts[] = {{"connect_timeout", MYSQL_OPT_CONNECT_TIMEOUT},
                                                                    {"read_timeout", MYSQL_OPT_READ_TIMEOUT},
                                                                    {"write_timeout", MYSQL_OPT_WRITE_TIMEOUT}};
    for (const auto& [name, value] : Settings.Properties) {
      auto found = std::find_if(std::begin(timeouts), std::end(timeouts),
                                [&name = name](const auto& t) { return name == t.first; });
      unsigned seconds = 0;
      const auto read = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // The whole value has to be a number: for "30s" from_chars stops at the "s", read.ptr is not
      // at the end, and the property is refused. An empty, negative or overflowing value is
      // refused the same way, with the same message as an unknown name.
      if (found == std::end(timeouts) || read.ec != std::errc() || read.ptr != value.data() + value.size()) {
        maria().close(conn_);
        conn_ = nullptr;
        DatabaseError("Unknown MariaDB connection property: " + name);
      }
      maria().options(conn_, found->second, &seconds);
    }
    // An empty setting goes as null, which leaves the choice to the client library's default.
    auto text = [](const std::string& Value) { return Value.empty() ? nullptr : Value.c_str(); };
    // CLIENT_MULTI_RESULTS lets a CALL send back rows followed by its status; without it the
    // server refuses procedures that return rows. It does not allow several statements in one
    // text.
    if (!maria().realConnect(conn_, text(Settings.HostName), text(Settings.User), text(Settings.Password),
                             text(Settings.Database), unsigned(Settings.Port), nullptr, CLIENT_MULTI_RESULTS)) {
      // The message is copied first, because its memory belongs to the handle closed on the next
      // line.
      std::string message = maria().error(conn_);
      maria().close(conn_);
      conn_ = nullptr;
      DatabaseError("Cannot connect to the MariaDB server: " + message);
    }
  }
  ~TMariaSession() override {
    if (conn_) maria().close(conn_);
  }

  TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) override {
    TSqlResultCollector collector;
    collector.Result.RowsAffected = Read(Sql, Params, collector);
    // A member of a local is not moved on return by itself; without std::move all the rows would
    // be copied.
    return std::move(collector.Result);
  }
  std::int64_t Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) override {
    // The count returned is the number of rows read, or the number affected when the statement has
    // no result set.
    return Params.empty() ? query(Sql, Reader) : prepared(Sql, Params, Reader);
  }

  // Markers have no numbers here, so a value used twice in a statement must be passed twice.
  std::string Placeholder(int) const override { return "?"; }
  std::string QuoteName(const std::string& Name) const override {
    std::string quoted = "`";
    // A backtick inside the name is doubled, so a`b becomes `a``b`.
    for (char c : Name) quoted += c == '`' ? std::string("``") : std::string(1, c);
    return quoted + "`";
  }

  std::vector<std::string> TableNames() override {
    return SqlFirstColumn(
        Execute("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() ORDER BY 1", {}));
  }
  // Answers with column names in the style of JDBC metadata. A MariaDB database appears as the
  // catalog, and the schema columns are always NULL. For tables, procedures, sequences and
  // privileges an empty Table means no filter; it is bound twice, once for the test and once for
  // the comparison. Columns, primary keys, indexes and foreign keys need a name, and an empty one
  // finds nothing.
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
      // The server names every primary key PRIMARY, so the constraint name is enough to find it.
      // KEY_SEQ keeps the order of a key made of several columns.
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
        // There are no schemas below a database. The false condition still yields a result set, so
        // the caller gets the columns with no rows.
        return Execute("SELECT NULL AS TABLE_SCHEM, NULL AS TABLE_CATALOG FROM DUAL WHERE FALSE", {});
      case TSqlCatalogKind::Catalogs:
        return Execute("SELECT schema_name AS TABLE_CAT FROM information_schema.schemata ORDER BY 1", {});
      case TSqlCatalogKind::Sequences:
        return Execute(
            "SELECT table_schema AS SEQUENCE_CAT, NULL AS SEQUENCE_SCHEM, table_name AS SEQUENCE_NAME FROM "
            "information_schema.tables WHERE table_schema = DATABASE() AND table_type = 'SEQUENCE' AND (? = '' OR "
            "table_name = ?) ORDER BY table_name",
            {Variant(Table), Variant(Table)});
      // Finds keys in both directions: those the table holds and those that point at it. Ordering
      // by 6, 5 is by constraint name, then position, which keeps the columns of a composite key
      // together.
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
    // Accepts a quoted name as well: `orders` is looked up as orders, since information_schema
    // holds names without quotes.
    if (name.size() >= 2 && name.front() == '`') name = name.substr(1, name.size() - 2);
    return SqlFirstColumn(
        Execute("SELECT column_name FROM information_schema.key_column_usage WHERE table_schema = DATABASE() AND "
                "table_name = ? AND constraint_name = 'PRIMARY' ORDER BY ordinal_position",
                {Variant(name)}));
  }
  void Ping() override {
    // Going through fail() means a ping that finds the server gone also marks the session as lost.
    if (maria().ping(conn_) != 0) fail();
  }
  // Once set, this is never cleared: a lost session cannot be revived, and a new one has to be
  // opened.
  bool Lost() const override { return lost_; }
  std::string ServerVersion() override { return maria().serverInfo(conn_); }
  std::string ClientVersion() override { return maria().clientInfo(); }
  // The server commits a transaction that is still open when it receives this.
  void StartTransaction() override { Execute("START TRANSACTION", {}); }
  void SetIsolation(TSqlIsolation Level) override {
    // Indexed by the number of the TSqlIsolation value, so the order here must follow that
    // enumeration. The null at the front belongs to Default, which the test below takes out before
    // the array is used.
    static const char* const levels[] = {nullptr, "READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ",
                                         "SERIALIZABLE"};
    // Either form sets the session's level for later transactions, not for one already running.
    if (Level == TSqlIsolation::Default) Execute("SET SESSION tx_isolation = DEFAULT", {});
    else Execute(std::string("SET SESSION TRANSACTION ISOLATION LEVEL ") + levels[int(Level)], {});
  }

  std::vector<TSqlProcParam> ProcedureParams(const std::string& Name) override {
    TSqlResult found = Execute(
        "SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = DATABASE() AND routine_name = ? "
        "AND routine_type = 'PROCEDURE'",
        {Variant(Name)});
    // Checked separately because a procedure without parameters also has no rows in the next
    // query; this tells it apart from a missing one.
    if (found.Rows.empty() || found.Rows[0][0].toInt64() == 0) DatabaseError("Stored procedure not found: " + Name);
    TSqlResult rows = Execute(
        "SELECT parameter_name, parameter_mode FROM information_schema.parameters WHERE specific_schema = "
        "DATABASE() AND specific_name = ? AND routine_type = 'PROCEDURE' ORDER BY ordinal_position",
        {Variant(Name)});
    std::vector<TSqlProcParam> params;
    // Rows come in ordinal order, so an index in the result is the argument's position, as
    // CallProcedure needs. Any mode other than OUT or INOUT counts as input.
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
                           const TSqlParams& Values) override {
    // For an input and an output parameter of procedure p this runs SET @_zeos_p1 = ?, SET
    // @_zeos_p2 = NULL, CALL `p`(@_zeos_p1, @_zeos_p2) and SELECT @_zeos_p2. The variables belong
    // to the session, so all these statements must use the same connection.
    std::string args, outs;
    for (std::size_t i = 0; i < Params.size(); ++i) {
      std::string var = "@_zeos_p" + std::to_string(i + 1);
      // Clearing the variable removes what an earlier call in this session may have left in it. An
      // input without a matching entry in Values is sent as null.
      if (Params[i].Mode == TSqlParamMode::Out) Execute("SET " + var + " = NULL", {});
      else Execute("SET " + var + " = ?", {i < Values.size() ? Values[i] : Variant::null()});
      args += (args.empty() ? "" : ", ") + var;
      if (Params[i].Mode != TSqlParamMode::In) outs += (outs.empty() ? "" : ", ") + var;
    }
    // Sent without parameters, so it takes the query() path, which also clears the status that
    // follows a CALL's rows. Only then can the SELECT below run.
    TSqlResult result = Execute("CALL " + QuoteName(Name) + "(" + args + ")", {});
    if (outs.empty()) return result;
    TSqlResult values = Execute("SELECT " + outs, {});
    // Rows from the procedure itself take precedence; the output values become the result only
    // when it returned none.
    if (result.Columns.empty()) return values;
    return result;
  }

 private:
  // Raises the error of the connection's last call; one that lost the
  // server (gone away, lost during a query) leaves the session lost.
  [[noreturn]] void fail() { failed(maria().errNo(conn_), maria().error(conn_)); }
  [[noreturn]] void failed(unsigned Code, const char* Message) {
    constexpr unsigned serverGone = 2006, serverLost = 2013;
    // The flag is set before raising, so it holds even where the exception is swallowed, as in
    // TPending. The message is copied into a string before unwinding can close the statement that
    // owns it.
    if (Code == serverGone || Code == serverLost) lost_ = true;
    DatabaseError(std::string("SQL Error: ") + Message);
  }

  // Rows are taken one by one as the server sends them, straight into the
  // reader: no result for the whole statement is built first.
  std::int64_t query(const std::string& Sql, TSqlRowReader& Reader) {
    const TMariaApi& api = maria();
    // The length is passed along, so a zero byte in the statement does not cut it short.
    if (api.realQuery(conn_, Sql.data(), (unsigned long)Sql.size()) != 0) fail();
    // Whatever the statement still has to send is read and dropped, also
    // when the reader raised, so the connection is ready for the next one.
    struct TPending {
      TMariaSession* Session;
      MYSQL_RES* Res = nullptr;
      ~TPending() {
        // The order matters: freeing an unbuffered result reads off its remaining rows, and only
        // then can the connection move to the next result. An exception must not leave this
        // destructor, as it may already be running because of another one, and the program would
        // end.
        if (Res) maria().freeResult(Res);
        try {
          Session->skipFurtherResults();
        } catch (const EDatabaseError&) {
        }
      }
    } pending{this};
    pending.Res = api.useResult(conn_);
    // No result has two meanings: with a field count above zero the rows should have come and did
    // not, which is an error; with zero the statement, such as an UPDATE, has none. The affected
    // count is read before pending is destroyed, as skipping further results would replace it.
    if (!pending.Res) {
      if (api.fieldCount(conn_) != 0) fail();
      return std::int64_t(api.affectedRows(conn_));
    }
    const std::vector<TSqlColumn> columns = columnsOf(pending.Res);
    Reader.ColumnsRead(columns);
    std::vector<TSqlCell> cells(columns.size());
    std::int64_t rows = 0;
    while (MYSQL_ROW row = api.fetchRow(pending.Res)) {
      // Lengths are fetched anew for each row. They are needed because a blob may contain zero
      // bytes.
      const unsigned long* lengths = api.fetchLengths(pending.Res);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // The cells are reused from row to row, so each is reset first; otherwise a NULL, which
        // skips readCell, would show the previous row's value.
        cells[c] = TSqlCell();
        if (row[c]) readCell(columns[c], row[c], lengths[c], cells[c]);
      }
      // The cells hold this row only during the call; a reader that wants them later has to take
      // them now.
      Reader.RowRead(cells.data());
      ++rows;
    }
    // fetchRow gives null both at the end and on an error, such as a connection lost halfway; only
    // the error number tells them apart.
    if (api.errNo(conn_) != 0) fail();
    return rows;
  }

  // A CALL ends with a status of its own after any rows; only the first
  // result is kept.
  void skipFurtherResults() {
    while (maria().moreResults(conn_)) {
      // Above zero is an error. A result without rows, like the final status of a CALL, gives a
      // null from storeResult and needs no freeing.
      if (maria().nextResult(conn_) > 0) fail();
      if (MYSQL_RES* extra = maria().storeResult(conn_)) maria().freeResult(extra);
    }
  }

  // The parameters bound in the server's own forms: dates and times as its
  // time structure, decimals as their digits, blobs as bytes; the rest as
  // texts the server converts. Rows come one by one, each value as text.
  std::int64_t prepared(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) {
    const TMariaApi& api = maria();
    MYSQL_STMT* stmt = api.stmtInit(conn_);
    if (!stmt) fail();
    // Closes the statement on every way out, including an exception from the reader, which also
    // discards rows not yet fetched.
    struct Closer {
      MYSQL_STMT* s;
      ~Closer() { maria().stmtClose(s); }
    } closer{stmt};
    auto check = [&](bool Failed) {
      if (Failed) failed(api.stmtErrNo(stmt), api.stmtError(stmt));
    };
    check(api.stmtPrepare(stmt, Sql.data(), (unsigned long)Sql.size()) != 0);
    const std::size_t count = Params.size();
    // All four are sized at once and must not grow later: the binds hold addresses inside the
    // other vectors. nulls holds char because elements of vector<bool> have no address.
    std::vector<std::string> texts(count);
    std::vector<MYSQL_TIME> times(count);
    std::vector<MYSQL_BIND> binds(count);
    std::vector<char> nulls(count);
    for (std::size_t i = 0; i < count; ++i) {
      const TSqlParam& param = Params[i];
      std::memset(&binds[i], 0, sizeof binds[i]);
      nulls[i] = param.IsNull();
      binds[i].is_null = &nulls[i];
      binds[i].buffer_type = MYSQL_TYPE_STRING;
      // A null needs no buffer; the flag alone carries it.
      if (nulls[i]) continue;
      switch (param.Kind) {
        case TSqlColumnKind::Date:
        case TSqlColumnKind::Time:
        case TSqlColumnKind::DateTime:
          // A date given as text is left for the server to convert. This break leads to the text
          // binding below the switch, while the continue further down skips it.
          if (param.Value.isString()) break;
          times[i] = timeOf(param.Kind, param.Value.toDouble());
          binds[i].buffer_type = param.Kind == TSqlColumnKind::Date   ? MYSQL_TYPE_DATE
                                 : param.Kind == TSqlColumnKind::Time ? MYSQL_TYPE_TIME
                                                                      : MYSQL_TYPE_DATETIME;
          binds[i].buffer = &times[i];
          binds[i].buffer_length = sizeof times[i];
          continue;
        case TSqlColumnKind::Decimal: binds[i].buffer_type = MYSQL_TYPE_NEWDECIMAL; break;
        case TSqlColumnKind::Blob: binds[i].buffer_type = MYSQL_TYPE_BLOB; break;
        default: break;
      }
      // Booleans as 1 and 0, the form the server's Boolean columns take.
      texts[i] = param.Value.type() == varBoolean ? (param.Value.toBool() ? "1" : "0") : SqlParamText(param);
      // Taken only after the assignment, which may have moved the characters.
      binds[i].buffer = texts[i].data();
      binds[i].buffer_length = (unsigned long)texts[i].size();
    }
    check(api.stmtBindParam(stmt, binds.data()) != 0);
    check(api.stmtExecute(stmt) != 0);
    MYSQL_RES* meta = api.stmtResultMetadata(stmt);
    // No metadata means no result set, so the affected count is the answer. It is read before
    // closer closes the statement.
    if (!meta) return std::int64_t(api.stmtAffectedRows(stmt));
    const std::vector<TSqlColumn> columns = columnsOf(meta);
    api.freeResult(meta);
    Reader.ColumnsRead(columns);
    const std::size_t width = columns.size();
    // Every column starts with 64 bytes, enough for numbers and dates; longer values make their
    // buffer grow in the loop below. Binding all as strings has the client library convert each
    // value to text, so readCell serves both paths.
    std::vector<std::string> buffers(width, std::string(64, '\0'));
    std::vector<unsigned long> lengths(width);
    std::vector<char> isNull(width);
    std::vector<MYSQL_BIND> out(width);
    for (std::size_t c = 0; c < width; ++c) {
      std::memset(&out[c], 0, sizeof out[c]);
      out[c].buffer_type = MYSQL_TYPE_STRING;
      out[c].buffer = buffers[c].data();
      out[c].buffer_length = (unsigned long)buffers[c].size();
      out[c].length = &lengths[c];
      out[c].is_null = &isNull[c];
    }
    check(api.stmtBindResult(stmt, out.data()) != 0);
    std::vector<TSqlCell> cells(width);
    std::int64_t rows = 0;
    int state;
    while ((state = api.stmtFetch(stmt)) == 0 || state == MYSQL_DATA_TRUNCATED) {
      if (state == MYSQL_DATA_TRUNCATED) {
        // A value longer than its buffer: the buffer grows to it and the
        // value is read again, whole.
        for (std::size_t c = 0; c < width; ++c) {
          // Only columns that did not fit are read again. With a 200-byte text in a 64-byte
          // buffer, lengths[c] is 200, the buffer grows to 200 and the column is fetched from
          // offset 0. A later value of 150 bytes then fits at once.
          if (isNull[c] || lengths[c] <= out[c].buffer_length) continue;
          buffers[c].resize(lengths[c]);
          out[c].buffer = buffers[c].data();
          out[c].buffer_length = (unsigned long)buffers[c].size();
          check(api.stmtFetchColumn(stmt, &out[c], unsigned(c), 0) != 0);
        }
        // Growing a buffer may have moved it, so the statement needs the new addresses before it
        // fetches the next row.
        check(api.stmtBindResult(stmt, out.data()) != 0);
      }
      for (std::size_t c = 0; c < width; ++c) {
        cells[c] = TSqlCell();
        if (!isNull[c]) readCell(columns[c], buffers[c].data(), lengths[c], cells[c]);
      }
      Reader.RowRead(cells.data());
      ++rows;
    }
    // The loop also ends on an error; only MYSQL_NO_DATA means that all rows were read.
    check(state != MYSQL_NO_DATA);
    return rows;
  }

  MYSQL* conn_ = nullptr;
  bool lost_ = false;
};

}  // namespace

// The constructor connects or raises, so a session returned from here is already connected.
std::unique_ptr<TSqlSession> OpenMariaDbSession(const TSqlConnectSettings& Settings) {
  return std::make_unique<TMariaSession>(Settings);
}
