program EvaluationOrder;
{ Right operands are evaluated before left ones; and/or short-circuit. }
function Side(N: Integer): Integer;
begin
  Print(N);
  Result := N;
end;

function Check(B: Boolean; N: Integer): Boolean;
begin
  Print(N);
  Result := B;
end;

begin
  Print(Side(1) + Side(2));
  Print(Side(3) * Side(4) - Side(5));
  if Check(False, 1) and Check(True, 2) then Print('and');
  if Check(True, 3) or Check(True, 4) then Print('or');
  if Check(True, 5) xor Check(True, 6) then Print('xor') else Print('no xor');
end.
