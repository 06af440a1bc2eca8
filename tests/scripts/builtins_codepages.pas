program BuiltinsCodePages;
{ Code-page and encoding routines with the default ANSI 1251 and DOS 866 pages. }
var
  S: string;
begin
  S := UTF8ToAnsi('Жёлтый');
  Print(Length(S));
  Print(AnsiStrLength(S));
  Print(AnsiToUTF8(S));
  Print(AnsiStrLength(UTF8ToDOSCP('Привет')));
  Print(DOSCPToUTF8(UTF8ToDOSCP('Привет')));
  Print(AnsiStrLength(UTF8ToUCS2BE('Aж')));
  Print(AnsiPos('A', UTF8ToUCS2BE('A')));
  Print(AnsiPos('A', UTF8ToUCS2LE('A')));
  Print(UCS2BEToUTF8(UTF8ToUCS2BE('Ёлка')));
  Print(UCS2LEToUTF8(UTF8ToUCS2LE('Ёлка')));
  Print(UTF8Encode(UTF8Decode('Щука')));
  Print(VarType(UTF8Decode('Щ')));
end.
