program Comparisons;
var
  I: Integer;
  S: String;
  B: Boolean;
begin
  I := 5;
  S := 'abc';
  Print(I = 5);
  Print(I <> 5);
  Print(I < 6);
  Print(I <= 5);
  Print(I > 5);
  Print(I >= 6);
  Print(S = 'abc');
  Print(S < 'abd');
  Print('bb' > 'abc');
  Print(1.5 > I);
  B := (I > 1) and (I < 10);
  Print(B);
  Print(not B);
  Print(not not B);
  Print((I = 5) or (I = 6));
  Print(True xor True);
end.
