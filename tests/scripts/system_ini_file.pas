program SystemIniFile;
{ Ini files from scripts: with escaped line feeds a value with a line break is
  one line of the file and reads back whole; without, the escaping is off;
  sections, keys and values; a stream-backed ini file; a file that cannot be
  written raises and leaves no file. }
var
  Ini: TIniFile;
  L: TStringList;
  M: TMemoryStream;
  Dir: string;
  K: Integer;
begin
  Dir := '/tmp/velko_ini_case ' + CreateStrGUID;
  CreateDir(Dir);
  L := TStringList.Create;
  Ini := TIniFile.Create(Dir + '/a.ini', True);
  Print(Ini.EscapeLineFeeds);
  Ini.WriteString('Main', 'Text', 'first' + #10 + 'second');
  Ini.WriteString('Main', 'Quoted', '"kept"');
  Ini.WriteString('Other', 'Key', 'v');
  Ini.UpdateFile;
  Ini.Free;
  L.LoadFromFile(Dir + '/a.ini');
  for K := 0 to L.Count - 1 do Print(L.Strings[K]);
  Ini := TIniFile.Create(Dir + '/a.ini', True);
  Print(Ini.ReadString('main', 'text', '?') = 'first' + #10 + 'second');
  Print(Ini.ReadString('Main', 'Quoted', '?'));
  Ini.StripQuotes := True;
  Print(Ini.ReadString('Main', 'Quoted', '?'));
  Print(Ini.FileName = Dir + '/a.ini');
  Ini.ReadSections(L);
  Print(L.CommaText);
  Ini.ReadSection('Main', L);
  Print(L.CommaText);
  Ini.ReadSectionValues('Other', L);
  Print(L.CommaText);
  Print(Ini.SectionExists('Other'));
  Ini.EraseSection('Other');
  Print(Ini.SectionExists('Other'));
  Ini.DeleteKey('Main', 'Quoted');
  Print(Ini.ValueExists('Main', 'Quoted'));
  Ini.Free;

  Ini := TIniFile.Create(Dir + '/b.ini');
  Print(Ini.EscapeLineFeeds);
  Print(Ini.CaseSensitive);
  Ini.Free;

  M := TMemoryStream.Create;
  Ini := TIniFile.CreateStream(M);
  Print(Ini.Stream = M);
  Ini.WriteString('S', 'K', 'V');
  Ini.UpdateFile;
  Print(M.Size > 0);
  Ini.Free;
  M.Free;

  Ini := TIniFile.Create(Dir + '/no such folder/c.ini');
  try
    Ini.WriteString('S', 'K', 'V');
  except
    on E: Exception do Print(E.ClassName);
  end;
  Ini.Free;
  Print(FileExists(Dir + '/no such folder/c.ini'));

  DeleteFile(Dir + '/a.ini');
  Print(RemoveDir(Dir));
  L.Free;
end.
