unit sql_servers;
{ The test servers the SQL cases talk to: a TZConnection set up for SQLite
  (a file), PostgreSQL, MariaDB or Firebird (a fresh database), and what each
  server's own client (sqlite3, psql, mariadb, isql-fb) shows of a query, one
  line a row, the values separated by "|". }
interface

// Names the files the cases make (FilePrefix + '.out', '.db' ...).
procedure StartServers(const FilePrefix: string);
// Removes them.
procedure EndServers;
function Env(const Name: string): string;
// Runs a shell command line and answers what it wrote, without the last line break.
function Shell(const Command: string): string;
// Sets C up for Server ('sqlite', 'postgresql', 'mariadb' or 'firebird').
procedure SetupConnection(C: TZConnection; const Server: string);
// The Firebird database SetupConnection made, as isql-fb and TIBDatabase name it.
function FirebirdDatabaseName: string;
// What the server's own client shows of Sql's rows. Sql holds no double quote.
function ClientQuery(C: TZConnection; const Server, Sql: string): string;

implementation

var
  Prefix: string;

function Env(const Name: string): string;
begin
  Result := GetEnvironmentVariable(Name);
end;

function Shell(const Command: string): string;
var
  P: TProcess;
  L: TStringList;
begin
  P := TProcess.Create(nil);
  P.Executable := '/bin/sh';
  P.Parameters.Add('-c');
  P.Parameters.Add('(' + Command + ') > ' + Prefix + '.out 2>&1');
  P.Options := [poWaitOnExit];
  P.Execute;
  P.Free;
  L := TStringList.Create;
  L.LoadFromFile(Prefix + '.out');
  Result := TrimRight(L.Text);
  L.Free;
end;

function FirebirdDatabaseName: string;
begin
  Result := Env('VELKO_TEST_FIREBIRD_DATA') + '/' + ExtractFileName(Prefix) + '.fdb';
end;

// A fresh Firebird database, made through the Firebird binding.
procedure NewFirebirdDatabase;
var
  DB: TIBDatabase;
begin
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := Env('VELKO_TEST_FIREBIRD_HOST') + ':' + FirebirdDatabaseName;
  DB.Params.Add('user_name=' + Env('VELKO_TEST_FIREBIRD_USER'));
  DB.Params.Add('password=' + Env('VELKO_TEST_FIREBIRD_PASS'));
  try
    DB.Open;
    DB.DropDatabase;
  except
  end;
  DB.CreateDatabase;
  DB.Close;
  DB.Free;
end;

procedure SetupConnection(C: TZConnection; const Server: string);
var
  Vars, Host: string;
begin
  if Server = 'sqlite' then
  begin
    C.Protocol := 'sqlite-3';
    C.Database := Prefix + '.db';
    Exit;
  end;
  if Server = 'firebird' then
  begin
    NewFirebirdDatabase;
    Host := Env('VELKO_TEST_FIREBIRD_HOST');
    C.Protocol := 'firebird';
    C.HostName := Copy(Host, 1, Pos('/', Host) - 1);
    C.Port := StrToInt(Copy(Host, Pos('/', Host) + 1, 10));
    C.Database := FirebirdDatabaseName;
    C.User := Env('VELKO_TEST_FIREBIRD_USER');
    C.Password := Env('VELKO_TEST_FIREBIRD_PASS');
    Exit;
  end;
  if Server = 'postgresql' then Vars := 'VELKO_TEST_PG_' else Vars := 'VELKO_TEST_MARIADB_';
  C.Protocol := Server;
  C.HostName := '127.0.0.1';
  C.Port := StrToInt(Env(Vars + 'PORT'));
  C.Database := Env(Vars + 'DATABASE');
  C.User := Env(Vars + 'USER');
  C.Password := Env(Vars + 'PASS');
end;

function ClientQuery(C: TZConnection; const Server, Sql: string): string;
begin
  if Server = 'postgresql' then
    Result := Shell('PGPASSWORD="$VELKO_TEST_PG_PASS" psql -X -At -F"|" -h 127.0.0.1 -p "$VELKO_TEST_PG_PORT" ' +
      '-U "$VELKO_TEST_PG_USER" -d "$VELKO_TEST_PG_DATABASE" -c "' + Sql + '"')
  else if Server = 'mariadb' then
    Result := Shell('MYSQL_PWD="$VELKO_TEST_MARIADB_PASS" mariadb -N -B -h 127.0.0.1 -P "$VELKO_TEST_MARIADB_PORT" ' +
      '-u "$VELKO_TEST_MARIADB_USER" "$VELKO_TEST_MARIADB_DATABASE" -e "' + Sql + '" | tr ''\t'' ''|''')
  else if Server = 'sqlite' then
    Result := Shell('sqlite3 -separator "|" ' + C.Database + ' "' + Sql + '"')
  else
    // isql lists a row's values one a line, a blank line after each row.
    Result := Shell('printf "%s\n" "SET LIST ON;" "' + Sql + ';" | isql-fb -q -user "$VELKO_TEST_FIREBIRD_USER" ' +
      '-password "$VELKO_TEST_FIREBIRD_PASS" "$VELKO_TEST_FIREBIRD_HOST:' + FirebirdDatabaseName + '" | ' +
      'awk ''NF == 0 { if (line != "") print line; line = ""; next } ' +
      '{ v = $2; for (i = 3; i <= NF; i++) v = v " " $i; line = line (line == "" ? "" : "|") v } ' +
      'END { if (line != "") print line }''');
end;

procedure StartServers(const FilePrefix: string);
begin
  Prefix := FilePrefix;
end;

procedure EndServers;
begin
  DeleteFile(Prefix + '.out');
  DeleteFile(Prefix + '.db');
end;

end.
