program DataZeosServers;
{ One suite of the multi-database binding run on SQLite, PostgreSQL, MariaDB
  and Firebird in turn: connect, Ping, the table listed, ExecuteDirect, a
  parameterised UPDATE through PN with RowsAffected, a Cyrillic round trip,
  IndexFieldNames 'name DESC', ApplyUpdates and CancelUpdates, TZUpdateSQL,
  TZTable, a stored procedure, a sequence past 2^32, PostgreSQL notifications
  and Firebird event alerts on the main thread (a routine that cancels them
  gets no more), and bad SQL refused. }
var
  Servers: array[0..3] of string;
  I, Alerts: Integer;

function Env(const Name: string): string;
begin
  Result := GetEnvironmentVariable(Name);
end;

procedure ShowNames(D: TDataSet);
var
  S: string;
begin
  S := '';
  D.First;
  while not D.Eof do
  begin
    S := S + D.FieldByName('id').AsString + ' ' + D.FieldByName('name').AsString + ';';
    D.Next;
  end;
  Print(S);
end;

procedure PgNotified(Sender: TObject; Event: string; ProcessID: Integer; Payload: string);
begin
  if ProcessID > 0 then
    Print('notify ' + Event + ' ' + Payload);
  Inc(Alerts);
end;

// Asks for no further alerts.
procedure FbAlert(Sender: TObject; EventName: string; EventCount: Integer; var CancelAlerts: Boolean);
begin
  Print('alert ' + EventName + ' ' + IntToStr(EventCount));
  Inc(Alerts);
  CancelAlerts := True;
end;

// Lets queued alerts reach their routines until there are Count of them (or
// about three seconds have passed).
procedure WaitAlerts(Count: Integer);
var
  K: Integer;
begin
  K := 0;
  while (Alerts < Count) and (K < 300) do
  begin
    Application.ProcessMessages;
    Sleep(10);
    Inc(K);
  end;
end;

procedure Alerters(C: TZConnection; const Server: string);
var
  PG: TZPgEventAlerter;
  IB: TZIBEventAlerter;
begin
  Alerts := 0;
  if Server = 'postgresql' then
  begin
    PG := TZPgEventAlerter.Create(nil);
    PG.Connection := C;
    PG.Events.Add('zs_chan');
    PG.OnNotify := @PgNotified;
    PG.Active := True;
    C.ExecuteDirect('NOTIFY zs_chan, ''hello''');
    WaitAlerts(1);
    PG.Free;
  end;
  if Server = 'firebird' then
  begin
    IB := TZIBEventAlerter.Create(nil);
    IB.Connection := C;
    IB.Events.Add('zs_event');
    IB.OnEventAlert := @FbAlert;
    IB.RegisterEvents;
    C.ExecuteDirect('EXECUTE BLOCK AS BEGIN POST_EVENT ''zs_event''; END');
    WaitAlerts(1);
    Print(IB.Registered);
    C.ExecuteDirect('EXECUTE BLOCK AS BEGIN POST_EVENT ''zs_event''; END');
    WaitAlerts(2);
    Print('alerts ' + IntToStr(Alerts));
    IB.Free;
  end;
end;

// A fresh Firebird database for the run, made through the Firebird binding.
function NewFirebirdDatabase: string;
var
  DB: TIBDatabase;
begin
  Result := Env('VELKO_TEST_FIREBIRD_DATA') + '/zeos_servers_case.fdb';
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

procedure Setup(C: TZConnection; const Server: string);
var
  Prefix, Host: string;
begin
  if Server = 'sqlite' then
  begin
    DeleteFile('/tmp/velko_zeos_servers_case.db');
    C.Protocol := 'sqlite-3';
    C.Database := '/tmp/velko_zeos_servers_case.db';
    Exit;
  end;
  if Server = 'firebird' then
  begin
    Host := Env('VELKO_TEST_FIREBIRD_HOST');
    C.Protocol := 'firebird';
    C.HostName := Copy(Host, 1, Pos('/', Host) - 1);
    C.Port := StrToInt(Copy(Host, Pos('/', Host) + 1, 10));
    C.Database := NewFirebirdDatabase;
    C.User := Env('VELKO_TEST_FIREBIRD_USER');
    C.Password := Env('VELKO_TEST_FIREBIRD_PASS');
    Exit;
  end;
  if Server = 'postgresql' then Prefix := 'VELKO_TEST_PG_' else Prefix := 'VELKO_TEST_MARIADB_';
  C.Protocol := Server;
  C.HostName := '127.0.0.1';
  C.Port := StrToInt(Env(Prefix + 'PORT'));
  C.Database := Env(Prefix + 'DATABASE');
  C.User := Env(Prefix + 'USER');
  C.Password := Env(Prefix + 'PASS');
end;

procedure Quietly(C: TZConnection; const SQL: string);
begin
  try
    C.ExecuteDirect(SQL);
  except
  end;
end;

// The procedure doubles its input into the output parameter.
procedure MakeProcedure(C: TZConnection; const Server: string);
var
  P: TZSQLProcessor;
