program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(EncodeDate(2023, 2, 29));
  Print('after');
end.
