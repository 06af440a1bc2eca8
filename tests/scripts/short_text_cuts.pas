program ShortTextCuts;
{ Copy and Length of short texts cut and joined in sums: starts before the
  first character and past the last, counts of none and beyond the end, an
  Int64 count, a cut longer than 32 bytes, texts of 63 and 64 bytes, Cyrillic
  letters, and Length(S) as Copy's count. A routine of six text parameters
  that calls itself gets each argument whole, and its local keeps the value
  of the run it belongs to. }
var
  S, C, L63, L64, Log: String;
  Big: Int64;
  I: Integer;

procedure Rotate(A, B, C, D, E: String; N: Integer);
var
  Tag: String;
begin
  Tag := A + IntToStr(N);
  if N > 0 then
    Rotate(Copy(B, 1, Length(B)), C + '', D, E, A, N - 1);
  Log := Log + Tag + ':' + A + B + C + D + E + ' ';
end;

procedure Split(Head, Rest: String);
begin
  if Length(Rest) > 1 then
    Split(Head + Copy(Rest, 1, 1) + '|', Copy(Rest, 2, Length(Rest)))
  else
    Log := Log + Head + Rest;
end;

begin
  S := 'abcdefgh';
  Print(Copy(S, 0, 2) + '/' + Copy(S, -1, 3) + '/' + Copy(S, 3, 0) + '/' + Copy(S, 3, -2) + '/');
  Print(Copy(S, 8, 5) + '/' + Copy(S, 9, 1) + '/' + Copy(S, 2, 100) + '/' + Copy(S, 2, Length(S)));
  Big := 3;
  Print(Copy(S, Big, Big) + Copy(S, 1, Big - 1));
  C := 'аб' + 'вгд';
  Print(Copy(C, 2, 2) + Copy(C, 1, 1) + '/' + IntToStr(Length(Copy(C, 2, Length(C)))));
  L63 := '';
  for I := 1 to 63 do L63 := L63 + Chr(Ord('a') + I mod 26);
  L64 := L63 + 'Z';
  Print(Copy(L63, 2, 40) + '|' + Copy(L63, 30, Length(L63)));
  Print(Copy(L64, 60, 10) + '|' + IntToStr(Length(L64 + '')) + '|' + IntToStr(Length(L63 + 'Я')));
  Print(IntToStr(Length(Copy(L63, 1, 32) + Copy(L63, 1, 32))) + ' ' + IntToStr(Length(Copy(L64, 1, 33) + Copy(L63, 1, 32))));
  Log := '';
  Rotate('a', 'b', 'c', 'd', 'e', 3);
  Print(Log);
  Log := '';
  Split('', 'xyzжw');
  Print(Log);
end.
