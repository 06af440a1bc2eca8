program SystemProcess;
{ A /bin/sh child with pipes: nothing is available on its output before it
  writes (and asking does not block), what goes to its input comes back on
  its output and standard error, WaitOnExit and the exit status, the handle
  properties, and a program that does not exist. }
var
  P: TProcess;
  Buf: string;
  N: Integer;

function ReadAll(S: TInputPipeStream): string;
var
  T: TStringStream;
begin
  T := TStringStream.Create('');
  T.CopyFrom(S, S.NumBytesAvailable);
  Result := T.DataString;
  T.Free;
end;

begin
  P := TProcess.Create(nil);
  P.Executable := '/bin/sh';
  P.Parameters.Add('-c');
  P.Parameters.Add('read line; echo "got $line"; echo "err $line" >&2; exit 3');
  P.Options := [poUsePipes];
  P.Execute;
  Print(P.Output.NumBytesAvailable);
  Print(P.Handle = P.ProcessHandle);
  Print(P.ProcessID > 0);
  Buf := 'hello' + #10;
  P.Input.Write(Buf, Length(Buf));
  P.CloseInput;
  Print(P.WaitOnExit);
  Print(P.ExitStatus);
  Print(ReadAll(P.Output));
  Print(ReadAll(P.Stderr));
  Print(P.WaitOnExit);
  P.Free;

  P := TProcess.Create(nil);
  P.Executable := '/nonexistent/program';
  try
    P.Execute;
  except
    on E: Exception do Print(E.ClassName);
  end;
  P.Free;
end.
