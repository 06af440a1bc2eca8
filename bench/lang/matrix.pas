program Matrix;
const
  N = 200;
var
  A, B, C: array[0..199, 0..199] of Double;
  I, J, K: Integer;
  Sum: Double;
begin
  for I := 0 to N - 1 do
    for J := 0 to N - 1 do
    begin
      A[I, J] := ((I * N + J) mod 17) / 16;
      B[I, J] := ((I + 2 * J) mod 13) / 12;
    end;
  for I := 0 to N - 1 do
    for J := 0 to N - 1 do
    begin
      Sum := 0;
      for K := 0 to N - 1 do
        Sum := Sum + A[I, K] * B[K, J];
      C[I, J] := Sum;
    end;
  Sum := 0;
  for I := 0 to N - 1 do
    for J := 0 to N - 1 do
      Sum := Sum + C[I, J];
  Print(FormatFloat('0.000', Sum));
  Print(FormatFloat('0.000000', C[17, 123]));
end.
