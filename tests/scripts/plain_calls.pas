program PlainCalls;
{ Calls of routines whose locals all hold plain values: arguments that call
  routines are evaluated before the callee's locals are saved, a re-entered
  routine gets its values back when the inner run ends by an exception, and
  the next call starts with the values the last activation ended with. }

function Pair(A, B: Integer): Integer;
var
  Last: Integer;
begin
  Result := A * 10 + B + Last;
  Last := A;
end;

function Outer(N: Integer): Integer;
var
  Acc: Integer;

  function Bump: Integer;
  begin
    Acc := Acc + 1;
    Result := N - 1;
  end;

begin
  Acc := N * 10;
  if N > 0 then
  begin
    Result := Outer(Bump);
    Result := Result + Acc;
  end
  else
    Result := Acc;
end;

function Dive(N: Integer): Integer;
var
  Mark: Integer;
begin
  Print(Mark);
  Mark := N * 100;
  try
    if N = 0 then Result := 1 div N
    else Result := Dive(N - 1);
  finally
    Print(Mark);
  end;
end;

begin
  Print(Pair(Pair(1, 2), Pair(3, 4)));
  Print(Pair(0, 0));
  Print(Outer(2));
  try
    Dive(2);
  except
    Print('raised');
  end;
  try
    Dive(0);
  except
    Print('raised');
  end;
end.
