program TextsAndElementsInPlace;
{ Values read where they live: the characters of a long text read in a scan,
  in jumps and after the text changed, texts compared, and array elements as
  operands while a call in the other operand changes the array. }
var
  S, T, W, C, E: String;
  I, N: Integer;
  A: Variant;
  B: array[0..1] of Integer;
  M: array[0..2, 0..2] of Double;
  V: Variant;
  D: Double;

function Grow: Double;
begin
  A := VarArrayCreate([0, 999], varDouble);
  A[0] := 100;
  Result := 1;
end;

function Shrink: Double;
begin
  A := VarArrayCreate([0, 0], varDouble);
  Result := 2;
end;

function Change: Integer;
begin
  B[0] := 1;
  Result := 6;
end;

begin
  // Characters of one, two, three and four bytes.
  S := '';
  for I := 1 to 40 do
    S := S + 'aé€😀';
  N := Length(S);
  Print(N);
  W := '';
  for I := 1 to N do
  begin
    C := S[I];
    if (C = 'é') or (C = '😀') then
      W := W + C;
  end;
  Print(IntToStr(Length(W)) + ' ' + Copy(W, 1, 4));
  Print(S[4] + S[3] + S[2] + S[1] + '|' + S[160] + '|' + S[161] + '|' + S[0] + '|' + S[-1] + '|');
  Print(S[158] + S[2] + S[3] + S[159]);
  // A change between reads: the text read is the new one.
  T := S;
  S[1] := 'b';
  Print(S[1] + T[1] + S[2]);
  S := S + 'z';
  Print(S[161] + S[160]);
  S := S[161];
  Print(S);
  W := 'ab';
  W := W + W;
  Print(W);

  // Texts compared: by length, first byte and the rest.
  C := 'a';
  T := 'ab';
  E := '';
  W := 'é';
  Print(BoolToStr(C = 'a') + ' ' + BoolToStr(T = 'a') + ' ' + BoolToStr(E = '') + ' ' + BoolToStr(C = 'A') + ' ' +
    BoolToStr(W <> 'è') + ' ' + BoolToStr(T = 'ab') + ' ' + BoolToStr(T = 'ac') + ' ' + BoolToStr(T < 'b') + ' ' +
    BoolToStr(E <> C));

  // Elements as operands; the calls put new arrays in place of the old ones.
  A := VarArrayCreate([0, 2], varDouble);
  A[0] := 1.5;
  A[1] := 2;
  D := A[0] * A[1];
  Print(D);
  D := A[0] + Grow;       // the call runs first, then the element is read
  Print(D);
  D := Shrink * A[0];     // the element is read before the call drops it
  Print(D);
  Print(ArrayLength(A));
  B[0] := 12;
  B[1] := 10;
  Print(B[0] and B[1]);
  Print(B[0] or Change);  // the element is read before the call changes it
  M[1, 2] := 3;
  M[2, 1] := 4;
  D := M[1, 2] * M[2, 1] - M[0, 0];
  Print(D);
  V := 0.5;
  for I := 1 to 2 do
    V := V + M[I, 3 - I] * 2;
  Print(V);
  I := 3;
  try
    D := M[I, 0] * 2;
  except
    on X: Exception do Print(X.Message);
  end;
  I := 1;
  try
    D := A[I] + 1;
  except
    on X: Exception do Print(X.Message);
  end;
end.
