program ParseCsv;
{ Lines of "id;name;quantity;price" split with Pos and Copy, their numbers
  read with StrToInt and StrToFloat. }
var
  Lines: TStringList;
  Line, Name: String;
  I, P, Id, MaxId, Quantity, Count: Integer;
  Quantities, Cents, Named: Int64;
begin
  Lines := TStringList.Create;
  Lines.LoadFromFile(GetEnvironmentVariable('BENCH_LANG_CSV'));
  Count := 0;
  MaxId := 0;
  Quantities := 0;
  Cents := 0;
  Named := 0;
  for I := 0 to Lines.Count - 1 do
  begin
    Line := Lines[I];
    P := Pos(';', Line);
    Id := StrToInt(Copy(Line, 1, P - 1));
    Line := Copy(Line, P + 1, Length(Line));
    P := Pos(';', Line);
    Name := Copy(Line, 1, P - 1);
    Line := Copy(Line, P + 1, Length(Line));
    P := Pos(';', Line);
    Quantity := StrToInt(Copy(Line, 1, P - 1));
    Cents := Cents + Round(StrToFloat(Copy(Line, P + 1, Length(Line))) * 100) * Quantity;
    Quantities := Quantities + Quantity;
    if Id > MaxId then MaxId := Id;
    if Copy(Name, 1, 1) = 'k' then Named := Named + 1;
    Count := Count + 1;
  end;
  Lines.Free;
  Print(Count);
  Print(MaxId);
  Print(Quantities);
  Print(Cents);
  Print(Named);
end.
