// The driver interface of the multi-database layer: one session per open
// connection, made by the driver that a protocol name picks. Statements carry
// their parameters apart from the SQL text, always bound by the server or the
// client library, never pasted into the text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

// What a result column holds, as the dataset makes its fields from it, and
// the type a parameter travels as.
enum class TSqlColumnKind { Integer, Float, Boolean, Text, Blob, Date, Time, DateTime, Decimal };

struct TSqlColumn {
  std::string Name;
  TSqlColumnKind Kind = TSqlColumnKind::Text;
  // For a text column of declared length: the bytes its longest UTF-8 value
  // can take; 0 when the column declares none.
  int Size = 0;
  // For a decimal column: its digits and those after the point; 0 and -1
  // when the column declares none.
  int Precision = 0;
  int Scale = -1;
};

// The bytes a text of Characters characters can take in UTF-8.
constexpr int Utf8TextBytes(int Characters) { return Characters * 4; }

// A statement's outcome: its columns and rows (values as Variants, Null for
// SQL NULL, texts in UTF-8, blobs as byte strings) and the rows it changed.
struct TSqlResult {
  std::vector<TSqlColumn> Columns;
  std::vector<std::vector<Variant>> Rows;
  std::int64_t RowsAffected = 0;
};

// One value as a driver reads it, by its column's kind: Integer (Boolean: 1
// or 0), Float (Date, Time and DateTime: the TDateTime value), or Bytes for
// Text, Blob and Decimal (its digits as the server writes them, "-12.3400"),
// which point into the driver's buffers and last only until the next row. A
// Null cell with Bytes is a value the server holds that its column's kind
// cannot ("infinity", "NaN"): Bytes is the server's text of it.
struct TSqlCell {
  bool Null = true;
  std::int64_t Integer = 0;
  double Float = 0;
  std::string_view Bytes;
};

// The value of a cell as a Variant (Null, Int64, Boolean, Double, String or
// Date; a decimal as a Currency when that holds it exactly, else a Double).
Variant SqlCellValue(TSqlColumnKind Kind, const TSqlCell& Cell);

// A statement parameter: its value and the type it travels as. Integers,
// floats, Booleans and texts go as the server reads them in context; dates,
// times, timestamps, decimals and blobs in the server's own typed form.
struct TSqlParam {
  Variant Value;
  TSqlColumnKind Kind;
  // The type from the value alone (see SqlParamKind).
  TSqlParam(Variant AValue);  // NOLINT: values convert, so lists of them do too
  TSqlParam(Variant AValue, TSqlColumnKind AKind) : Value(std::move(AValue)), Kind(AKind) {}
  bool IsNull() const { return Value.isNull() || Value.isEmpty(); }
};
using TSqlParams = std::vector<TSqlParam>;

// The type a value of a parameter or field of DataType travels as: its
// Variant's own, made more precise by DataType (a date as a date or a time, a
// string as a blob's bytes); a Null value's from DataType alone.
TSqlColumnKind SqlParamKind(const Variant& Value, TFieldType DataType = ftUnknown);

// Takes a statement's rows one at a time, as the driver reads them.
class TSqlRowReader {
 public:
  virtual ~TSqlRowReader() = default;
  // Comes once, before the first row, for a statement that answers rows.
  virtual void ColumnsRead(const std::vector<TSqlColumn>& Columns) = 0;
  // One cell a column.
  virtual void RowRead(const TSqlCell* Cells) = 0;
};

// Keeps what a reading hands over as a result.
class TSqlResultCollector : public TSqlRowReader {
 public:
  TSqlResult Result;
  void ColumnsRead(const std::vector<TSqlColumn>& Columns) override { Result.Columns = Columns; }
  void RowRead(const TSqlCell* Cells) override;
};

// Hands a result's columns and rows to Reader.
void ReadSqlResult(const TSqlResult& Result, TSqlRowReader& Reader);

// Connection values, handed to the client library one by one. Properties:
// further "name=value" settings of the client library (see TZConnection).
struct TSqlConnectSettings {
  std::string HostName;
  int Port = 0;
  std::string Database;
  std::string User;
  std::string Password;
  std::vector<std::pair<std::string, std::string>> Properties;
};

// How far the session's transactions see changes of others.
enum class TSqlIsolation { Default, ReadUncommitted, ReadCommitted, RepeatableRead, Serializable };

// A server notification (PostgreSQL NOTIFY): channel, sending process, payload.
struct TSqlNotification {
  std::string Channel;
  int ProcessId = 0;
  std::string Payload;
};

