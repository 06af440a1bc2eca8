program DataTextDatasets;
{ The fixed-format and delimited datasets through the table-engine binding:
  records from a stream and back, DefaultRecordLength, a schema wider than the
  record refused, the delimiter and a header line. }
var
  F: TFixedFormatDataSet;
  S: TSdfDataSet;
  L: TStringList;
  M: TMemoryStream;

procedure Fill(const Text: string);
begin
  L.Text := Text;
  M.Free;
  M := TMemoryStream.Create;
  L.SaveToStream(M);
  M.Position := 0;
end;

procedure Show(D: TDataSet);
var
  Text: string;
  I: Integer;
begin
  D.First;
  while not D.EOF do begin
    Text := '';
    for I := 0 to D.FieldCount - 1 do
      if D.Fields[I].IsNull then Text := Text + 'null|' else Text := Text + '[' + D.Fields[I].AsString + ']|';
    Print(Text);
    D.Next;
  end;
end;

begin
  L := TStringList.Create;
  M := nil;
  F := TFixedFormatDataSet.Create(nil);
  Print(F.DefaultRecordLength);
  F.Schema.Add('A=5');
  F.Schema.Add('B=2');
  Fill('abcde12' + #10 + 'Жк');
  F.LoadFromStream(M);
  Print(F.RecordCount);
  Show(F);
  F.Append;
  F.FieldByName('B').AsString := 'xyz';
  F.Post;
  M.Free;
  M := TMemoryStream.Create;
  F.SavetoStream(M);
  M.Position := 0;
  L.LoadFromStream(M);
  Print(L.CommaText);
  F.DefaultRecordLength := 6;
  Fill('abcdefg');
  try
    F.LoadFromStream(M);
  except
    on E: Exception do Print(E.Message);
  end;
  Print(F.RecordCount);
  F.Free;

  S := TSdfDataSet.Create(nil);
  S.Delimiter := ';';
  S.FirstLineAsSchema := True;
  Fill('Имя;Note' + #10 + 'Иван;"a;b"' + #10 + ';x');
  S.LoadFromStream(M);
  Print(S.Schema.CommaText);
  Show(S);
  S.Free;
  L.Free;
  M.Free;
end.
