program CallLocals;
{ Locals of plain routine calls: a local without an initial value starts with
  the value the last activation ended with (also one ended by an exception),
  defaults are taken again, a re-entered routine gets its values back after the
  inner call, and var parameters reach their arguments after that. }
var
  Trace: String;

function Counter: Integer;
var
  Calls: Integer;
begin
  Calls := Calls + 1;
  Result := Calls;
end;

function Keep(Fail: Boolean): Integer;
var
  Seen: Integer;
begin
  Seen := Seen + 10;
  Result := Seen;
  if Fail then RaiseException('failed at ' + IntToStr(Seen));
end;

function Scaled(N: Integer; Factor: Integer = 3): Integer;
begin
  Result := N * Factor;
  Factor := 100;
end;

procedure Walk(N: Integer; var Total: Integer);
var
  Mine: Integer;
begin
  Mine := N * 10;
  if N > 0 then Walk(N - 1, Total);
  Total := Total + Mine;
  Trace := Trace + IntToStr(Mine) + ' ';
end;

function Depth(N: Integer): Integer;
begin
  if N = 0 then Result := 0
  else Result := Depth(N - 1) + Depth(N - 1) + 1;
end;

var
  Sum: Integer;
begin
  Counter;
  Counter;
  Print(Counter);
  Print(Keep(False));
  try
    Keep(True);
  except
    on E: Exception do Print(E.Message);
  end;
  Print(Keep(False));
  Print(Scaled(2));
  Print(Scaled(2, 5));
  Print(Scaled(2));
  Sum := 1;
  Walk(3, Sum);
  Print(Trace + '= ' + IntToStr(Sum));
  Print(Depth(10));
end.
