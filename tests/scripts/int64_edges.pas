program Int64Edges;
{ Integer arithmetic that leaves Int64 raises, below the minimum as above the
  maximum, and leaves the variable as it was; negating the smallest Integer
  gives its positive counterpart. }
var
  G, L: Int64;
  I: Integer;
  V: Variant;
  Step: Integer;

begin
  for Step := 1 to 8 do
  begin
    G := -9223372036854775807 - 1;
    L := 9223372036854775807;
    try
      case Step of
        1: G := G - 1;
        2: G := G - 1000;
        3: G -= 1;
        4: G--;
        5: L := G * 2;
        6: L := -G;
        7: I := G - 1;
        8: L := L + 1;
      end;
      Print('no error');
    except
      on E: Exception do Print(IntToStr(Step) + ' ' + E.ClassName + ': ' + E.Message);
    end;
  end;
  Print(G);
  Print(L);
  G := -2147483648;
  G := -G;
  Print(G);
  I := -2147483647 - 1;
  I := -I;
  Print(I);
  V := -2147483647 - 1;
  V := -V;
  Print(V);
  L := 2147483647;
  L := -L;
  Print(L);
end.
