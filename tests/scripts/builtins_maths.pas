program BuiltinsMaths;
{ Arithmetic routines: 64-bit truncation, banker's rounding, float results. }
var
  I: Integer;
  R: Extended;
  K: Integer;
begin
  Print(Trunc(3e9));
  Print(Trunc(-2.7));
  Print(Int(-2.5));
  Print(Frac(-2.5));
  Print(Sqrt(16));
  Print(Abs(-2.5));
  Print(Cos(0));
  Print(Sin(0));
  Print(ArcTan(0));
  Print(Round(Tan(0.7853981633974483) * 1000));
  Print(Exp(0));
  Print(Ln(1));
  Print(Sqr(1.5));
  Print(Round(2.5));
  Print(Round(3.5));
  Print(Round(-2.5));
  Print(Round(0.5));
  Print(Round(1.5));
  Print(Round(-1.5));
  Print(RoundTo(0.125, -2));
  Print(RoundTo(0.375, -2));
  Print(RoundTo(2500, 3));
  Print(RoundTo(3500, 3));
  Print(Ceil(2.1));
  Print(Ceil(-2.1));
  Print(RoundTo(1250, 2));
  Print(RoundTo(1350, 2));
  Print(RoundTo(1.25, -1));
  I := 2147483647;
  Inc(I);
  Print(I);
  Dec(I, 2);
  Print(I);
  Inc(I, 10);
  Print(I);
  Randomize;
  R := Random;
  Print((R >= 0) and (R < 1));
  K := IRandom(5);
  Print((K >= 0) and (K < 5));
end.
