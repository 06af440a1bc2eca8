// Changing the sort order of a select statement's text: its own top-level
// ORDER BY (not one inside parentheses, a quoted text or a comment) is
// replaced, and ROWS, OFFSET, FETCH, FOR UPDATE or WITH LOCK after it stay.
#pragma once

#include <string>

// The statement ordered by OrderFields ("NAME DESC, ID"); an empty OrderFields
// removes the statement's ORDER BY.
std::string ReplaceOrderBy(const std::string& SQL, const std::string& OrderFields);
