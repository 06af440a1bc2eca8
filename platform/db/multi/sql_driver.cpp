/*
 * Holds what the drivers share: the choice of driver by protocol name, the default behaviour of a
 * session, and the conversions between Variants, cells and parameter text. On the way in,
 * SqlParamKind settles the type a value travels as and SqlParamText or SqlParamBytes writes it
 * out. On the way back, SqlCellValue turns a driver's cell into a Variant, and ReadSqlResult does
 * the reverse to replay a finished result to a row reader.
 */
#include "platform/db/multi/sql_driver.h"

#include <charconv>
#include <cstdio>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/db/multi/sql_values.h"
#include "platform/db/variant_bytes.h"
#include "platform/rtl/utf8.h"

// Wraps the name in double quotes and doubles those inside it, so a"b becomes "a""b".
std::string TSqlSession::QuoteName(const std::string& Name) const {
  std::string quoted = "\"";
  for (char c : Name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The default ignores the kind and calls Placeholder exactly once, so one value is bound for the
// condition.
std::string TSqlSession::EqualsCondition(const std::string& Column, TSqlColumnKind,
                                         const std::function<std::string()>& Placeholder) const {
  return Column + " = " + Placeholder();
}

Variant SqlCellValue(TSqlColumnKind Kind, const TSqlCell& Cell) {
  // This also covers a Null cell that carries Bytes: "infinity" in a date column comes out as Null
  // and its text is dropped.
  if (Cell.Null) return Variant::null();
  switch (Kind) {
    case TSqlColumnKind::Integer: return Variant((long long)Cell.Integer);
    case TSqlColumnKind::Boolean: return Variant(Cell.Integer != 0);
    case TSqlColumnKind::Float: return Variant(Cell.Float);
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime: return Variant::ofDate(Cell.Float);
    case TSqlColumnKind::Decimal: {
      std::int64_t scaled;
      // Currency is tried first because it keeps decimal digits exact. Digits it cannot hold, such
      // as 12.34567 with more than four decimals, become a Double.
      if (SqlCurrencyOf(Cell.Bytes, scaled)) return Variant::ofCurrency(scaled);
      double value = 0;
      // from_chars takes the range by its ends, as a string_view need not end in a zero byte, and
      // it reads a point as the decimal sign in every locale.
      std::from_chars(Cell.Bytes.data(), Cell.Bytes.data() + Cell.Bytes.size(), value);
      return Variant(value);
    }
    default: return Variant(Cell.Bytes);
  }
}

// Value is declared before Kind and so is initialised first; SqlParamKind reads the member, not
// the moved-from argument. Swapping the two declarations would break this.
TSqlParam::TSqlParam(Variant AValue) : Value(std::move(AValue)), Kind(SqlParamKind(Value)) {}

namespace {
TSqlColumnKind kindOfFieldType(TFieldType DataType) {
  switch (DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return TSqlColumnKind::Integer;
    case ftBoolean: return TSqlColumnKind::Boolean;
    case ftFloat: return TSqlColumnKind::Float;
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return TSqlColumnKind::Decimal;
    case ftDate: return TSqlColumnKind::Date;
    case ftTime: return TSqlColumnKind::Time;
    case ftDateTime:
    case ftTimeStamp: return TSqlColumnKind::DateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob: return TSqlColumnKind::Blob;
    // ftUnknown ends here as well, so a Null with no declared type travels as Text.
    default: return TSqlColumnKind::Text;
  }
}
}  // namespace

// The value's own type wins in most cases: an integer for an ftFloat field stays Integer. DataType
// decides for Nulls, and refines dates and strings: a date for ftDate goes as Date, but for
// ftUnknown as DateTime.
TSqlColumnKind SqlParamKind(const Variant& Value, TFieldType DataType) {
  if (Value.isNull() || Value.isEmpty()) return kindOfFieldType(DataType);
  if (Value.isArray()) return TSqlColumnKind::Blob;
  switch (Value.baseType()) {
    case varBoolean: return TSqlColumnKind::Boolean;
    case varSingle:
    case varDouble: return TSqlColumnKind::Float;
    case varCurrency: return TSqlColumnKind::Decimal;
    case varDate: {
      const TSqlColumnKind kind = kindOfFieldType(DataType);
      return kind == TSqlColumnKind::Date || kind == TSqlColumnKind::Time ? kind : TSqlColumnKind::DateTime;
    }
    default: {
      if (Value.isInteger()) return TSqlColumnKind::Integer;
      // A text for a decimal travels as the decimal's digits (see SqlParamText).
      const TSqlColumnKind kind = kindOfFieldType(DataType);
      if (kind == TSqlColumnKind::Blob || (kind == TSqlColumnKind::Decimal && Value.isString())) return kind;
      return TSqlColumnKind::Text;
    }
  }
}

// Relies on ColumnsRead having filled Result.Columns, since the columns give both the number of
// cells to read and the kind of each.
void TSqlResultCollector::RowRead(const TSqlCell* Cells) {
  std::vector<Variant>& row = Result.Rows.emplace_back();
  row.reserve(Result.Columns.size());
  for (std::size_t c = 0; c < Result.Columns.size(); ++c)
    row.push_back(SqlCellValue(Result.Columns[c].Kind, Cells[c]));
}

void ReadSqlResult(const TSqlResult& Result, TSqlRowReader& Reader) {
  // A statement without columns answers no rows, so the reader is not called at all.
  if (Result.Columns.empty()) return;
  Reader.ColumnsRead(Result.Columns);
  std::vector<TSqlCell> cells(Result.Columns.size());
  // Cells only view their bytes, so text made during conversion needs an owner until RowRead
  // returns. Each column has its own slot, which the next row may overwrite.
  std::vector<std::string> texts(Result.Columns.size());
  for (const std::vector<Variant>& row : Result.Rows) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Variant& value = row[c];
      TSqlCell& cell = cells[c];
      // Resetting the cell keeps the previous row's value from showing through when this one is
      // Null.
      cell = TSqlCell();
      if (value.isNull() || value.isEmpty()) continue;
      cell.Null = false;
      switch (Result.Columns[c].Kind) {
        case TSqlColumnKind::Integer: cell.Integer = value.toInt64(); break;
        case TSqlColumnKind::Boolean: cell.Integer = value.toBool() ? 1 : 0; break;
        case TSqlColumnKind::Float:
        case TSqlColumnKind::Date:
        case TSqlColumnKind::Time:
        case TSqlColumnKind::DateTime: cell.Float = value.toDouble(); break;
        case TSqlColumnKind::Decimal:
          // The text is stored in texts[c] first and the view is taken from there; a view of the
          // temporary string would dangle.
          cell.Bytes = texts[c] = value.type() == varCurrency ? SqlCurrencyText(value.toCurrency())
                                  : value.isString()          ? value.toString()
                                                              : SqlShortestDecimalText(value.toDouble());
          break;
        // A string is viewed in place inside Result, which outlives the call; other values are
        // converted and kept in texts[c].
        default: cell.Bytes = value.isString() ? std::string_view(value.rawString()) : (texts[c] = value.toString());
      }
    }
    Reader.RowRead(cells.data());
  }
}

