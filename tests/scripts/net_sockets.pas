program NetSockets;
{ Socket classes as a script sees them: constructors that make exactly their
  own class, the enumeration constants, the invalid handle read unsigned, a
  made-up handle refused, clear errors for a refused connection and a
  filter routine that rewrites received data. }
var
  S: TSocksBlockSocket;
  Srv, Cli, Acc: TTCPBlockSocket;
  Ssl: TCustomSSL;

procedure Shout(Sender: TObject; var Value: string);
begin
  Value := UpperCase(Value);
end;

begin
  S := TICMPBlockSocket.Create;
  Print(S.ClassName);
  S.Free;
  Ssl := TSSLNone.Create(nil);
  Print(Ssl.ClassName);
  Print(Ssl.Connect);
  Print(Ssl.LastErrorDesc);
  Ssl.Free;
  Print(IntToStr(HR_Connect) + ' ' + IntToStr(HSR_Connect) + ' ' + IntToStr(CP1125) + ' ' + cHttpProtocol);

  Cli := TTCPBlockSocket.Create;
  Print(Cli.Socket);
  try
    Cli.Socket := 77777;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;

  Srv := TTCPBlockSocket.Create;
  Srv.Bind('127.0.0.1', '0');
  Srv.Listen;
  Cli.Connect('127.0.0.1', IntToStr(Srv.GetLocalSinPort));
  Acc := TTCPBlockSocket.Create;
  Acc.Socket := Integer(Srv.Accept);
  Print(Acc.GetRemoteSinIP);
  Cli.OnReadFilter := @Shout;
  Acc.SendString('quiet'#13#10);
  Print(Cli.RecvString(2000));
  Cli.OnReadFilter := nil;
  Acc.SendString('as is'#13#10);
  Print(Cli.RecvString(2000));

  Acc.CloseSocket;
  Cli.CloseSocket;

  Srv.CloseSocket;
  Cli.Connect('127.0.0.1', IntToStr(Srv.GetLocalSinPort));
  Print(IntToStr(Cli.LastError) + ' ' + Cli.LastErrorDesc);
  Cli.RaiseExcept := True;
  try
    Cli.Connect('no-such-host.invalid', '80');
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;
  Acc.Free;
  Cli.Free;
  Srv.Free;
end.
