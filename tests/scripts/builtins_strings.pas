program BuiltinsStrings;
{ String routines on Cyrillic text: characters for the plain routines, bytes
  for the Ansi ones and SetLength. }
var
  S, T: string;
  V: Variant;
begin
  S := 'Привет';
  Print(Length(S));
  Print(AnsiStrLength(S));
  Print(Copy(S, 2, 3));
  Print(Copy(S, 5, 100));
  Print('[' + Copy(S, 10, 2) + ']');
  Print(Pos('и', S));
  Print(AnsiPos('и', S));
  Print(Pos('ю', S));
  { One ASCII character: found before, after and without other characters,
    counted in characters, in short texts and long ones. }
  Print(Pos(';', 'ab;c;'));
  Print(Pos(';', 'жж;'));
  Print(Pos(';', 'ab;ж;'));
  Print(Pos('x', 'жжж'));
  Print(Pos('x', 'abc'));
  Print(Pos(';', 'abcdefghijklmnopqrstuvwxyzabcdefghij;'));
  Print(Pos(';', 'жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж;'));
  T := S;
  Delete(T, 2, 3);
  Print(T);
  T := S;
  Insert('--', T, 3);
  Print(T);
  T := 'abcdef';
  AnsiDelete(T, 2, 2);
  Print(T);
  AnsiInsert('XY', T, 1);
  Print(T);
  Print(Uppercase('ёжик'));
  Print(Lowercase('ЁЖИК'));
  Print(AnsiUppercase('Щука'));
  Print(AnsiLowercase('Щука'));
  Print('[' + Trim('  ж  ') + ']');
  Print(CompareText('Привет', 'привет'));
  Print(CompareText('а', 'б') < 0);
  Print(SameText('Привет', 'привет'));
  Print(SameText('Hello', 'hELLO'));
  T := 'Ж';
  SetLength(T, 1);
  Print(AnsiStrLength(T));
  T := 'aabb';
  RemoveChar(T, 'ab');
  Print('[' + T + ']');
  T := 'м-о-л-о-к-о';
  RemoveChar(T, '-');
  Print(T);
  T := 'как есть';
  RemoveChar(T, '');
  Print(T);
  Print(LastDelimiter('/\', 'Папка/файл.txt'));
  Print(IsDigit('5'));
  V := '';
  Print(IsDigit(V));
  Print(IsLetter(' '));
  Print(IsLetter('z'));
  Print(IsLetter(V));
  V := 'Ё';
  Print(IsLetter(V));
  Print(IsSimbol(V));
  V := 'я';
  Print(IsLetter(V));
  Print(IsSimbol('!'));
  Print(IsNumericStr(''));
  Print(IsNumericStr('12a'));
end.
