program NetServerThreads;
{ The socket-server threads seen from a script: a server whose port is taken
  ends at once and tells through OnTerminate; a server on 127.0.0.1 hands
  each connection's data to the script; a worker whose peer has closed stays
  listed and alive; freeing the server ends its workers. }
var
  Holder, Client: TTCPBlockSocket;
  Server: TTCPSockServer;
  Port: string;
  Ended, Received, Fresh: Integer;

procedure ServerEnded(Sender: TObject);
begin
  Ended := Ended + 1;
  if Sender = Server then Print('ended: the server');
end;

procedure NewWorker(AThread: TTCPThread);
begin
  Fresh := Fresh + 1;
  Print('new worker at ' + AThread.Socket.GetRemoteSinIP);
end;

procedure DataArrived(ASocket: TTCPBlockSocket; AThread: TTCPThread);
var
  Line: string;
begin
  Line := ASocket.RecvString(1000);
  Received := Received + 1;
  Print('server got ' + Line);
  ASocket.SendString(UpperCase(Line) + Chr(13) + Chr(10));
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
  Holder := TTCPBlockSocket.Create;
  Holder.Bind('127.0.0.1', '0');
  Holder.Listen;
  Port := IntToStr(Holder.GetLocalSinPort);

  Server := TTCPSockServer.Create(True);
  Server.Address := '127.0.0.1';
  Server.Port := Port;
  Server.OnTerminate := @ServerEnded;
  Server.Start;
  Server.WaitFor;
  Print('ended ' + IntToStr(Ended));
  Server.Free;

  Holder.CloseSocket;
  Ended := 0;
  Server := TTCPSockServer.Create(True);
  Server.Address := '127.0.0.1';
  Server.Port := Port;
  Server.OnReciveData := @DataArrived;
  Server.OnNewTCPThread := @NewWorker;
  Server.OnTerminate := @ServerEnded;
  Server.Start;
  Pump(300);

  Client := TTCPBlockSocket.Create;
  Client.Connect('127.0.0.1', Port);
  Print('connect error ' + IntToStr(Client.LastError));
  Client.SendString('hello'#13#10);
  while Received = 0 do Pump(10);
  Print('client got ' + Client.RecvString(2000));
  Client.CloseSocket;
  Pump(300);
  Print('workers ' + IntToStr(Server.ThreadList.Count));
  Print(TTCPThread(Server.ThreadList[0]).Finished);
  Print('ended ' + IntToStr(Ended));
  Server.Free;
  Print('ended after free ' + IntToStr(Ended));
  Client.Free;
  Holder.Free;
end.