// This default holds the complete result in memory before the reader sees the first row. A driver
// that can fetch row by row overrides it.
std::int64_t TSqlSession::Read(const std::string& Sql, const TSqlParams& Params, TSqlRowReader& Reader) {
  TSqlResult result = Execute(Sql, Params);
  ReadSqlResult(result, Reader);
  return result.RowsAffected;
}

void TSqlSession::SetIsolation(TSqlIsolation Level) {
  // Default asks for nothing and passes silently, so callers can set it on a session that has no
  // levels.
  if (Level != TSqlIsolation::Default) DatabaseError("This server has no transaction isolation levels to choose");
}

bool TSqlSession::WaitNotification(int, TSqlNotification&) {
  DatabaseError("This server sends no event notifications");
}

std::vector<TSqlProcParam> TSqlSession::ProcedureParams(const std::string&) {
  DatabaseError("This server has no stored procedures");
}

TSqlResult TSqlSession::CallProcedure(const std::string&, const std::vector<TSqlProcParam>&, const TSqlParams&) {
  DatabaseError("This server has no stored procedures");
}

// A Null gives the same empty string as an empty text, so a caller that must tell them apart
// checks IsNull first.
std::string SqlParamText(const TSqlParam& Param) {
  const Variant& value = Param.Value;
  if (Param.IsNull()) return {};
  switch (Param.Kind) {
    case TSqlColumnKind::Blob: return SqlParamBytes(Param);
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime:
      // A text the script gave goes as it is, for the server to read.
      return value.isString() ? value.toString() : SqlDateTimeText(Param.Kind, value.toDouble());
    // Each form keeps its digits: currency, string and integer values are written without passing
    // through a double, which could round them.
    case TSqlColumnKind::Decimal:
      if (value.type() == varCurrency) return SqlCurrencyText(value.toCurrency());
      if (value.isString()) return SqlDecimalTextOf(value.rawString());
      if (value.isInteger()) return value.toString();
      return SqlShortestDecimalText(value.toDouble());
    default: break;
  }
  switch (value.type()) {
    case varBoolean: return value.toBool() ? "true" : "false";
    case varSingle:
    case varDouble: {
      char text[40];
      // Seventeen significant digits are enough to read the same double back, so 0.1 is written as
      // 0.10000000000000001. The longest such text is 24 characters, well within the buffer.
      std::snprintf(text, sizeof text, "%.17g", value.toDouble());
      return text;
    }
    case varCurrency: return SqlCurrencyText(value.toCurrency());
    default: return value.toString();
  }
}

