program ErrorsThen;
var
  I: Integer;
begin
  if I = 1 Print(I);
end.
