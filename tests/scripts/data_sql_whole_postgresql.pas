program DataSqlWholePostgresql;
{ The cases of units/sql_cases.pas on PostgreSQL, each checked with its own client. }
uses sql_cases;
begin
  RunCases('postgresql', '/tmp/velko_sql_whole_postgresql');
end.
