program Calls;
var
  I, Total, Counter: Integer;

function Step(X: Integer): Integer;
begin
  Result := X + 1;
end;

procedure Bump;
begin
  Counter := Counter + 1;
end;

begin
  Total := 0;
  Counter := 0;
  for I := 1 to 1000000 do
  begin
    Total := Step(Total);
    Bump;
  end;
  Print(Total + Counter);
end.