begin
  P := TZSQLProcessor.Create(nil);
  P.Connection := C;
  if Server = 'postgresql' then
    P.Script.Text := 'CREATE OR REPLACE FUNCTION zs_double(a INTEGER, OUT b INTEGER) AS $$ BEGIN b := a * 2; END; $$ LANGUAGE plpgsql;'
  else if Server = 'mariadb' then
  begin
    Quietly(C, 'DROP PROCEDURE IF EXISTS zs_double');
    P.Script.Text := 'DELIMITER $$' + #10 +
      'CREATE PROCEDURE zs_double(IN a INTEGER, OUT b INTEGER) BEGIN SET b = a * 2; END$$' + #10 + 'DELIMITER ;';
  end
  else
    P.Script.Text := 'SET TERM ^ ;' + #10 +
      'CREATE PROCEDURE zs_double (a INTEGER) RETURNS (b INTEGER) AS BEGIN b = :a * 2; END^' + #10 +
      'SET TERM ; ^';
  P.Execute;
  P.Free;
end;

procedure RunSuite(const Server: string);
var
  C: TZConnection;
  Q: TZQuery;
  T: TZTable;
  U: TZUpdateSQL;
  SP: TZStoredProc;
  S: TZSequence;
  L: TStringList;
begin
  Print('== ' + Server);
  C := TZConnection.Create(nil);
  Setup(C, Server);
  C.Connect;
  Print(C.Ping);
  Quietly(C, 'DROP TABLE zs_people');
  Print(C.ExecuteDirect('CREATE TABLE zs_people (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))'));
  C.ExecuteDirect('INSERT INTO zs_people VALUES (1, ''Anna'')');
  C.ExecuteDirect('INSERT INTO zs_people VALUES (2, ''Boris'')');
  C.ExecuteDirect('INSERT INTO zs_people VALUES (3, ''Vera'')');
  L := TStringList.Create;
  C.GetTableNames('', L);
  Print(Pos('zs_people', LowerCase(L.Text)) > 0);

  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'UPDATE zs_people SET name = :name WHERE id = :id';
  Q.PN('name').AsString := 'Борис';
  Q.PN('id').AsInteger := 2;
  Q.ExecSQL;
  Print(Q.RowsAffected);

  Q.SQL.Text := 'SELECT id, name FROM zs_people';
  Q.IndexFieldNames := 'name DESC';
  Q.Open;
  ShowNames(Q);

  Q.Close;
  Q.IndexFieldNames := 'id';
  Q.CachedUpdates := True;
  Q.Open;
  Q.Last;
  Q.Delete;
  Q.CancelUpdates;
  Q.Append;
  Q.FieldByName('id').AsInteger := 4;
  Q.FieldByName('name').AsString := 'Gleb';
  Q.Post;
  Q.ApplyUpdates;
  Print(Q.UpdatesPending);
  Q.Close;
  Q.CachedUpdates := False;

  U := TZUpdateSQL.Create(nil);
  U.ModifySQL.Text := 'UPDATE zs_people SET name = :name WHERE id = :old_id';
  Q.UpdateObject := U;
  Q.Open;
  Q.First;
  Q.Edit;
  Q.FieldByName('name').AsString := 'Ann!';
  Q.Post;
  Q.Close;
  Q.UpdateObject := nil;

  T := TZTable.Create(nil);
  T.Connection := C;
  T.TableName := 'zs_people';
  T.IndexFieldNames := 'id';
  T.Open;
  ShowNames(T);

  if Server <> 'sqlite' then
  begin
    MakeProcedure(C, Server);
    SP := TZStoredProc.Create(nil);
    SP.Connection := C;
    SP.StoredProcName := 'zs_double';
    SP.Params[0].AsInteger := 21;
    SP.ExecProc;
    Print('procedure ' + SP.Params[1].AsString);
    SP.Free;
  end;

  if (Server = 'postgresql') or (Server = 'firebird') then
  begin
    // After RESTART WITH n, PostgreSQL's next value is n and Firebird's n + 1.
    Quietly(C, 'DROP SEQUENCE zs_seq');
    C.ExecuteDirect('CREATE SEQUENCE zs_seq');
    C.ExecuteDirect('ALTER SEQUENCE zs_seq RESTART WITH 4294967296');
    S := TZSequence.Create(nil);
    S.Connection := C;
    S.SequenceName := 'zs_seq';
    S.GetNextValue;
    Print('sequence ' + IntToStr(S.GetNextValue));
    S.Free;
  end;

  Alerters(C, Server);

  Q.SQL.Text := 'SELEC nothing';
  try
    Q.Open;
  except
    Print('bad SQL refused');
  end;
  T.Free;
  U.Free;
  Q.Free;
  L.Free;
  C.ExecuteDirect('DROP TABLE zs_people');
  C.Free;
end;

begin
  Servers[0] := 'sqlite';
  Servers[1] := 'postgresql';
  Servers[2] := 'mariadb';
  Servers[3] := 'firebird';
  for I := 0 to 3 do
    RunSuite(Servers[I]);
  DeleteFile('/tmp/velko_zeos_servers_case.db');
end.
