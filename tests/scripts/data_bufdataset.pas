program DataBufDataset;
{ The dataset-layer binding on a buffered dataset: field aliases, Locate on
  Cyrillic without regard to case, Resync, a filter routine, an error routine
  that aborts, bookmarks, unclaimed field classes and the resync constants. }
var
  D: TBufDataset;
  B: TBookMark;
  F: TField;

procedure OnlyEven(DataSet: TDataSet; var Accept: Boolean);
begin
  Accept := DataSet.FieldByName('N').AsInteger mod 2 = 0;
end;

procedure AbortPost(DataSet: TDataSet; E: EDatabaseError; var DataAction: TDataAction);
begin
  Print('error: ' + E.Message);
  DataAction := daAbort;
end;


begin
  D := TBufDataset.Create(nil);
  D.FieldDefs.AddSize('NAME', ftString, 20);
  D.FieldDefs.Add('N', ftInteger);
  D.CreateDataset;
  D.Append; D.FN('NAME').AsString := 'Иван'; D.FN('N').AsInteger := 1; D.Post;
  D.Append; D.FN('NAME').AsString := 'Пётр'; D.FN('N').AsInteger := 2; D.Post;
  D.Append; D.FN('NAME').AsString := 'Мария'; D.FN('N').AsInteger := 3; D.Post;
  D.Append; D.FN('NAME').AsString := 'Анна'; D.FN('N').AsInteger := 4; D.Post;
  Print(D.RecordCount);
  Print(D.FN('NAME') = D.FieldByName('NAME'));
  Print(D.FF('nope') = nil);
  Print(D.FF('N') = D.FindField('N'));
  Print(D.Locate('NAME', 'пЁТР', [loCaseInsensitive]));
  Print(D.FieldByName('N').AsInteger);
  Print(D.Locate('NAME', 'пётр', []));
  Print(rmExact);
  Print(rmCenter);
  D.Resync([rmExact, rmCenter]);
  Print(D.FieldByName('NAME').AsString);
  F := D.FieldByName('NAME');
  Print(F.ClassName);
  Print(F.Value);
  Print(F.DisplayName);
  D.First;
  D.Next;
  B := D.GetBookmark;
  D.Last;
  Print(D.FieldByName('N').AsInteger);
  Print(D.BookmarkValid(B));
  D.GotoBookmark(B);
  Print(D.FieldByName('N').AsInteger);
  D.FreeBookmark(B);
  Print(D.BookmarkValid(B));
  try
    D.GotoBookmark(B);
  except
    on E1: Exception do Print(E1.Message);
  end;
  D.OnFilterRecord := @OnlyEven;
  D.Filtered := True;
  D.First;
  while not D.Eof do begin
    Print(D.FieldValues['NAME']);
    D.Next;
  end;
  D.Filtered := False;
  D.IndexFieldNames := 'NAME';
  D.First;
  Print(D.FieldByName('NAME').AsString);
  D.Filter := 'N >= 3';
  D.Filtered := True;
  Print(D.RecordCount);
  D.Filtered := False;
  D.Filter := 'N >>> 3';
  try
    D.Filtered := True;
  except
    on E2: Exception do Print(E2.Message);
  end;
  D.Free;
  D := TBufDataset.Create(nil);
  D.FieldDefs.AddSizeR('X', ftString, 5, True);
  D.CreateDataset;
  D.OnPostError := @AbortPost;
  D.Append;
  try
    D.Post;
  except
    on E3: Exception do Print(E3.ClassName);
  end;
  Print(D.State = dsInsert);
  D.Cancel;
  Print(D.RecordCount);
  D.Free;
end.
