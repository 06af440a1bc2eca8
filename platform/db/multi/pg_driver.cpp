// The PostgreSQL driver over libpq: parameters travel with the statement in
// text form (dates, times, decimals with their type named; blobs as bytes),
// results come back as text and are typed by the column's type.
#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <cstdlib>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"
#include "platform/db/multi/sql_values.h"

namespace {

// Runs SQL on a PostgreSQL server through libpq functions bound by name at run time, and turns
// text results into typed cells. Read sends a statement with its parameters, pulls its results
// through TPendingResults, describes the columns once and hands row after row to a reader; Execute
// is Read with a reader that collects the rows. The catalog, key and procedure queries are built
// on Execute. The table of bound functions is shared by the sessions, while each session owns one
// connection. A statement's results must be read to the end before the next statement is sent on
// that connection.
struct TPqApi {
  decltype(&PQconnectdbParams) connectdbParams;
  decltype(&PQstatus) status;
  decltype(&PQerrorMessage) errorMessage;
  decltype(&PQfinish) finish;
  decltype(&PQsendQueryParams) sendQueryParams;
  decltype(&PQsetSingleRowMode) setSingleRowMode;
  decltype(&PQgetResult) getResult;
  decltype(&PQputCopyEnd) putCopyEnd;
  decltype(&PQgetCopyData) getCopyData;
  decltype(&PQresultStatus) resultStatus;
  decltype(&PQresultErrorMessage) resultErrorMessage;
  decltype(&PQclear) clear;
  decltype(&PQntuples) ntuples;
  decltype(&PQnfields) nfields;
  decltype(&PQfname) fname;
  decltype(&PQftype) ftype;
  decltype(&PQfmod) fmod;
  decltype(&PQgetisnull) getisnull;
  decltype(&PQgetvalue) getvalue;
  decltype(&PQgetlength) getlength;
  decltype(&PQcmdTuples) cmdTuples;
  decltype(&PQserverVersion) serverVersion;
  decltype(&PQlibVersion) libVersion;
  decltype(&PQsetNoticeProcessor) setNoticeProcessor;
  decltype(&PQsocket) socket;
  decltype(&PQconsumeInput) consumeInput;
  decltype(&PQnotifies) notifies;
  decltype(&PQfreemem) freemem;

  // The pointers hold no value until their Bind call, so a function added to the list above needs
  // a line here too. The compiler checks a pointer's type against the libpq header but not the
  // name in the string.
  TPqApi() : library_({"libpq.so.5", "libpq.so"}) {
    library_.Bind(connectdbParams, "PQconnectdbParams");
    library_.Bind(status, "PQstatus");
    library_.Bind(errorMessage, "PQerrorMessage");
    library_.Bind(finish, "PQfinish");
    library_.Bind(sendQueryParams, "PQsendQueryParams");
    library_.Bind(setSingleRowMode, "PQsetSingleRowMode");
    library_.Bind(getResult, "PQgetResult");
    library_.Bind(putCopyEnd, "PQputCopyEnd");
    library_.Bind(getCopyData, "PQgetCopyData");
    library_.Bind(resultStatus, "PQresultStatus");
    library_.Bind(resultErrorMessage, "PQresultErrorMessage");
    library_.Bind(clear, "PQclear");
    library_.Bind(ntuples, "PQntuples");
    library_.Bind(nfields, "PQnfields");
    library_.Bind(fname, "PQfname");
    library_.Bind(ftype, "PQftype");
    library_.Bind(fmod, "PQfmod");
    library_.Bind(getisnull, "PQgetisnull");
    library_.Bind(getvalue, "PQgetvalue");
    library_.Bind(getlength, "PQgetlength");
    library_.Bind(cmdTuples, "PQcmdTuples");
    library_.Bind(serverVersion, "PQserverVersion");
    library_.Bind(libVersion, "PQlibVersion");
    library_.Bind(setNoticeProcessor, "PQsetNoticeProcessor");
    library_.Bind(socket, "PQsocket");
    library_.Bind(consumeInput, "PQconsumeInput");
    library_.Bind(notifies, "PQnotifies");
    library_.Bind(freemem, "PQfreemem");
  }

