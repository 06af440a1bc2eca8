program DataSqlValuesServers;
{ The SQL value cases of units/sql_value_cases.pas on MariaDB and Firebird (data_sql_values: SQLite and PostgreSQL),
  each server apart so that a case stays well within its time limit. }
uses sql_value_cases;
begin
  StartCases('/tmp/velko_sql_values_servers_case');
  RunSuite('mariadb');
  RunSuite('firebird');
  EndCases;
end.
