program BuiltinsDesktop;
{ ShellExecute starts a program without a shell, its parameters split into
  arguments, in the folder given; the desktop routines fail, opening nothing,
  for names that name nothing. }
var
  Dir: string;
  I: Integer;
begin
  Dir := '/tmp/velko запуск ' + CreateStrGUID;
  CreateDir(Dir);
  Print(ShellExecute(0, 'open', 'touch', '"первый файл" второй;третий', Dir, 1) > 32);
  I := 0;
  while not FileExists(Dir + '/второй;третий') and (I < 500) do
  begin
    Sleep(10);
    Inc(I);
  end;
  Print(FileExists(Dir + '/первый файл'));
  Print(FileExists(Dir + '/второй;третий'));
  Print(ShellExecute(0, 'open', 'touch', 'x', Dir + '/нет папки', 1));
  Print(ShellExecute(0, 'open', Dir + '/нет такого.txt', '', '', 1));
  Print(ShellExecute(0, '', '', '', '', 0));
  Print(OpenDocument(Dir + '/нет такого.txt'));
  Print(OpenDocument(''));
  Print(OpenURL(''));
  DeleteFile(Dir + '/первый файл');
  DeleteFile(Dir + '/второй;третий');
  Print(RemoveDir(Dir));
end.
