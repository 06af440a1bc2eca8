program AfterRoutines;
var
  Total: Integer;

procedure Later(N: Integer); forward;

procedure First(N: Integer);
begin
  Total := Total + N;
  if N > 0 then Later(N - 1);
end;

procedure Later(N: Integer);
begin
  First(N);
end;

function Twice(N: Integer): Integer;
begin
  Result := N * 2;
end;

begin
  Total := 0;
  First(3);
  Print(Total);
  Print(Twice(Total));
  Print(Total + Missing);
end.
