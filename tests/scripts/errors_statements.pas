program ErrorsStatements;
var
  I: Integer;
  R: Double;
begin
  I := 1
  I := 2;
  case I of
    -1: Print('minus');
    1: Print('one')
  end;
  for R := 1 to 2 do ;
  if I = 1 then Print('one'); else Print('other');
end.
