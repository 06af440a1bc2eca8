#include "platform/db/multi/sql_driver.h"

#include <cstdio>

#include "platform/db/db_error.h"
#include "platform/db/multi/sql_drivers.h"
#include "platform/rtl/utf8.h"

std::string TSqlSession::QuoteName(const std::string& Name) const {
  std::string quoted = "\"";
  for (char c : Name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

Variant SqlCellValue(TSqlColumnKind Kind, const TSqlCell& Cell) {
  if (Cell.Null) return Variant::null();
  switch (Kind) {
    case TSqlColumnKind::Integer: return Variant((long long)Cell.Integer);
    case TSqlColumnKind::Boolean: return Variant(Cell.Integer != 0);
    case TSqlColumnKind::Float: return Variant(Cell.Float);
    default: return Variant(Cell.Bytes);
  }
}

void TSqlResultCollector::RowRead(const TSqlCell* Cells) {
  std::vector<Variant>& row = Result.Rows.emplace_back();
  row.reserve(Result.Columns.size());
  for (std::size_t c = 0; c < Result.Columns.size(); ++c)
    row.push_back(SqlCellValue(Result.Columns[c].Kind, Cells[c]));
}

void ReadSqlResult(const TSqlResult& Result, TSqlRowReader& Reader) {
  if (Result.Columns.empty()) return;
  Reader.ColumnsRead(Result.Columns);
  std::vector<TSqlCell> cells(Result.Columns.size());
  std::vector<std::string> texts(Result.Columns.size());
  for (const std::vector<Variant>& row : Result.Rows) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Variant& value = row[c];
      TSqlCell& cell = cells[c];
      cell = TSqlCell();
      if (value.isNull() || value.isEmpty()) continue;
      cell.Null = false;
      switch (Result.Columns[c].Kind) {
        case TSqlColumnKind::Integer: cell.Integer = value.toInt64(); break;
        case TSqlColumnKind::Boolean: cell.Integer = value.toBool() ? 1 : 0; break;
        case TSqlColumnKind::Float: cell.Float = value.toDouble(); break;
        default: cell.Bytes = value.isString() ? std::string_view(value.rawString()) : (texts[c] = value.toString());
      }
    }
    Reader.RowRead(cells.data());
  }
}

std::int64_t TSqlSession::Read(const std::string& Sql, const std::vector<Variant>& Params, TSqlRowReader& Reader) {
  TSqlResult result = Execute(Sql, Params);
  ReadSqlResult(result, Reader);
  return result.RowsAffected;
}

bool TSqlSession::WaitNotification(int, TSqlNotification&) {
  DatabaseError("This server sends no event notifications");
}

std::vector<TSqlProcParam> TSqlSession::ProcedureParams(const std::string&) {
  DatabaseError("This server has no stored procedures");
}

TSqlResult TSqlSession::CallProcedure(const std::string&, const std::vector<TSqlProcParam>&,
                                      const std::vector<Variant>&) {
  DatabaseError("This server has no stored procedures");
}

std::string SqlParamText(const Variant& Value) {
  switch (Value.type()) {
    case varBoolean: return Value.toBool() ? "true" : "false";
    case varSingle:
    case varDouble:
    case varCurrency: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", Value.toDouble());
      return text;
    }
    default: return Value.toString();
  }
}

std::vector<std::string> SqlFirstColumn(const TSqlResult& Result) {
  std::vector<std::string> texts;
  for (const auto& row : Result.Rows) texts.push_back(row[0].toString());
  return texts;
}

const std::vector<std::string>& SqlProtocolNames() {
  static const std::vector<std::string> names = {"ado",   "firebird", "FreeTDS_MsSQL>=2005", "mariadb", "mssql",
                                                 "mysql", "oracle",   "postgresql",          "sqlite",  "ASA"};
  return names;
}

std::unique_ptr<TSqlSession> OpenSqlSession(const std::string& Protocol, const TSqlConnectSettings& Settings) {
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
