program DataFirebirdMonitor;
{ The SQL monitor on the Firebird test server: a monitor routine gets prepare
  and execute texts, none after DisableMonitoring, and no password. }
var
  DB, Poster: TIBDatabase;
  TR, PostTR: TIBTransaction;
  S: TIBSQL;
  Monitor: TIBSQLMonitor;
  Texts: Integer;
  Password: string;
  Leaked: Boolean;

procedure Traced(EventText: string; EventTime: TDateTime);
begin
  Texts := Texts + 1;
  if Pos(Password, EventText) > 0 then Leaked := True;
  if Pos('[Prepare]', EventText) > 0 then Print('prepare seen');
  if Pos('[Execute]', EventText) > 0 then Print('execute seen');
end;

procedure Connect(D: TIBDatabase);
begin
  D.DatabaseName := GetEnvironmentVariable('VELKO_TEST_FIREBIRD_HOST') + ':' +
    GetEnvironmentVariable('VELKO_TEST_FIREBIRD_DATA') + '/script_monitor.fdb';
  D.Params.Add('user_name=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_USER'));
  D.Params.Add('password=' + Password);
end;

begin
  Password := GetEnvironmentVariable('VELKO_TEST_FIREBIRD_PASS');
  DB := TIBDatabase.Create(nil);
  Connect(DB);
  try
    DB.Open;
    DB.DropDatabase;
  except
  end;
  DB.CreateDatabase;
  TR := TIBTransaction.Create(nil);
  TR.DefaultDatabase := DB;
  DB.DefaultTransaction := TR;

  Poster := TIBDatabase.Create(nil);
  Connect(Poster);
  Poster.Open;
  PostTR := TIBTransaction.Create(nil);
  PostTR.DefaultDatabase := Poster;
  Poster.DefaultTransaction := PostTR;
  S := TIBSQL.Create(nil);
  S.Database := Poster;

  Monitor := TIBSQLMonitor.Create(nil);
  Monitor.OnSQL := @Traced;
  Poster.TraceFlags := [tfQPrepare, tfQExecute, tfConnect];
  Poster.Close;
  Poster.Open;
  S.SQL.Text := 'SELECT 1 FROM RDB$DATABASE';
  S.ExecQuery;
  S.Close;
  DisableMonitoring;
  Print(MonitoringEnabled);
  Texts := 0;
  S.SQL.Text := 'SELECT 2 FROM RDB$DATABASE';
  S.ExecQuery;
  S.Close;
  Print(Texts);
  EnableMonitoring;
  Print(Leaked);
  Monitor.Free;

  S.Free;
  PostTR.Commit;
  Poster.Close;
  PostTR.Free;
  Poster.Free;
  DB.DropDatabase;
  TR.Free;
  DB.Free;
end.
