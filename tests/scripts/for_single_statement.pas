program ForSingleStatement;
{ A for loop whose body is one statement: break, continue and exit still take
  effect, also through finally and from a recursive call in the limit. }
var
  I, Total: Integer;

function Sum(N: Integer): Integer;
var
  K: Integer;
begin
  Result := 0;
  if N <= 0 then exit;
  for K := 1 to Sum(N - 1) + 1 do
    if K > N then exit else Result := Result + K;
end;

begin
  Total := 0;
  for I := 1 to 10 do
    if I = 4 then Break else Total := Total + I;
  Print(Total);
  Total := 0;
  for I := 1 to 5 do
    if I mod 2 = 0 then Continue else Total := Total + I;
  Print(Total);
  for I := 3 downto 1 do
    try
      if I = 2 then Break;
    finally
      Print(I);
    end;
  Print(I);
  Print(Sum(3));
end.
