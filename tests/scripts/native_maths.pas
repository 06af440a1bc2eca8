program NativeMaths;
{ The one-argument maths routines on floats, integers and Variants, and the
  errors they raise. }
var
  X: Double;
  N: Integer;
  V: Variant;
  K: Integer;

procedure Attempt(Step: Integer);
begin
  try
    case Step of
      1: Print(Sqrt(X - 10));
      2: Print(Ln(X - 2.5));
      3: Print(Exp(X * 1000));
      4: Print(Trunc(X * 1e30));
      5: Print(Round(V));
    end;
  except
    on E: Exception do Print('raised ' + E.ClassName + ': ' + E.Message);
  end;
end;

begin
  X := 2.5;
  N := -7;
  V := '1.5';
  Print(FloatToStr(Sqrt(X)) + ' ' + FloatToStr(Sqrt(N * N)) + ' ' + FloatToStr(Sqr(X)) + ' ' + FloatToStr(Sqr(N)));
  Print(IntToStr(Trunc(X)) + ' ' + IntToStr(Trunc(-X)) + ' ' + IntToStr(Round(X)) + ' ' + IntToStr(Round(3.5)) + ' ' +
    IntToStr(Round(-X)) + ' ' + IntToStr(Ceil(X)) + ' ' + IntToStr(Ceil(-X)));
  Print(FloatToStr(Int(-X)) + ' ' + FloatToStr(Frac(-X)) + ' ' + FloatToStr(Abs(-X)) + ' ' + FloatToStr(Abs(N)));
  Print(FloatToStr(Sin(0)) + ' ' + FloatToStr(Cos(0)) + ' ' + FloatToStr(ArcTan(1) * 4) + ' ' + FloatToStr(Tan(0)));
  Print(FloatToStr(Exp(1)) + ' ' + FloatToStr(Ln(Exp(2))) + ' ' + FloatToStr(Sqrt(V)) + ' ' + IntToStr(Round(V)));
  for K := 1 to 4 do Attempt(K);
  V := 'x';
  Attempt(5);
end.
