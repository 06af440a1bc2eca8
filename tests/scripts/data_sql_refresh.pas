program DataSqlRefresh;
{ Refresh and RefreshCurrentRow read from the server what another connection
  changed, on SQLite, PostgreSQL, MariaDB and Firebird: RefreshCurrentRow
  the current row only, Refresh every row (a new one, one gone, a text grown
  longer than its field was) staying on the same record; a row deleted
  meanwhile is reported, and a read-only query refreshes too. }

function Env(const Name: string): string;
begin
  Result := GetEnvironmentVariable(Name);
end;

// A fresh Firebird database for the run, made through the Firebird binding.
function NewFirebirdDatabase: string;
var
  DB: TIBDatabase;
begin
  Result := Env('VELKO_TEST_FIREBIRD_DATA') + '/sql_refresh_case.fdb';
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := Env('VELKO_TEST_FIREBIRD_HOST') + ':' + Result;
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

// Two connections to the same database.
procedure Setup(C, Other: TZConnection; const Server, FirebirdFile: string);
var
  Prefix, Host: string;
begin
  if Server = 'sqlite' then
  begin
    C.Protocol := 'sqlite-3';
    C.Database := '/tmp/velko_sql_refresh_case.db';
  end
  else if Server = 'firebird' then
  begin
    Host := Env('VELKO_TEST_FIREBIRD_HOST');
    C.Protocol := 'firebird';
    C.HostName := Copy(Host, 1, Pos('/', Host) - 1);
    C.Port := StrToInt(Copy(Host, Pos('/', Host) + 1, 10));
    C.Database := FirebirdFile;
    C.User := Env('VELKO_TEST_FIREBIRD_USER');
    C.Password := Env('VELKO_TEST_FIREBIRD_PASS');
  end
  else
  begin
    if Server = 'postgresql' then Prefix := 'VELKO_TEST_PG_' else Prefix := 'VELKO_TEST_MARIADB_';
    C.Protocol := Server;
    C.HostName := '127.0.0.1';
    C.Port := StrToInt(Env(Prefix + 'PORT'));
    C.Database := Env(Prefix + 'DATABASE');
    C.User := Env(Prefix + 'USER');
    C.Password := Env(Prefix + 'PASS');
  end;
  Other.Protocol := C.Protocol;
  Other.HostName := C.HostName;
  Other.Port := C.Port;
  Other.Database := C.Database;
  Other.User := C.User;
  Other.Password := C.Password;
end;

function Rows(D: TDataSet): string;
var
  Id: Integer;
begin
  Id := D.FieldByName('id').AsInteger;
  Result := '';
  D.First;
  while not D.Eof do
  begin
    Result := Result + D.FieldByName('id').AsString + ' ' + D.FieldByName('name').AsString + ' ' +
      IntToStr(Length(D.FieldByName('note').AsString)) + '; ';
    D.Next;
  end;
  D.Locate('id', Id, []);
end;

function Where(D: TDataSet): string;
begin
  Result := 'at ' + D.FieldByName('id').AsString + ' ' + D.FieldByName('name').AsString;
end;

procedure RunSuite(const Server, FirebirdFile: string);
var
  C, Other: TZConnection;
  Q: TZQuery;
  R: TZReadOnlyQuery;
  Note, Long: string;
  I: Integer;
begin
  Print('== ' + Server);
  C := TZConnection.Create(nil);
  Other := TZConnection.Create(nil);
  Setup(C, Other, Server, FirebirdFile);
  C.Connect;
  Other.Connect;
  try
    C.ExecuteDirect('DROP TABLE sqlr_items');
  except
  end;
  if Server = 'firebird' then Note := 'BLOB SUB_TYPE TEXT' else Note := 'TEXT';
  C.ExecuteDirect('CREATE TABLE sqlr_items (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20), note ' + Note + ')');
  for I := 1 to 3 do
    C.ExecuteDirect('INSERT INTO sqlr_items VALUES (' + IntToStr(I) + ', ''item ' + IntToStr(I) + ''', ''short'')');
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'SELECT id, name, note FROM sqlr_items ORDER BY id';
  Q.Open;
  Q.Locate('id', 2, []);

  Other.ExecuteDirect('UPDATE sqlr_items SET name = ''second'' WHERE id = 2');
  Other.ExecuteDirect('UPDATE sqlr_items SET name = ''third'' WHERE id = 3');
  Q.RefreshCurrentRow(False);
  Print(Where(Q) + ' | ' + Rows(Q));

  Long := 'x';
  for I := 1 to 9 do
    Long := Long + Long;
  Other.ExecuteDirect('INSERT INTO sqlr_items VALUES (4, ''fourth'', ''short'')');
  Other.ExecuteDirect('DELETE FROM sqlr_items WHERE id = 1');
  Q.Refresh;
  Print(Where(Q) + ' | ' + Rows(Q));
  Other.ExecuteDirect('UPDATE sqlr_items SET note = ''' + Long + ''' WHERE id = 4');
  Q.Refresh;
  Print(Where(Q) + ' | ' + Rows(Q));

  Other.ExecuteDirect('DELETE FROM sqlr_items WHERE id = 2');
  try
    Q.RefreshCurrentRow(False);
  except
    on E: Exception do Print(E.Message);
  end;
  Q.Close;

  R := TZReadOnlyQuery.Create(nil);
  R.Connection := C;
  R.SQL.Text := 'SELECT id, name, note FROM sqlr_items ORDER BY id';
  R.Open;
  R.Last;
  Other.ExecuteDirect('UPDATE sqlr_items SET name = ''changed'' WHERE id = 4');
  R.Refresh;
  Print(Where(R) + ' | ' + Rows(R));
  R.Free;
  Q.Free;
  C.ExecuteDirect('DROP TABLE sqlr_items');
  Other.Free;
  C.Free;
end;

begin
  DeleteFile('/tmp/velko_sql_refresh_case.db');
  RunSuite('sqlite', '');
  RunSuite('postgresql', '');
  RunSuite('mariadb', '');
  RunSuite('firebird', NewFirebirdDatabase);
  DeleteFile('/tmp/velko_sql_refresh_case.db');
end.
