program DataSqlValues;
{ The SQL value cases of units/sql_value_cases.pas on SQLite and PostgreSQL (data_sql_values_servers: MariaDB and Firebird),
  each server apart so that a case stays well within its time limit. }
uses sql_value_cases;
begin
  StartCases('/tmp/velko_sql_values_case');
  RunSuite('sqlite');
  RunSuite('postgresql');
  EndCases;
end.
