program DataZeosProperties;
{ The multi-database binding's published properties that scripts set by
  their values' names: a connection's Properties reach the client library
  (PostgreSQL's application_name, SQLite's foreign_keys, a MariaDB time
  limit; an unknown one is refused by name) and its TransactIsolationLevel
  the server's transactions; TZSQLMetadata lists by MetadataType. }

function Env(const Name: string): string;
begin
  Result := GetEnvironmentVariable(Name);
end;

function First(C: TZConnection; const SQL: string): string;
var
  Q: TZQuery;
begin
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := SQL;
  Q.Open;
  Result := Q.Fields[0].AsString;
  Q.Free;
end;

procedure Server(C: TZConnection; const Prefix, Protocol: string);
begin
  C.Protocol := Protocol;
  C.HostName := '127.0.0.1';
  C.Port := StrToInt(Env(Prefix + 'PORT'));
  C.Database := Env(Prefix + 'DATABASE');
  C.User := Env(Prefix + 'USER');
  C.Password := Env(Prefix + 'PASS');
end;

var
  C: TZConnection;
  M: TZSQLMetadata;
  S: string;
begin
  C := TZConnection.Create(nil);
  Server(C, 'VELKO_TEST_PG_', 'postgresql');
  C.Properties.Add('application_name=velko_properties_case');
  C.TransactIsolationLevel := tiSerializable;
  C.Connect;
  Print('postgresql ' + First(C, 'SELECT current_setting(''application_name'')') + ', ' +
    First(C, 'SHOW transaction_isolation'));
  C.TransactIsolationLevel := tiReadCommitted;
  Print('postgresql now ' + First(C, 'SHOW transaction_isolation'));
  C.ExecuteDirect('DROP TABLE IF EXISTS zp_items');
  C.ExecuteDirect('CREATE TABLE zp_items (id INTEGER PRIMARY KEY, name VARCHAR(10))');
  M := TZSQLMetadata.Create(nil);
  M.Connection := C;
  M.MetadataType := mdColumns;
  M.TableName := 'zp_items';
  M.Open;
  S := '';
  while not M.Eof do
  begin
    S := S + M.FieldByName('COLUMN_NAME').AsString + ' ';
    M.Next;
  end;
  Print('columns ' + S);
  M.Close;
  M.MetadataType := mdSchemas;
  M.Open;
  Print('schemas listed ' + IntToStr(Ord(M.Locate('TABLE_SCHEM', 'public', []))));
  M.Free;
  C.ExecuteDirect('DROP TABLE zp_items');
  C.Free;

  C := TZConnection.Create(nil);
  Server(C, 'VELKO_TEST_MARIADB_', 'mariadb');
  C.Properties.Add('read_timeout=30');
  C.TransactIsolationLevel := tiReadUncommitted;
  C.Connect;
  Print('mariadb ' + First(C, 'SELECT @@tx_isolation'));
  C.Disconnect;
  C.Properties.Add('compression=yes');
  try
    C.Connect;
  except
    on E: Exception do Print(E.Message);
  end;
  C.Free;

  DeleteFile('/tmp/velko_zeos_properties_case.db');
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := '/tmp/velko_zeos_properties_case.db';
  C.Properties.Text := 'foreign_keys=ON';
  C.Connect;
  Print('sqlite foreign_keys ' + First(C, 'PRAGMA foreign_keys'));
  C.Disconnect;
  C.Properties.Text := 'foreign_keys=ON; DROP TABLE x';
  try
    C.Connect;
  except
    on E: Exception do Print(E.Message);
  end;
  C.Free;
  DeleteFile('/tmp/velko_zeos_properties_case.db');
end.
