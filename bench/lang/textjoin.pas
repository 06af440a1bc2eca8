program TextJoin;
{ A text built from the elements of an array, and a text grown until its
  length reaches a bound, asking its length after every append. }
var
  Words: array[0..999] of String;
  T, U: String;
  I, J: Integer;
begin
  for I := 0 to 999 do
    Words[I] := 'w' + IntToStr(I * 7919 mod 1000);
  T := '';
  for J := 1 to 300 do
    for I := 0 to 999 do
      T := T + Words[I] + ' ';
  Print(Length(T));
  Print(Copy(T, 1, 24));
  U := '';
  while Length(U) < 2000000 do
    U := U + Words[Length(U) mod 1000] + ',';
  Print(Length(U));
  Print(Copy(U, Length(U) - 15, 16));
end.
