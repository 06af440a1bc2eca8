program BuiltinsLists;
{ Routines that append to a string list: folder and file lists in a temporary
  folder whose path holds blanks and Cyrillic letters, and telephone numbers
  found in free text. The lists are appended to, never cleared. }
var
  Root: string;
  L: TStringList;
procedure Touch(Name: string);
var
  Dummy: TStringList;
begin
  Dummy := TStringList.Create;
  Dummy.SaveToFile(Name);
  Dummy.Free;
end;
procedure Show(Title: string);
begin
  L.Sort;
  Print(Title + ': ' + L.CommaText);
  L.Clear;
end;
begin
  Root := '/tmp/velko списки ' + CreateStrGUID;
  CreateDir(Root);
  CreateDir(Root + '/под папка');
  CreateDir(Root + '/b');
  Touch(Root + '/a.txt');
  Touch(Root + '/ж.txt');
  Touch(Root + '/c.doc');
  Touch(Root + '/без точки');
  L := TStringList.Create;
  L.Add('было');
  GetDirList(Root, L);
  Show('folders');
  GetFileList(Root, '*.txt', L);
  Show('txt');
  GetFileList(Root, '*', L);
  Show('all files');
  GetFileList(Root, '', L);
  Show('empty mask');
  GetDirList(Root + '/нет такой', L);
  GetFileList(Root + '/нет такой', '*', L);
  Show('missing folder');
  GetDirList(Root + '/под папка', L);
  Show('empty folder');

  GetMobileTel('+7 (912) 345-67-89', L, '8');
  GetMobileTel('9123456789 9223456789', L, '8');
  GetMobileTel('912 345', L, '8');
  GetMobileTel('', L, '8');
  GetMobileTel('тел. 8 912 345 67 89; 8(922)3456789, 12345', L, '+');
  Show('GetMobileTel');
  Print(GetMobilePhone('8-912-345-67-89', L, '+7', '9'));
  Print(GetMobilePhone('8 912 345 67 89', L, '+7', '9'));
  Print(GetMobilePhone('8-912-345-67-89', L, '+7', ''));
  Print(GetMobilePhone('', L, '+7', '9'));
  Print(GetMobilePhone('9123456789,+79223456789', L, '8', '9'));
  Show('GetMobilePhone');
  L.Free;

  { No list takes nothing; a freed one raises. }
  GetDirList(Root, nil);
  GetFileList(Root, '*', nil);
  GetMobileTel('9123456789', nil, '8');
  Print(GetMobilePhone('9123456789', nil, '8', '9'));
  try
    GetFileList(Root, '*', L);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    GetMobileTel('9123456789', L, '8');
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;

  DeleteFile(Root + '/a.txt');
  DeleteFile(Root + '/ж.txt');
  DeleteFile(Root + '/c.doc');
  DeleteFile(Root + '/без точки');
  RemoveDir(Root + '/под папка');
  RemoveDir(Root + '/b');
  Print(RemoveDir(Root));
end.
