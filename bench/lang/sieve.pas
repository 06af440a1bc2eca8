program Sieve;
const
  N = 1000000;
var
  Composite: array[0..1000000] of Boolean;
  I, J, Count: Integer;
begin
  Count := 0;
  for I := 2 to N do
    if not Composite[I] then
    begin
      Count := Count + 1;
      if I <= 1000 then
      begin
        J := I * I;
        while J <= N do
        begin
          Composite[J] := True;
          J := J + I;
        end;
      end;
    end;
  Print(Count);
end.
