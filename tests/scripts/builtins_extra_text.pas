program BuiltinsExtraText;
{ The extra table's text routines: hexadecimal packing, words, name=value
  scanning and the codec chain. }
var
  S: string;
begin
  Print(StrToHex('A' + #0 + 'я'));
  Print(HexToStr('414'));
  Print(HexToStr('41G242'));
  Print(Utf8ToAnsiToHex('Яa'));
  S := '  ab  cd';
  Print(WordCount(S, ' '));
  Print(WordPosition(2, S, ' '));
  Print(WordPosition(0, S, ' '));
  Print('[' + ExtractWord(0, S, ' ') + ']');
  Print(ExtractWord(2, 'a,,b;c', ',;'));
  Print(SkipWords(1, 'one two three', ' '));
  Print('[' + SkipWords(3, 'one two three', ' ') + ']');
  Print(CookieScan('a=1; b=2', 'B', Ord(';')));
  Print('[' + CookieScan('a=1; b=2', 'B', Ord(';') + csmCaseSensitive) + ']');
  Print(CookieScan('a=1; b=2', 'c', Ord(';') + Ord('?') * 65536));
  Print('[' + CookieScan('a=1', '', Ord(';') + Ord('?') * 65536) + ']');
  Print('[' + CookieScan('abc;x=1', 'abc', Ord(';')) + ']');
  Print('[' + CookieScan('ab=1', 'abc', Ord(';')) + ']');
  Print('[' + CookieScan(' k = v ', 'k', Ord(';') + csmNotTrimValue) + ']');
  Print('[' + CookieScan('k=v' + #13 + #10 + 'm=w', 'm', 0) + ']');
  Print(RecodeStr('a b', ''));
  Print(RecodeStr('AB', 'AsIs Hex'));
  Print(RecodeStr('4142', 'hex'));
  Print(RecodeStr('AB', 'Unknown,Hex'));
  Print(RecodeStr('Man', 'RawByte;Base64'));
  Print(RecodeStr('TWE', 'Base64'));
  Print(RecodeStr('a b"%', 'AsIs Url'));
  Print(RecodeStr('a%20b%zz%' + #13 + #10 + 'c%4', 'Url'));
  Print(StringOfChar('x', 3));
  Print('[' + StringOfChar('x', 0) + ']');
  Print(StringReplace('aAaA', 'a', '-', 3));
  Print(StringReplace('aAaA', 'a', '-', 1));
  Print(StringReplace('aAaA', 'a', '-', 0));
  Print(StringReplace('aAaA', 'a', '-', 4));
  Print(AnsiQuotedStr('it''s', ''''));
  Print(AnsiDeQuotedStr('''it''''s''', ''''));
  Print(LeftStr('Привет', 3) + '|' + RightStr('Привет', 2) + '|' + LeftStr('ab', 9) + '|' + RightStr('ab', -1));
  Print('[' + TrimLeft('  x  ') + '][' + TrimRight('  x  ') + ']');
  Print(VarType(TrimLeft(' x')));
  Print(IsEmptyStr(' ' + #9) and not IsEmptyStr(' x'));
  Print(Length(LineEnding + sLineBreak));
end.
