program Total;
{ A variable named like the program is an ordinary variable: assignments,
  var parameters and loops write it, and a function's own name still sets
  its result. }
var
  total: Integer;
  K: Integer;

procedure Twice(var N: Integer);
begin
  N := N * 2;
end;

function Half(N: Integer): Integer;
begin
  Half := N div 2;
end;

begin
  total := 5;
  Print(total);
  Twice(total);
  Print(total);
  Inc(total);
  total += 3;
  total++;
  Print(total);
  for total := 1 to 2 do K := total;
  Print(K);
  Print(Half(10));
end.
