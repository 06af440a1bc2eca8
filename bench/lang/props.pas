program Props;
var
  L: TStringList;
  I, Total: Integer;
begin
  L := TStringList.Create;
  L.Add('a');
  L.Add('b');
  L.Add('c');
  Total := 0;
  for I := 1 to 1000000 do
    Total := Total + L.Count;
  Print(Total);
  L.Free;
end.
