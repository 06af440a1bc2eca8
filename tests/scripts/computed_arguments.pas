program ComputedArguments;
{ A computed argument reaches its parameter as the parameter's type takes it:
  an Integer parameter keeps an Int64 beyond 32 bits and converts a real, a text parameter makes text of a number, a Variant parameter takes a
  truth value; a value it refuses raises before the routine runs and leaves the
  next call unharmed; an argument that reads the parameter it is given for
  reads the caller's value, which comes back after the call. }
var
  Big: Int64;
  R: Double;
  V: Variant;

function Down(N: Integer): Integer;
begin
  if N <= 0 then
    Result := 0
  else
    Result := Down(N - 1) + N;
end;

function Echo(N: Integer): String;
begin
  Result := IntToStr(N);
end;

function Framed(T: String): String;
begin
  Result := '[' + T + ']';
end;

procedure Show(V: Variant);
begin
  Print(V);
end;

function Again(N: Integer): String;
begin
  if N > 3 then
    Result := IntToStr(N)
  else
    Result := Again(N * 2) + ' ' + IntToStr(N);
end;

begin
  Print(Down(10));
  Big := 3000000000;
  Print(Echo(Big + 1));
  R := 2.25;
  V := R;
  Print(Echo(V * 2));
  Print(Framed(V * 2));
  Show(Big > 2);
  Show(R < 0);
  try
    V := 1e30;
    Print(Echo(V * 2));
  except
    on E: Exception do Print('refused: ' + E.Message);
  end;
  Print(Echo(5 - 2));
  Print(Again(1));
end.
