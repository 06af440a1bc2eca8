program DataSqlWholeMariadb;
{ The cases of units/sql_cases.pas on MariaDB, each checked with its own client. }
uses sql_cases;
begin
  RunCases('mariadb', '/tmp/velko_sql_whole_mariadb');
end.
