// Runs a statement with ":name" parameters: the names become the session's
// placeholders and their values travel bound.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/db/multi/sql_driver.h"

class TParam;
class TParams;

// ValueOf answers the value for a parameter name.
TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql,
                        const std::function<TSqlParam(const std::string&)>& ValueOf);
// The values of the same-named parameters of Params, each travelling as its
// DataType says.
TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql, const TParams& Params);
// One parameter's value as it travels.
TSqlParam SqlParamOf(const TParam& Param);
// The same, handing the rows to Reader as they are read; answers the rows changed or read.
std::int64_t ReadBound(TSqlSession& Session, std::string_view Sql, const TParams& Params, TSqlRowReader& Reader);
