program ErrorsFor;
var
  I: Integer;
begin
  for I = 1 to 3 do Print(I);
end.
