program NativeValues;
var
  S: String;
  V: Variant;
  Big: Int64;
  I, Total: Integer;

// Changes S while the arguments of a call that also reads S are evaluated.
function Bump: Integer;
begin
  S := 'changed';
  Result := 2;
end;

function Nested(N: Integer): String;
begin
  if N = 0 then
    Result := 'x'
  else
    Result := Copy(IntToStr(N) + Nested(N - 1), 1, N + 1);
end;

begin
  S := 'Привет, мир';
  // Values the parameters hold as they are, and values they convert.
  Print(Copy(S, 0, 3) + '|' + Copy(S, -5, 2) + '|' + Copy(S, 9, 0) + '|' + Copy(S, 9, -1) + '|' + Copy(S, 20, 2) + '|');
  V := 12345;
  Print(Copy(V, 2, 3));
  Print(Length(V));
  V := '3';
  Print(Copy('abcdef', V, 2));
  V := 2.7;
  Print(Copy('abcdef', 1, V));
  Print(Pos('мир', S));
  Print(Pos('', S));
  V := 2;
  Print(Pos(V, 'x12'));
  Print(Length(S));
  Big := 9876543210123;
  Print(IntToStr(Big));
  Print(IntToStr(-2147483648));
  V := 7;
  Print(IntToStr(V));
  Print(ЦелоеВСтроку(17));
  // A call inside the arguments of another, in a recursive routine.
  Print(Nested(4));
  Total := 0;
  for I := 1 to 50 do
    Total := Total + Length(Copy(IntToStr(I * 1000), 2, 2)) + Pos('0', IntToStr(I));
  Print(Total);
  // Each argument is the value it had when it was evaluated, in order; the
  // result may go into a variable the call reads.
  S := 'abcdef';
  Print(Copy(S, Bump, 3) + '|' + S);
  S := 'abcdef';
  Print(Pos(S, 'xxabcdef') + Bump + Pos(S, 'xxchanged'));
  S := 'abcdef';
  S := Copy(S, 2, 3);
  Print(S);
  try
    V := 'x';
    Print(Copy(S, V, 1));
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end.
