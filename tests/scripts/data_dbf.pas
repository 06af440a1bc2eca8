program DataDbf;
{ The table-engine binding: the language-id routine and constants, the global
  settings before and after the first table, and a table made, filled with
  Cyrillic, indexed (AddIndex with three arguments), searched with and without
  KeyIsANSI, listed with GetFileNames and packed. }
var
  T: TxDbf;
  L: TStringList;
  Folder: string;
begin
  Print(dbfLangIDToCodePage(201));
  Print(dbfLangIDToCodePage(101));
  Print(dbfLangIDToCodePage(0));
  Print(FoxLangId_Russia_866);
  Print(DBFGlobals = nil);
  { A folder of its own for this run, removed at the end. }
  Randomize;
  Folder := '/tmp/velko_data_dbf_' + FormatDateTime('hhnnsszzz', Now) + '_' + IntToStr(Trunc(Random * 1000000000)) + '/';
  Print(CreateDir(Folder));
  T := TxDbf.Create(nil);
  Print(DBFGlobals = nil);
  T.FilePath := Folder;
  T.TableName := 'people.dbf';
  T.TableLevel := 4;
  T.LanguageID := FoxLangId_Russia_1251;
  T.FieldDefs.AddSize('NAME', ftString, 20);
  T.FieldDefs.Add('AGE', ftInteger);
  T.CreateTable;
  T.Exclusive := True;
  T.Open;
  T.AddIndex('BYNAME', 'NAME', [ixCaseInsensitive]);
  T.Append; T.FN('NAME').AsString := 'Пётр'; T.FN('AGE').AsInteger := 30; T.Post;
  T.Append; T.FN('NAME').AsString := 'Анна'; T.FN('AGE').AsInteger := 25; T.Post;
  T.Append; T.FN('NAME').AsString := 'Иван'; T.FN('AGE').AsInteger := 41; T.Post;
  Print(T.CodePage);
  T.IndexName := 'BYNAME';
  T.First;
  Print(T.FN('NAME').AsString);
  Print(T.SearchKey('ИВАН', stEqual));
  Print(T.FN('AGE').AsInteger);
  Print(T.SearchKey('Анна', stEqual, True));
  L := TStringList.Create;
  T.GetFileNames(L, [dfDbf, dfIndex]);
  Print(L.Count);
  L.Free;
  T.First;
  T.Delete;
  Print(T.PhysicalRecordCount);
  T.PackTable;
  Print(T.PhysicalRecordCount);
  Print(T.RecordCount);
  T.Close;
  T.Free;
  Print(DBFGlobals <> nil);
  Print(DeleteFile(Folder + 'people.dbf') and DeleteFile(Folder + 'people.mdx') and RemoveDir(Folder));
end.
