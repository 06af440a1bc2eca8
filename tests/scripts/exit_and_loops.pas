program ExitAndLoops;
var
  Counter: Integer;

function FirstOver(Limit: Integer): Integer;
var
  I: Integer;
begin
  Result := -1;
  for I := 1 to 100 do
    if I * I > Limit then
    begin
      Result := I;
      exit;
    end;
end;

procedure Count;
begin
  Counter := Counter + 1;
  if Counter < 3 then exit;
  Print('reached');
  Print(Counter);
end;

begin
  Print(FirstOver(50));
  Print(FirstOver(100000));
  Count;
  Count;
  Count;
  { the limit is taken once, before the start; changing the variable does not change the loop }
  Counter := 0;
  for Counter := 1 to 3 do
    Counter := Counter + 10;
  Print(Counter);
end.
