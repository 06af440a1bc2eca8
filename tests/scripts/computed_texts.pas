program ComputedTexts;
{ A sum whose right part a routine computed puts the left part in front of
  that text; a text the routine returns from a variable leaves the variable as
  it was; a sum of other values keeps the Variant operator's answer. }
var
  S, T: String;
  V: Variant;

function Same: String;
begin
  Result := S;
end;

function Num(N: Integer): String;
begin
  Result := IntToStr(N);
end;

begin
  S := 'base';
  T := 'pre-' + Same;
  Print(T);
  Print(S);
  T := 'x' + Num(1) + 'y' + Num(22);
  Print(T);
  T := T + Same;
  Print(T);
  V := 5;
  Print(V + Num(1));
  V := 'v';
  Print(V + Num(2));
  Print('' + Num(7));
  Print(Num(3) + Num(4));
  Print(Same + ('-' + Num(8)));
  Print(S);
end.
