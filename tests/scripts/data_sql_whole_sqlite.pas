program DataSqlWholeSqlite;
{ The cases of units/sql_cases.pas on SQLite, each checked with its own client. }
uses sql_cases;
begin
  RunCases('sqlite', '/tmp/velko_sql_whole_sqlite');
end.
