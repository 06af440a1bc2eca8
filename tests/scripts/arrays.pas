program Arrays;
var
  A: array[1..5] of Integer;
  M: array[0..2, 0..2] of Integer;
  Names: array[0..1] of String;
  Open: array of Variant;
  I, J, Sum: Integer;
  V: Variant;
begin
  for I := 1 to 5 do A[I] := I * I;
  Sum := 0;
  for I := 1 to 5 do Sum := Sum + A[I];
  Print(Sum);
  for I := 0 to 2 do
    for J := 0 to 2 do
      M[I, J] := I * 3 + J;
  Print(M[2, 1]);
  Print(M[0, 2] + M[1, 0]);
  Names[0] := 'first';
  Names[1] := 'second';
  Print(Names[1] + ' ' + Names[0]);
  Print(Names[1][2]);
  Open[0] := 'only';
  Print(Open[0]);
  A[A[2]] := 100;
  Print(A[4]);
  V := A;
  A[1] := 42;
  Print(V[1]);
  Print(A[1]);
end.
