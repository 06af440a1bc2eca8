/*
 * Splits a statement at its parameter names, puts the session's numbered placeholders in their
 * place and collects the values in the same order. The ExecuteBound forms return the whole result,
 * while ReadBound passes rows to a reader.
 */
#include "platform/db/multi/sql_bind.h"

#include "platform/db/multi/sql_text.h"
#include "platform/db/params.h"

namespace {
// The statement with the session's placeholders, and the values that go with them.
std::string bindParams(TSqlSession& Session, std::string_view Sql,
                       const std::function<TSqlParam(const std::string&)>& ValueOf, TSqlParams& Values) {
  // Pieces holds one entry more than Names. For "a = :x" the pieces "a = " and "" surround x,
  // giving "a = $1" if the session writes $1.
  TSqlParamText split = SplitSqlParams(Sql);
  std::string text = split.Pieces[0];
  for (std::size_t i = 0; i < split.Names.size(); ++i) {
    // Values grow in step with the placeholder numbers, so a name listed twice is looked up and
    // sent twice.
    Values.push_back(ValueOf(split.Names[i]));
    text += Session.Placeholder(int(i) + 1) + split.Pieces[i + 1];
  }
  return text;
}

TSqlParam paramValue(const TParams& Params, const std::string& Name) { return SqlParamOf(*Params.ParamByName(Name)); }
}  // namespace

TSqlParam SqlParamOf(const TParam& Param) {
  // DataType counts here: the string "12.5" for an ftBCD parameter travels as Decimal, but as Text
  // if judged by value alone.
  return TSqlParam(Param.Value(), SqlParamKind(Param.Value(), Param.DataType()));
}

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql,
                        const std::function<TSqlParam(const std::string&)>& ValueOf) {
  TSqlParams values;
  std::string text = bindParams(Session, Sql, ValueOf, values);
  return Session.Execute(text, values);
}

TSqlResult ExecuteBound(TSqlSession& Session, std::string_view Sql, const TParams& Params) {
  return ExecuteBound(Session, Sql, [&](const std::string& Name) { return paramValue(Params, Name); });
}

std::int64_t ReadBound(TSqlSession& Session, std::string_view Sql, const TParams& Params, TSqlRowReader& Reader) {
  TSqlParams values;
  std::string text = bindParams(
      Session, Sql, [&](const std::string& Name) { return paramValue(Params, Name); }, values);
  return Session.Read(text, values, Reader);
}
