program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(StrToDate('31.02.2024'));
  Print('after');
end.
