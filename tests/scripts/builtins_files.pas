program BuiltinsFiles;
{ File and folder routines in a fresh temporary folder whose path holds blanks
  and Cyrillic letters; the running program is the file copied. }
var
  Root, Sub, F1, F2: string;
begin
  Root := '/tmp/velko файлы ' + CreateStrGUID;
  Sub := Root + '/под папка';
  Print(DirectoryExists(Root));
  Print(CreateDir(Root));
  Print(CreateDir(Root));
  Print(CreateDir(Sub));
  Print(DirectoryExists(Sub));
  F1 := Root + '/файл один.txt';
  F2 := Root + '/копия.txt';
  Print(FileExists(F1));
  Print(CopyFile(ParamStr(0), F1, False));
  Print(FileExists(F1));
  Print(FileExists(Sub));
  Print(CopyFile(F1, F2, False));
  Print(CopyFile(F1, F1, False));
  Print(CopyFile('', F2, False));
  Print(FileExists(F2));
  Print(RenameFile(F2, Sub + '/moved.txt'));
  Print(FileExists(Sub + '/moved.txt'));
  Print(RemoveDir(Sub));
  Print(DeleteFile(Sub + '/moved.txt'));
  Print(DeleteFile(Sub + '/moved.txt'));
  Print(RemoveDir(Sub));
  Print(DeleteFile(F1));
  Print(RemoveDir(Root));
  Print(DirectoryExists(Root));
  Print(ExtractFilePath('C:\Data\a.txt'));
  Print(ExtractFileExt('/tmp/архив.tar.gz'));
  Print(ExtractFileDir('/tmp/папка/ф.txt'));
  Print(ExtractFileName('папка\файл.txt'));
  Print('[' + ExtractFileDrive('/home/x') + ']');
  Print(FilenameToURL('C:\Data\a.txt'));
  Print(FilenameToURL('/home/я/a b.txt'));
  Print(ReplaceFileExt('a.txt', 'doc'));
  Print(ReplaceFileExt('a.txt', '.doc'));
  Print(ReplaceFileExt('a.txt', ''));
  Print(ReplaceFileExt('a.txt', '.'));
  Print(ReplaceFileExt('C:\my.dir\file', ''));
  Print(GetCurrentDir <> '');
  Print(Copy(GetUserDir, Length(GetUserDir), 1));
end.