// What a catalog listing lists. Each answers the columns TZSQLMetadata shows:
// Tables: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE, REMARKS;
// Columns: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, TYPE_NAME, NULLABLE, ORDINAL_POSITION;
// PrimaryKeys: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME;
// Indexes: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, NON_UNIQUE, INDEX_NAME, ORDINAL_POSITION, COLUMN_NAME;
// Procedures: PROCEDURE_CAT, PROCEDURE_SCHEM, PROCEDURE_NAME;
// Schemas: TABLE_SCHEM, TABLE_CATALOG; Catalogs: TABLE_CAT;
// Sequences: SEQUENCE_CAT, SEQUENCE_SCHEM, SEQUENCE_NAME;
// ForeignKeys (those of the table and those that refer to it): PKTABLE_NAME,
// PKCOLUMN_NAME, FKTABLE_NAME, FKCOLUMN_NAME, KEY_SEQ, FK_NAME;
// TablePrivileges: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, GRANTOR, GRANTEE,
// PRIVILEGE, IS_GRANTABLE.
enum class TSqlCatalogKind {
  Tables,
  Columns,
  PrimaryKeys,
  Indexes,
  Procedures,
  Schemas,
  Catalogs,
  Sequences,
  ForeignKeys,
  TablePrivileges
};

// A stored procedure's parameter as the server's catalog lists it.
enum class TSqlParamMode { In, Out, InOut, Result };
struct TSqlProcParam {
  std::string Name;
  TSqlParamMode Mode = TSqlParamMode::In;
};

class TSqlSession {
 public:
  virtual ~TSqlSession() = default;
  // Runs one statement; Params bind to the placeholders Placeholder(1..n) made.
  virtual TSqlResult Execute(const std::string& Sql, const TSqlParams& Params) = 0;
  // Runs one statement and hands its rows to Reader as they are read, keeping
  // none; answers the rows it changed (or read). By default through Execute.
  virtual std::int64_t Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader);
  // The text of the placeholder for the Index-th parameter (from 1).
  virtual std::string Placeholder(int Index) const = 0;
  // A name quoted for the server's SQL.
  virtual std::string QuoteName(const std::string& Name) const;
  // The condition that Column, of Kind, holds the value of a parameter;
  // Placeholder makes the parameter's placeholder (called once a use).
  virtual std::string EqualsCondition(const std::string& Column, TSqlColumnKind Kind,
                                      const std::function<std::string()>& Placeholder) const;
  virtual std::vector<std::string> TableNames() = 0;
  // A catalog listing; Table narrows Columns, PrimaryKeys and Indexes (and
  // Tables and Procedures when not empty) to one name.
  virtual TSqlResult Catalog(TSqlCatalogKind Kind, const std::string& Table) = 0;
  // The columns of the table's primary key (empty when it has none).
  virtual std::vector<std::string> PrimaryKey(const std::string& Table) = 0;
  virtual void Ping() = 0;
  // Whether the connection to the server is gone, as a failed call found it.
  virtual bool Lost() const { return false; }
  virtual std::string ServerVersion() = 0;
  virtual std::string ClientVersion() = 0;
  // Waits up to TimeoutMs for a notification on a channel this session
  // listens to; answers false when none came. Servers without them raise.
  virtual bool WaitNotification(int TimeoutMs, TSqlNotification& Notification);
  // The parameters of a stored procedure, in call order; servers without
  // procedures raise.
  virtual std::vector<TSqlProcParam> ProcedureParams(const std::string& Name);
  // Calls a procedure with Values (one per parameter, outputs ignored). The
  // first row holds the values of the Out, InOut and Result parameters in
  // order; a procedure that returns rows answers them.
  virtual TSqlResult CallProcedure(const std::string& Name, const std::vector<TSqlProcParam>& Params,
                                   const TSqlParams& Values);
  // The isolation of the transactions the session starts from now on
  // (Default: the server's own); a session raises for a level it lacks.
  virtual void SetIsolation(TSqlIsolation Level);
  virtual void StartTransaction() { Execute("BEGIN", {}); }
  virtual void Commit() { Execute("COMMIT", {}); }
  virtual void Rollback() { Execute("ROLLBACK", {}); }
};

// Opens a session for the protocol ("postgresql", "sqlite" ...); raises
// EDatabaseError for an unknown protocol, a client that does not exist here,
// a client library that cannot be loaded (naming it) or a failed login.
std::unique_ptr<TSqlSession> OpenSqlSession(const std::string& Protocol, const TSqlConnectSettings& Settings);

// The protocol names the layer knows, in the order they are listed.
const std::vector<std::string>& SqlProtocolNames();
