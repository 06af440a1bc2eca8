// The FreeTDS driver over its DB-Library (libsybdb): Microsoft SQL Server and
// Sybase servers. Results are read as the client converts them to text;
// statements take no parameters here, as DB-Library has no binding of its
// own and values are never pasted into the text.
#include <sybdb.h>

#include <cstdlib>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_library.h"

namespace {

// Entry points of DB-Library, typed from its header but looked up by name at run time. A new call
// needs both a pointer here and a Bind in the constructor.
struct TTdsApi {
  decltype(&dbinit) init;
  decltype(&dberrhandle) errHandle;
  decltype(&dbmsghandle) msgHandle;
  decltype(&dblogin) login;
  decltype(&dbloginfree) loginFree;
  decltype(&dbsetlname) setLoginName;
  decltype(&dbsetlversion) setLoginVersion;
  decltype(&dbsetlogintime) setLoginTime;
  decltype(&tdsdbopen) open;
  decltype(&dbclose) close;
  decltype(&dbcmd) cmd;
  decltype(&dbsqlexec) sqlExec;
  decltype(&dbresults) results;
  decltype(&dbnumcols) numCols;
  decltype(&dbcolname) colName;
  decltype(&dbcoltype) colType;
  decltype(&dbnextrow) nextRow;
  decltype(&dbdata) data;
  decltype(&dbdatlen) dataLength;
  decltype(&dbconvert) convert;
  decltype(&dbcount) count;
  decltype(&dbversion) version;

  TTdsApi() : library_({"libsybdb.so.5", "libsybdb.so"}) {
    library_.Bind(init, "dbinit");
    library_.Bind(errHandle, "dberrhandle");
    library_.Bind(msgHandle, "dbmsghandle");
    library_.Bind(login, "dblogin");
    library_.Bind(loginFree, "dbloginfree");
    library_.Bind(setLoginName, "dbsetlname");
    library_.Bind(setLoginVersion, "dbsetlversion");
    library_.Bind(setLoginTime, "dbsetlogintime");
    library_.Bind(open, "tdsdbopen");
    library_.Bind(close, "dbclose");
    library_.Bind(cmd, "dbcmd");
    library_.Bind(sqlExec, "dbsqlexec");
    library_.Bind(results, "dbresults");
    library_.Bind(numCols, "dbnumcols");
    library_.Bind(colName, "dbcolname");
    library_.Bind(colType, "dbcoltype");
    library_.Bind(nextRow, "dbnextrow");
    library_.Bind(data, "dbdata");
    library_.Bind(dataLength, "dbdatlen");
    library_.Bind(convert, "dbconvert");
    library_.Bind(count, "dbcount");
    library_.Bind(version, "dbversion");
    // dbinit has to succeed before other DB-Library calls. If this throws, the static in tds()
    // stays unconstructed and the next use tries again.
    if (init() != SUCCEED) DatabaseError("The FreeTDS client library could not start");
    // The handlers belong to the library rather than to a connection, so setting them once serves
    // all sessions.
    errHandle(&onError);
    msgHandle(&onMessage);
  }

  // The last client error and server message of this thread, for the
  // exception that follows a failed call.
  static std::string& lastMessage() {
    // One text per thread, so a failure in a session on another thread cannot replace the message
    // about to be reported here.
    thread_local std::string message;
    return message;
  }

 private:
  // Runs inside the C library, so it stores the text instead of throwing; the caller raises the
  // exception once the call has returned. The system's own text, if any, follows in parentheses.
  static int onError(DBPROCESS*, int, int, int, char* Text, char* SystemText) {
    lastMessage() = Text ? Text : "";
    if (SystemText && *SystemText) lastMessage() += std::string(" (") + SystemText + ")";
    // Makes the failed call return an error to its caller rather than end the program or go on
    // waiting.
    return INT_CANCEL;
  }
  static int onMessage(DBPROCESS*, DBINT, int, int Severity, char* Text, char*, char*, int) {
    // Severities up to 10 are information ("changed database context").
    if (Severity > 10 && Text) lastMessage() = Text;
    return 0;
  }