std::string SqlParamBytes(const TSqlParam& Param) {
  if (Param.IsNull()) return {};
  // A byte array gives its raw bytes; other values, such as a string sent as a blob, give the
  // bytes of their text.
  return Param.Value.isArray() ? BytesFromVariant(Param.Value) : Param.Value.toString();
}

std::vector<std::string> SqlFirstColumn(const TSqlResult& Result) {
  std::vector<std::string> texts;
  // Every row must have at least one cell, as the first is read unchecked.
  for (const auto& row : Result.Rows) texts.push_back(row[0].toString());
  return texts;
}

// Being listed does not mean a protocol can be opened: "ado", "mssql", "oracle" and "ASA" are
// here, yet OpenSqlSession raises for them.
const std::vector<std::string>& SqlProtocolNames() {
  static const std::vector<std::string> names = {"ado",   "firebird", "FreeTDS_MsSQL>=2005", "mariadb", "mssql",
                                                 "mysql", "oracle",   "postgresql",          "sqlite",  "ASA"};
  return names;
}

std::unique_ptr<TSqlSession> OpenSqlSession(const std::string& Protocol, const TSqlConnectSettings& Settings) {
  // Lower-casing and prefix matching let "FreeTDS_MsSQL>=2005" reach the FreeTDS driver and allow
  // version suffixes such as "postgresql-9". "ado", "mssql" and "sybase" must match whole, so a
  // longer form of them raises the "not found" error instead.
  std::string p = UTF8LowerCase(Protocol);
  if (p.rfind("postgresql", 0) == 0) return OpenPostgreSqlSession(Settings);
  if (p.rfind("sqlite", 0) == 0) return OpenSqliteSession(Settings);
  if (p.rfind("mysql", 0) == 0 || p.rfind("mariadb", 0) == 0) return OpenMariaDbSession(Settings);
  if (p.rfind("firebird", 0) == 0 || p.rfind("interbase", 0) == 0) return OpenFirebirdSession(Settings);
  if (p.rfind("freetds", 0) == 0) return OpenFreeTdsSession(Settings);
  if (p.rfind("oracle", 0) == 0 || p == "ado" || p.rfind("asa", 0) == 0 || p == "mssql" || p == "sybase")
    DatabaseError("The " + Protocol + " client library is not available on this platform");
  DatabaseError("Requested database driver was not found: \"" + Protocol + "\"");
}