 private:
  // The pointers above lead into this library, so it is kept as a member and lives as long as they
  // do.
  TSqlClientLibrary library_;
};

// The table is built on the first call, once even when several threads arrive together. If its
// constructor throws, the next call tries again.
TPqApi& pq() {
  static TPqApi api;
  return api;
}

// Type numbers of the built-in types (pg_type.oid).
constexpr Oid byteaType = 17, numericType = 1700, dateType = 1082, timeType = 1083, timestampType = 1114,
              timestampZoneType = 1184, timeZoneType = 1266;

// A type not listed here, such as uuid or json, becomes Text and reaches the reader exactly as the
// server wrote it. Types with and without a time zone share one kind.
TSqlColumnKind kindOf(Oid Type) {
  switch (Type) {
    case 16: return TSqlColumnKind::Boolean;
    case byteaType: return TSqlColumnKind::Blob;
    case 20:
    case 21:
    case 23:
    case 26: return TSqlColumnKind::Integer;
    case 700:
    case 701: return TSqlColumnKind::Float;
    case numericType: return TSqlColumnKind::Decimal;
    case dateType: return TSqlColumnKind::Date;
    case timeType:
    case timeZoneType: return TSqlColumnKind::Time;
    case timestampType:
    case timestampZoneType: return TSqlColumnKind::DateTime;
    default: return TSqlColumnKind::Text;
  }
}

// The type a parameter is named as (0: the server infers it from where it stands).
Oid paramTypeOf(TSqlColumnKind Kind) {
  // Text, integers, floats and booleans stay unnamed, so the same text "5" can be compared with an
  // integer column or stored in a varchar one without a cast in the statement.
  switch (Kind) {
    case TSqlColumnKind::Blob: return byteaType;
    case TSqlColumnKind::Decimal: return numericType;
    case TSqlColumnKind::Date: return dateType;
    case TSqlColumnKind::Time: return timeType;
    case TSqlColumnKind::DateTime: return timestampType;
    default: return 0;
  }
}

// char(n) and varchar(n) carry n plus a 4-byte header in their type modifier.
int declaredSize(Oid Type, int Modifier) {
  const Oid bpchar = 1042, varchar = 1043;
  // A varchar(20) arrives with modifier 24, so 20 is passed to Utf8TextBytes. A varchar without a
  // length has modifier -1 and gives 0, as do the other types.
  return (Type == bpchar || Type == varchar) && Modifier > 4 ? Utf8TextBytes(Modifier - 4) : 0;
}

// numeric(p, s) carries (p << 16 | s) plus the header; -1 when undeclared.
TSqlColumn columnOf(const char* Name, Oid Type, int Modifier) {
  TSqlColumn column{Name, kindOf(Type), declaredSize(Type, Modifier)};
  // For numeric(10, 2) the modifier is 10 * 65536 + 2 + 4 = 655366. Less 4 it is 655362, whose
  // upper half is the precision 10 and whose lower half is the scale 2.
  if (Type == numericType && Modifier >= 4) {
    column.Precision = ((Modifier - 4) >> 16) & 0xffff;
    column.Scale = (Modifier - 4) & 0xffff;
  }
  return column;
}

std::string trimmed(const char* Message) {
  // libpq ends its messages with a newline, which would break up the longer message built around
  // them. A null message becomes an empty text, which Read takes as a cue to look elsewhere for a
  // reason.
  std::string text = Message ? Message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Takes a hex digit in either case and checks nothing. Setting bit 0x20 folds upper case to lower:
// 'B' becomes 'b', then 'b' - 'a' + 10 = 11.
int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// bytea arrives in the server's hex output form, "\x" and two digits a byte.
std::string byteaBytes(const char* Text, int Length) {
  std::string bytes;
  // Text without the prefix is returned as it stands. With it, "\x4142" has length 6: the pairs at
  // 2 and 4 give 4 * 16 + 1 = 65 and 66, so the bytes are "AB". A bare "\x" is an empty value.
  if (Length < 2 || Text[0] != '\\' || Text[1] != 'x') return std::string(Text, std::size_t(Length));
  for (int i = 2; i + 1 < Length; i += 2) bytes += char(hexDigit(Text[i]) * 16 + hexDigit(Text[i + 1]));
  return bytes;
}

// An integer's text as the server writes it: an optional minus, then digits
// (of an int2, int4, int8 or oid, so it always fits).
std::int64_t integerOf(const char* Text, const char* End) {
  bool negative = Text < End && *Text == '-';
  // The digits are summed unsigned because the smallest int8, -9223372036854775808, has a
  // magnitude one above the largest signed value. Subtracting from zero in unsigned arithmetic
  // wraps without undefined behaviour and converts back to the right negative number.
  std::uint64_t value = 0;
  for (const char* p = Text + (negative ? 1 : 0); p < End; ++p) value = value * 10 + std::uint64_t(*p - '0');
  return negative ? std::int64_t(0 - value) : std::int64_t(value);
}

// A value from its text form; Bytes keeps a decoded bytea.
void readCell(const TSqlColumn& Column, const char* Text, int Length, TSqlCell& Cell, std::string& Bytes) {
  const char* end = Text + Length;
  switch (Column.Kind) {
    case TSqlColumnKind::Boolean: Cell.Integer = Text[0] == 't' ? 1 : 0; break;
    case TSqlColumnKind::Integer: Cell.Integer = integerOf(Text, end); break;
    // from_chars leaves the cell unchanged when it reports an error, so strtod then supplies the
    // value. strtod takes no end pointer and relies on the zero byte libpq puts after each value.
    case TSqlColumnKind::Float:
      // "Infinity" and "NaN" too.
      if (std::from_chars(Text, end, Cell.Float).ec != std::errc()) Cell.Float = std::strtod(Text, nullptr);
      break;
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime: ReadSqlDateTimeCell(std::string_view(Text, std::size_t(Length)), Cell); break;
    case TSqlColumnKind::Decimal: ReadSqlDecimalCell(std::string_view(Text, std::size_t(Length)), Cell); break;
    case TSqlColumnKind::Blob:
      // The decoded bytes exist nowhere in the libpq result, so they go into a string the caller
      // owns. It stays valid after this call, until the next row's value for the same column
      // replaces it.
      Bytes = byteaBytes(Text, Length);
      Cell.Bytes = Bytes;
      break;
    default: Cell.Bytes = std::string_view(Text, std::size_t(Length));
  }
}

// The results of a statement sent, taken one after another until the last;
// whatever the server still sends is read and dropped when reading stops
// early (a reader that raised), so the connection is ready for the next one.
// A COPY, which this driver does not carry, is ended at once: the server
// answers one from the client with an error, and one to the client is read
// and dropped, marked in CopyRefused.
class TPendingResults {
 public:
  // To be built once a statement has been sent. It borrows the connection and does not close it.
  explicit TPendingResults(PGconn* Conn) : conn_(Conn) {}
  TPendingResults(const TPendingResults&) = delete;
  TPendingResults& operator=(const TPendingResults&) = delete;
  // libpq refuses a new statement until getResult has returned null. After a full read this loop
  // ends at once, since an idle connection answers null again.
  ~TPendingResults() {
    while (PGresult* res = Next()) pq().clear(res);
  }

  // The caller owns the result returned and must clear it. Null means the statement is finished,
  // and errors come back as results like the others, for the caller to examine.
  PGresult* Next() {
    const TPqApi& api = pq();
    while (PGresult* res = api.getResult(conn_)) {
      const ExecStatusType state = api.resultStatus(res);
      // Ending the copy with a message makes the server fail the statement, so the next getResult
      // brings an ordinary error result and no flag is needed.
      if (state == PGRES_COPY_IN) {
        api.clear(res);
        api.putCopyEnd(conn_, "COPY is not supported here");
        continue;
      }
      // With 0 as its last argument getCopyData waits for each row and returns its length. A
      // negative value, for the end or for an error, stops the loop, and the outer getResult then
      // reports how the copy ended. Each buffer belongs to the caller and is freed before the
      // next.
      if (state == PGRES_COPY_OUT) {
        api.clear(res);
        char* data = nullptr;
        while (api.getCopyData(conn_, &data, 0) > 0) api.freemem(data);
        CopyRefused = true;
        continue;
      }
      return res;
    }
    return nullptr;
  }

  // A copy to the client that was read to its end is reported by the server as a success, so this
  // flag is what lets Read turn it into an error.
  bool CopyRefused = false;

 private:
  PGconn* conn_;
};

// One session is one connection with blocking calls. libpq does not allow two threads to work on
// the same connection at once, and there is no lock here.
class TPgSession : public TSqlSession {
 public:
  explicit TPgSession(const TSqlConnectSettings& Settings) {
    // Port 0 gives an empty text, which add leaves out, so libpq falls back to its own default.
    std::string port = Settings.Port ? std::to_string(Settings.Port) : std::string();
    // Each value is its own keyword's, so no quote in one can add settings.
    std::vector<const char*> keys, values;
    // Only pointers are stored, so each string passed must outlive the connect call. That is why
    // the port, the encoding and the options are named variables and not temporaries.
    auto add = [&](const char* Key, const std::string& Value) {
      if (Value.empty()) return;
      keys.push_back(Key);
      values.push_back(Value.c_str());
    };
    add("host", Settings.HostName);
    add("port", port);
    add("dbname", Settings.Database);
    add("user", Settings.User);
    add("password", Settings.Password);
    // These go in ahead of Settings.Properties. libpq keeps the last value of a repeated keyword,
    // so a property named "options" or "client_encoding" replaces the one given here.
    static const std::string encoding = "UTF8", options = "-c DateStyle=ISO,YMD";
    add("client_encoding", encoding);
    // Dates come back in the ISO order this driver reads, whatever the
    // server's or the user's default.
    add("options", options);
    // Further settings of the client library, each its own keyword (an
    // unknown one fails the connect, naming it).
    for (const auto& [name, value] : Settings.Properties) add(name.c_str(), value);
    // The arrays carry no count; libpq stops at the first null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 keeps libpq from expanding the database name, so one that looks like a
    // connection string or URI is still taken as a plain name.
    conn_ = pq().connectdbParams(keys.data(), values.data(), 0);
    // A failed connect still leaves a connection object to free. It is finished here because a
    // destructor does not run for an object whose constructor throws, and the message is copied
    // first because its text belongs to the connection.
    if (pq().status(conn_) != CONNECTION_OK) {
      std::string message = trimmed(pq().errorMessage(conn_));
      pq().finish(conn_);
      conn_ = nullptr;
      DatabaseError("Cannot connect to the PostgreSQL server: " + message);
    }
    // Server notices (a DROP ... IF EXISTS that had nothing to drop) are not errors.
    pq().setNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~TPgSession() override {
    if (conn_) pq().finish(conn_);
  }

  TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) override {
    TSqlResultCollector collector;
    collector.Result.RowsAffected = Read(Sql, Params, collector);
    // The result is a member of collector, so returning it without the move would copy all the
    // rows.
    return std::move(collector.Result);
  }

  // Rows are taken one by one as they arrive, each into the reader's own
  // storage: no result for the whole statement is built first, so a large
  // one is neither held twice nor laid out in freshly mapped memory each time.
  std::int64_t Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) override {
    const TPqApi& api = pq();
    const std::size_t count = Params.size();
    // The values array points into these strings. They are created at full count and the vector
    // never grows, because moving a short string would leave its c_str pointer dangling.
    std::vector<std::string> texts(count);
    std::vector<const char*> values(count, nullptr);
    std::vector<Oid> types(count, 0);
    std::vector<int> lengths(count, 0), formats(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      // The type is set before the null check, so a null decimal is still sent as numeric. A null
      // keeps its null pointer in values, which libpq sends as SQL NULL.
      types[i] = paramTypeOf(Params[i].Kind);
      if (Params[i].IsNull()) continue;
      // A blob's bytes travel as they are (the binary form of bytea).
      const bool binary = Params[i].Kind == TSqlColumnKind::Blob;
      texts[i] = binary ? SqlParamBytes(Params[i]) : SqlParamText(Params[i]);
      values[i] = texts[i].c_str();
      // libpq uses the length for binary values only and reads text up to its zero byte. An empty
      // blob has length 0 but a pointer that is not null, so it arrives as empty bytes and not as
      // NULL.
      lengths[i] = int(texts[i].size());
      formats[i] = binary ? 1 : 0;
    }
    // The final 0 asks for results in text form, which readCell depends on. This call accepts a
    // single SQL command, so several separated by semicolons are refused by the server.
    if (!api.sendQueryParams(conn_, Sql.c_str(), int(count), types.data(), values.data(), lengths.data(),
                             formats.data(), 0))
      DatabaseError("SQL Error: " + trimmed(api.errorMessage(conn_)));
    // Without it (never expected) the rows come in one result, read the same way.
    api.setSingleRowMode(conn_);
    // Declared before the loop so that its destructor drains the connection on the way out, also
    // when Reader throws in the middle of a result.
    TPendingResults pending{conn_};
    std::string error;
    std::int64_t changed = 0;
    // Filled from the first result that has columns and then kept for the whole statement, so
    // cells and decoded byte buffers are reused from row to row.
    std::vector<TSqlColumn> columns;
    std::vector<TSqlCell> cells;
    std::vector<std::string> bytes;  // per column: a decoded bytea
    bool answered = false;
    while (PGresult* res = pending.Next()) {
      // Frees the result at the end of each pass, including the continue below and an exception
      // from Reader.
      std::unique_ptr<PGresult, decltype(api.clear)> owned(res, api.clear);
      answered = true;
      const ExecStatusType state = api.resultStatus(res);
      // The loop goes on after a failure so that the connection becomes idle, while the first
      // error is the one kept.
      if (!error.empty()) continue;  // the rest of a failed statement
      // A select of three rows gives three single-row results, then a closing PGRES_TUPLES_OK with
      // no rows and the count "3". That closing result carries the columns too, so Reader learns
      // them even when nothing matched. If the server fails midway, Reader has already received
      // the earlier rows.
      if (state == PGRES_SINGLE_TUPLE || state == PGRES_TUPLES_OK) {
        if (columns.empty() && api.nfields(res) > 0) {
          describe(res, Reader, columns);
          cells.resize(columns.size());
          bytes.resize(columns.size());
        }
        readRows(res, columns, cells, bytes, Reader);
        if (state == PGRES_TUPLES_OK) changed = std::strtoll(api.cmdTuples(res), nullptr, 10);
      } else if (state == PGRES_COMMAND_OK) {
        // A command without a row count, such as CREATE TABLE, has an empty text here, which
        // strtoll reads as 0.
        changed = std::strtoll(api.cmdTuples(res), nullptr, 10);
      } else {
        // An empty error means success further down, so some text has to be found: the result's
        // own, then the connection's, then a fixed one.
        error = trimmed(api.resultErrorMessage(res));
        if (error.empty()) error = trimmed(api.errorMessage(conn_));
        if (error.empty()) error = "the statement failed";
      }
    }
    if (error.empty() && pending.CopyRefused) error = "COPY to the client is not supported";
    // No result at all: the connection failed on the way.
    if (!answered && error.empty()) error = trimmed(api.errorMessage(conn_));
    if (!answered && error.empty()) error = "no answer from the server";
    // Raised only after the results have been read to the end, so the session can run another
    // statement if the connection still stands.
    if (!error.empty()) DatabaseError("SQL Error: " + error);
    return changed;
  }

  // Index counts from 1, as PostgreSQL numbers its parameters.
  std::string Placeholder(int Index) const override { return "$" + std::to_string(Index); }

  // The names come without their schema, so a table name present in two schemas is listed twice.
  std::vector<std::string> TableNames() override {
    return SqlFirstColumn(Execute(
        "SELECT tablename FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema') ORDER BY 1",
        {}));
  }

  // The server folds unquoted names to lower case; the listing's columns
  // keep their upper-case names.
  TSqlResult Catalog(TSqlCatalogKind Kind, const std::string& Table) override {
    TSqlResult result = catalogRows(Kind, Table);
    // Only the column names change, not the values in the rows. The cast matters because toupper
    // is undefined for a negative char, which a byte of a UTF-8 name can be.
    for (TSqlColumn& column : result.Columns)
      for (char& c : column.Name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
  }

  // to_regclass resolves the name along the search path and gives null for an unknown table, so
  // the answer is then an empty list and not an error. The columns come in the order they have in
  // the table.
  std::vector<std::string> PrimaryKey(const std::string& Table) override {
    return SqlFirstColumn(
        Execute("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = "
                "ANY(i.indkey) WHERE i.indrelid = to_regclass($1) AND i.indisprimary ORDER BY a.attnum",
                {Variant(Table)}));
  }

  void Ping() override { Execute("SELECT 1", {}); }
  // Reads the state libpq last noted, without asking the server. A connection that dropped while
  // idle shows up only after some traffic, such as a Ping, has failed.
  bool Lost() const override { return pq().status(conn_) == CONNECTION_BAD; }

  void SetIsolation(TSqlIsolation Level) override {
    // Indexed by the number of the enum value, so the order must follow TSqlIsolation. The first
    // entry is null because Default takes the RESET branch and never reaches the array.
    static const char* const levels[] = {nullptr, "READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ",
                                         "SERIALIZABLE"};
    if (Level == TSqlIsolation::Default) Execute("RESET default_transaction_isolation", {});
    else Execute(std::string("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ") + levels[int(Level)], {});
  }

  // Functions only; the first of several overloads is the one called. A
  // function without output parameters answers its value as "returnValue".
  std::vector<TSqlProcParam> ProcedureParams(const std::string& Name) override {
    // The left join keeps a function without parameters as one row with null parameter fields, so
    // no rows at all means no such function. The sort puts the rows of one overload together.
    TSqlResult rows = Execute(
        "SELECT r.specific_name, r.data_type, p.parameter_name, p.parameter_mode, p.ordinal_position FROM "
        "information_schema.routines r LEFT JOIN information_schema.parameters p ON p.specific_schema = "
        "r.specific_schema AND p.specific_name = r.specific_name WHERE r.routine_name = $1 AND r.routine_type = "
        "'FUNCTION' AND r.routine_schema NOT IN ('pg_catalog', 'information_schema') ORDER BY r.specific_name, "
        "p.ordinal_position",
        {Variant(Name)});
    if (rows.Rows.empty()) DatabaseError("Stored procedure not found: " + Name);
    std::vector<TSqlProcParam> params;
    bool hasOutput = false;
    for (const auto& row : rows.Rows) {
      // Passes over the other overloads, and the row with a null mode that stands for a function
      // without parameters.
      if (row[0].toString() != rows.Rows[0][0].toString() || row[3].isNull()) continue;
      std::string mode = row[3].toString();
      TSqlParamMode m = mode == "OUT"     ? TSqlParamMode::Out
                        : mode == "INOUT" ? TSqlParamMode::InOut
                                          : TSqlParamMode::In;
      hasOutput = hasOutput || m != TSqlParamMode::In;
      // An unnamed parameter is called by its position, for example "$2".
      std::string name = row[2].isNull() ? "$" + row[4].toString() : row[2].toString();
      params.push_back({name, m});
    }
    // A function returning integer with inputs a and b gives returnValue, a, b. One returning void
    // has no value to name.
    std::string returns = rows.Rows[0][1].toString();
    if (!hasOutput && returns != "void" && returns != "record")
      params.insert(params.begin(), {"returnValue", TSqlParamMode::Result});
    return params;
  }

  TSqlResult CallProcedure(const std::string& Name, const std::vector<TSqlProcParam>& Params,
                           const TSqlParams& Values) override {
    // Values runs parallel to Params, including the places that are not sent, while placeholders
    // count only what is sent. With modes Result, In, Out, InOut, Values[1] becomes $1 and
    // Values[3] becomes $2. An input beyond the end of Values is sent as null.
    std::string args;
    TSqlParams bound;
    for (std::size_t i = 0; i < Params.size(); ++i) {
      if (Params[i].Mode != TSqlParamMode::In && Params[i].Mode != TSqlParamMode::InOut) continue;
      bound.push_back(i < Values.size() ? Values[i] : TSqlParam(Variant::null()));
      args += (args.empty() ? "" : ", ") + Placeholder(int(bound.size()));
    }
    // Selecting from the function makes its output parameters come back as columns of the result.
    return Execute("SELECT * FROM " + QuoteName(Name) + "(" + args + ")", bound);
  }

  bool WaitNotification(int TimeoutMs, TSqlNotification& Notification) override {
    // Notifications may have been read along with an earlier statement's answer. They no longer
    // make the socket readable, so the queue is checked before waiting.
    if (takeNotification(Notification)) return true;
    pollfd fd{pq().socket(conn_), POLLIN, 0};
    // Both a timeout and a failed or interrupted poll give false. A negative TimeoutMs waits
    // without limit.
    if (::poll(&fd, 1, TimeoutMs) <= 0) return false;
    if (!pq().consumeInput(conn_)) DatabaseError("SQL Error: " + trimmed(pq().errorMessage(conn_)));
    // The socket can become readable for something other than a complete notification, so false
    // may come back before the time is up.
    return takeNotification(Notification);
  }
  std::string ServerVersion() override { return versionText(pq().serverVersion(conn_)); }
  std::string ClientVersion() override { return versionText(pq().libVersion()); }

 private:
  // Hands the columns of a result to Reader and to Columns.
  static void describe(PGresult* Res, TSqlRowReader& Reader, std::vector<TSqlColumn>& Columns) {
    const TPqApi& api = pq();
    for (int c = 0, columns = api.nfields(Res); c < columns; ++c)
      Columns.push_back(columnOf(api.fname(Res, c), api.ftype(Res, c), api.fmod(Res, c)));
    Reader.ColumnsRead(Columns);
  }

  // Hands every row of a result to Reader, one cell a column (Cells and
  // Bytes sized to the columns).
  static void readRows(PGresult* Res, const std::vector<TSqlColumn>& Columns, std::vector<TSqlCell>& Cells,
                       std::vector<std::string>& Bytes, TSqlRowReader& Reader) {
    const TPqApi& api = pq();
    const int columns = int(Columns.size());
    for (int r = 0, rows = api.ntuples(Res); r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        TSqlCell& cell = Cells[std::size_t(c)];
        // The cells are reused, so each is reset first and keeps nothing of the previous row.
        cell = TSqlCell();
        // A null value has no text; only an empty text needs asking whether it is one.
        const int length = api.getlength(Res, r, c);
        cell.Null = length == 0 && api.getisnull(Res, r, c) != 0;
        if (!cell.Null)
          readCell(Columns[std::size_t(c)], api.getvalue(Res, r, c), length, cell, Bytes[std::size_t(c)]);
      }
      // The next row overwrites the same cells, so a reader must copy what it wants to keep before
      // it returns.
      Reader.RowRead(Cells.data());
    }
  }

  TSqlResult catalogRows(TSqlCatalogKind Kind, const std::string& Table) {
    const char* userSchemas = "NOT IN ('pg_catalog', 'information_schema')";
    // For Tables, Procedures, Sequences and TablePrivileges an empty Table lists everything.
    // Columns, PrimaryKeys, Indexes and ForeignKeys match the name exactly, and Schemas and
    // Catalogs ignore it.
    switch (Kind) {
      case TSqlCatalogKind::Tables:
        return Execute(std::string("SELECT table_catalog AS TABLE_CAT, table_schema AS TABLE_SCHEM, table_name AS "
                                   "TABLE_NAME, CASE table_type WHEN 'BASE TABLE' THEN 'TABLE' ELSE table_type END "
                                   "AS TABLE_TYPE, NULL AS REMARKS FROM information_schema.tables WHERE "
                                   "table_schema ") +
                           userSchemas + " AND ($1 = '' OR table_name = $1) ORDER BY table_schema, table_name",
                       {Variant(Table)});
      case TSqlCatalogKind::Columns:
        return Execute(std::string("SELECT table_catalog AS TABLE_CAT, table_schema AS TABLE_SCHEM, table_name AS "
                                   "TABLE_NAME, column_name AS COLUMN_NAME, data_type AS TYPE_NAME, CASE is_nullable "
                                   "WHEN 'YES' THEN 1 ELSE 0 END AS NULLABLE, ordinal_position AS ORDINAL_POSITION "
                                   "FROM information_schema.columns WHERE table_schema ") +
                           userSchemas + " AND table_name = $1 ORDER BY table_schema, ordinal_position",
                       {Variant(Table)});
      case TSqlCatalogKind::PrimaryKeys:
        return Execute(std::string("SELECT k.table_catalog AS TABLE_CAT, k.table_schema AS TABLE_SCHEM, "
                                   "k.table_name AS TABLE_NAME, k.column_name AS COLUMN_NAME, k.ordinal_position AS "
                                   "KEY_SEQ, k.constraint_name AS PK_NAME FROM information_schema.table_constraints "
                                   "c JOIN information_schema.key_column_usage k ON k.constraint_schema = "
                                   "c.constraint_schema AND k.constraint_name = c.constraint_name WHERE "
                                   "c.constraint_type = 'PRIMARY KEY' AND c.table_schema ") +
                           userSchemas + " AND c.table_name = $1 ORDER BY k.ordinal_position",
                       {Variant(Table)});
      case TSqlCatalogKind::Procedures:
        // DISTINCT folds overloads of one name in a schema into a single row.
        return Execute(std::string("SELECT DISTINCT routine_catalog AS PROCEDURE_CAT, routine_schema AS "
                                   "PROCEDURE_SCHEM, routine_name AS PROCEDURE_NAME FROM information_schema.routines "
                                   "WHERE routine_type = 'FUNCTION' AND routine_schema ") +
                           userSchemas + " AND ($1 = '' OR routine_name = $1) ORDER BY 2, 3",
                       {Variant(Table)});
      case TSqlCatalogKind::Indexes:
        // indkey is numbered from 0, hence k.n + 1. An expression in an index has column number 0
        // and joins to no attribute, so an index on (a, lower(b), c) lists positions 1 and 3.
        return Execute(
            "SELECT current_database() AS TABLE_CAT, n.nspname AS TABLE_SCHEM, t.relname AS TABLE_NAME, NOT "
            "i.indisunique AS NON_UNIQUE, c.relname AS INDEX_NAME, k.n + 1 AS ORDINAL_POSITION, a.attname AS "
            "COLUMN_NAME FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid JOIN pg_namespace n ON n.oid = "
            "t.relnamespace JOIN pg_class c ON c.oid = i.indexrelid CROSS JOIN LATERAL "
            "generate_subscripts(i.indkey, 1) AS k(n) JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
            "a.attnum = i.indkey[k.n] WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND t.relname = "
            "$1 ORDER BY c.relname, k.n",
            {Variant(Table)});
      case TSqlCatalogKind::Schemas:
        // The escaped underscore matches only itself, so pg_toast is left out but a schema named
        // pgdata is listed.
        return Execute(
            "SELECT nspname AS TABLE_SCHEM, current_database() AS TABLE_CATALOG FROM pg_namespace WHERE nspname "
            "NOT LIKE 'pg\\_%' AND nspname <> 'information_schema' ORDER BY 1",
            {});
      case TSqlCatalogKind::Catalogs:
        return Execute("SELECT datname AS TABLE_CAT FROM pg_database WHERE NOT datistemplate ORDER BY 1", {});
      case TSqlCatalogKind::Sequences:
        return Execute(
            "SELECT current_database() AS SEQUENCE_CAT, schemaname AS SEQUENCE_SCHEM, sequencename AS "
            "SEQUENCE_NAME FROM pg_sequences WHERE ($1 = '' OR sequencename = $1) ORDER BY 2, 3",
            {Variant(Table)});
      case TSqlCatalogKind::ForeignKeys:
        // conkey and confkey are parallel arrays, so one subscript pairs the columns: a key (a, b)
        // referring to (x, y) gives a with x as 1 and b with y as 2. The table is matched on
        // either side, which lists the keys it holds and those that point to it.
        return Execute(
            "SELECT pk.relname AS PKTABLE_NAME, pa.attname AS PKCOLUMN_NAME, fk.relname AS FKTABLE_NAME, fa.attname "
            "AS FKCOLUMN_NAME, k.n AS KEY_SEQ, c.conname AS FK_NAME FROM pg_constraint c JOIN pg_class fk ON fk.oid "
            "= c.conrelid JOIN pg_class pk ON pk.oid = c.confrelid CROSS JOIN LATERAL "
            "generate_subscripts(c.conkey, 1) AS k(n) JOIN pg_attribute fa ON fa.attrelid = c.conrelid AND "
            "fa.attnum = c.conkey[k.n] JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = "
            "c.confkey[k.n] WHERE c.contype = 'f' AND (fk.relname = $1 OR pk.relname = $1) ORDER BY 6, 5",
            {Variant(Table)});
      case TSqlCatalogKind::TablePrivileges:
        return Execute(
            "SELECT table_catalog AS TABLE_CAT, table_schema AS TABLE_SCHEM, table_name AS TABLE_NAME, grantor AS "
            "GRANTOR, grantee AS GRANTEE, privilege_type AS PRIVILEGE, is_grantable AS IS_GRANTABLE FROM "
            "information_schema.table_privileges WHERE table_schema " +
                std::string(userSchemas) + " AND ($1 = '' OR table_name = $1) ORDER BY 3, 6, 5",
            {Variant(Table)});
    }
    // Reached only for a kind without a case above, which gives an empty result.
    return {};
  }

  // Looks only at what libpq has already read and does not touch the socket. The block returned
  // belongs to the caller, so it is freed here once its fields have been used.
  bool takeNotification(TSqlNotification& Notification) {
    PGnotify* n = pq().notifies(conn_);
    if (!n) return false;
    Notification = {n->relname, n->be_pid, n->extra ? n->extra : ""};
    pq().freemem(n);
    return true;
  }
  // 150018 -> "15.18"
  static std::string versionText(int Number) {
    return std::to_string(Number / 10000) + "." + std::to_string(Number % 10000);
  }
  PGconn* conn_ = nullptr;
};

}  // namespace

// The one function visible outside this unit. The session connects in its constructor, so a failed
// connect ends in DatabaseError there.
std::unique_ptr<TSqlSession> OpenPostgreSqlSession(const TSqlConnectSettings& Settings) {
  return std::make_unique<TPgSession>(Settings);
}
