program StringsAndChars;
var
  S, T: String;
  C: Char;
  V: Variant;
begin
  S := 'Привет';
  Print(S[2]);
  { a one-letter Cyrillic literal is a string, not a Char: it goes through a Variant }
  V := 'ы';
  S[2] := V;
  Print(S);
  S[1] := 'A';
  Print(S);
  S[10] := 'z';
  Print(S);
  T := 'it''s';
  Print(T);
  Print('line'#13#10'next' = 'line' + #13 + #10 + 'next');
  C := 'x';
  Print(C + 'y');
  Print(T[1] + T[4]);
  V := S[0];
  Print(V = '');
  T := '';
  T := T + 'a' + 'b';
  T += 'c';
  Print(T);
  Print('' = '');
  Print(#65 = 'A');
end.
