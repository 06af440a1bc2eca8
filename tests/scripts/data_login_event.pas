program DataLoginEvent;
{ A connection's login routine runs before each connect while LoginPrompt is
  set, with the connection as sender and the user name and password it will
  log in with; without LoginPrompt it stays quiet. }
var
  C: TZConnection;

procedure Login(Sender: TObject; Username, Password: AnsiString);
begin
  Print(Sender = C);
  Print(Username + ' / ' + Password);
end;

begin
  DeleteFile('/tmp/velko_data_login_event.db');
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := '/tmp/velko_data_login_event.db';
  C.User := 'anna';
  C.Password := 'secret';
  C.OnLogin := @Login;
  C.Connect;
  Print(C.Connected);
  C.Disconnect;
  C.LoginPrompt := True;
  C.Connect;
  Print(C.Connected);
  C.Free;
  DeleteFile('/tmp/velko_data_login_event.db');
end.
