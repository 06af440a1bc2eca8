program StringListLinesAdded;
{ Lines added to a string list from values of every kind keep the text they
  had when added, whatever happens to the value afterwards. }
var
  L: TStringList;
  S: String;
  V: Variant;
  I: Integer;
begin
  L := TStringList.Create;
  S := 'первая строка';
  Print(L.Add(S));
  S := S + ' и ещё';
  S[1] := 'X';
  L.Add(S);
  L.Add('sum ' + S + ' ' + IntToStr(L.Count));
  L.Add('');
  V := 42;
  L.Add(V);
  V := 2.5;
  L.Add(V);
  V := 'из Variant';
  L.Append(V);
  L.Добавить('добавлено');
  for I := 0 to L.Count - 1 do
    Print(IntToStr(I) + ': [' + L[I] + ']');
  L.Free;
end.
