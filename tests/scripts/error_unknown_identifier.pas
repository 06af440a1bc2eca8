program Unknown;
var
  A: Integer;
begin
  A := 1;
  Print(A + Missing);
  Print('never runs');
end.
