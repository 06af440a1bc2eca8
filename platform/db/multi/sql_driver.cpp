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
  if (p.rfind("oracle", 0) == 0 || p == "ado" || p.rfind("asa", 0) == 0 || p == "mssql" || p == "sybase")
    DatabaseError("The " + Protocol + " client library is not available on this platform");
  DatabaseError("Requested database driver was not found: \"" + Protocol + "\"");
}
