#include "platform/db/multi/sql_bind.h"

#include "platform/db/multi/sql_text.h"
#include "platform/db/params.h"

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql, const TParams& Params) {
  TSqlParamText split = SplitSqlParams(Sql);
  std::string text = split.Pieces[0];
  std::vector<Variant> values;
  for (std::size_t i = 0; i < split.Names.size(); ++i) {
    values.push_back(Params.ParamByName(split.Names[i])->Value());
    text += Session.Placeholder(int(i) + 1) + split.Pieces[i + 1];
  }
  return Session.Execute(text, values);
}
