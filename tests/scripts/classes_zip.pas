program ClassesZip;
{ A folder zipped and unzipped with the zip events running script routines;
  an open-input-stream routine hands the unzipper a stream it made. }
var
  Dir: string;
  Z: TxZipper;
  U: TxUnZipper;
  S: TStringList;
  Archive: TMemoryStream;
  LastPct: Double;
  Opened: Integer;

procedure Started(Sender: TObject; const AFileName: string);
begin
  Print('start ' + ExtractFileName(AFileName));
end;

procedure Progress(Sender: TObject; const Pct: Double);
begin
  LastPct := Pct;
end;

procedure Ended(Sender: TObject; const Ratio: Double);
begin
  Print('end');
end;

procedure OpenArchive(Sender: TObject; var AStream: TStream);
begin
  Opened := Opened + 1;
  Archive := TMemoryStream.Create;
  Archive.LoadFromFile(Dir + '/out.zip');
  AStream := Archive;
end;

procedure CloseArchive(Sender: TObject; var AStream: TStream);
begin
  if AStream = Archive then
    Print('close the stream given');
  AStream.Free;
  AStream := nil;
end;

begin
  { A folder of its own, so that runs at the same time do not meet. }
  Dir := '/tmp/velko_classes_zip_case ' + CreateStrGUID;
  CreateDir(Dir);
  CreateDir(Dir + '/in');
  S := TStringList.Create;
  S.Add('alpha');
  S.SaveToFile(Dir + '/in/a.txt');
  S.Text := 'beta';
  S.SaveToFile(Dir + '/in/b.txt');

  Z := TxZipper.Create;
  Z.FileName := Dir + '/out.zip';
  Z.OnStartFile := @Started;
  Z.OnProgress := @Progress;
  Z.OnEndFile := @Ended;
  Z.Entries.AddFileEntry(Dir + '/in/a.txt', 'a.txt');
  Z.Entries.AddFileEntry(Dir + '/in/b.txt', 'sub/b.txt');
  Z.ZipAllFiles;
  Print(LastPct);
  Z.Free;

  U := TxUnZipper.Create;
  U.OutputPath := Dir + '/out';
  U.OnOpenInputStream := @OpenArchive;
  U.OnCloseInputStream := @CloseArchive;
  U.UnZipAllFiles;
  Print(Opened);
  U.Free;
  S.LoadFromFile(Dir + '/out/sub/b.txt');
  Print(S.Text);
  S.Free;

  DeleteFile(Dir + '/out/sub/b.txt');
  DeleteFile(Dir + '/out/a.txt');
  RemoveDir(Dir + '/out/sub');
  RemoveDir(Dir + '/out');
  DeleteFile(Dir + '/in/a.txt');
  DeleteFile(Dir + '/in/b.txt');
  RemoveDir(Dir + '/in');
  DeleteFile(Dir + '/out.zip');
  Print(RemoveDir(Dir));
end.
