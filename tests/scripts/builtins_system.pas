program BuiltinsSystem;
{ System routines whose results do not depend on the machine. }
var
  Prot, User, Pass, Host, Port, Path, Para, B, P: string;
  T: Cardinal;
  Found: Boolean;
begin
  Print(Copy(GetOSVersion, 1, 6));
  Print(Length(CreateStrGUID));
  Print(CreateStrGUID <> CreateStrGUID);
  T := GetTickCount;
  Sleep(20);
  Print(GetTickCount - T >= 20);
  Print(ParamCount >= 0);
  Print(ParamStr(0) <> '');
  Print(ParseURL('http://user:pw@example.com:8080/path/doc?x=1', Prot, User, Pass, Host, Port, Path, Para));
  Print(Prot + '|' + User + '|' + Pass + '|' + Host + '|' + Port + '|' + Path + '|' + Para);
  Print(GetSystemMetrics(11));
  Print(GetSystemMetrics(9999));
  Print(InstanceRunning('{0B6C3A52-7E41-4C55-8E0B-1F7A2D3C4B5A}' + ExtractFileName(ParamStr(0))));
  Print(InstanceRunning('{0B6C3A52-7E41-4C55-8E0B-1F7A2D3C4B5A}' + ExtractFileName(ParamStr(0)), True));
  SetKeyboardLayot('RU');
  SetKeyboardLayot('xx');
  ActivateKeyboardLayot(0, 0);
  { The browser depends on the machine; its two results agree with each other. }
  Found := FindDefaultBrowser(B, P);
  Print(Found = (B <> ''));
  Print(Found = (P = '%s'));
end.
