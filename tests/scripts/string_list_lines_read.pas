program StringListLinesRead;
{ Lines of a string list read by index: Integer, Int64 and Variant indexes,
  Cyrillic lines, a line kept while the list changes, reads outside the list
  and a read through nil, with the messages they raise. }
var
  L: TStringList;
  I: Integer;
  Big: Int64;
  V: Variant;
  S: String;

procedure Show(Index: Variant);
begin
  try
    Print(L[Index]);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end;

begin
  L := TStringList.Create;
  L.Add('один');
  L.Add('two');
  L.Add('');
  L.Add('три;3');
  for I := 0 to L.Count - 1 do
    Print(IntToStr(I) + ' [' + L[I] + '] ' + IntToStr(Length(L.Strings[I])) + ' ' + IntToStr(Pos(';', L[I])));
  Big := 1;
  Print(L[Big]);
  V := 3;
  Print(L[V]);
  S := L[0];
  L[0] := 'zero';
  L.Delete(1);
  Print(S + ' ' + L[0] + ' ' + L[1]);
  Show(L.Count);
  Show(-1);
  Show(1.0);
  L.Free;
  L := nil;
  Show(0);
end.
