program ErrorsUntil;
var
  I: Integer;
begin
  begin
    I := 1;
  until I = 1;
end.
