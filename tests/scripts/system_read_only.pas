program SystemReadOnly;
{ What scripts may only read of processes, pipe streams, ini files and file
  dialogs is refused as an assignment when the program is compiled. }
var
  P: TProcess;
  Ini: TIniFile;
  O: TOpenDialog;
begin
  P.ExitStatus := 1;
  P.Handle := 2;
  P.ProcessID := 3;
  P.Output.NumBytesAvailable := 4;
  Ini.FileName := 'x';
  Ini.EscapeLineFeeds := True;
  Ini.Stream := nil;
  O.Files := nil;
end.
