program TextsCompared;
{ Texts compare by their bytes: a text that differs in its first byte is
  ordered by it (a Cyrillic letter after every ASCII one, capitals before
  small letters), and texts that share it by what follows or their length. }
var
  A, B: array[0..9] of String;
  I: Integer;
  S: String;
begin
  A[0] := 'b';    B[0] := 'a';
  A[1] := 'ab';   B[1] := 'b';
  A[2] := 'я';    B[2] := 'z';
  A[3] := 'Ёлка'; B[3] := 'ёлка';
  A[4] := '';     B[4] := 'a';
  A[5] := 'ab';   B[5] := 'abc';
  A[6] := 'abd';  B[6] := 'abc';
  A[7] := 'Z';    B[7] := 'a';
  A[8] := 'ж';    B[8] := 'жж';
  A[9] := 'q';    B[9] := 'q';
  for I := 0 to 9 do
  begin
    S := A[I] + ' ' + B[I] + ':';
    if A[I] < B[I] then S := S + ' <';
    if A[I] > B[I] then S := S + ' >';
    if A[I] <= B[I] then S := S + ' <=';
    if A[I] >= B[I] then S := S + ' >=';
    if A[I] = B[I] then S := S + ' =';
    if A[I] <> B[I] then S := S + ' <>';
    Print(S);
  end;
  S := 'ё';
  Print(S[1] < 'z');
  Print(Copy(S, 1, 1) > 'z');
end.
