program TextsWrittenInPlace;
{ Writing one character of a text changes that character alone, exactly as
  UTF-8, wherever the text is kept (a variable, an element, a record's or an
  object's field); a copy taken before keeps its characters, and a position
  outside the text changes nothing. A text's length stays right while it
  grows by appends of Cyrillic and Latin letters. }
type
  TRow = record
    Name: String;
  end;
  TBox = class
  public
    Text: String;
  end;

var
  S, T, W: String;
  A: array[1..2] of String;
  R: TRow;
  B: TBox;
  I: Integer;
  V: Variant;
// Gives 1, and gives the global text W a new value first.
function Bump: Integer;
begin
  W := 'zzz';
  Result := 1;
end;

begin
  S := '';
  for I := 1 to 100 do
    S := S + 'a';
  T := S;
  for I := 1 to 100 do
    if I mod 2 = 0 then S[I] := 'b';
  Print(Copy(S, 1, 6) + ' ' + Copy(T, 1, 6) + ' ' + IntToStr(Length(S)));
  V := 'ж';
  S[3] := V;
  Print(Copy(S, 1, 5) + ' ' + IntToStr(Length(S)) + ' ' + S[4]);
  S[0] := 'x';
  S[101] := 'x';
  Print(Length(S));
  V := 'щука';
  T := 'abc';
  T[2] := V;
  Print(T);

  A[1] := 'one';
  A[1][1] := 'O';
  R.Name := 'rec';
  R.Name[3] := 'd';
  B := TBox.Create;
  B.Text := 'box';
  B.Text[1] := 'f';
  Print(A[1] + ' ' + R.Name + ' ' + B.Text);
  B.Free;

  T := '';
  for I := 1 to 40 do
    T := T + 'я';
  Print(Length(T));
  while Length(T) < 80 do
    T := T + 'z';
  Print(Length(T));
  T := T + 'ё';
  Print(IntToStr(Length(T)) + ' ' + T[81] + T[41] + T[40]);

  // Characters of short texts, ASCII ones before and after a Cyrillic
  // letter, and places outside the text; their codes.
  A[1] := 'abжd';
  A[2] := 'жx';
  S := '';
  for I := 0 to 5 do
    S := S + '[' + A[1][I] + ']';
  for I := 0 to 3 do
    S := S + '[' + A[2][I] + ']';
  Print(S);
  T := 'Az';
  Print(IntToStr(Ord(T[1])) + ' ' + IntToStr(Ord(T[2])) + ' ' + IntToStr(Ord(A[1][2])));

  // A short ASCII text read by character, Copy and Length, then made
  // non-ASCII by an append, a character written and a join, and read again;
  // a copy taken before keeps what it was.
  S := 'abc';
  T := S;
  Print(S[2] + Copy(S, 2, 5) + IntToStr(Length(S)));
  S := S + 'д';
  Print(S[4] + Copy(S, 3, 2) + IntToStr(Length(S)) + S[5] + '|');
  S[4] := 'e';
  Print(S[4] + Copy(S, 3, 2) + IntToStr(Length(S)));
  V := 'ж';
  S[1] := V;
  Print(S[1] + S[2] + Copy(S, 1, 2) + IntToStr(Length(S)) + ' ' + T + T[1] + IntToStr(Length(T)));
  S := Copy(T, 1, 2) + 'я' + Copy(T, 3, 1);
  Print(S[3] + S[4] + Copy(S, 3, 2) + IntToStr(Length(S)));
  S := Copy(S, 1, 2) + Copy(S, 4, 1);
  Print(S[3] + Copy(S, 2, 2) + IntToStr(Length(S)));

  // Parts cut by Copy from an ASCII line, the way a line of fields is split,
  // then made non-ASCII by an append and a character written: Pos, Copy and
  // Length count characters again, and the line cut from keeps its own.
  T := '12;ab;cd';
  S := Copy(T, Pos(';', T) + 1, Length(T));
  W := Copy(S, 1, Pos(';', S) - 1);
  S := S + 'ёж;x';
  Print(IntToStr(Pos(';', S)) + ' ' + IntToStr(Pos('ж;', S)) + ' ' + Copy(S, 6, 3) + ' ' + IntToStr(Length(S)));
  V := 'я';
  W[1] := V;
  Print(W + ' ' + IntToStr(Pos('b', W)) + ' ' + Copy(W, 2, 1) + ' ' + IntToStr(Length(W)) + ' ' + T);
  S := Copy('жa;бв', 1, 4);
  Print(IntToStr(Pos(';', S)) + ' ' + IntToStr(Pos('б', S)) + ' ' + Copy(S, 3, 2) + ' ' + IntToStr(Length(S)));

  // A character picked by a native call of another character is read where
  // the text lives; a function that changes the text first reads the text
  // as it was before.
  W := 'bcdefghijklmnopqrstuvwxyza';
  S := 'hal';
  for I := 1 to 3 do
    S[I] := W[Ord(S[I]) - 96];
  Print(S);
  W := 'abc';
  T := W[Bump];
  Print(T + W);
end.
