program Methods;
type
  TCounter = class(TObject)
  private
    FCount: Integer;
  public
    procedure Add(N: Integer);
    function Value: Integer;
  end;

procedure TCounter.Add(N: Integer);
begin
  FCount := FCount + N;
end;

function TCounter.Value: Integer;
begin
  Result := FCount;
end;

var
  C: TCounter;
  I, Total: Integer;
begin
  C := TCounter.Create;
  Total := 0;
  for I := 1 to 1000000 do
  begin
    C.Add(2);
    Total := Total + C.Value;
  end;
  Print(Total mod 1000000007);
  C.Free;
end.
