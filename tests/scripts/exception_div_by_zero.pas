program DivZero;
var
  X: Integer;
begin
  X := 0;
  Print('before');
  Print(10 div X);
  Print('after');
end.
