program TextScanAndChains;
{ Long texts read character by character stay exact while they change between
  reads (appends, copies, writes of one character); sums of several texts
  added to a variable evaluate their operands right to left and read the
  variable last; elements of arrays of two and three dimensions are read and
  written where they live, a copy of an array stays apart and an index out of
  range raises; float arithmetic raises as the operators do. }
var
  S, T, C: String;
  I, N, Count: Integer;
  V, Sum: Variant;
  D: Double;
  M, Copied: array[1..3, 1..4] of Double;
  Cube: array[0..1, 0..2, 0..3] of Integer;
  Whole: array[1..2, 1..2] of Integer;

function Changes: String;
begin
  S := 'new';
  Result := '1';
end;

begin
  S := '';
  for I := 1 to 100 do
    S := S + 'ж' + 'b';
  Print(Length(S));
  Print(S[1] + S[2] + S[199] + S[200] + '|' + S[201] + S[0] + '|');
  Count := 0;
  for I := 1 to Length(S) do
  begin
    C := S[I];
    if C = 'ж' then Count := Count + 1;
  end;
  Print(Count);
  T := S;
  S := S + 'я';
  Print(IntToStr(Length(S)) + ' ' + S[201] + ' ' + IntToStr(Length(T)) + ' ' + T[200]);
  T := T + '€' + 'z' + '𝄞';
  Print(IntToStr(Length(T)) + ' ' + T[201] + T[202] + T[203] + ' ' + IntToStr(Length(S)));
  V := 'Щ';
  S[2] := V;
  Print(S[1] + S[2] + S[3] + ' ' + IntToStr(Length(S)) + ' ' + Copy(S, 198, 4));
  S := '»' + S;
  Print(S[1] + S[2] + ' ' + IntToStr(Length(S)) + ' ' + IntToStr(Pos('я', S)));

  S := 'a';
  S := S + S + S;
  Print(S);
  S := 'old';
  S := S + Changes + '2';
  Print(S);
  N := 2147483647;
  Sum := N + 1 + 1;
  N := N + 1 + 1;
  Print(IntToStr(N) + ' ' + IntToStr(VarType(N)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  V := 1.5;
  V := V + 1 + 2;
  Print(FloatToStr(V) + ' ' + IntToStr(VarType(V)));

  for I := 1 to 3 do
    for N := 1 to 4 do
      M[I, N] := I * 10 + N / 4;
  Copied := M;
  Copied[2, 3] := -1;
  Print(FloatToStr(M[2, 3]) + ' ' + FloatToStr(Copied[2, 3]) + ' ' + FloatToStr(M[3, 4]));
  try
    M[4, 1] := 0;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    D := M[1, 0];
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  for I := 0 to 1 do
    for N := 0 to 2 do
      for Count := 0 to 3 do
        Cube[I, N, Count] := I * 100 + N * 10 + Count;
  Print(IntToStr(Cube[1, 2, 3]) + ' ' + IntToStr(Cube[0, 1, 2]));
  try
    Print(Cube[1, 3, 0]);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  V := 2.5;
  Whole[1, 1] := V;
  V := '7';
  Whole[2, 2] := V;
  Print(IntToStr(Whole[1, 1]) + ' ' + IntToStr(VarType(Whole[1, 1])) + ' ' + IntToStr(Whole[2, 2]) + ' ' +
        IntToStr(VarType(Whole[2, 2])));

  D := 7 / 2;
  Print(FloatToStr(D));
  D := 1.5;
  Print(FloatToStr(D * 2 - 1 + D / 3));
  try
    D := D / 0;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    D := 0.0;
    D := D / 0;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    D := 1e308;
    D := D * 10;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    N := 0;
    D := 1 / N;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end.
