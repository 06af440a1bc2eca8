program DataSqlCatalogs;
{ GetCatalogNames and GetSchemaNames list what the server's own catalogs
  hold, the same names its own client lists: PostgreSQL's databases and
  schemas, MariaDB's databases (it has no schemas apart from them), SQLite's
  attached databases as schemas, and nothing on Firebird, which has neither. }
var
  OutFile: string;

function Env(const Name: string): string;
begin
  Result := GetEnvironmentVariable(Name);
end;

// Runs a shell command line and answers what it wrote.
function Shell(const Command: string): string;
var
  P: TProcess;
  L: TStringList;
begin
  P := TProcess.Create(nil);
  P.Executable := '/bin/sh';
  P.Parameters.Add('-c');
  P.Parameters.Add('(' + Command + ') > ' + OutFile + ' 2>&1');
  P.Options := [poWaitOnExit];
  P.Execute;
  P.Free;
  L := TStringList.Create;
  L.LoadFromFile(OutFile);
  Result := L.Text;
  L.Free;
end;

function YesNo(B: Boolean): string;
begin
  if B then Result := 'yes' else Result := 'no';
end;

// The names ours lists against those the client lists (one a line, sorted),
// and whether Wanted (Shown so) is among them.
procedure Compare(const What: string; Ours: TStringList; const Client, Wanted, Shown: string);
var
  Theirs: TStringList;
begin
  Theirs := TStringList.Create;
  Theirs.Text := Client;
  Theirs.Sort;
  Ours.Sort;
  Print(What + ': as the client lists them: ' + YesNo(Ours.Text = Theirs.Text) + ', none: ' + YesNo(Ours.Count = 0) +
    ', holding ' + Shown + ': ' + YesNo((Wanted <> '') and (Ours.IndexOf(Wanted) >= 0)));
  Theirs.Free;
end;

var
  C: TZConnection;
  L: TStringList;
  Host, Psql, Maria: string;
  DB: TIBDatabase;
begin
  OutFile := '/tmp/velko_sql_catalogs_case.out';
  L := TStringList.Create;

  C := TZConnection.Create(nil);
  C.Protocol := 'postgresql';
  C.HostName := '127.0.0.1';
  C.Port := StrToInt(Env('VELKO_TEST_PG_PORT'));
  C.Database := Env('VELKO_TEST_PG_DATABASE');
  C.User := Env('VELKO_TEST_PG_USER');
  C.Password := Env('VELKO_TEST_PG_PASS');
  C.Connect;
  Psql := 'PGPASSWORD="$VELKO_TEST_PG_PASS" psql -X -At -h 127.0.0.1 -p "$VELKO_TEST_PG_PORT" ' +
    '-U "$VELKO_TEST_PG_USER" -d "$VELKO_TEST_PG_DATABASE" -c ';
  C.GetCatalogNames(L);
  Compare('postgresql catalogs', L, Shell(Psql + '"SELECT datname FROM pg_database WHERE NOT datistemplate"'),
    Env('VELKO_TEST_PG_DATABASE'), 'its database');
  C.GetSchemaNames(L);
  Compare('postgresql schemas', L, Shell(Psql + '"SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE ' +
    '''pg\_%'' AND nspname <> ''information_schema''"'), 'public', 'public');
  C.Free;

  C := TZConnection.Create(nil);
  C.Protocol := 'mariadb';
  C.HostName := '127.0.0.1';
  C.Port := StrToInt(Env('VELKO_TEST_MARIADB_PORT'));
  C.Database := Env('VELKO_TEST_MARIADB_DATABASE');
  C.User := Env('VELKO_TEST_MARIADB_USER');
  C.Password := Env('VELKO_TEST_MARIADB_PASS');
  C.Connect;
  Maria := 'MYSQL_PWD="$VELKO_TEST_MARIADB_PASS" mariadb -N -B -h 127.0.0.1 -P "$VELKO_TEST_MARIADB_PORT" ' +
    '-u "$VELKO_TEST_MARIADB_USER" -e ';
  C.GetCatalogNames(L);
  Compare('mariadb catalogs', L, Shell(Maria + '"SHOW DATABASES"'), C.Database, 'its database');
  C.GetSchemaNames(L);
  Compare('mariadb schemas', L, '', '', '-');
  C.Free;

  DeleteFile('/tmp/velko_sql_catalogs_case.db');
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := '/tmp/velko_sql_catalogs_case.db';
  C.Connect;
  C.ExecuteDirect('CREATE TABLE t (a INTEGER)');
  C.GetCatalogNames(L);
  Compare('sqlite catalogs', L, '', '', '-');
  C.GetSchemaNames(L);
  Compare('sqlite schemas', L, Shell('sqlite3 ' + C.Database + ' "SELECT name FROM pragma_database_list"'), 'main', 'main');
  C.Free;
  DeleteFile('/tmp/velko_sql_catalogs_case.db');

  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := Env('VELKO_TEST_FIREBIRD_HOST') + ':' + Env('VELKO_TEST_FIREBIRD_DATA') + '/sql_catalogs_case.fdb';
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
  Host := Env('VELKO_TEST_FIREBIRD_HOST');
  C := TZConnection.Create(nil);
  C.Protocol := 'firebird';
  C.HostName := Copy(Host, 1, Pos('/', Host) - 1);
  C.Port := StrToInt(Copy(Host, Pos('/', Host) + 1, 10));
  C.Database := Env('VELKO_TEST_FIREBIRD_DATA') + '/sql_catalogs_case.fdb';
  C.User := Env('VELKO_TEST_FIREBIRD_USER');
  C.Password := Env('VELKO_TEST_FIREBIRD_PASS');
  C.Connect;
  C.GetCatalogNames(L);
  Compare('firebird catalogs', L, '', '', '-');
  C.GetSchemaNames(L);
  Compare('firebird schemas', L, '', '', '-');
  C.Free;

  L.Free;
  DeleteFile(OutFile);
end.
