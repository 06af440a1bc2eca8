// Runs a statement with ":name" parameters: the names become the session's
// placeholders and the values of the same-named parameters travel bound.
#pragma once

#include <string_view>

#include "platform/db/multi/sql_driver.h"

class TParams;

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql, const TParams& Params);
