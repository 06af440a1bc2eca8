program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(Sqrt(-1));
  Print('after');
end.