  TSqlClientLibrary library_;
};

TTdsApi& tds() {
  // Loaded on first use; C++ lets one thread construct it while others wait.
  static TTdsApi api;
  return api;
}

// Used both to describe columns and to choose the conversion in rowValues, so a kind added here
// needs a branch there too. Money and decimal types count as Float and carry a double's precision,
// about 15 digits. Dates fall to the default and are read as text.
TSqlColumnKind kindOf(int Type) {
  switch (Type) {
    case SYBINT1:
    case SYBINT2:
    case SYBINT4:
    case SYBINT8: return TSqlColumnKind::Integer;
    case SYBFLT8:
    case SYBREAL:
    case SYBMONEY:
    case SYBMONEY4:
    case SYBDECIMAL:
    case SYBNUMERIC: return TSqlColumnKind::Float;
    case SYBBIT: return TSqlColumnKind::Boolean;
    case SYBIMAGE:
    case SYBBINARY:
    case SYBVARBINARY: return TSqlColumnKind::Blob;
    default: return TSqlColumnKind::Text;
  }
}

// One connection, with queries, pings and transaction statements all passing through Execute. Each
// Execute reads its results to the end, because DB-Library cannot start another command while some
// are pending.
class TTdsSession : public TSqlSession {
 public:
  explicit TTdsSession(const TSqlConnectSettings& Settings) {
    TTdsApi& api = tds();
    LOGINREC* login = api.login();
    if (!login) DatabaseError("Cannot start the FreeTDS client: out of memory");
    // Each value is its own login field, so none can add settings.
    api.setLoginName(login, Settings.User.c_str(), DBSETUSER);
    api.setLoginName(login, Settings.Password.c_str(), DBSETPWD);
    api.setLoginName(login, "Velko Pascal", DBSETAPP);
    api.setLoginName(login, "UTF-8", DBSETCHARSET);
    if (!Settings.Database.empty()) api.setLoginName(login, Settings.Database.c_str(), DBSETDBNAME);
    api.setLoginVersion(login, DBVERSION_72);
    // Seconds to wait for a login. The setting is the library's, not this login's, so it holds for
    // other sessions too.
    api.setLoginTime(10);
    std::string server = Settings.HostName.empty() ? "127.0.0.1" : Settings.HostName;
    // "db1" with port 1433 becomes "db1:1433"; port 0 adds nothing and leaves the choice to
    // FreeTDS.
    if (Settings.Port) server += ":" + std::to_string(Settings.Port);
    // Handlers write only when something is reported, so an older message of this thread would
    // otherwise appear in the exception below.
    TTdsApi::lastMessage().clear();
    process_ = api.open(login, server.c_str(), 1);
    // The login record is needed only for opening, so it is freed before the test, on success and
    // failure alike. If the constructor then throws, the destructor does not run, but there is no
    // connection to close.
    api.loginFree(login);
    if (!process_) DatabaseError("Cannot connect to the server through FreeTDS: " + TTdsApi::lastMessage());
  }
  ~TTdsSession() override { tds().close(process_); }

  TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) override {
    if (!Params.empty()) DatabaseError("The FreeTDS driver runs statements without parameters");
    TTdsApi& api = tds();
    TTdsApi::lastMessage().clear();
    // dbcmd only puts the text in the command buffer; dbsqlexec sends it and waits for the
    // server's answer.
    if (api.cmd(process_, Sql.c_str()) != SUCCEED || api.sqlExec(process_) != SUCCEED) fail();
    TSqlResult result;
    RETCODE state;
    // The first result with columns is kept; the counts of the others add up.
    while ((state = api.results(process_)) == SUCCEED) {
      int columns = api.numCols(process_);
      // Tests the columns, not the rows, so a first SELECT that returns no rows is still the one
      // kept. Later results are read but dropped.
      bool keep = columns > 0 && result.Columns.empty();
      // DB-Library numbers columns from 1.
      if (keep)
        for (int c = 1; c <= columns; ++c)
          result.Columns.push_back({api.colName(process_, c), kindOf(api.colType(process_, c))});
      STATUS row;
      while ((row = api.nextRow(process_)) != NO_MORE_ROWS) {
        // FAIL is not NO_MORE_ROWS, so without this test a broken read would be taken for another
        // row.
        if (row == FAIL) fail();
        if (keep) result.Rows.push_back(rowValues(columns));
      }
      // An update of 3 rows and a delete of 2 add up to 5. The count is -1 when the server gave
      // none, which must not be added.
      if (columns == 0 && api.count(process_) > 0) result.RowsAffected += api.count(process_);
    }
    // The loop ends on NO_MORE_RESULTS as well as on FAIL; only the latter is an error.
    if (state == FAIL) fail();
    // With a kept result, its row count replaces the sum: an update of 3 rows followed by a SELECT
    // of 2 reports 2.
    if (!result.Columns.empty()) result.RowsAffected = std::int64_t(result.Rows.size());
    return result;
  }

