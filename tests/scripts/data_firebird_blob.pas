program DataFirebirdBlob;
{ TIBBlobStream's members for scripts: its mode refusing reads or writes,
  Modified after a write until Finalize, Truncate, and loading from and
  saving to other streams. }
var
  B: TIBBlobStream;
  M: TMemoryStream;
  V: Variant;

function ReadAll(Stream: TStream): AnsiString;
var
  Bytes: Variant;
begin
  Bytes := '';
  Stream.Position := 0;
  Stream.Read(Bytes, Stream.Size);
  Result := Bytes;
end;

begin
  B := TIBBlobStream.Create;
  Print(B.Mode = bmReadWrite);
  Print(B.Database = nil);
  V := 'first value';
  B.Write(V, 11);
  Print(B.Modified);
  B.Finalize;
  Print(B.Modified);
  B.Position := 5;
  B.Truncate;
  Print(ReadAll(B));
  B.Mode := bmRead;
  try
    B.CheckWritable;
  except
    on E: Exception do Print(E.Message);
  end;
  M := TMemoryStream.Create;
  B.SaveToStream(M);
  Print(M.Size);
  B.Mode := bmWrite;
  try
    B.SaveToStream(M);
  except
    on E: Exception do Print(E.Message);
  end;
  V := 'from a stream';
  M.Size := 0;
  M.Write(V, 13);
  B.LoadFromStream(M);
  B.Mode := bmReadWrite;
  Print(ReadAll(B));
  M.Free;
  B.Free;
end.
