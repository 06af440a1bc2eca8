program DbfIndexKeepsRecord;
{ Changing the order of a TxDbf table that a data grid shows keeps the record
  the user is on: after Last, adding an index and switching to it (twice),
  back to record order, and a filter that still passes the record; a filter
  that hides it starts from the first record that passes. }
var
  T: TxDbf;
  S: TDataSource;
  F: TForm;
  G: TxDBGrid;
  Folder: string;
  I: Integer;

procedure Show(const What: string);
begin
  Print(What + ': ID ' + IntToStr(T.FieldByName('ID').AsInteger) + ', AGE ' + IntToStr(T.FieldByName('AGE').AsInteger));
end;

begin
  Randomize;
  Folder := '/tmp/velko_dbf_keeps_' + FormatDateTime('hhnnsszzz', Now) + '_' + IntToStr(Trunc(Random * 1000000000)) + '/';
  CreateDir(Folder);
  T := TxDbf.Create(nil);
  T.FilePath := Folder;
  T.TableName := 'people.dbf';
  T.TableLevel := 4;
  T.FieldDefs.Add('ID', ftInteger);
  T.FieldDefs.Add('AGE', ftInteger);
  T.CreateTable;
  T.Exclusive := True;
  T.Open;
  for I := 1 to 300 do
  begin
    T.Append;
    T.FieldByName('ID').AsInteger := I;
    T.FieldByName('AGE').AsInteger := (I * 37) mod 101;
    T.Post;
  end;
  { A grid that shows a window of records, so the dataset keeps several buffers. }
  S := TDataSource.Create(nil);
  S.DataSet := T;
  F := TForm.Create(nil);
  F.SetBounds(0, 0, 400, 400);
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(0, 0, 380, 380);
  G.DataSource := S;
  T.Last;
  Show('last');
  T.AddIndex('AGE', 'AGE', []);
  Show('index added');
  T.IndexFieldNames := 'AGE';
  Show('ordered by AGE');
  T.IndexFieldNames := 'AGE';
  Show('ordered by AGE again');
  T.Next;
  Show('next in AGE order');
  T.MoveBy(-5);
  Show('five back');
  T.IndexName := '';
  Show('record order');
  T.Filter := 'AGE > 10';
  T.Filtered := True;
  Show('filter that passes it');
  T.Filter := 'AGE < 10';
  Show('filter that hides it');
  T.Filtered := False;
  Show('no filter');
  G.DataSource := nil;
  F.Free;
  S.Free;
  T.Close;
  T.Free;
  Print(DeleteFile(Folder + 'people.dbf') and DeleteFile(Folder + 'people.mdx') and RemoveDir(Folder));
end.
