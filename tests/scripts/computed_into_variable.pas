program ComputedIntoVariable;
{ An operator's value assigned to a Variant: the operands read the variable as
  it was before the assignment, calls among them may change it or save and
  restore it (a recursive function's Result), and an operator that fails
  leaves it as it was. Recursive routines with few and with many locals get
  them back after the inner run, also when an exception ends it. }
var
  V: Variant;
  Zero, Seven: Integer;

function Bump: Integer;
begin
  V := 100;
  Result := 1;
end;

function Fib(N: Integer): Variant;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

function Joined(N: Integer): Variant;
begin
  if N = 0 then
    Result := '.'
  else
    Result := IntToStr(N) + Joined(N - 1) + IntToStr(N);
end;

function Few(N: Integer): Integer;
var
  A, B: Integer;
begin
  A := N;
  B := N * 10;
  if N = 3 then RaiseException('few ' + IntToStr(N));
  try
    Result := Few(N + 1) + A + B;
  except
    Result := A + B;
  end;
end;

function Many(N: Integer): Integer;
var
  A, B, C, D, E: Integer;
begin
  A := N;
  B := N * 10;
  C := N * 100;
  D := N * 1000;
  E := N * 10000;
  if N = 3 then RaiseException('many ' + IntToStr(N));
  try
    Result := Many(N + 1) + A + B + C + D + E;
  except
    Result := A + B + C + D + E;
  end;
end;

begin
  Zero := 0;
  V := 5;
  V := V * 2 + Bump;
  Print(V);
  V := 5;
  V := Bump + V * 2;
  Print(V);
  Seven := 7;
  V := Seven;
  try
    V := Seven div Zero;
  except
    on E: Exception do Print(E.Message);
  end;
  Print(V);
  V := 'a';
  V := V < 'b';
  Print(V);
  V := 2147483647;
  V := 1 + V;
  Print(IntToStr(V) + ' ' + IntToStr(VarType(V)));
  Print(Fib(15));
  Print(Joined(3));
  Print(Few(1));
  Print(Many(1));
end.
