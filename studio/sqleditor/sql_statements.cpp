/*
 * Turns the description of one table, view or stored procedure into the text of a SELECT, INSERT,
 * UPDATE, DELETE or EXECUTE PROCEDURE statement. Each generator feeds a local TStatementText line
 * by line and returns its text, so calls share no state. Both selects leave what follows their
 * FROM line to selectTail. Values are written as parameters: a colon and the field's or
 * parameter's own name.
 */
#include "studio/sqleditor/sql_statements.h"

#include <algorithm>

namespace {

const char* const kLineBreak = "\r\n";

// Builds a statement line by line.
class TStatementText {
 public:
  // The break goes in front of a line, once there is text before it, so the finished statement
  // does not end in one.
  void Line(const std::string& Text) {
    if (!text_.empty()) text_ += kLineBreak;
    text_ += Text;
  }
  // One line per name, Head + name + Tail(name); "," behind all but the last.
  template <class TTail>
  void List(const std::vector<std::string>& Names, const std::string& Head, TTail Tail) {
    for (std::size_t i = 0; i < Names.size(); ++i)
      Line(Head + Names[i] + Tail(Names[i]) + (i + 1 < Names.size() ? "," : ""));
  }
  void List(const std::vector<std::string>& Names, const std::string& Head) {
    List(Names, Head, [](const std::string&) { return std::string(); });
  }
  // "  (", one line per name, "  )".
  void Parenthesised(const std::vector<std::string>& Names, const std::string& Head) {
    Line("  (");
    List(Names, Head);
    Line("  )");
  }
  // WhereLine, then a condition on every key field, one a line, joined by
  // AND; nothing without key fields.
  void KeyConditions(const std::vector<std::string>& Keys, const std::string& WhereLine = "WHERE") {
    if (Keys.empty()) return;
    Line(WhereLine);
    for (std::size_t i = 0; i < Keys.size(); ++i)
      Line("  " + Keys[i] + " = :" + Keys[i] + (i + 1 < Keys.size() ? " AND" : ""));
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// A procedure's input parameters in parentheses, or, for a refresh, the
// condition that finds the row again by its key.
void selectTail(TStatementText& Text, const TSQLObjectInfo& Object, const TSQLGenOptions& Options,
                const std::string& WhereLine) {
  // A procedure is settled first, so Refresh has no effect on it, and without input parameters it
  // gets no parentheses at all.
  if (Object.IsProcedure()) {
    if (!Object.InputParams.empty()) Text.Parenthesised(Object.InputParams, "  :");
  } else if (Options.Refresh) {
    Text.KeyConditions(Object.KeyFields, WhereLine);
  }
}

}  // namespace

std::vector<std::string> TSQLObjectInfo::NonKeyFields() const {
  std::vector<std::string> fields;
  // Names are compared exactly, case included, and the order of Fields is kept.
  for (const std::string& field : Fields)
    if (std::find(KeyFields.begin(), KeyFields.end(), field) == KeyFields.end()) fields.push_back(field);
  return fields;
}

std::string GenSelectAllSQL(const TSQLObjectInfo& Object, const TSQLGenOptions& Options) {
  TStatementText text;
  text.Line("SELECT *");
  text.Line("FROM " + Object.Name);
  selectTail(text, Object, Options, "WHERE");
  return text.Text();
}

std::string GenSelectSQL(const TSQLObjectInfo& Object, const TSQLGenOptions& Options) {
  TStatementText text;
  text.Line("SELECT");
  text.List(Object.IsProcedure() ? Object.OutputParams : Object.Fields, "  ");
  text.Line("FROM " + Object.Name);
  selectTail(text, Object, Options, "WHERE ");
  return text.Text();
}

std::string GenInsertSQL(const TSQLObjectInfo& Object, const TSQLGenOptions& Options) {
  // Both parenthesised lists come from this one vector, which keeps columns and values paired by
  // position. With UseReturning, fields ID and NAME and key ID, both lists hold only NAME and the
  // last line is RETURNING ID.
  const std::vector<std::string> fields = Options.UseReturning ? Object.NonKeyFields() : Object.Fields;
  TStatementText text;
  text.Line("INSERT INTO " + Object.Name);
  text.Parenthesised(fields, "  ");
  text.Line("VALUES");
  text.Parenthesised(fields, "  :");
  if (Options.UseReturning && !Object.KeyFields.empty()) {
    std::string keys;
    for (const std::string& key : Object.KeyFields) keys += (keys.empty() ? "" : ", ") + key;
    text.Line("RETURNING " + keys);
  }
  return text.Text();
}

std::string GenUpdateSQL(const TSQLObjectInfo& Object) {
  TStatementText text;
  text.Line("UPDATE " + Object.Name + " SET");
  // Key fields stay out of the assignments and serve in the condition: fields ID and NAME with key
  // ID give "  NAME = :NAME", then WHERE and "  ID = :ID".
  text.List(Object.NonKeyFields(), "  ", [](const std::string& Field) { return " = :" + Field; });
  text.KeyConditions(Object.KeyFields);
  return text.Text();
}

std::string GenDeleteSQL(const TSQLObjectInfo& Object) {
  TStatementText text;
  text.Line("DELETE FROM " + Object.Name);
  text.KeyConditions(Object.KeyFields);
  return text.Text();
}

std::string GenExecProcSQL(const TSQLObjectInfo& Object) {
  TStatementText text;
  text.Line("EXECUTE PROCEDURE " + Object.Name);
  if (!Object.InputParams.empty()) text.Parenthesised(Object.InputParams, "  :");
  return text.Text();
}
