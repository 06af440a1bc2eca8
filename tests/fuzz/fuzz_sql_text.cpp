// Reads arbitrary SQL texts and scripts the way the query and script
// components do: quoted parts in every dialect, parameters, the table a SELECT
// reads, its ORDER BY replaced, and statements cut at every kind of end. The first byte picks how a
// script's statements end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/db/fb/order_fields.h"
#include "platform/db/multi/sql_text.h"
#include "platform/db/sql_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const TSqlParamText params = SplitSqlParams(text);
  if (params.Pieces.size() != params.Names.size() + 1) std::abort();
  SelectTableName(text);
  ReplaceOrderBy(std::string(text), "ID");
  for (std::size_t pos = 0; pos < text.size(); ++pos)
    for (const TSqlDialect dialect : {AnySqlDialect, FirebirdSqlDialect}) {
      const std::size_t end = SkipSqlQuoted(text, pos, dialect);
      if (end < pos || end > text.size()) std::abort();
    }
  static const char* const delimiters[] = {";", "^", "GO", "$$"};
  const TSqlScriptEnd ends[] = {TSqlScriptEnd::Delimiter, TSqlScriptEnd::Go, TSqlScriptEnd::EmptyLine};
  for (const std::string& statement : SplitSqlScript(text, ends[data[0] % 3], delimiters[(data[0] / 3) % 4]))
    if (statement.empty() || statement.size() > text.size()) std::abort();
  return 0;
}
