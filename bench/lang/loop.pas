program Loop;
var
  I: Integer;
  Sum: Int64;
begin
  Sum := 0;
  for I := 1 to 10000000 do
    Sum := Sum + I;
  Print(Sum);
end.
