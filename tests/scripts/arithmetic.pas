program Arithmetic;
{ Integer and float arithmetic, precedence, unary operators and folding. }
var
  A, B: Integer;
  Big: Int64;
  X: Double;
begin
  A := 7;
  B := 2;
  Print(A + B);
  Print(A - B);
  Print(A * B);
  Print(A div B);
  Print(A mod B);
  Print(-A div B);
  Print(-A mod B);
  Print(A / B);
  Print(1 + 2 * 3);
  Print((1 + 2) * 3);
  Print(10 - 4 - 3);
  Print(2 * -A);
  Print(- -A);
  Print(+A);
  Big := 2147483647;
  Big := Big + 1;
  Print(Big);
  Print(3000000000);
  Print(A * 1000000000);
  X := 1.5;
  Print(X * 2);
  Print(A + X);
  Print($FF + 1);
  Print(5 xor 3);
  Print(5 and 3);
  Print(5 or 3);
  Print(not 0);
  Print(1 shl 33);
  Print(-1 shr 28);
  Print(1 << 4);
  Print(256 >> 4);
end.
