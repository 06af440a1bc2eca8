program IntegerStepsInPlace;
{ Conditions, loops and sums over Integers read where they live, beside the
  same statements given Int64, Double, text and Variant values, which each
  print what the general way gives. }
var
  I, J, N, Total, Bound, Calls: Integer;
  Big: Int64;
  D: Double;
  S: String;
  V, W: Variant;
  L: TStringList;
  Line: String;

function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

function Half(N: Variant): Variant;
begin
  if N < 2 then
    Result := N
  else
    Result := Half(N - 1) + 0.5;
end;

function Bump: Integer;
begin
  Calls := Calls + 1;
  Total := Total + 100;
  Result := Calls;
end;

function Fails(N: Integer): Integer;
begin
  if N > 2 then
    RaiseException('no ' + IntToStr(N));
  Result := N;
end;

function Word(N: Integer): String;
begin
  Result := 'w' + IntToStr(N);
end;

function Mark(Value: Variant; Limit: Integer): String;
begin
  Result := '';
  if Value < Limit then Result := Result + '<';
  if Value <= Limit then Result := Result + '<=';
  if Value = Limit then Result := Result + '=';
  if Value <> Limit then Result := Result + '<>';
  if Value >= Limit then Result := Result + '>=';
  if Value > Limit then Result := Result + '>';
end;

begin
  { Each comparison against less, equal and greater values, then values that
    are not Integers meeting the same statements. }
  Line := '';
  for I := 1 to 3 do
    Line := Line + Mark(I, 2) + ' ';
  Print(Line);
  Big := 5000000000;
  W := 2.5;
  Print(Mark(Big, 2) + ' ' + Mark(-Big, 2) + ' ' + Mark(W, 2) + ' ' + Mark(2, 2));
  Line := '';
  for I := 1 to 4 do
  begin
    case I of
      1: V := 3;
      2: V := Big;
      3: V := 3.5;
      4: V := 1;
    end;
    if V > 2 then Line := Line + 'big ' else Line := Line + 'small ';
  end;
  Print(Line);
  S := 'abc';
  if S < 'abd' then Print('text less');
  if S = 'abc' then Print('text equal');
  Print(IntToStr(Fib(20)) + ' ' + FloatToStr(Half(4)) + ' ' + FloatToStr(Half(2.5)));

  { The loop's bound is read once; the counter keeps its last value; break
    and continue from an if of one statement. }
  Bound := 3;
  Total := 0;
  for I := 1 to Bound do
  begin
    Bound := Bound + 10;
    Total := Total + I;
  end;
  Print(IntToStr(Total) + ' ' + IntToStr(I) + ' ' + IntToStr(Bound));
  Total := 0;
  for I := 1 to 10 do
    if I mod 2 = 0 then Continue else if I > 7 then Break else Total := Total + I;
  Print(IntToStr(Total) + ' ' + IntToStr(I));
  Total := 0;
  for I := 5 downto 1 do
    Total := Total * 10 + I;
  Print(IntToStr(Total) + ' ' + IntToStr(I));
  Total := 0;
  for I := 2147483645 to 2147483647 do
    Total := Total + 1;
  Print(IntToStr(Total) + ' ' + IntToStr(I));
  I := 42;
  for I := 3 to 1 do
    Total := 0;
  Print(IntToStr(Total) + ' ' + IntToStr(I));

  { while and repeat over Integers, and over values that stop being Integers. }
  J := 4;
  N := 0;
  while J <= 100 do
  begin
    J := J + J;
    N := N + 1;
  end;
  Print(IntToStr(J) + ' ' + IntToStr(N));
  V := 1;
  N := 0;
  while V < 10 do
  begin
    V := V * 2.5;
    N := N + 1;
  end;
  Print(FloatToStr(V) + ' ' + IntToStr(N));
  J := 0;
  repeat
    J := J + 3;
  until J >= 10;
  Print(J);

  { Result := a parameter, and a copy into a text and a Variant that held a text. }
  S := 'old';
  I := 7;
  S := IntToStr(I);
  V := 'held';
  V := I;
  Print(S + ' ' + IntToStr(V) + ' ' + IntToStr(VarType(V)));
  I := I;
  Print(I);

  { A variable given the sum of itself and a member read or a call. }
  L := TStringList.Create;
  L.Add('a');
  L.Add('b');
  Total := 0;
  for I := 1 to 5 do
    Total := Total + L.Count;
  Big := 9223372036854775800;
  Big := Big + L.Count;
  D := 0.25;
  D := D + L.Count;
  V := 'n';
  V := V + Word(3);
  S := 's';
  S := S + Word(4);
  Print(IntToStr(Total) + ' ' + IntToStr(Big) + ' ' + FloatToStr(D) + ' ' + V + ' ' + S);
  Total := 2147483647;
  Total := Total + L.Count;
  Print(IntToStr(Total) + ' ' + IntToStr(VarType(Total)));
  try
    Big := Big + L.Count + L.Count;
    Big := Big + L.Count;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  Print(Big);
  { The call runs before the target is read, so what it adds to the target counts. }
  Total := 1;
  Calls := 0;
  Total := Total + Bump;
  Print(Total);
  Total := 10;
  try
    for I := 1 to 5 do
      Total := Total + Fails(I);
  except
    on E: Exception do Print(E.Message + ' ' + IntToStr(Total) + ' ' + IntToStr(I));
  end;
  L.Free;
  try
    Total := Total + L.Count;
  except
    on E: Exception do Print(E.ClassName + ' ' + IntToStr(Total));
  end;
end.