  std::string Placeholder(int Index) const override { return "@P" + std::to_string(Index); }
  std::string QuoteName(const std::string& Name) const override {
    std::string quoted = "[";
    // A closing bracket inside the name is doubled so that it does not end the name: "a]b" becomes
    // "[a]]b]".
    for (char c : Name) quoted += c == ']' ? std::string("]]") : std::string(1, c);
    return quoted + "]";
  }
  std::vector<std::string> TableNames() override {
    return SqlFirstColumn(Execute("SELECT name FROM sys.tables ORDER BY name", {}));
  }
  TSqlResult Catalog(TSqlCatalogKind, const std::string&) override {
    DatabaseError("The FreeTDS driver lists no catalog");
  }
  std::vector<std::string> PrimaryKey(const std::string&) override { return {}; }
  // A round trip to the server: a lost connection shows as the exception Execute throws.
  void Ping() override { Execute("SELECT 1", {}); }
  std::string ServerVersion() override { return SqlFirstColumn(Execute("SELECT @@VERSION", {})).at(0); }
  std::string ClientVersion() override { return tds().version(); }
  // Transactions are plain statements on this connection. A second BEGIN only raises the server's
  // nesting count, while ROLLBACK undoes all levels.
  void StartTransaction() override { Execute("BEGIN TRANSACTION", {}); }
  void Commit() override { Execute("COMMIT TRANSACTION", {}); }
  void Rollback() override { Execute("ROLLBACK TRANSACTION", {}); }

 private:
  [[noreturn]] void fail() { DatabaseError("SQL Error: " + TTdsApi::lastMessage()); }

  // Reads the row dbnextrow has just fetched. The pointers from dbdata hold only until the next
  // fetch, so this runs once per kept row, before it.
  std::vector<Variant> rowValues(int Columns) {
    TTdsApi& api = tds();
    std::vector<Variant> values;
    for (int c = 1; c <= Columns; ++c) {
      BYTE* data = api.data(process_, c);
      DBINT length = api.dataLength(process_, c);
      // The null pointer marks an SQL null; a length of 0 does not, so an empty text stays a text.
      if (!data) {
        values.push_back(Variant::null());
        continue;
      }
      int type = api.colType(process_, c);
      switch (kindOf(type)) {
        case TSqlColumnKind::Blob:
          values.push_back(Variant(std::string_view(reinterpret_cast<const char*>(data), std::size_t(length))));
          break;
        case TSqlColumnKind::Integer: {
          // Widening to eight bytes lets one branch serve the four integer sizes.
          DBBIGINT number = 0;
          api.convert(process_, type, data, length, SYBINT8, reinterpret_cast<BYTE*>(&number), sizeof number);
          values.push_back(Variant((long long)number));
          break;
        }
        case TSqlColumnKind::Float: {
          DBFLT8 number = 0;
          api.convert(process_, type, data, length, SYBFLT8, reinterpret_cast<BYTE*>(&number), sizeof number);
          values.push_back(Variant(double(number)));
          break;
        }
        case TSqlColumnKind::Boolean: values.push_back(Variant(data[0] != 0)); break;
        default: {
          // Texts (converted to the login's UTF-8), dates and the rest as text.
          std::string text(std::size_t(length) * 4 + 64, '\0');
          DBINT made = api.convert(process_, type, data, length, SYBCHAR, reinterpret_cast<BYTE*>(text.data()),
                                   DBINT(text.size()));
          // Cuts the buffer to the length written. A failed conversion returns -1, which as a size
          // would be enormous, so it gives an empty text.
          text.resize(made > 0 ? std::size_t(made) : 0);
          values.push_back(Variant(text));
        }
      }
    }
    return values;
  }

  // Owned by the session: opened in the constructor and closed in the destructor.
  DBPROCESS* process_ = nullptr;
};

}  // namespace

std::unique_ptr<TSqlSession> OpenFreeTdsSession(const TSqlConnectSettings& Settings) {
  return std::make_unique<TTdsSession>(Settings);
}
