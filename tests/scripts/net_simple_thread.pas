program NetSimpleThread;
{ TSimpleTCPThread on 127.0.0.1: a client that sends nothing is closed after
  two seconds without an event and the next client is served; a handler
  that reads nothing is called once, then the connection is closed; a second
  thread on the taken port ends at once without any event. }
var
  Probe, Silent, Talker: TTCPBlockSocket;
  T, Second: TSimpleTCPThread;
  Port: string;
  Calls: Integer;

procedure Arrived(ASocket: TTCPBlockSocket);
begin
  Calls := Calls + 1;
  Print('data from ' + ASocket.GetRemoteSinIP + ', left unread: ' + IntToStr(ASocket.WaitingData));
end;

procedure Pump(Ms: Integer);
var
  I: Integer;
begin
  for I := 1 to Ms div 10 do
  begin
    Application.ProcessMessages;
    Sleep(10);
  end;
end;

begin
  Probe := TTCPBlockSocket.Create;
  Probe.Bind('127.0.0.1', '0');
  Port := IntToStr(Probe.GetLocalSinPort);
  Probe.Free;

  T := TSimpleTCPThread.Create(True);
  T.Address := '127.0.0.1';
  T.Port := Port;
  T.OnReciveData := @Arrived;
  T.Start;
  Pump(300);

  Silent := TTCPBlockSocket.Create;
  Silent.Connect('127.0.0.1', Port);
  Talker := TTCPBlockSocket.Create;
  Talker.Connect('127.0.0.1', Port);
  Talker.SendString('hello'#13#10);
  while Calls = 0 do Pump(50);
  Print('calls ' + IntToStr(Calls));
  Print('silent: ' + Silent.RecvString(500));
  Print(Silent.LastError);
  Print('talker: ' + Talker.RecvString(1000));
  Print(Talker.LastError);
  Pump(200);
  Print('calls ' + IntToStr(Calls));

  Second := TSimpleTCPThread.Create(True);
  Second.Address := '127.0.0.1';
  Second.Port := Port;
  Second.OnReciveData := @Arrived;
  Second.Start;
  Second.WaitFor;
  Print('second ended ' + IntToStr(Calls));
  Second.Free;
  T.Free;
  Silent.Free;
  Talker.Free;
end.
