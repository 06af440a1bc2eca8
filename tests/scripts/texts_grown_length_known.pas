program TextsGrownLengthKnown;
{ The length and characters of a long text asked after every append: ASCII
  appends, then a Cyrillic one, then ASCII again; a copy taken before an
  append keeps its own length. }
var
  S, T: String;
  I, Sum: Integer;
begin
  S := '';
  Sum := 0;
  while Length(S) < 300 do
  begin
    S := S + 'ab' + IntToStr(Length(S) mod 10);
    Sum := Sum + Length(S);
  end;
  Print(IntToStr(Length(S)) + ' ' + IntToStr(Sum) + ' ' + S[299] + S[300]);
  T := S;
  S := S + 'жёлтый';
  Print(IntToStr(Length(S)) + ' ' + IntToStr(Length(T)) + ' ' + S[301] + S[306] + ' ' + Copy(S, 299, 5));
  for I := 1 to 3 do
  begin
    S := S + 'xy';
    Print(IntToStr(Length(S)) + ' ' + S[Length(S) - 2] + S[Length(S)] + ' ' + Copy(S, 305, 4));
  end;
  T := T + 'q';
  Print(IntToStr(Length(T)) + ' ' + T[301] + ' ' + IntToStr(Pos('жёл', S)) + ' ' + IntToStr(Pos('q', T)));
end.
