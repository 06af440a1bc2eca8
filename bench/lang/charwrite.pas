program CharWrite;
{ One character of a long text written at a time: every letter of a text of
  200,000 letters moves one place on in the alphabet, ten times over. }
const
  Size = 200000;
var
  S, Next: String;
  I, R, Count: Integer;
begin
  Next := 'bcdefghijklmnopqrstuvwxyza';
  S := '';
  for I := 0 to Size - 1 do
    S := S + Chr(97 + I mod 26);
  for R := 1 to 10 do
    for I := 1 to Size do
      S[I] := Next[Ord(S[I]) - 96];
  Count := 0;
  for I := 1 to Size do
    if S[I] = 'a' then Count := Count + 1;
  Print(Count);
  Print(Copy(S, 1, 30));
end.
