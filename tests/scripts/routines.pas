program Routines;
var
  A, B: Integer;
  Total: Integer;

procedure Swap(var X, Y: Integer);
var
  T: Integer;
begin
  T := X;
  X := Y;
  Y := T;
end;

function Add(X: Integer; Y: Integer = 100): Integer;
begin
  Result := X + Y;
end;

function Twice(N: Integer): Integer; forward;

function Quad(N: Integer): Integer;
begin
  Quad := Twice(Twice(N));
end;

function Twice(N: Integer): Integer;
begin
  Result := N * 2;
end;

{ Each activation keeps its own locals across the recursive call. }
procedure Countdown(N: Integer);
var
  Part: Integer;
begin
  Part := N * 10;
  if N > 0 then Countdown(N - 1);
  Print(Part);
end;

function Outer(N: Integer): Integer;
  function Inner(M: Integer): Integer;
  begin
    Result := M + N;
  end;
begin
  Result := Inner(1) + Inner(2);
end;

procedure Accumulate(var Sum: Integer; N: Integer);
begin
  if N = 0 then exit;
  Sum := Sum + N;
  Accumulate(Sum, N - 1);
end;

begin
  A := 1;
  B := 2;
  Swap(A, B);
  Print(A);
  Print(B);
  Print(Add(1, 2));
  Print(Add(1));
  Print(Quad(3));
  Countdown(2);
  Print(Outer(10));
  Total := 0;
  Accumulate(Total, 4);
  Print(Total);
end.
