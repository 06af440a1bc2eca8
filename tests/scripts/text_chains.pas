program TextChains;
{ Sums of three or more operands: texts joined in one go, other values added
  pair by pair, operands evaluated right to left as nested sums evaluate them. }
var
  S, T: String;
  V, W: Variant;
  I: Integer;

function Change: String;
begin
  S := 'xy';
  Result := '-';
end;

function Traced(const A: String): String;
begin
  Print('eval ' + A);
  Result := A;
end;

begin
  S := 'ab';
  T := S + Change + S;
  Print(T);
  T := Traced('1') + Traced('2') + Traced('3') + Traced('4');
  Print(T);
  T := 'Привет' + ', ' + 'мир' + '!';
  Print(T + ' ' + IntToStr(Length(T)));
  T := 'item' + IntToStr(42) + ';';
  Print(T);
  { Texts first, then a number in the same chain. }
  for I := 1 to 3 do
  begin
    if I = 1 then V := 'v' else V := I;
    try
      T := 'a' + V + 'b';
      Print(T);
    except
      on E: Exception do Print(E.Message);
    end;
  end;
  W := 1;
  V := W + 2 + '3';
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
  W := '1';
  V := W + '2' + 3;
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
  I := 2147483647;
  V := I + 1 + 1;
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
end.
