program NativeDirectRoutines;
{ Routines loops call often, called with texts and numbers as they are and
  with values their parameters convert; each line as the routine has always
  given it. }
var
  Texts: array[0..6] of String;
  S, Line: String;
  V, Unset: Variant;
  I: Integer;
begin
  Texts[0] := 'abc XYZ 09';
  Texts[1] := 'Straße ÄÖÜ äöü';
  Texts[2] := 'Привет, МИР';
  Texts[3] := '';
  Texts[4] := '  ' + #9 + 'pad' + #9 + '  ';
  Texts[5] := 'ab' + Chr(200) + 'cd';
  Texts[6] := #10 + 'mIxEd ';
  for I := 0 to 6 do
  begin
    S := Texts[I];
    Print('[' + UpperCase(S) + '] [' + LowerCase(S) + '] [' + Trim(S) + '] ' + IntToStr(Length(Trim(S))));
  end;
  Line := '';
  for I := 30 to 34 do Line := Line + Chr(I + 35);
  Print(Line + ' ' + IntToStr(Length(Chr(200))));
  Print(IntToStr(StrToInt('42') + StrToInt('-7') + StrToInt(' 3')));
  V := 12;
  Print(UpperCase(V) + ' ' + IntToStr(StrToInt(V) * 2) + ' ' + Chr(V + 53));
  V := 'x';
  try
    Print(Chr(V));
  except
    on E: Exception do Print('raised: ' + E.Message);
  end;
  Print(FloatToStr(2.5) + ' ' + FloatToStr(-1e-7) + ' ' + FloatToStr(I) + ' ' + BoolToStr(True) + ' ' +
    BoolToStr(I = 0) + ' [' + VarToStr(Unset) + '] ' + VarToStr(I) + ' ' + VarToStr(1.25));
  V := '2,5';
  Print(FloatToStr(V) + ' ' + BoolToStr(V <> ''));
  try
    Print(IntToStr(StrToInt('12a')));
  except
    on E: Exception do Print('raised: ' + E.Message);
  end;
end.
