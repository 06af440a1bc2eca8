// The drivers' entry points, one per client library, used by OpenSqlSession.
#pragma once

#include <memory>

#include "platform/db/multi/sql_driver.h"

class TIBDatabase;

std::unique_ptr<TSqlSession> OpenPostgreSqlSession(const TSqlConnectSettings& Settings);
std::unique_ptr<TSqlSession> OpenSqliteSession(const TSqlConnectSettings& Settings);
std::unique_ptr<TSqlSession> OpenMariaDbSession(const TSqlConnectSettings& Settings);
std::unique_ptr<TSqlSession> OpenFirebirdSession(const TSqlConnectSettings& Settings);
// Attaches Database (not yet connected) to the server and database the
// settings name, with UTF8 texts; raises EDatabaseError when it cannot.
void AttachFirebirdDatabase(TIBDatabase& Database, const TSqlConnectSettings& Settings);
std::unique_ptr<TSqlSession> OpenFreeTdsSession(const TSqlConnectSettings& Settings);

// A parameter value in the text form the servers parse: numbers with a point
// and every digit, Booleans as true/false, dates and times in ISO order
// (SqlDateTimeText), a blob's bytes; Null values have no text (the caller
// binds NULL).
std::string SqlParamText(const TSqlParam& Param);
// A blob parameter's bytes (from a Variant array of bytes or a string).
std::string SqlParamBytes(const TSqlParam& Param);

// The texts of a result's first column, row by row (name lists).
std::vector<std::string> SqlFirstColumn(const TSqlResult& Result);
