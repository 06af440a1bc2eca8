program AccumulateInPlace;
{ X := X + Y adds where X lives; every pair of lines prints the same value and
  type as the same sum computed into another variable first. }
var
  I: Integer;
  Big, Small: Int64;
  V: Variant;
  D: Double;
  S: String;
  Sum: Variant;
begin
  I := 2147483647;
  Sum := I + 1;
  I := I + 1;
  Print(IntToStr(I) + ' ' + IntToStr(VarType(I)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  I := 5;
  Small := 7;
  I := I + Small;
  Print(IntToStr(I) + ' ' + IntToStr(VarType(I)));
  V := 5;
  Sum := V + Small;
  V := V + Small;
  Print(IntToStr(V) + ' ' + IntToStr(VarType(V)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  V := 2147483647;
  V := V + 1;
  Print(IntToStr(V) + ' ' + IntToStr(VarType(V)));
  Big := 9223372036854775807;
  try
    Big := Big + 1;
  except
    on E: Exception do Print(E.Message);
  end;
  Print(Big);
  V := Big;
  Sum := V + 1;
  V := V + 1;
  Print(FloatToStr(V) + ' ' + IntToStr(VarType(V)) + ' / ' + FloatToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  Big := -9223372036854775807;
  Big := Big + -1;
  Print(IntToStr(Big) + ' ' + IntToStr(VarType(Big)));
  D := 1.5;
  D := D + 1;
  Print(FloatToStr(D) + ' ' + IntToStr(VarType(D)));
  V := 1.5;
  V := V + I;
  Print(FloatToStr(V) + ' ' + IntToStr(VarType(V)));
  V := 'ab';
  V := V + V;
  Print(V);
  S := 'xy';
  S := S + S;
  S := S + IntToStr(I);
  Print(S);
  for I := 1 to 3 do
    Small := Small + I;
  Print(Small);
  { X := X + A + B: the same values and types as the chain computed first,
    also when a partial sum leaves Integer or Int64. }
  I := 2147483647;
  Small := -5;
  Sum := I + 1 + Small;
  I := I + 1 + Small;
  Print(IntToStr(I) + ' ' + IntToStr(VarType(I)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  V := 2147483647;
  Sum := V + 1 + 2;
  V := V + 1 + 2;
  Print(IntToStr(V) + ' ' + IntToStr(VarType(V)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  V := 9223372036854775807;
  Sum := V + 1 + -1;
  V := V + 1 + -1;
  Print(FloatToStr(V) + ' ' + IntToStr(VarType(V)) + ' / ' + FloatToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  Big := 9223372036854775807;
  try
    Big := Big + 1 + -1;
  except
    on E: Exception do Print(E.Message);
  end;
  Print(Big);
  V := 5;
  Sum := V + 1 + '2';
  V := V + 1 + '2';
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)) + ' / ' + VarToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  { An Integer variable plus variables and constants, and a variable plus one
    call that spells its text: also when a value is no integer, the call
    cannot spell or the variable holds no text. }
  I := 10;
  Small := 3;
  I := I + Small + 2;
  Print(IntToStr(I) + ' ' + IntToStr(VarType(I)));
  V := '4';
  I := I + Small + V;
  Print(IntToStr(I) + ' ' + IntToStr(VarType(I)));
  S := 'n';
  S := S + IntToStr(I + 1);
  S := S + IntToStr(Small);
  S := S + Copy('abcdefghijklmnopqrstuvwxyz0123456789', 2, 40);
  Print(S);
  V := 5;
  V := V + IntToStr(Small);
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
end.
