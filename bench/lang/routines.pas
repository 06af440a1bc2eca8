program Routines;
var
  I, Total: Integer;
  S: String;
begin
  Total := 0;
  for I := 1 to 100000 do
  begin
    S := 'item' + IntToStr(I) + ';';
    Total := Total + Pos(';', S) + Length(Copy(S, 2, 3));
  end;
  Print(Total);
end.
