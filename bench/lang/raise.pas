program RaiseAndCatch;
{ An exception raised a number of calls deep and caught, over and over; the
  bench also runs it with the number changed. }
const
  Depth = 1;
var
  I, Total: Integer;

procedure Fail(N, I: Integer);
begin
  if N > 1 then
    Fail(N - 1, I)
  else
    RaiseException('bad ' + IntToStr(I));
end;

begin
  Total := 0;
  for I := 1 to 200000 do
    try
      Fail(Depth, I);
    except
      on E: Exception do Total := Total + Length(E.Message);
    end;
  Print(Total);
end.
