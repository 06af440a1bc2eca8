program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(StrToInt('12x'));
  Print('after');
end.
