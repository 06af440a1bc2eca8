program DataSqlWholeFirebird;
{ The cases of units/sql_cases.pas on Firebird, each checked with its own client. }
uses sql_cases;
begin
  RunCases('firebird', '/tmp/velko_sql_whole_firebird');
end.
