program DataLocateFields;
{ Locate on several fields takes the values a script writes as an array
  literal: a buffered dataset and a query over SQLite find the record whose
  fields all match, with letter case ignored when asked, and no record when
  one value differs; one field in an array of one value works too. }
var
  B: TBufDataset;
  C: TZConnection;
  Q: TZQuery;

procedure Add(D: TDataSet; Id: Integer; Price: Double; const Name: string);
begin
  D.Append;
  D.FieldByName('ID').AsInteger := Id;
  D.FieldByName('PRICE').AsFloat := Price;
  D.FieldByName('NAME').AsString := Name;
  D.Post;
end;

procedure Show(D: TDataSet; Found: Boolean);
begin
  Print(IntToStr(Ord(Found)) + ' at ' + D.FieldByName('NAME').AsString);
end;

procedure Search(D: TDataSet);
begin
  D.First;
  Show(D, D.Locate('ID;PRICE', VarArrayOf([4, 50]), []));
  Show(D, D.Locate('PRICE;NAME', VarArrayOf([40, 'BETA']), [loCaseInsensitive]));
  Show(D, D.Locate('ID;PRICE', VarArrayOf([4, 51]), []));
  Show(D, D.Locate('NAME', VarArrayOf(['gamma']), []));
end;

begin
  B := TBufDataset.Create(nil);
  B.FieldDefs.Add('ID', ftInteger);
  B.FieldDefs.Add('PRICE', ftFloat);
  B.FieldDefs.AddSize('NAME', ftString, 20);
  B.CreateDataset;
  Add(B, 3, 40, 'alpha');
  Add(B, 5, 40, 'beta');
  Add(B, 4, 50, 'gamma');
  Search(B);
  B.Free;

  DeleteFile('/tmp/velko_locate_fields_case.db');
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := '/tmp/velko_locate_fields_case.db';
  C.Connect;
  C.ExecuteDirect('CREATE TABLE t (ID INTEGER PRIMARY KEY, PRICE FLOAT, NAME VARCHAR(20))');
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'SELECT ID, PRICE, NAME FROM t';
  Q.Open;
  Add(Q, 3, 40, 'alpha');
  Add(Q, 5, 40, 'beta');
  Add(Q, 4, 50, 'gamma');
  Search(Q);
  Q.Free;
  C.Free;
  DeleteFile('/tmp/velko_locate_fields_case.db');
end.
