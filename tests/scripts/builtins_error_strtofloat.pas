program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(StrToFloat('1,234.56'));
  Print('after');
end.
