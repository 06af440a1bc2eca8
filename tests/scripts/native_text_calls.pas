program NativeTextCalls;
{ Texts the string routines give where they are used: Length of Copy counted
  without the copy, IntToStr joined into a sum, a sum written into the text
  variable it is assigned to. Every line must be what the calls made one by
  one give. }
var
  S, T, Long, Wide: String;
  V, W: Variant;
  I, K: Integer;
  Big: Int64;
  Line: String;

procedure Measure(const Name, Text: String);
var
  R: String;
begin
  R := Name + ':';
  R := R + ' ' + IntToStr(Length(Copy(Text, 0, 3)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 2, 3)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 5, 100)));
  R := R + ' ' + IntToStr(Length(Copy(Text, -1, 2)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 3, 0)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 3, -1)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 200, 2)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 1, 2147483647)));
  R := R + ' ' + IntToStr(Length(Copy(Text, 70, 5)));
  Print(R);
end;

begin
  Long := '';
  Wide := '';
  for I := 1 to 20 do
  begin
    Long := Long + 'abcd';
    Wide := Wide + 'añЖ€😀';
  end;
  Measure('ascii', 'abcdefg');
  Measure('utf8', 'ñЖ€😀ab');
  Measure('empty', '');
  Measure('long ascii', Long);
  Measure('long utf8', Wide);
  Measure('broken', 'a' + Chr(200) + 'bc' + Chr(255));
  { Values the parameters convert, and one they cannot. }
  V := 123456;
  W := '2';
  Print(IntToStr(Length(Copy(V, W, 3))));
  W := 'x';
  try
    Print(IntToStr(Length(Copy(V, W, 3))));
  except
    on E: Exception do Print('raised: ' + E.Message);
  end;
  { IntToStr inside sums. }
  Line := '';
  for K := 1 to 5 do
  begin
    case K of
      1: Big := -5;
      2: Big := 0;
      3: Big := 2147483647;
      4: Big := 9223372036854775807;
      5: Big := -9223372036854775807 - 1;
    end;
    S := 'item' + IntToStr(Big) + ';';
    Line := Line + S;
  end;
  Print(Line);
  V := 3.7;
  S := '<' + IntToStr(V) + '>';
  Print(S);
  V := '12';
  S := '<' + IntToStr(V) + '>';
  Print(S);
  V := 'no number';
  try
    S := '<' + IntToStr(V) + '>';
  except
    on E: Exception do Print('raised: ' + E.Message);
  end;
  Print(S);
  S := IntToStr(7) + ';';
  T := 'x' + IntToStr(-8);
  Print(S + T);
  W := 2;
  V := IntToStr(1) + W;
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
  V := IntToStr(4) + '2' + IntToStr(0);
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
  W := 2;
  V := IntToStr(4) + W + IntToStr(1);
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
  { The variable assigned is among the texts joined, or shares its text. }
  S := 'b';
  for I := 1 to 4 do S := 'a' + S + IntToStr(I);
  Print(S);
  T := S;
  S := 'x' + IntToStr(2) + 'y';
  Print(T + ' ' + S);
  S := Long + Long;
  S := 'a' + IntToStr(1) + 'b';
  Print(S + ' ' + IntToStr(Length(S)));
  S := Copy(S, 1, 2) + IntToStr(9) + S;
  Print(S);
  { IntToStr added to the variable's own text, alone and in a chain. }
  S := '';
  for I := 8 to 11 do S := S + IntToStr(I);
  for I := -2 to 0 do S := S + ',' + IntToStr(I) + ';';
  T := S;
  S := S + IntToStr(5) + S;
  Print(S + ' ' + T);
  V := 5;
  V := V + IntToStr(2);
  W := 'a';
  W := W + IntToStr(2) + IntToStr(3);
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)) + ' ' + VarToStr(W));
  V := 5;
  V := V + IntToStr(2) + IntToStr(3);
  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));
  { Copy joined into sums: short parts, a part too long to spell, a
    variable given its own text plus characters of another. }
  S := Copy(Wide, 2, 3) + '|' + Copy(Long, 1, 40) + '|' + Copy(Wide, 0, 2) + Copy(Wide, 99, 5);
  Print(S + ' ' + IntToStr(Length(S)));
  T := '';
  for I := 1 to 6 do T := T + Copy(Wide, I, 1);
  for I := 1 to 2 do T := T + '<' + Copy(Long, I, 2) + Copy(Wide, 4, I);
  Print(T);
  { A long text whose characters were counted, then given a new text of
    about its length: the count and the characters are the new text's. }
  S := Copy(Wide, 1, 100);
  Print(IntToStr(Length(S)) + ' ' + S[7] + S[100]);
  S := 'Ж' + Copy(Long, 1, 60) + IntToStr(I) + '€';
  Print(IntToStr(Length(S)) + ' ' + S[1] + S[2] + S[62] + S[63]);
end.
