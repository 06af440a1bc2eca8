program DataFirebirdEvents;
{ Event alerts on the Firebird test server: one alert routine on two
  TIBEvents components tells them apart by sender, another connection posts
  'E1' and commits, CancelAlerts handed back True stops further alerts. }
var
  DB, Poster: TIBDatabase;
  TR, PostTR: TIBTransaction;
  S: TIBSQL;
  First, Second: TIBEvents;
  Alerts: Integer;
  FirstSeen, SecondSeen: string;
  GivenCancel: Boolean;
  Password: string;

procedure Alert(Sender: TObject; EventName: string; EventCount: Integer; var CancelAlerts: Boolean);
begin
  if Sender = First then FirstSeen := FirstSeen + EventName + ' ' + IntToStr(EventCount)
  else SecondSeen := SecondSeen + EventName + ' ' + IntToStr(EventCount);
  GivenCancel := GivenCancel or CancelAlerts;
  Alerts := Alerts + 1;
  CancelAlerts := True;
end;

procedure Connect(D: TIBDatabase);
begin
  D.DatabaseName := GetEnvironmentVariable('VELKO_TEST_FIREBIRD_HOST') + ':' +
    GetEnvironmentVariable('VELKO_TEST_FIREBIRD_DATA') + '/script_events.fdb';
  D.Params.Add('user_name=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_USER'));
  D.Params.Add('password=' + Password);
end;

procedure PostE1;
begin
  S.SQL.Text := 'EXECUTE BLOCK AS BEGIN POST_EVENT ''E1''; END';
  S.ExecQuery;
  PostTR.Commit;
end;

procedure WaitForAlerts(Wanted: Integer);
var
  Start: Cardinal;
begin
  Start := GetTickCount;
  while (Alerts < Wanted) and (GetTickCount - Start < 10000) do
  begin
    Application.ProcessMessages;
    Sleep(10);
  end;
end;

procedure Pump(Milliseconds: Integer);
var
  Start: Cardinal;
begin
  Start := GetTickCount;
  while GetTickCount - Start < Milliseconds do
  begin
    Application.ProcessMessages;
    Sleep(10);
  end;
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

  First := TIBEvents.Create(nil);
  First.Database := DB;
  First.Events.Add('E1');
  First.OnEventAlert := @Alert;
  First.RegisterEvents;
  Second := TIBEvents.Create(nil);
  Second.Database := DB;
  Second.Events.Add('E1');
  Second.OnEventAlert := @Alert;
  Second.RegisterEvents;
  Pump(300);

  PostE1;
  WaitForAlerts(2);
  PostE1;
  Pump(500);
  Print('first: ' + FirstSeen);
  Print('second: ' + SecondSeen);
  Print(GivenCancel);
  Print(Alerts);
  First.Free;
  Second.Free;

  S.Free;
  if PostTR.InTransaction then PostTR.Commit;
  Poster.Close;
  PostTR.Free;
  Poster.Free;
  DB.DropDatabase;
  TR.Free;
  DB.Free;
  { The client library's event thread ends a moment after its connection:
    leave it that moment before the program ends. }
  Sleep(200);
end.
