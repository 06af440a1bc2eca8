#include "platform/db/multi/sql_bind.h"

#include "platform/db/multi/sql_text.h"
#include "platform/db/params.h"

namespace {
// The statement with the session's placeholders, and the values that go with them.
std::string bindParams(TSqlSession& Session, std::string_view Sql,
                       const std::function<Variant(const std::string&)>& ValueOf, std::vector<Variant>& Values) {
  TSqlParamText split = SplitSqlParams(Sql);
  std::string text = split.Pieces[0];
  for (std::size_t i = 0; i < split.Names.size(); ++i) {
    Values.push_back(ValueOf(split.Names[i]));
    text += Session.Placeholder(int(i) + 1) + split.Pieces[i + 1];
  }
  return text;
}

Variant paramValue(const TParams& Params, const std::string& Name) { return Params.ParamByName(Name)->Value(); }
}  // namespace

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql,
                        const std::function<Variant(const std::string&)>& ValueOf) {
  std::vector<Variant> values;
  std::string text = bindParams(Session, Sql, ValueOf, values);
  return Session.Execute(text, values);
}

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql, const TParams& Params) {
  return ExecuteBound(Session, Sql, [&](const std::string& Name) { return paramValue(Params, Name); });
}

std::int64_t ReadBound(TSqlSession& Session, std::string_view Sql, const TParams& Params, TSqlRowReader& Reader) {
  std::vector<Variant> values;
  std::string text = bindParams(
      Session, Sql, [&](const std::string& Name) { return paramValue(Params, Name); }, values);
  return Session.Read(text, values, Reader);
}
