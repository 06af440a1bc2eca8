#include "platform/db/multi/sql_bind.h"

#include "platform/db/multi/sql_text.h"
#include "platform/db/params.h"

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql,
                        const std::function<Variant(const std::string&)>& ValueOf) {
  TSqlParamText split = SplitSqlParams(Sql);
  std::string text = split.Pieces[0];
  std::vector<Variant> values;
  for (std::size_t i = 0; i < split.Names.size(); ++i) {
    values.push_back(ValueOf(split.Names[i]));
    text += Session.Placeholder(int(i) + 1) + split.Pieces[i + 1];
  }
  return Session.Execute(text, values);
}

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql, const TParams& Params) {
  return ExecuteBound(Session, Sql, [&](const std::string& Name) { return Params.ParamByName(Name)->Value(); });
}
